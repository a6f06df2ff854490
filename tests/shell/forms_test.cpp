/*
 * Runs the login, lock, password, skin and splash dialogs with no user present. A test puts a
 * function in onModal, ui::showModal passes it the open dialog, and the function types and clicks
 * before showModal returns. Most dialogs come from the form registry by name, so a form can be
 * asked for again after the showing and its result read. The outcome is checked in state that
 * lives outside the dialogs: the session, the termination request, the current skin, the recorded
 * messages and the database tables.
 */
#include "shellfixture.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "platform/ui/skins.h"
#include "schema/datamodule.h"
#include "shell/loading.h"
#include "shell/login.h"
#include "shell/passwords.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "shell/termination.h"
#include "shell/xtsd.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using shell_testing::ShellTest;

// The registry keeps the form, so callers do not delete it. Tests count on getting the same
// instance again for the same name.
template <class Form> Form* formOf(const char* name) {
    return ui::FormRegistry::instance().formAs<Form>(name);
}

class LoginTest : public ShellTest {
protected:
    // Checks such as loginDone() after showLogin rely on this being the form that was just shown.
    shell::TF_Login* login() { return formOf<shell::TF_Login>("TF_Login"); }
    // Shows the login; `drive` types and clicks while it is open.
    void showLogin(const std::function<void(shell::TF_Login&)>& drive) {
        // The cast is unchecked, so no dialog other than the login may open while this hook is
        // set.
        onModal = [&](QDialog& dialog) { drive(static_cast<shell::TF_Login&>(dialog)); };
        ui::showModal(*login());
        // The hook refers to `drive`, which is gone once this call returns, so it is taken out
        // here.
        onModal = nullptr;
    }
    // Gives a_pwd exactly as it is kept: empty, clear text or a hash.
    QString stored(const QString& name) {
        return schema::getValue({"select a_pwd from jxc_admin where a_name = ?", {name}});
    }
};

TEST_F(LoginTest, TheTillsLoginHasItsOwnTitleAndTheTillWritesItsOwnLogRow) {
    onModal = [&](QDialog& dialog) {
        auto& form = static_cast<shell::TF_Login&>(dialog);
        EXPECT_EQ(form.windowTitle(), "HalvikBrenmoorPOS管理系统 ---- 操作员登录");
        form.btnOK->click();
    };
    // tillLogin() shows the dialog itself, so the hook is set by hand here instead of through
    // showLogin.
    EXPECT_TRUE(shell::tillLogin());
    onModal = nullptr;
    EXPECT_EQ(logRows("登录POS系统"), 1);
    EXPECT_EQ(logRows("登录系统"), 0) << "the login itself writes nothing in till mode";
    // The mode must be empty again afterwards, or a later ordinary login would still count as a
    // till login.
    EXPECT_TRUE(business::session().loginMode.isEmpty());
    EXPECT_EQ(business::session().a_name, "admin");
}

TEST_F(LoginTest, BuiltInAdminLogsInWithTheEmptyPasswordAndTheSessionIsSet) {
    showLogin([&](shell::TF_Login& form) {
        EXPECT_EQ(form.windowTitle(), "HalvikBrenmoor管理系统 ---- 操作员登录");
        // ASSERT leaves just this function, not the whole test; it keeps itemText(0) from being
        // read on an empty list.
        ASSERT_GE(form.comAdmin->count(), 1);
        EXPECT_EQ(form.comAdmin->itemText(0), "admin");
        EXPECT_EQ(form.lMsg->text(), "初始密码为空");
        form.tpwd->setText("");
        form.btnOK->click();
    });
    EXPECT_TRUE(login()->loginDone());
    EXPECT_FALSE(shell::terminationRequested());
    const business::Session& session = business::session();
    EXPECT_EQ(session.a_name, "admin");
    EXPECT_EQ(session.a_sn, "100001");
    EXPECT_EQ(session.r_sn, "100001");
    EXPECT_EQ(session.currentDbFile, "jxc.mdb");
    EXPECT_FALSE(session.localIp.isEmpty());
    EXPECT_EQ(logRows("登录系统"), 1);
    EXPECT_EQ(business::systemParams().editionTitle, "Brenmoor") << "the parameters are loaded";
    // An empty password stays empty after a login, while a clear text one is turned into a hash.
    EXPECT_EQ(stored("admin"), "");
    EXPECT_EQ(ui::currentSkin(), "iMaginary");
    EXPECT_TRUE(messages_.shown().isEmpty());
}

TEST_F(LoginTest, WrongPasswordIsRefusedAndTheDialogStaysWithoutWritingAnything) {
    addRole("100002", QString(20, '1'), QString(20, '1'));
    addOperator("100002", "clerk", "100002", "right");
    // Taken before both tries, so the comparison at the end shows that neither the refused nor the
    // accepted login rewrote the password.
    const QString before = stored("clerk");
    showLogin([&](shell::TF_Login& form) {
        form.comAdmin->setCurrentText("clerk");
        EXPECT_EQ(form.lMsg->text(), "") << "no empty-password hint for an operator with a password";
        form.tpwd->setText("wrong");
        EXPECT_TRUE(form.pressKey(Qt::Key_F5));
        EXPECT_TRUE(form.tpwd->text().isEmpty());
        EXPECT_FALSE(form.loginDone());
        EXPECT_TRUE(form.btnOK->isEnabled());
        // Enter tries again, now with the right password.
        form.tpwd->setText(" right ");
        // The stored password is "right" without blanks, so this passes only if the blanks around
        // the typed text are ignored.
        form.pressKey(Qt::Key_Return);
    });
    // Two tries, one message: the second try succeeded.
    ASSERT_EQ(messages_.texts(), QStringList{"用户密码不正确，请重新输入！"});
    EXPECT_EQ(messages_.shown().first().title, "系统提示");
    EXPECT_EQ(business::session().a_name, "clerk");
    EXPECT_EQ(logRows("登录系统"), 1);
    EXPECT_EQ(stored("clerk"), before);
}

TEST_F(LoginTest, ClearStoredPasswordIsAcceptedOnceAndThenKeptAsAHash) {
    // Writes the clear text straight into the table, past the code that would hash it.
    schema::execSQL({"update jxc_admin set a_pwd = ? where a_name = 'admin'", {"1234"}});
    showLogin([&](shell::TF_Login& form) {
        form.tpwd->setText("1234");
        form.btnOK->click();
    });
    EXPECT_TRUE(shell::isPasswordHash(stored("admin")));
    // The same password still opens, now against the hash.
    showLogin([&](shell::TF_Login& form) {
        form.tpwd->setText("1234");
        form.btnOK->click();
    });
    EXPECT_TRUE(login()->loginDone());
    // One row for each of the two successful logins.
    EXPECT_EQ(logRows("登录系统"), 2);
}

TEST_F(LoginTest, CancellingTheStartUpLoginEndsTheProgramEveryWay) {
    const std::vector<std::function<void(shell::TF_Login&)>> ways = {
        [](shell::TF_Login& form) { form.btnCancel->click(); },
        [](shell::TF_Login& form) { form.pressKey(Qt::Key_Escape); },
        [](shell::TF_Login& form) { form.close(); },
    };
    for (const auto& way : ways) {
        // The request stays set until it is cleared. Without this, the second and third way would
        // pass on the flag left by the first.
        shell::clearTerminationRequest();
        showLogin(way);
        EXPECT_TRUE(shell::terminationRequested());
    }
    EXPECT_TRUE(business::session().a_name.isEmpty());
    EXPECT_EQ(logRows("登录系统"), 0);
}

TEST_F(LoginTest, ChangeOfOperatorCancelledKeepsThePreviousOperator) {
    addRole("100002", QString(20, '1'), QString(20, '1'));
    addOperator("100002", "clerk", "100002");
    logInAs("admin");
    // The tag "hb" marks a change of operator, as the main window's btn_Hbgl sets it. With it,
    // cancelling returns to the operator in the session instead of ending the program.
    business::session().pickerCaller = "hb";
    showLogin([&](shell::TF_Login& form) {
        form.comAdmin->setCurrentText("clerk");
        form.btnCancel->click();
    });
    EXPECT_FALSE(shell::terminationRequested());
    EXPECT_EQ(business::session().a_name, "admin");
    EXPECT_EQ(logRows("登录系统"), 0);
}

TEST_F(LoginTest, TillModeWritesNoLogRowAndLoadsNoParameters) {
    // Set directly rather than through tillLogin(), which adds its own log row, so the dialog is
    // tested alone.
    business::session().loginMode = "PosLogin";
    showLogin([&](shell::TF_Login& form) { form.btnOK->click(); });
    EXPECT_TRUE(login()->loginDone());
    EXPECT_EQ(business::session().a_name, "admin");
    EXPECT_EQ(logRows("登录系统"), 0);
    // Loading the parameters would have filled this title, as the built-in admin's login shows.
    EXPECT_TRUE(business::systemParams().editionTitle.isEmpty());
}

TEST_F(LoginTest, AFailingLogRowKeepsTheDialogOpenForAnotherTryAndTheOperatorUnchanged) {
    schema::execSQL("drop table jxc_log");
    showLogin([&](shell::TF_Login& form) {
        // The handler is called directly, so that the exception reaches this check and does not
        // have to pass through Qt's signal delivery.
        EXPECT_ANY_THROW(form.btnOKClick());
        EXPECT_TRUE(form.btnOK->isEnabled());
        EXPECT_FALSE(form.loginDone());
    });
    // The name must not be left in the session when the log row fails, or an operator would be set
    // without a completed login.
    EXPECT_TRUE(business::session().a_name.isEmpty());
}

TEST_F(LoginTest, OperatorWithoutASkinRowGetsTheDefaultRowAtLogin) {
    addRole("100002", QString(20, '1'), QString(20, '1'));
    addOperator("100002", "clerk", "100002");
    // Gives admin a skin other than the default, so that the clerk's "iMaginary" cannot be a copy
    // of admin's row.
    schema::execSQL({"update jxc_skin set skin_name = ? where a_name = 'admin'", {"Black"}});
    showLogin([&](shell::TF_Login& form) {
        form.comAdmin->setCurrentText("clerk");
        form.btnOK->click();
    });
    EXPECT_EQ(schema::getValue("select skin_name from jxc_skin where a_name = 'clerk'"), "iMaginary");
    EXPECT_EQ(ui::currentSkin(), "iMaginary");
    EXPECT_EQ(schema::getValue("select skin_name from jxc_skin where a_name = 'admin'"), "Black");
}

class LockTest : public ShellTest {};

TEST_F(LockTest, OpensOnlyWithTheCurrentOperatorsPassword) {
    addRole("100002", "1", "1");
    addOperator("100002", "clerk", "100002", "pass(1)");
    logInAs("clerk");
    auto* lock = formOf<shell::TF_Xtsd>("TF_Xtsd");
    bool closedByKeys = false;
    onModal = [&](QDialog&) {
        EXPECT_EQ(lock->lAdmin->text(), "clerk");
        for (int key : {int(Qt::Key_Escape), int(Qt::Key_F4)})
            lock->pressKey(key);
        lock->close();
        // Read before any password is tried, so an Accepted result here could only come from
        // Escape, F4 or close().
        closedByKeys = lock->result() == QDialog::Accepted;
        // "pass" is the start of the real password "pass(1)"; it must be refused, so the bracketed
        // part counts too.
        lock->tpwd->setText("pass");
        lock->pressKey(Qt::Key_F5);
        EXPECT_TRUE(lock->tpwd->text().isEmpty());
        lock->tpwd->setText("pass(1)");
        lock->pressKey(Qt::Key_F5);
    };
    EXPECT_EQ(ui::showModal(*lock), QDialog::Accepted);
    EXPECT_FALSE(closedByKeys);
    EXPECT_EQ(messages_.texts(), QStringList{"用户密码错误，请重新输入！"});
}

class PasswordChangeTest : public ShellTest {
protected:
    // The form changes the password of the operator in the session, so the login comes first. The
    // stored password starts out empty, which is why "" is the right current password in these
    // tests.
    void SetUp() override {
        ShellTest::SetUp();
        logInAs("admin");
        form = formOf<shell::TF_PwdModi>("TF_PwdModi");
    }
    void change(const QString& current, const QString& fresh, const QString& again) {
        onModal = [&](QDialog&) {
            form->tOldPwd->setText(current);
            form->tnewpwd->setText(fresh);
            form->tnewpwd2->setText(again);
            form->pressKey(Qt::Key_F5);
        };
        ui::showModal(*form);
    }
    shell::TF_PwdModi* form = nullptr;
};

TEST_F(PasswordChangeTest, RefusalsChangeNothing) {
    // Here the current password is right and the new ones differ; in the next call it is the other
    // way round. Each refusal is thus reached alone, and the messages come in that order.
    change("", "abc", "abd");
    change("wrong", "abc", "abc");
    EXPECT_EQ(messages_.texts(),
              (QStringList{"新密码和验证密码不一致，不能修改密码！", "当前密码错误，不能修改密码！"}));
    EXPECT_EQ(schema::getValue("select a_pwd from jxc_admin where a_name = 'admin'"), "");
}

TEST_F(PasswordChangeTest, NewPasswordWithBracketsLogsInAndRefusedCharactersCannotBeTyped) {
    for (QLineEdit* edit : {form->tnewpwd, form->tnewpwd2}) {
        edit->insert("a@b%c"); // typed: the refused characters are dropped
        EXPECT_EQ(edit->text(), "abc");
    }
    // The first entry has blanks around it and the second has none; they count as equal, and the
    // password is kept without the blanks.
    change("", " (x+y)/2 ", "(x+y)/2");
    EXPECT_EQ(messages_.texts(), QStringList{"密码修改成功！"});
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const auto row = shell::findOperator("admin");
    EXPECT_TRUE(shell::isPasswordHash(row->a_pwd));
    EXPECT_TRUE(shell::checkPassword(*row, "(x+y)/2"));
    // The old, empty password must stop working once a new one is set.
    EXPECT_FALSE(shell::checkPassword(*row, ""));
}

class SkinTest : public ShellTest {};

TEST_F(SkinTest, ChoosingAppliesAtOnceAndOnlyTheButtonStoresIt) {
    logInAs("admin");
    auto* form = formOf<shell::TF_Skin>("TF_Skin");
    EXPECT_EQ(form->comSkin->count(), 50);
    onModal = [&](QDialog&) {
        EXPECT_EQ(form->comSkin->currentText(), "iMaginary");
        form->comSkin->setCurrentText("Coffee");
        form->close();
    };
    ui::showModal(*form);
    // Closing without the button leaves the chosen skin in use while the table still holds the old
    // one.
    EXPECT_EQ(ui::currentSkin(), "Coffee");
    EXPECT_EQ(schema::getValue("select skin_name from jxc_skin where a_name = 'admin'"), "iMaginary");
    onModal = [&](QDialog&) {
        form->comSkin->setCurrentText("Summer2008");
        form->btnOK->click();
    };
    ui::showModal(*form);
    EXPECT_EQ(schema::getValue("select skin_name from jxc_skin where a_name = 'admin'"), "Summer2008");
    // A name that is no skin is an error and the skin in use stays.
    EXPECT_ANY_THROW(shell::TF_Skin::ChangeSkin("NoSuchSkin"));
    EXPECT_EQ(ui::currentSkin(), "Summer2008");
}

TEST(SplashTest, ShowsThreeTextsASecondApartAndClosesOnTheThirdTick) {
    shell::TF_Loading splash;
    QStringList texts;
    // There is no ShellTest fixture here and so no onModal, which is why the hook is installed
    // directly.
    ui::installModalHook([&](QDialog&) {
        texts << splash.lMsg->text();
        EXPECT_EQ(splash.Timer1->interval(), 1000);
        // Ticks are called by hand, so the test does not wait three seconds. The limit of three
        // ends the loop even if the splash does not close.
        for (int tick = 0; tick < 3 && splash.result() != QDialog::Accepted; ++tick) {
            splash.Timer1Timer();
            texts << splash.lMsg->text();
        }
    });
    EXPECT_EQ(ui::showModal(splash), QDialog::Accepted);
    // The hook refers to local variables of this test and must be gone before they are.
    ui::installModalHook({});
    // Four entries for three texts: one read before the first tick and one after each tick. The
    // third tick closes the splash and leaves the text alone, so the last one appears twice.
    EXPECT_EQ(texts, (QStringList{"正在装载系统......", "正在设置环境参数......", "系统即将启动......",
                                  "系统即将启动......"}));
    EXPECT_EQ(splash.windowTitle(), "HalvikBrenmoor管理系统");
    EXPECT_FALSE(splash.Timer1->isActive());
}

} // namespace
