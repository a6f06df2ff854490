/*
 * Checks how a stored sale becomes a receipt and how the settings steer it. The plain rules for
 * payment text and template come first. The fixture tests then write a bill and either lay it out
 * with layReceipt and read the report's variables, or send it through printReceipt to a preview, a
 * recording sink or a refusal. The jxc_posprint row links these with the settings dialog, which
 * the last test saves and reads back.
 */
#include "till/receipt.h"

#include "business/session.h"
#include "platform/report/error.h"
#include "platform/ui/formregistry.h"
#include "till/posprinset.h"
#include "till/tillforms.h"
#include "tillfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>

namespace {

TEST(ReceiptRules, PaymentTextsAndTemplates) {
    struct Case {
        double cash, storedValue, card, voucher, wechat, alipay;
        const char* text;
    };
    // One positive amount names its own kind; 10 in cash with 5 by wechat makes two kinds and
    // gives the joint text. A negative amount does not count as a payment, so -8 in cash names no
    // kind.
    for (const Case& c : {Case{10, 0, 0, 0, 5, 0, "联合结账"}, Case{0, 0, 20, 0, 0, 0, "银行卡结账"},
                          Case{12, 0, 0, 0, 0, 0, "现金结账"}, Case{0, 0, 0, 0, 0, 3, "支付宝结账"},
                          Case{0, 0, 0, 0, 0, 0, ""}, Case{-8, 0, 0, 0, 0, 0, ""}})
        EXPECT_EQ(till::paymentText(c.cash, c.storedValue, c.card, c.voucher, c.wechat, c.alipay), c.text);
    EXPECT_EQ(till::paymentTextOfCode("1"), "现金结账");
    EXPECT_EQ(till::paymentTextOfCode("5"), "联合结账");
    EXPECT_EQ(till::paymentTextOfCode("9"), "9");
    EXPECT_EQ(till::receiptTemplate("0"), "posxp58.fr3");
    EXPECT_EQ(till::receiptTemplate("1"), "posxp.fr3");
    EXPECT_EQ(till::receiptTemplate(""), "posxp.fr3");
}

class Receipts : public testing_support::TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        addGoods("A001", "商品A", "6900000000011", 12.50, 7.00, 10);
    }
    void TearDown() override {
        ui::FormRegistry::instance().clear();
        TillTest::TearDown();
    }
    // Stores a bill with payment code 1 and one line of one piece at 12.5, whatever amounts the
    // header is given. The date is fixed so that the receipt's text can be compared exactly; zp
    // goes to the line's t_zp and ends up behind the goods name.
    void sale(const QString& number, double due, double paid, double cash, double change,
              const QString& salesperson, const QString& zp = QString()) {
        exec("insert into jxc_posxsd (gl_djh, pos_xsrq, kh_sn, u_sn, pos_yfje, pos_sfje, pos_mlje, pos_xj, "
             "pos_zlje, pos_zffs, hy_sn, a_name) values (?, '2024-05-18 10:00:00', '100001', ?, ?, ?, 0, ?, "
             "?, "
             "1, '', 'admin')",
             {number, salesperson, due, paid, cash, change});
        exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, t_zp, a_name) values (?, "
             "'A001', "
             "12.5, 1, 12.5, ?, 'admin')",
             {number, zp});
    }
    QString shown(const till::Receipt& receipt, const char* variable) {
        return receipt.report.variableValue(variable);
    }
};

TEST_F(Receipts, TheVariablesFollowTheSaleAndTheReturn) {
    sale("XS1", 12.5, 12.5, 16, 3.5, "100001", "(赠)");
    sale("XS2", 12.5, 12.5, 12.5, 0, "NOBODY");
    sale("XT1", -12.5, -12.5, -12.5, 0, "100001");
    till::Receipt first;
    till::layReceipt(first, "XS1");
    // The bill stores 12.5 as paid, yet the receipt shows the 16 handed over: 16 less 3.5 change
    // is 12.5.
    EXPECT_EQ(shown(first, "sfje"), "16");
    EXPECT_EQ(shown(first, "zlje"), "3.5");
    EXPECT_EQ(shown(first, "fkje"), "16");
    EXPECT_EQ(shown(first, "zffs"), "现金结账");
    EXPECT_EQ(shown(first, "jhDate"), "2024-05-18 10:00:00");
    EXPECT_FALSE(shown(first, "khName").isEmpty());
    EXPECT_FALSE(shown(first, "uName").isEmpty());
    EXPECT_EQ(shown(first, "bcjf"), "");
    EXPECT_EQ(shown(first, "hybh"), "");
    EXPECT_EQ(shown(first, "bt1"), value("select pp_bt1 from jxc_posprint"));
    ASSERT_EQ(first.lines.recordCount(), 1);
    EXPECT_EQ(first.lines.textAt(0, first.lines.columnIndex("g_name")), "商品A(赠)");

    // A salesperson that is not found leaves the amounts as they are.
    till::Receipt second;
    till::layReceipt(second, "XS2");
    EXPECT_EQ(shown(second, "yfje"), "12.5");
    // A change of 0 is left blank, not printed as 0.
    EXPECT_EQ(shown(second, "zlje"), "");
    EXPECT_EQ(shown(second, "uName"), "");

    // A return: paid without change; its own receipt names the stored payment kind.
    till::Receipt back;
    // With the third argument true the kind shown is that of the stored code 1. The amounts could
    // not give it, as paymentText names nothing for negative cash.
    till::layReceipt(back, "XT1", true);
    EXPECT_EQ(shown(back, "sfje"), "-12.5");
    EXPECT_EQ(shown(back, "zffs"), "现金结账");
}

TEST_F(Receipts, APreviewIsShownOnceInsteadOfPrinting) {
    sale("XS1", 12.5, 12.5, 12.5, 0, "100001");
    // Takes over the print sink until the end of the test, so templates lists what would have gone
    // to paper.
    testing_support::RecordingPrinter printer(path("printed"));
    exec("update jxc_posprint set pp_bzxx = 1");
    till::printReceipt("XS1", 2);
    EXPECT_EQ(modals_.shown(), QStringList{"PreviewDialog"});
    EXPECT_TRUE(printer.templates.isEmpty());
    // Without a settings row the 80 mm receipt prints.
    exec("delete from jxc_posprint");
    till::printReceipt("XS1", 1);
    EXPECT_EQ(printer.templates, QStringList{"posxp.fr3"});
}

// Without a printer the cashier is told where the receipt printer is chosen.
TEST_F(Receipts, WithoutAPrinterTheRefusalSaysWhereOneIsChosen) {
    // No print sink is set in this test, so with a default printer present the receipt could
    // really go out and no refusal would be seen.
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    sale("XS1", 12.5, 12.5, 12.5, 0, "100001");
    exec("delete from jxc_posprint");
    try {
        till::printReceipt("XS1", 1);
        ADD_FAILURE() << "printed without a printer";
    } catch (const report::ReportError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()), till::noPrinter + till::noPrinterHint);
    }
}

TEST_F(Receipts, TheSettingsDialogKeepsOneRow) {
    auto* dialog = ui::FormRegistry::instance().formAs<till::TF_PosPrinSet>("TF_PosPrinSet");
    for (const QString& title : {QString("  一号店 "), QString("二号店")}) {
        // The scope lasts for one pass. While it names posxs as the caller chkZjdy is enabled; the
        // activation after the loop runs without it and finds the box disabled.
        business::DialogScope scope{{&business::Session::pickerCaller, "posxs"}};
        dialog->runActivation();
        EXPECT_TRUE(dialog->chkZjdy->isEnabled());
        dialog->tbt1->setText(title);
        dialog->tfs->setText("2");
        dialog->comKd->setCurrentIndex(0);
        dialog->chkBzxx->setChecked(false);
        // Left blank here, the field is still stored as 5 in pp_khs.
        dialog->tkhs->clear();
        dialog->btnSaveClick();
    }
    EXPECT_EQ(messages_.texts(), QStringList({"保存成功！", "保存成功！"}));
    EXPECT_EQ(value("select count(*) from jxc_posprint"), "1");
    // The second save replaced the first. The loop does not set pp_bt2, so the expected text takes
    // it from the row itself, and the check below asks that it holds something.
    EXPECT_EQ(value("select pp_bt1 || '/' || pp_fs || '/' || pp_kd || '/' || pp_khs || '/' || pp_bzxx || '/' "
                    "|| pp_bt2 from jxc_posprint"),
              "二号店/2/0/5/0/" + value("select pp_bt2 from jxc_posprint"));
    EXPECT_FALSE(value("select pp_bt2 from jxc_posprint").isEmpty());

    dialog->runActivation();
    EXPECT_FALSE(dialog->chkZjdy->isEnabled());
    EXPECT_EQ(dialog->tbt1->text(), "二号店");
    EXPECT_EQ(dialog->comKd->currentIndex(), 0);
    const till::ReceiptSettings stored = till::readReceiptSettings();
    EXPECT_EQ(stored.paperWidth, 0);
    EXPECT_FALSE(stored.preview);

    // The kept settings are not offered, their captions with them.
    for (const auto& [box, caption] : {std::pair<QWidget*, QString>{dialog->tkhs, "小票空行数："},
                                       {dialog->comDyfs, "打印方式："},
                                       {dialog->comDyj, "选择打印机："}}) {
        QStringList captions;
        // isVisibleTo asks whether the label would show if the dialog did, so the check also works
        // while the dialog is not on screen. The buddy link ties a caption to its box.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->buddy() == box && !label->isVisibleTo(dialog)) captions << label->text();
        EXPECT_EQ(captions, QStringList{caption});
        EXPECT_FALSE(box->isVisibleTo(dialog));
    }
}

} // namespace
