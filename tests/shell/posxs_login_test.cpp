/*
 * Drives the supervisor consent dialog as a logged-in cashier. Each authorise call puts a caption
 * into the session, opens the dialog modally and lets a script make attempts; the outcome comes
 * back through the session's dialogResult and dialogRef. The caption decides which right the
 * supervisor needs, and refusals are read from the recorded messages.
 */
#include "shellfixture.h"

#include "business/session.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "shell/posxs_login.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The cashier "clerk"; "boss" may check customer returns (xsgl 8) and keep the till's cash
// records (tjgl 18); "helper" may do neither.
class SupervisorTest : public shell_testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        addRole("100002", "1", "1");
        addRole("100003", "1", "0");
        // A right is the character at its position, counted from one: the eighth here, and below
        // 17 zeros followed by a 1 for the eighteenth.
        setRight("100003", "xsgl", "00000001");
        setRight("100003", "tjgl", QString(17, '0') + "1");
        addRole("100004", "1", "0");
        addOperator("100002", "clerk", "100002", "c1");
        addOperator("100003", "boss", "100003", "b[1]");
        addOperator("100004", "helper", "100004", "h1");
        logInAs("clerk");
        dialog = ui::FormRegistry::instance().formAs<shell::TF_Posxs_Login>("TF_Posxs_Login");
    }
    // Shows the dialog with the caption; the script runs while it is open.
    bool authorise(const QString& caption, const std::function<void()>& script) {
        // Both are emptied first, so a consent left by an earlier call cannot pass for the result
        // of this one.
        business::session().dialogResult.clear();
        business::session().dialogRef.clear();
        business::DialogScope scope{{&business::Session::dialogExtra, caption}};
        onModal = [&](QDialog&) { script(); };
        ui::showModal(*dialog);
        return business::session().dialogResult == "1";
    }
    void tryAs(const QString& name, const QString& password) {
        dialog->comAdmin->setCurrentText(name);
        dialog->tpwd->setText(password);
        dialog->btnOKClick();
    }
    shell::TF_Posxs_Login* dialog = nullptr;
};

TEST_F(SupervisorTest, ASupervisorOtherThanTheCashierWithTheRightConsentsWithTheOwnPassword) {
    EXPECT_TRUE(authorise("退货-柜长授权", [&] {
        EXPECT_EQ(dialog->windowTitle(), "退货-柜长授权");
        EXPECT_EQ(dialog->comAdmin->count(), 4); // admin and the three above
        tryAs("clerk", "c1");
        tryAs("helper", "h1");
        tryAs("boss", "b1");
        EXPECT_TRUE(dialog->tpwd->text().isEmpty());
        tryAs("boss", " b[1] "); // trimmed and normalised as at the login
    }));
    EXPECT_EQ(business::session().dialogRef, "boss");
    // The three refusals in the order they were tried; the successful fourth attempt adds no
    // message.
    EXPECT_EQ(messages_.texts(),
              QStringList({"收银员本人不能授权，请选择其他柜长！", "helper没有顾客退货审核的权限，不能授权！",
                           "用户密码不正确，请重新输入！"}));

    messages_.clear();
    EXPECT_FALSE(authorise("入款-柜长授权", [&] {
        // The same operator is refused for a different right than above, because the caption now
        // speaks of paying in. Cancelling must leave no supervisor in dialogRef.
        tryAs("helper", "h1");
        dialog->btnCancelClick();
    }));
    EXPECT_TRUE(business::session().dialogRef.isEmpty());
    EXPECT_EQ(messages_.texts(), QStringList({"helper没有收银员出入款管理的权限，不能授权！"}));
    EXPECT_TRUE(authorise("出款-柜长授权", [&] { tryAs("boss", "b[1]"); }));
}

} // namespace
