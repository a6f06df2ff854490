/*
 * Tests the stock movement statistics at three levels: the detail and summary queries, the form
 * that shows them, and the listing templates. One fixture lets the postings write the ledger from
 * whole documents, the other writes ledger rows by hand for cases that the postings do not make.
 * The detail is selected straight from the ledger, while a summary must first be built into work
 * rows under a key and then selected with that same key. The form tests go through the form
 * registry, which outlives a single test, so the teardown clears it.
 */
#include "business/datareset.h"
#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "business/uncheckroundtrip.h"
#include "platform/report/report.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "statistics/jxctj.h"
#include "statistics/statisticsforms.h"
#include "statistics/stockmovement.h"
#include "support/scriptedmessages.h"
#include "support/servicestesting.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace statistics;

constexpr const char* W1 = "100001"; // 主仓库
constexpr const char* W2 = "100002"; // 配料仓库

// Makes one bar-joined text per row, so that a single comparison covers values, row count and
// order.
QStringList listed(const db::ResultSet& rows, const QStringList& fields) {
    QStringList all;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList texts;
        for (const QString& field : fields)
            texts << rows.textAt(r, rows.columnIndex(field));
        all << texts.join("|");
    }
    return all;
}

// Goods G1 opens with 10 at 4.00 in W1 on 2025-02-20; in March W1 buys 20 at 7.00 (30 at 6.00),
// sells 12 at 10.00 (cost 72.00) and takes 2 back; W2 buys 4 at 7.00. Goods G2 only opens with
// 5 at 3.00. The documents are checked by the postings.
class MovementTest : public uncheck_testing::RoundTripTest {
protected:
    void SetUp() override {
        RoundTripTest::SetUp();
        statistics::registerStatisticsForms();
        business::systemParams().canSeeCostPrice = true;
        business::systemParams().canSeeSalePrice = true;
        opening("G1", 10, 4);
        opening("G2", 5, 3);
        // G1 also gets an empty stock row in W2, so that its later purchase there starts from
        // nothing.
        addStock("G1", W2, 0, 0, 0);

        addPurchase({.number = "CJ25030310001", .date = "2025-03-03", .due = 140, .paid = 140});
        addPurchaseLine("CJ25030310001", "G1", 20, 1, 7, true);
        check("jxc_jhd", "j_sn", "j", "CJ25030310001", business::checkPurchaseBill);
        addSale({.number = "XS25031010001", .date = "2025-03-10", .due = 120, .received = 120});
        // The cost price of 6 is the average once the purchase is in: (10 * 4 + 20 * 7) / 30 = 6.
        // The purchase must therefore be checked before this sale, or the cost on the line would
        // not fit the stock.
        addSalesLine("XS25031010001", "G1", 12, 1, 10, 6, true);
        check("jxc_lsxsd", "gl_djh", "ls", "XS25031010001", business::checkSalesBill);
        // A customer return has negative amounts in its header but positive ones on its line. The
        // 2 pieces come back at the cost they left with, 2 * 6 = 12, so the average in W1 stays at
        // 6.
        exec(
            "insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
            "th_status, th_jsfs, th_kmmc, th_fpje, a_name, th_qk) values ('XT25031510001', '100001', "
            "'100001', '2025-03-15', -20, -20, 0, '100001', '退货', 0, 1, '现金', 0, ?, 0)",
            {operatorName});
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, th_cbj, "
             "th_zcb, th_lsj, th_tax, th_taxdj, th_taxje, th_dzl, a_name) values ('XT25031510001', 'G1', 2, "
             "2, 1, 10, 20, 20, 6, 12, 0, 0, 10, 0, 1, ?)",
             {operatorName});
        check("jxc_xsthd", "gl_djh", "th", "XT25031510001", business::checkSalesReturnBill);
        addPurchase({.number = "CJ25032010001", .date = "2025-03-20", .due = 28, .paid = 28});
        // Without this the purchase would go to W1 like the first one. The warehouse must be
        // changed before the check, since that is when the stock is posted.
        exec("update jxc_jhd set ck_sn=? where j_sn='CJ25032010001'", {W2});
        addPurchaseLine("CJ25032010001", "G1", 4, 1, 7, true);
        check("jxc_jhd", "j_sn", "j", "CJ25032010001", business::checkPurchaseBill);
    }
    void TearDown() override {
        // The registry is shared by the tests; a form left in it could carry its period, keyword
        // or view into the next one.
        ui::FormRegistry::instance().forgetForms();
        RoundTripTest::TearDown();
    }
    // An opening row as the goods master writes it, with its stock row.
    void opening(const QString& goods, double quantity, double cost) {
        addStock(goods, W1, quantity, quantity, cost);
        // The names are selected from the goods table, so a goods code missing there would insert
        // no row and raise no error. The date lies before March, which makes this row the opening
        // stock of the period and keeps it out of the March detail.
        exec(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, ck_sn, gl_dj, gl_sl, "
            "gl_je, gl_zje, gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) select 'qc', '', '2025-02-20', g_sn, "
            "g_name, g_jm, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0 from jxc_goods where g_sn=?",
            {W1, cost, quantity, quantity * cost, quantity * cost, quantity, cost, quantity * cost, goods});
    }
    // The defaults left in place here give amounts at the selling price and a summary of only
    // those goods that moved in the period.
    static MovementFilter march() { return {.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31)}; }
    QStringList detail(const MovementFilter& filter, const QStringList& fields) {
        return listed(connection().select(movementDetail(filter)), fields);
    }
    // The build has to come before the select, and both need the same key. Repeated calls in one
    // test must not add up: each run is expected to replace the rows of the run before.
    QStringList summary(MovementFilter filter) {
        buildMovementSummary(filter, business::workRowsKey());
        return listed(connection().select(movementSummary(filter, business::workRowsKey())),
                      {"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"});
    }
    // The date is set before the activation so that the form does not depend on the day the test
    // runs. The period is set after it, and the search then fills the detail.
    TF_Jxctj* openForm() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Jxctj>("TF_Jxctj");
        form->setToday(QDate(2025, 3, 31));
        form->runActivation();
        form->setPeriod(TF_Jxctj::detailView, QDate(2025, 3, 1), QDate(2025, 3, 31));
        form->search(TF_Jxctj::detailView);
        return form;
    }
    testing_support::ScriptedMessages messages_;
};

TEST_F(MovementTest, TheDetailListsEachMovementOnItsSideWithTheRunningStock) {
    const QStringList fields{"gl_djh", "dnote", "ck_name", "rksl",   "rkje",
                             "cksl",   "ckje",  "gl_kc",   "gl_pjjj"};
    // The running stock is kept for each warehouse: the last row shows 4 at 7 for W2, not the 24
    // pieces of both. Sales and returns leave the average at 6; only a purchase at another price
    // moves it.
    EXPECT_EQ(detail(march(), fields), (QStringList{
                                           "CJ25030310001|采购入库单|主仓库|20|140|0|0|30|6",
                                           "XS25031010001|商品销售单|主仓库|0|0|12|120|18|6",
                                           "XT25031510001|顾客退货单|主仓库|2|20|0|0|20|6",
                                           "CJ25032010001|采购入库单|配料仓库|4|28|0|0|4|7",
                                       }));
    // At cost the sale turns from 120 into 12 * 6 = 72 and the return from 20 into 2 * 6 = 12. The
    // slice leaves out the purchases, whose price is their cost.
    MovementFilter cost = march();
    cost.atCost = true;
    EXPECT_EQ(detail(cost, {"gl_djh", "ckdj", "ckje", "rkdj", "rkje"}).mid(1, 2),
              (QStringList{"XS25031010001|6|72|0|0", "XT25031510001|0|0|6|12"}));
    // The opening row lies before the period; a warehouse limits the rows.
    MovementFilter w2 = march();
    w2.warehouse = W2;
    EXPECT_EQ(detail(w2, {"gl_djh"}), QStringList{"CJ25032010001"});
}

TEST_F(MovementTest, TheSummaryGivesOpeningInOutAndClosingAtPriceOrAtCost) {
    MovementFilter all = march();
    // Goods without a movement in the period are now listed too, which brings in G2 with equal
    // opening and closing stock.
    all.thisPeriodOnly = false;
    // The incoming side is 20 + 2 + 4 = 26 pieces for 140 + 20 + 28 = 188. The closing value is 20
    // * 6 + 4 * 7 = 148 and cannot be worked out from this row, as 40 + 188 - 120 gives 108.
    EXPECT_EQ(summary(all), (QStringList{"G1|10|40|26|188|12|120|24|148", "G2|5|15|0|0|0|0|5|15"}));
    all.atCost = true;
    // At cost the row does balance: 40 + (140 + 12 + 28) - 72 = 148. The closing figures are the
    // same in both modes.
    EXPECT_EQ(summary(all), (QStringList{"G1|10|40|26|180|12|72|24|148", "G2|5|15|0|0|0|0|5|15"}));
    // Only what moved in the period; the closing stock among the period's rows.
    EXPECT_EQ(summary(march()), QStringList{"G1|10|40|26|188|12|120|24|148"});
    // Another operator's run leaves these rows alone.
    buildMovementSummary(march(), "李四");
    // One row is right here, since only G1 moved in March.
    EXPECT_EQ(connection().select(movementSummary(march(), business::workRowsKey())).recordCount(), 1);
}

// Ledger rows written directly, for the cases the postings do not make.
class MovementEdges : public testing_support::ServicesTest {
protected:
    // Quantity, amount and running stock are taken as given and need not agree with each other,
    // which lets a test set up a closing row at odds with the movements before it.
    void row(const QString& flag, const QString& date, const QString& goods, double quantity, double amount,
             double stock, double value, const QString& number = "D1") {
        exec(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, gg_name, ck_sn, gl_dj, "
            "gl_sl, gl_je, gl_zje, gl_cbj, gl_zcb, gl_kc, gl_kczje) values (?, ?, ?, ?, ?, '', '', '100001', "
            "1, ?, ?, ?, 0, 0, ?, ?)",
            {flag, number, date, goods, goods, quantity, amount, amount, stock, value});
        // Several rows may share one goods code, so its goods and stock rows are added only the
        // first time. The stock row stays at zero; closing figures expected in a summary must
        // therefore come from the ledger.
        exec("insert into jxc_goods (g_sn, g_name, g_jm, gg_name) select ?, ?, '', '' where not exists "
             "(select 1 from jxc_goods where g_sn=?)",
             {goods, goods, goods});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) select ?, '100001', 0, 0 where not exists "
             "(select 1 from jxc_kcsp where g_sn=?)",
             {goods, goods});
    }
    // Only the summary leaves work rows behind, under a fixed key; the detail reads the ledger
    // directly.
    QStringList run(const MovementFilter& filter, const QStringList& fields, bool summary) {
        if (!summary) return listed(connection().select(movementDetail(filter)), fields);
        buildMovementSummary(filter, "admin");
        return listed(connection().select(movementSummary(filter, "admin")), fields);
    }
};

TEST_F(MovementEdges, LastRowsWriteOffsReturnsAsSalesAndExactKeywords) {
    const MovementFilter march{
        .begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31), .thisPeriodOnly = false};
    row("cj", "2025-03-05", "A", 10, 100, 10, 100);
    // Two rows on the last date: the greater id closes, whatever their stock.
    row("xs", "2025-03-31", "A", 3, 30, 1, 10);
    // Inserted last, this row has the greater id, so the closing stock of A is 6 worth 60 and not
    // 1 worth 10.
    row("xs", "2025-03-31", "A", 1, 10, 6, 60);
    // A write-off counts out but is not listed; a sale of -1 is a return and counts in.
    row("bf", "2025-03-10", "A", 2, 20, 8, 80);
    // The sign decides the side: quantity and amount are turned round, and the row shows as a
    // customer return with 1 in and nothing out.
    row("xs", "2025-03-12", "A", -1, -10, 9, 90);
    // A reserved goods' amount differences: no quantity.
    row("cj", "2025-03-05", "00000000", 0, -5, 0, 0);
    // The longer code begins with the shorter one, so a keyword search for "100001" finds both
    // unless the match is exact.
    row("cj", "2025-03-05", "1000011", 1, 1, 1, 1);
    row("cj", "2025-03-05", "100001", 1, 1, 1, 1);

    // The bar is escaped because it would mean "or" in the pattern. The write-off of March 10 is
    // absent, and the return comes before the sales by its date although it was inserted after
    // them.
    EXPECT_EQ(run(march, {"g_sn", "dnote", "rksl", "cksl"}, false).filter(QRegularExpression("^A\\|")),
              (QStringList{"A|采购入库单|10|0", "A|顾客退货单|1|0", "A|商品销售单|0|3", "A|商品销售单|0|1"}));
    EXPECT_EQ(run(march, {"g_sn", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"}, true).mid(0, 2),
              (QStringList{"00000000|0|-5|0|0|0|0", "100001|1|1|0|0|1|1"}));
    // In: 10 bought and 1 returned, for 100 + 10 = 110. Out: 3 + 1 sold and 2 written off, for 30
    // + 10 + 20 = 60.
    EXPECT_EQ(run(march, {"g_sn", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"}, true).last(),
              "A|11|110|6|60|6|60");

    MovementFilter exact = march;
    exact.keyword = "100001";
    // Both rows have the same date and document number, and the shorter code is expected first
    // although it was inserted second.
    EXPECT_EQ(run(exact, {"g_sn"}, false), (QStringList{"100001", "1000011"}));
    exact.exact = true;
    EXPECT_EQ(run(exact, {"g_sn"}, false), QStringList{"100001"});
    // The exact match has to hold for the summary as well as for the detail.
    EXPECT_EQ(run(exact, {"g_sn"}, true), QStringList{"100001"});
}

TEST_F(MovementTest, TheFormCancelsTheCheckOfARowsDocumentAndListsWhatIsLeft) {
    TF_Jxctj* form = openForm();
    ui::Grid* grid = form->view(TF_Jxctj::detailView).grid;
    ASSERT_EQ(grid->shownRowCount(), 4);
    EXPECT_EQ(grid->footerText("gl_djh"), "记录数：4");

    // In the summary the cancel only says where it is done.
    form->rHzb->setChecked(true);
    form->btnUncheckClick();
    EXPECT_EQ(messages_.texts(), QStringList{"取消审核操作只能在“明细表”进行。"});
    form->rMxb->setChecked(true);

    // A refused cancel leaves the list as it was.
    grid->setFocusedRow(2); // the customer return
    prompts_.answer(false);
    form->btnUncheckClick();
    EXPECT_EQ(grid->shownRowCount(), 4);

    prompts_.answer(true);
    form->btnUncheckClick();
    ASSERT_TRUE(cancelled());
    EXPECT_EQ(listed(form->view(TF_Jxctj::detailView).query->data(), {"gl_djh"}),
              (QStringList{"CJ25030310001", "XS25031010001", "CJ25032010001"}));
    // W1 held 20 after the return; taking the return back leaves 18. The stock must follow the
    // cancel, not just the list.
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1' and ck_sn=?", {W1}), "18");

    // No search is called after these two switches; they alone must bring the summary up to date.
    // With the return gone G1 closes at 18 + 4 = 22 pieces worth 18 * 6 + 28 = 136, and G2 shows
    // although it did not move.
    form->chkBq->setChecked(false);
    form->rHzb->setChecked(true);
    const db::ResultSet& totals = form->view(TF_Jxctj::summaryView).query->data();
    EXPECT_EQ(listed(totals, {"g_sn", "glkc", "glkczje"}), (QStringList{"G1|22|136", "G2|5|15"}));
}

TEST_F(MovementTest, OpenedForOneGoodsItLooksForItsCodeWholeAndTheExportReadsBackTheSameRows) {
    // The key must be in the session before the activation, which moves it into the keyword box,
    // ticks the exact match and empties the key so that the next opening does not pick it up
    // again.
    business::session().dialogKey = "G2";
    auto* form = ui::FormRegistry::instance().formAs<TF_Jxctj>("TF_Jxctj");
    form->setToday(QDate(2025, 3, 31));
    form->runActivation();
    EXPECT_EQ(form->keywordBox->text(), "G2");
    EXPECT_TRUE(form->exactBox->isChecked());
    EXPECT_TRUE(business::session().dialogKey.isEmpty());

    // G2 has no movement in March, so its code would leave the list empty. The exact match stays
    // ticked, and with an empty keyword it must not limit the rows.
    form->keywordBox->clear();
    form->setPeriod(TF_Jxctj::detailView, QDate(2025, 3, 1), QDate(2025, 3, 31));
    form->search(TF_Jxctj::detailView);
    QTemporaryDir dir;
    const QString path = dir.filePath("jxctj.xlsx");
    form->view(TF_Jxctj::detailView).grid->exportToWorkbook(path);
    // The columns are looked up by the header texts in the sheet, not by field names. Exactly four
    // rows may come back, so neither a header nor a footer line may be read as data.
    const db::ResultSet sheet = sheet::rowsUnderHeader(sheet::readSheetCells(path, 0));
    EXPECT_EQ(listed(sheet, {"商品信息单据号", "入库数量", "入库金额", "出库数量", "出库金额"}),
              (QStringList{"CJ25030310001|20|140|0|0", "XS25031010001|0|0|12|120", "XT25031510001|2|20|0|0",
                           "CJ25032010001|4|28|0|0"}));
}

// The same operator at another workstation has summary rows of its own: this form's summary
// neither shows, sums nor empties them, running twice or closing.
TEST_F(MovementTest, TheOperatorsSummaryInAnotherProgramStaysApart) {
    const QString elsewhere = business::workRowsKeyOf(operatorName, "3c3c3c3c-1111-4222-8333-444455556666");
    // G1 with 1000 would show up as a wrong stock or a second row if the keys were mixed, and
    // OTHER as goods that the ledger does not know.
    exec("insert into jxc_jxchz (g_sn, hz_glkc, a_name) values ('G1', 1000, ?), ('OTHER', 1, ?)",
         {elsewhere, elsewhere});
    TF_Jxctj* form = openForm();
    form->rHzb->setChecked(true);
    // The form's own total is 20 in W1 plus 4 in W2.
    form->search(TF_Jxctj::summaryView);
    EXPECT_EQ(listed(form->view(TF_Jxctj::summaryView).query->data(), {"g_sn", "glkc"}),
              QStringList{"G1|24"});
    // The planted rows are read only after the closing, so both the runs and any clearing at the
    // end are covered.
    form->closeForm();
    EXPECT_EQ(listed(connection().select(db::Statement(
                         "select g_sn, hz_glkc from jxc_jxchz where a_name=? order by g_sn", {elsewhere})),
                     {"g_sn", "hz_glkc"}),
              (QStringList{"G1|1000", "OTHER|1"}));
}

// Needs no fixture, as only the template files are read. A failed expectation does not stop the
// loop, so both templates are tried, and the trace tells which one failed. The second expectation
// catches a file that loads without an error but yields nothing.
TEST(MovementTemplates, TheShippedListingsLoad) {
    for (const char* name : {"jxctjmxb", "jxctjhzb"}) {
        SCOPED_TRACE(name);
        report::Report listing;
        EXPECT_NO_THROW(listing.loadFromFile(QString(SHIPPED_TEMPLATES) + "/" + name + ".fr3"));
        EXPECT_FALSE(listing.isEmpty());
    }
}

} // namespace
