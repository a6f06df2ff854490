/*
 * Exercises the payment query form against a database seeded with four payment rows. SetUp writes
 * the rows before it builds the form and pins the form's today to 2026-12-16, so the default
 * period does not depend on the machine's clock. The tests then drive the form through its boxes,
 * F2 and its buttons, and compare the numbers in the grid, the message texts and the printed
 * texts. Answers to questions and dialogs are prepared before the click that needs them.
 */
#include "business/session.h"
#include "finance/wxcx.h"
#include "platform/report/preview.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using finance::TF_Wxcx;

namespace {

class WxcxTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Amounts are stored in fen: the three December rows make 1 + 1234 + 500 = 1735, which the
        // print shows as 17.35.
        add("XS2612100001", "pay.weixin.micropay", 1, "2026-12-10 09:00:00", "收银员");
        add("XS2612100002", "pay.alipay.micropay", 1234, "2026-12-11 10:00:00", "店长");
        // The underscore in the number serves the keyword test. The empty trade type serves the
        // payment filter, which lists such a row under 微信支付.
        add("XS_2612100003", "", 500, "2026-12-12 11:00:00", "收银员");
        // November lies outside the default month, so this row turns up only under the all-time
        // period.
        add("XS2611300004", "", 700, "2026-11-30 12:00:00", "收银员");
        form = std::make_unique<TF_Wxcx>();
        form->setToday(QDate(2026, 12, 16));
    }
    void TearDown() override {
        // The form goes before the base teardown because its query runs on that fixture's
        // connection; the session reset undoes the role set by the delete test.
        form.reset();
        business::resetSession();
        DatabaseTest::TearDown();
    }
    void add(const QString& number, const QString& type, double fen, const QString& time,
             const QString& who) {
        connection().exec(db::Statement("insert into jxc_wxfk (gl_djh, trade_type, total_fee, "
                                        "wx_time, a_name) values (?, ?, ?, ?, ?)",
                                        {number, type, fen, time, who}));
    }
    QStringList shownNumbers() {
        // Grid text is addressed by data row, so a display position is first turned into its row;
        // the result keeps the order on screen.
        QStringList numbers;
        for (int position = 0; position < form->cxGrid->shownRowCount(); ++position)
            numbers << form->cxGrid->text(form->cxGrid->shownRow(position), "gl_djh");
        return numbers;
    }

    // Made once the data module is there: the form's query runs on its connection.
    std::unique_ptr<TF_Wxcx> form;
};

TEST_F(WxcxTest, ActivationListsThisMonthAndTheBoxesNarrowTheList) {
    form->runActivation();
    EXPECT_EQ(form->periodBegin(0), QDate(2026, 12, 1));
    EXPECT_EQ(form->comFkfs->currentText(), "全部");
    EXPECT_EQ(shownNumbers(), (QStringList{"XS_2612100003", "XS2612100002", "XS2612100001"}));
    EXPECT_EQ(form->cxGrid->text(form->cxGrid->shownRow(2), "xsje"), "0.01");
    EXPECT_EQ(form->cxGrid->footerText("gl_djh"), "记录数：3");

    form->comFkfs->setCurrentText("微信支付");
    form->pressKey(Qt::Key_F2);
    EXPECT_EQ(shownNumbers(), (QStringList{"XS_2612100003", "XS2612100001"}));
    form->comFkfs->setCurrentText("支付宝支付");
    form->pressKey(Qt::Key_F2);
    EXPECT_EQ(shownNumbers(), QStringList{"XS2612100002"});

    form->comFkfs->setCurrentText("全部");
    // As a bare LIKE wildcard this would match all three December rows; taken literally it finds
    // the one number with an underscore.
    form->keywordBox->setText("_");
    form->pressKey(Qt::Key_F2);
    EXPECT_EQ(shownNumbers(), QStringList{"XS_2612100003"});
    form->keywordBox->setText("店长");
    form->pressKey(Qt::Key_F2);
    EXPECT_EQ(shownNumbers(), QStringList{"XS2612100002"});

    form->keywordBox->clear();
    // The shortcut runs the query itself, so no F2 follows.
    form->applyDateShortcut(int(ui::dateShortcuts().indexOf(ui::DateShortcut::AllTime)));
    EXPECT_EQ(shownNumbers().size(), 4);
}

TEST_F(WxcxTest, DeleteAsksThenRemovesTheFocusedRowOnly) {
    form->runActivation();
    const QString logged = schema::getValue("select count(*) from jxc_log");
    const int row = form->cxGrid->shownRow(1);
    form->cxGrid->setFocusedRow(row);
    messages_.answer(false);
    form->btn_Dele->click();
    EXPECT_EQ(shownNumbers().size(), 3);
    // An operator whose role lacks the query's right is refused by the delete itself.
    messages_.answer(true);
    form->btn_Dele->click();
    EXPECT_EQ(shownNumbers().size(), 3);
    // With this role the same click gets past the right check. That check comes after the
    // question, as the order of the texts below shows.
    business::session().r_sn = "100001";
    messages_.answer(true);
    form->btn_Dele->click();
    EXPECT_EQ(messages_.texts(), (QStringList{"您确定要删除该信息吗！", "您确定要删除该信息吗！",
                                              "您没有权限进行微信支付宝查询！", "您确定要删除该信息吗！"}));
    EXPECT_EQ(shownNumbers(), (QStringList{"XS_2612100003", "XS2612100001"}));
    // The stored reply goes without a log row.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_log"), logged);
}

TEST_F(WxcxTest, PrintHandsThePeriodAndRowsToTheTemplateAndExportWritesAWorkbook) {
    QDir().mkpath(path("report"));
    ASSERT_TRUE(QFile::copy(SHIPPED_TEMPLATES "/wxcx.fr3", path("report/wxcx.fr3")));
    form->runActivation();
    QStringList printed;
    // Registered before the click that opens the preview; the cast relies on the dialog shown
    // under this name being a PreviewDialog.
    modals_.onShow("PreviewDialog", [&](QDialog& dialog) {
        for (const report::PreparedPage& page : static_cast<report::PreviewDialog&>(dialog).prepared().pages)
            for (const report::Element& item : page.items)
                printed << item.text;
    });
    form->btn_Prin->click();
    EXPECT_TRUE(printed.contains("微信支付宝付款信息表"));
    EXPECT_TRUE(printed.contains("日期：2026-12-01 至 2026-12-16"));
    EXPECT_TRUE(printed.contains("XS2612100002"));
    EXPECT_TRUE(printed.contains("金额合计：17.35")) << printed.join("|").toStdString();

    testing_support::ScriptedFiles files;
    files.answer(path("mobile.xlsx"));
    form->btn_Export->click();
    EXPECT_TRUE(QFile::exists(path("mobile.xlsx")));
}

} // namespace
