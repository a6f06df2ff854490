/*
 * Tests a till sale from its payment rules to the rows it leaves in the books. The rule tests call
 * the payment functions on plain values; the screen tests scan bar codes with type(), fill in the
 * payment form and then read the sale, stock, cash and log of goods back with SQL. A scan already
 * stores its line, while the sale's header and bookings come with the checkout, so a refused
 * payment must leave the first and none of the second. One test starts this same executable again
 * as the back office, to change stock while the payment form is open.
 */
#include "till/checkout.h"

#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "schema/productinfo.h"
#include "support/cutoff.h"
#include "till/posmainform.h"
#include "till/posxs_dyxp.h"
#include "till/posxs_fk.h"
#include "till/tillforms.h"
#include "tillfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <optional>

namespace {

using till::Payment;

// The amount is cut, not rounded: 12.359 at two places gives 12.35, where rounding would give
// 12.36. Places that are empty or not a number count as two, and an empty total is 0.
TEST(CheckoutRules, TheDueIsCutAfterThePaymentDecimals) {
    EXPECT_DOUBLE_EQ(till::amountDue("12.35", "2"), 12.35);
    EXPECT_DOUBLE_EQ(till::amountDue("12.35", "1"), 12.3);
    EXPECT_DOUBLE_EQ(till::amountDue("12.39", "0"), 12.0);
    EXPECT_DOUBLE_EQ(till::amountDue("12.359", ""), 12.35);
    EXPECT_DOUBLE_EQ(till::amountDue("12.359", "x"), 12.35);
    EXPECT_DOUBLE_EQ(till::amountDue("12", "2"), 12.0);
    EXPECT_DOUBLE_EQ(till::amountDue("", "2"), 0.0);
}

TEST(CheckoutRules, RefusalsChangeAndRoundOff) {
    // In order: the amount due, cash, card, WeChat, one more kind of payment, the round-off and
    // the largest round-off allowed. Here 20 - 12.35 leaves 7.65 of change.
    Payment paid{12.35, 20, 0, 0, 0, 0, 1};
    EXPECT_DOUBLE_EQ(till::changeOf(paid), 7.65);
    EXPECT_EQ(till::paymentRefusal(paid), "");
    paid.cash = 10;
    EXPECT_EQ(till::paymentRefusal(paid), "付款金额不足，不能保存！");
    paid.cash = -1;
    EXPECT_EQ(till::paymentRefusal(paid), "付款金额不能为负数，不能保存！");
    Payment large{12, 100000, 0, 0, 0, 0, 1};
    EXPECT_EQ(till::paymentRefusal(large), "付款金额太高，不能保存！");
    large.cash = 99999;
    EXPECT_EQ(till::paymentRefusal(large), "");
    // The cash is enough here, so the refusal comes from the round-off alone: 1.2 is above the
    // limit of 1.
    Payment over{12.35, 20, 0, 0, 0, 1.2, 1};
    EXPECT_EQ(till::paymentRefusal(over), "您的最大抹零金额为：1.00元，不能超过这一数值！");

    // The round-off comes out of what was paid, so that no change arises from it: 12.35 - 0.35
    // leaves 12.00 in cash.
    Payment rounded{12.35, 12.35, 0, 0, 0, 0.35, 1};
    till::applyRoundOff(rounded);
    EXPECT_DOUBLE_EQ(rounded.cash, 12.0);
    EXPECT_DOUBLE_EQ(till::changeOf(rounded), 0.0);
    // applyRoundOff lowers a round-off above the limit instead of refusing it: 1.2 becomes 1.0,
    // and the cash 12.35 - 1.0 = 11.35.
    Payment cut{12.35, 12.35, 0, 0, 0, 1.2, 1};
    till::applyRoundOff(cut);
    EXPECT_DOUBLE_EQ(cut.roundOff, 1.0);
    EXPECT_DOUBLE_EQ(cut.cash, 11.35);
    // The first payment above 0 takes the rest: here the card.
    Payment split{12.35, 0, 10, 5, 0, 0.35, 1};
    till::applyRoundOff(split);
    EXPECT_DOUBLE_EQ(split.card, 7.0);
    EXPECT_DOUBLE_EQ(split.wechat, 5.0);
}

// Another program on the database of the folder it is given: the back office sells the one A001
// of the main warehouse through the check sequence.
TEST(BackOfficeProgram, SellsOneA) {
    const QString folder = qEnvironmentVariable("BACK_OFFICE_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "started by the checkout tests";
    // The folder must be set before the data module is created, so that the module opens the
    // calling test's database.
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    business::resetSession();
    business::session().a_sn = "100001";
    business::session().a_name = "admin";
    business::session().r_sn = "100001";
    business::loadSystemParams();
    const QString number = qEnvironmentVariable("BACK_OFFICE_NUMBER");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    db::Connection& database = dataModule.ADOConn;
    database.exec(db::Statement(
        "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, a_name, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, "
        "ls_jsfs, ls_kmmc, ls_status, ls_note, ls_fpje, ls_yf, ls_bzf) values (?, '100001', '100001', "
        "'100001', 'admin', ?, 12.5, 12.5, 0, 0, '现金', 0, '', 0, 0, 0)",
        {number, today}));
    // Read before the goods line is inserted, since that insert would put the line's own id in the
    // place of the header's.
    const qlonglong header = database.lastInsertId();
    database.exec(db::Statement(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_cksl, ls_zsl, ls_zje, ls_je, ls_dzl, "
        "ls_cbj, ls_zcb, g_zhxs, dw_name, a_name) values (?, 'A001', 12.5, 1, 1, 1, 12.5, 12.5, 1, 7, 7, "
        "1, '个', 'admin')",
        {number}));
    EXPECT_EQ(business::checkBill("XS", number, {.headerId = header}).outcome,
              business::CheckOutcome::Posted);
}

// A, B and C in stock; the operator may round off 1.00; the cashier's sales screen.
class Checkout : public testing_support::SalesScreenTest {
protected:
    // The back-office program above, run to its end on this test's database.
    void sellOneAInTheBackOffice(const QString& number) {
        // The child is this executable filtered down to the one back-office test. The folder in
        // its environment is what keeps that test from skipping itself, and the offscreen platform
        // lets it run without a display.
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BACK_OFFICE_FOLDER", folder_->path());
        environment.insert("BACK_OFFICE_NUMBER", number);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=BackOfficeProgram.SellsOneA"});
        // A gtest ASSERT returns from this helper only, so the calling test goes on after a
        // failure here, already marked as failed.
        ASSERT_TRUE(program.waitForFinished(60000));
        ASSERT_EQ(program.exitCode(), 0);
    }
};

// The payment form shows the amount due in the places the total has, whatever they are set to.
TEST_F(Checkout, TheAmountDueShowsTheConfiguredPlaces) {
    for (const int places : {2, 3}) {
        business::systemParams().cs_xsws = places;
        type("6900000000011");
        const QString total = screen->totalText();
        EXPECT_EQ(total.section('.', 1).size(), places) << total.toStdString();
        payWith([&](till::TF_Posxs_Fk& payment) {
            EXPECT_EQ(payment.yfje->text(), total);
            payment.tfkje->setValue(50);
        });
    }
}

TEST_F(Checkout, ACashSaleIsBookedPostedAndMarked) {
    // Taken before paying, because the screen moves on to a new number once the sale is booked.
    const QString number = screen->billNo();
    const QString userCount = value("select u_xspl from jxc_user where u_sn = '100001'");
    type("6900000000011");
    type("6900000000028");
    type("6900000000028");
    type("6900000000035");
    // One A at 12.50, two B at 8.00 and one C at 3.35 make 31.85; out of 50 that leaves 18.15 in
    // change.
    EXPECT_EQ(screen->totalText(), "31.85");
    payWith([](till::TF_Posxs_Fk& payment) {
        EXPECT_EQ(payment.yfje->text(), "31.85");
        payment.tfkje->setValue(50);
        EXPECT_DOUBLE_EQ(payment.tzlje->value(), 18.15);
    });
    EXPECT_EQ(modals_.shown(), QStringList{"TF_Posxs_Fk"});
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();

    EXPECT_EQ(rows("select pos_xj, pos_zlje, pos_sfje from jxc_posxsd where gl_djh = ?", {number}),
              "50/18.15/31.85");
    EXPECT_EQ(value("select count(*) from jxc_posxsd where gl_djh = ?", {number}), "1");
    // Four scans give three lines: the second scan of B raises the quantity of its line.
    EXPECT_EQ(value("select count(*) from jxc_posxssp where gl_djh = ?", {number}), "3");
    EXPECT_EQ(rows("select ls_status, ls_kmmc from jxc_lsxsd where gl_djh = ?", {number}), "1/现金");
    // Profit is the line's amount less its cost: A 12.5 - 7 = 5.5, B 16 - 2 × 5 = 6, C 3.35 - 2 =
    // 1.35.
    EXPECT_EQ(rows("select gl_lr from jxc_goodslist where gl_djh = ? and gl_fdmc = '99' and gl_flag = 'xs' "
                   "order by g_sn",
                   {number}),
              "5.5,6,1.35");
    EXPECT_EQ(rows("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn in ('A001', 'B001', 'C001') order "
                   "by g_sn"),
              "9/9/7,3/3/5,19/19/2");
    // The cash book gets what stays in the drawer, 50 - 18.15, and not the note handed over.
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where gl_djh = ? and xj_kmmc = '现金'", {number}),
              "31.85");
    EXPECT_EQ(value("select coalesce(kh_lwje, 0) from jxc_khxx where kh_sn = '100001'"), "0");
    // The counter goes up by one for the sale, not by the four pieces sold.
    EXPECT_EQ(value("select u_xspl from jxc_user where u_sn = '100001'").toInt(), userCount.toInt() + 1);

    // A new sale follows on the screen.
    EXPECT_NE(screen->billNo(), number);
    EXPECT_FALSE(screen->hasLines());
}

// The rows every sale shares (the warehouse's month totals, the cash account's and the counter
// customer's running balances, the salesperson's counter) are written last, in statements sent
// unread with the COMMIT: on a server nothing goes between them and it, so their locks are held
// for the COMMIT's round trip alone.
TEST_F(Checkout, TheRowsEverySaleSharesAreWrittenInTheCommitsRoundTrip) {
    // In sorted order.
    const QStringList shared{"update jxc_kcjs set", "update jxc_khxx set kh_lwje",
                             "update jxc_user set u_xspl", "update jxc_xjyh set xj_ljje",
                             "update jxc_ysyfk set k_ljje"};
    // The first sale prepares the statements a server session keeps.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QStringList written;
        QList<qint64> sharedTrips;
        std::optional<qint64> nextTrip;
        // The observer notes the connection's round-trip count at each statement: for the shared
        // updates in sharedTrips, and for the first other statement after them in nextTrip.
        // Statements before the first shared update leave no mark.
        connection().observeStatements([&](const db::Statement& statement) {
            const qint64 trips = connection().traffic().roundTrips;
            for (const QString& start : shared)
                if (statement.sql.startsWith(start)) {
                    if (!written.contains(start)) written << start;
                    sharedTrips << trips;
                    return;
                }
            if (!sharedTrips.isEmpty() && !nextTrip) nextTrip = trips;
        });
        type("6900000000011");
        payWith([](till::TF_Posxs_Fk& payment) { payment.tfkje->setValue(50); });
        // The observer holds references to this round's locals, so it has to be taken off before
        // they go, also when the ASSERT below returns early.
        connection().observeStatements({});
        ASSERT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
        // Only the set of updates is compared here, not the order they were written in; a
        // statement run twice counts once.
        written.sort();
        EXPECT_EQ(written.join(" | ").toStdString(), QStringList(shared).join(" | ").toStdString());
        // The round trips are judged on the second sale only, when its statements are already
        // prepared, and only on a server.
        if (run == 0 || !testing_support::onServer()) continue;
        ASSERT_TRUE(nextTrip.has_value());
        for (const qint64 trips : std::as_const(sharedTrips))
            EXPECT_EQ(trips, sharedTrips.first());
        // One more round trip than the shared updates saw is the COMMIT's own. A statement put
        // between them and the COMMIT would have noted the same count as theirs and fail this
        // line.
        EXPECT_EQ(*nextTrip, sharedTrips.first() + 1);
    }
}

// On a server the statement after a scan's COMMIT (the re-read of the sale's lines) and after a
// checkout's meets its server process ended: the cashier sees the line and the new sale, and is
// told nothing of a lost save.
TEST_F(Checkout, AScanAndACheckoutWhoseConnectionIsCutRightAfterTheirCommitAreNotToldLost) {
    if (!testing_support::onServer()) GTEST_SKIP() << "a connection to a server";
    const QString number = screen->billNo();
    type("6900000000011");
    {
        // A scan reads its lines in the round trip of its COMMIT: the next scan meets the cut.
        testing_support::CutAfterCommit cut(connection(), serverDatabase_);
        for (int scanned = 0; scanned < 2; ++scanned) {
            // A database error becomes a test failure with its text, so that the checks after the
            // loop still run and show what was saved.
            try {
                type("6900000000028");
            } catch (const db::DbError& error) {
                ADD_FAILURE() << "told: " << error.message().toStdString();
            }
        }
        EXPECT_TRUE(cut.cut()) << "no statement came after the COMMIT";
    }
    // 12.50 + 2 × 8.00: both scans counted exactly once, so the one that met the cut was neither
    // lost nor entered twice.
    EXPECT_EQ(screen->totalText(), "28.50");
    {
        testing_support::CutAfterCommit cut(connection(), serverDatabase_);
        try {
            payWith([](till::TF_Posxs_Fk& payment) { payment.tfkje->setValue(50); });
        } catch (const db::DbError& error) {
            ADD_FAILURE() << "told: " << error.message().toStdString();
        }
        EXPECT_TRUE(cut.cut()) << "no statement came after the COMMIT";
    }
    // The searched words mean "not saved". Other messages are let through, as only the claim of a
    // lost save would be wrong after a COMMIT.
    for (const QString& shown : messages_.texts())
        EXPECT_FALSE(shown.contains("没有保存")) << shown.toStdString();
    // rows() joins several rows with commas, so the single value also shows that the sale was not
    // booked a second time.
    EXPECT_EQ(rows("select pos_sfje from jxc_posxsd where gl_djh = ?", {number}), "28.5");
    EXPECT_EQ(rows("select ls_status from jxc_lsxsd where gl_djh = ?", {number}), "1");
    EXPECT_NE(screen->billNo(), number);
    EXPECT_FALSE(screen->hasLines());
}

TEST_F(Checkout, CardPaymentsGoToTheChosenAccountAndCashLessChangeStaysOnCash) {
    exec("update jxc_posprint set pp_zjdy = 0, pp_bzxx = 0");
    testing_support::RecordingPrinter printer(path("printed"));
    exec("insert into jxc_yhzh (yh_sn, yh_type, yh_name, yh_zje) values ('100009', '工行', '工商银行', 0)");
    // The screen is initialised again so that its account box lists the account just inserted;
    // otherwise findText would not find it.
    screen->setInitValue(QString());
    screen->comYhzh->setCurrentIndex(screen->comYhzh->findText("工商银行"));
    const QString number = screen->billNo();
    type("6900000000011");
    type("6900000000028");
    type("6900000000028");
    type("6900000000035");
    // 20 in cash and 20 by card are 40 for a due of 31.85, which leaves 8.15 to hand back.
    payWith([](till::TF_Posxs_Fk& payment) {
        payment.tfkje->setValue(20);
        payment.tyhk->setValue(20);
        EXPECT_DOUBLE_EQ(payment.tzlje->value(), 8.15);
    });
    // The change is taken off the cash alone: the card's account gets its full 20, cash 20 - 8.15
    // = 11.85, and together they make the 31.85 of the sale.
    EXPECT_EQ(rows("select xj_kmmc, xj_je from jxc_xjyh where gl_djh = ? order by xj_kmmc", {number}),
              "工商银行/20,现金/11.85");
    // The till's own record keeps the cash as handed over, 20, with the change beside it, unlike
    // the cash book above.
    EXPECT_EQ(rows("select pos_xj, pos_yhk, pos_zlje from jxc_posxsd where gl_djh = ?", {number}),
              "20/20/8.15");
    // With pp_zjdy at 0 the checkout prints nothing, so the one PDF counted further down can come
    // only from the reprint.
    EXPECT_TRUE(printer.templates.isEmpty());

    // Reprinted from the day's sales: one copy, paid by two kinds.
    auto* reprint = ui::FormRegistry::instance().formAs<till::TF_Posxs_Dyxp>("TF_Posxs_Dyxp");
    reprint->runActivation();
    ASSERT_EQ(reprint->selectedNumber(), number);
    EXPECT_EQ(reprint->lblDetails->text(), "单据 " + number + " 的详细信息");
    reprint->btnPrintClick();
    ASSERT_EQ(printer.pdfs.size(), 1);
    const QString text = testing_support::pdfText(printer.pdfs[0]);
    EXPECT_TRUE(text.contains("联合结账")) << text.toStdString();
    EXPECT_TRUE(text.contains("8.15")) << text.toStdString();
}

TEST_F(Checkout, TheReceiptPrintsItsCopiesOnThePaperWidthsTemplate) {
    // These settings come back below: pp_zjdy ticks the receipt box, pp_fs sets two copies, pp_kd
    // picks the 58 template and pp_bt1 is printed as a heading.
    exec("update jxc_posprint set pp_zjdy = 1, pp_fs = '2', pp_kd = 0, pp_bzxx = 0, pp_bt1 = '一号店'");
    testing_support::RecordingPrinter printer(path("printed"));
    const QString number = screen->billNo();
    type("6900000000011");
    type("6900000000028");
    type("6900000000028");
    type("6900000000035");
    payWith([](till::TF_Posxs_Fk& payment) {
        EXPECT_TRUE(payment.chkXp->isChecked());
        EXPECT_EQ(payment.txp->value(), 2);
        payment.tfkje->setValue(50);
    });
    // The template is asked for once per copy, so two copies show as the same name twice.
    EXPECT_EQ(printer.templates, QStringList({"posxp58.fr3", "posxp58.fr3"}));
    ASSERT_FALSE(printer.pdfs.isEmpty());
    const QString text = testing_support::pdfText(printer.pdfs[0]);
    for (const QString& shown : {QString("31.85"), QString("18.15"), QString("现金结账"), QString("一号店"),
                                 QString("商品B"), number})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in " << text.toStdString();
}

TEST_F(Checkout, ARoundOffIsBalancedBeforePosting) {
    // A price with odd cents gives the round-off something to take: 12.35 less 0.35 is an even 12.
    exec("update jxc_goods set g_sj = 12.35 where g_sn = 'A001'");
    const QString number = screen->billNo();
    type("6900000000011");
    payWith([](till::TF_Posxs_Fk& payment) {
        // Entering the round-off alone must bring the paid amount down to 12.00, with no change
        // left; the test does not touch the cash box.
        payment.tmlje->setValue(0.35);
        EXPECT_DOUBLE_EQ(payment.tfkje->value(), 12.0);
        EXPECT_DOUBLE_EQ(payment.tzlje->value(), 0.0);
    });
    EXPECT_EQ(
        rows("select pos_yfje, pos_sfje, pos_mlje, pos_yhzkje from jxc_posxsd where gl_djh = ?", {number}),
        "12/12/0.35/0.35");
    // The two headers keep the round-off differently: the till's has 12 as the due, while the
    // posted bill keeps the full 12.35 with 0.35 as a discount. The cash book has to agree with
    // the 12 received.
    EXPECT_EQ(rows("select ls_yfje, ls_yhje from jxc_lsxsd where gl_djh = ?", {number}), "12.35/0.35");
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where gl_djh = ? and xj_kmmc = '现金'", {number}), "12");
}

TEST_F(Checkout, RefusedPaymentsAndAStocktakingKeepTheLines) {
    const QString number = screen->billNo();
    type("6900000000011");
    payWith([](till::TF_Posxs_Fk& payment) { payment.tfkje->setValue(10); });
    EXPECT_EQ(messages_.texts(), QStringList({"付款金额不足，不能保存！", "付款金额不足，不能保存！"}));
    EXPECT_EQ(value("select count(*) from jxc_posxsd"), "0");
    EXPECT_TRUE(screen->hasLines());

    // A pending stocktaking of the goods refuses the commit; the lines stay.
    exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD0001', ?, ?, 0)",
         {warehouse, QDate::currentDate().toString("yyyy-MM-dd")});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD0001', 'A001')");
    // The refusals of the short payment are still in the list and would otherwise be read as the
    // first message below.
    messages_.clear();
    payWith([](till::TF_Posxs_Fk& payment) { payment.tfkje->setValue(20); });
    ASSERT_FALSE(messages_.texts().isEmpty());
    EXPECT_TRUE(messages_.texts().first().startsWith("还有未审核的库存盘点单"))
        << messages_.texts().first().toStdString();
    // The header is gone with the refused commit, but the line stored by the scan is still there,
    // so the cashier can try again under the same number.
    EXPECT_EQ(value("select count(*) from jxc_lsxsd where gl_djh = ?", {number}), "0");
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh = ?", {number}), "1");
    EXPECT_TRUE(screen->hasLines());
}

// A received amount past what the books hold (a bar code of fourteen digits scanned into the box)
// is refused by the box it is in, and nothing is booked.
TEST_F(Checkout, AnAmountPastTheBooksIsRefusedByItsBoxAndBooksNothing) {
    type("6900000000011");
    // Counted beforehand, so that the check is for no new row whatever the cash book held at the
    // start.
    const QString cash = value("select count(*) from jxc_xjyh");
    const struct {
        double value;
        bool card;
        const char* says;
    } cases[] = {
        {1e20, false, "“付款金额”的数值100000000000000000000超出了系统能够记账的范围"},
        {69e12, false, "“付款金额”的数值69000000000000超出了系统能够记账的范围"},
        {69e12, true, "“银行卡”的数值69000000000000超出了系统能够记账的范围"},
    };
    // The same sale serves all three cases, which works only because a refusal leaves its line on
    // the screen.
    for (const auto& c : cases) {
        messages_.clear();
        payWith(
            [&](till::TF_Posxs_Fk& payment) { (c.card ? payment.tyhk : payment.tfkje)->setValue(c.value); });
        ASSERT_FALSE(messages_.texts().isEmpty());
        // The message has to name the box that was filled and write the number out in full, 1e20
        // as a 1 with twenty zeros, not in exponent form.
        EXPECT_TRUE(messages_.texts().first().startsWith(QString::fromUtf8(c.says)))
            << messages_.texts().first().toStdString();
        EXPECT_EQ(value("select count(*) from jxc_posxsd"), "0");
        EXPECT_EQ(value("select count(*) from jxc_xjyh"), cash);
        EXPECT_TRUE(screen->hasLines());
    }
}

TEST_F(Checkout, StockSoldElsewhereWhileTheCustomerPaysIsTestedAgainAtTheCommit) {
    // The last A: the checkout key finds it in stock, then the back office sells it while the
    // payment form is open.
    for (const char* negativeStock : {"0", "1"}) {
        SCOPED_TRACE(negativeStock);
        setSetting("cs_kc", negativeStock);
        // Stock is kept per warehouse and as a total on the goods, so both are set to the last
        // piece.
        exec("update jxc_kcsp set kc_sl = 1, kc_zsl = 1 where g_sn = 'A001'");
        exec("update jxc_goods set g_kc = 1 where g_sn = 'A001'");
        screen->setInitValue(QString());
        const QString number = screen->billNo();
        type("6900000000011");
        type("6900000000035");
        ASSERT_TRUE(screen->hasLines());
        messages_.clear();
        bool shown = false;
        // The form is driven by hand here because the back office's sale has to fall between its
        // opening, when the stock was still there, and the save.
        modals_.onShow("TF_Posxs_Fk", [&](QDialog& dialog) {
            auto& payment = static_cast<till::TF_Posxs_Fk&>(dialog);
            payment.runActivation();
            shown = true;
            // The setting's digit ends the back office's number, so the two rounds do not write
            // the same bill.
            sellOneAInTheBackOffice(QString("XS9912310000") + negativeStock);
            payment.tfkje->setValue(20);
            payment.btnSaveClick();
            payment.btnSaveClick();
        });
        const bool committed = screen->posFk();
        ASSERT_TRUE(shown);
        // From a stock of 1, the back office's sale leaves 0. The till's sale takes it to -1 where
        // negative stock is allowed and is refused where it is not.
        EXPECT_EQ(value("select kc_zsl from jxc_kcsp where g_sn = 'A001' and ck_sn = ?", {warehouse}),
                  negativeStock == QString("0") ? "0" : "-1");
        if (negativeStock == QString("1")) {
            // Negative stock allowed: the sale is booked as the back office's check would.
            EXPECT_TRUE(committed);
            EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
            EXPECT_EQ(value("select ls_status from jxc_lsxsd where gl_djh = ?", {number}), "1");
            continue;
        }
        // Not allowed: the cashier is told which goods is short, nothing is booked, the payment form
        // is closed and the sale stays on the screen under its number.
        EXPECT_FALSE(committed);
        EXPECT_EQ(messages_.texts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“A001”：不能销售！"});
        for (const char* table : {"jxc_posxsd", "jxc_posxssp", "jxc_lsxsd", "jxc_goodslist", "jxc_xjyh"})
            EXPECT_EQ(value(QString("select count(*) from %1 where gl_djh = ?").arg(table), {number}), "0")
                << table;
        EXPECT_EQ(screen->billNo(), number);
        EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh = ?", {number}), "2");
        EXPECT_TRUE(screen->hasLines());
        // C had enough stock, yet none of it may be taken: a shortage of one goods undoes the
        // whole sale.
        EXPECT_EQ(rows("select kc_sl from jxc_kcsp where g_sn = 'C001'"), "20");
        // The refused sale's two lines are still stored, so they are removed before the next round
        // starts.
        exec("delete from jxc_lsxssp where gl_djh = ?", {number});
    }
}

TEST_F(Checkout, ASaleWithoutASalespersonIsBookedAndOneNamingAFormerEmployeeIsRefused) {
    // No employee marked as a salesperson: the salesperson box of the screen is empty.
    exec("update jxc_user set u_xs = 0");
    screen->setInitValue(QString());
    ASSERT_EQ(screen->comUser->count(), 0);
    const QString number = sellFourPieces();
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
    EXPECT_EQ(rows("select ls_status, coalesce(u_sn, '') from jxc_lsxsd where gl_djh = ?", {number}), "1/");
    EXPECT_EQ(value("select coalesce(u_sn, '') from jxc_posxsd where gl_djh = ?", {number}), "");
    // Four pieces, but three rows: both pieces of B are booked as one line.
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh = ? and gl_flag = 'xs'", {number}), "3");
    EXPECT_EQ(value("select sum(xj_je) from jxc_xjyh where gl_djh = ?", {number}), "31.85");

    // A salesperson who left the company meanwhile still refuses the check.
    exec("update jxc_user set u_xs = 1");
    screen->setInitValue(QString());
    ASSERT_EQ(screen->salespersonCode(), "100001");
    // Deleted only after the screen has taken the code, so the sale still names an employee the
    // check can no longer find.
    exec("delete from jxc_user where u_sn = '100001'");
    messages_.clear();
    const QString refused = sellFourPieces();
    // value(0) gives an empty text when nothing was shown, so a silent checkout fails the
    // comparison instead of reading past the list's end.
    EXPECT_EQ(messages_.texts().value(0), "单据" + refused + "的经办人、客户或仓库已不存在，不能审核！");
    EXPECT_EQ(value("select count(*) from jxc_lsxsd where gl_djh = ?", {refused}), "0");
    EXPECT_TRUE(screen->hasLines());
}

} // namespace
