/*
 * Checks the postings that move stock without a sale or purchase: transfers between warehouses,
 * losses and overflows, and splits and bundles. Each fixture sets up stock rows, matching ledger
 * rows where the running balances matter, and month totals with known figures, then adds a pending
 * document. The tests post it, mostly through checkBill, and compare the ledger, stock, goods,
 * month totals, expenses and log with sums worked out by hand. Cancelling has to bring the
 * recorded effects back, and a refusal or a failure has to leave the document pending. Writing in
 * blocks is compared with writing row by row, both from the same starting state.
 */
#include "business/checksequence.h"
#include "business/posting_stock.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/uncheck_stock.h"
#include "platform/db/transaction.h"
#include "support/tables.h"
#include "uncheckroundtrip.h"

#include <QRegularExpression>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using uncheck_testing::RoundTripTest;

// The two warehouses the fixtures share: the ledger rows show W1 as 主仓库 and W2 as 配料仓库. The tests
// work out their totals for each of them separately.
const char* const W1 = "100001";
const char* const W2 = "100002";

// Every table after the posting, rolled back after; ids and log times are left out (the server's
// sequences do not go back with a rollback), so the rows compare in the order of their ids.
QMap<QString, QStringList> tablesAfter(db::Connection& connection, const std::function<void()>& post) {
    // Nothing commits this transaction, so its destructor undoes the posting. The tables in the
    // return statement are read before that destructor runs, hence still with the posted rows.
    db::Transaction undone(connection);
    post();
    return testing_support::everyTableWithoutSequences(connection);
}

// Posts the document both ways from the same database and compares every table; gives the
// number of statements that inserted ledger rows when written in blocks.
int compareWrites(db::Connection& connection, const std::function<void(business::LineWrites)>& post) {
    // The row-by-row result is the reference. It is produced before the observer is attached, so
    // its inserts are not counted.
    const QMap<QString, QStringList> oneByOne =
        tablesAfter(connection, [&] { post(business::LineWrites::OneByOne); });
    int ledgerInserts = 0;
    connection.observeStatements([&](const db::Statement& statement) {
        // Counts statements, not rows: one insert that carries several ledger rows adds 1.
        ledgerInserts += statement.sql.startsWith("insert into jxc_goodslist") ? 1 : 0;
    });
    const QMap<QString, QStringList> inBlocks =
        tablesAfter(connection, [&] { post(business::LineWrites::InBlocks); });
    // The observer holds a reference to the local counter, so it must be removed before this
    // function returns.
    connection.observeStatements({});
    // The loop below walks the reference's tables alone; comparing the keys first catches a table
    // that appears in just one of the two results.
    EXPECT_EQ(inBlocks.keys(), oneByOne.keys());
    for (auto it = oneByOne.cbegin(); it != oneByOne.cend(); ++it)
        EXPECT_EQ(inBlocks.value(it.key()), it.value()) << "table " << it.key().toStdString();
    return ledgerInserts;
}

// W1 holds A 50 at 2.00 and B 10 at 5.00, W2 holds A 10 at 2.50 and no B, each from an opening
// ledger row; the March totals are W1 60 / 150.00 and W2 10 / 25.00. The transfer takes 2 boxes
// of A (12 a box, 24.00 a box) and 3 B at 5.00 from W1 to W2.
class TransferPosting : public RoundTripTest {
protected:
    const QString billNo = "DB24031510001";

    // The stock is opened before the month totals are rebuilt, so that the fixed March figures are
    // what the transfer starts from. W1's 150.00 is 50 × 2.00 + 10 × 5.00, and W2's 25.00 is 10 ×
    // 2.50.
    void SetUp() override {
        RoundTripTest::SetUp();
        addGoods("A", "扳手", "个", 2.1, 60);
        addGoods("B", "钳子", "把", 5, 10);
        opening("A", W1, 50, 2);
        opening("B", W1, 10, 5);
        opening("A", W2, 10, 2.5);
        exec("delete from jxc_kcjs");
        business::ensureStockRows("2024-03");
        // Zeroes the totals of all warehouses first, then gives W1 and W2 their figures, so no
        // amount from the setup above remains in a third warehouse.
        exec("update jxc_kcjs set js_sl=0, js_zje=0");
        exec("update jxc_kcjs set js_sl=60, js_zje=150 where ck_sn=?", {W1});
        exec("update jxc_kcjs set js_sl=10, js_zje=25 where ck_sn=?", {W2});
        header();
        line("A", 2, 24, 12, "箱");
        line("B", 3, 5, 1, "把");
    }

    // Gives the same quantity and cost to the stock row and to a ledger row dated before the
    // documents. The two have to agree, because a posting moves the stock row and continues the
    // ledger's running balance.
    void opening(const QString& goods, const QString& warehouse, double quantity, double cost) {
        addStock(goods, warehouse, quantity, quantity, cost);
        const qlonglong id = insert(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je) "
            "values ('qc', 'QC1', '2024-03-01', ?, ?, ?, ?, ?, ?)",
            {goods, warehouse, quantity, cost, quantity * cost, quantity * cost});
        // The insert leaves the running columns out; the recalculation from this row on fills them
        // in before a document builds on them.
        business::recalcStockLedger(id, false);
    }
    // Leaves the transfer pending: status 0, no checker and no check date. The doubled quote in
    // the note is stored as a single one, 调拨'备注, so the posting also has to carry a quote through
    // into the ledger.
    void header(const QString& out = W1, const QString& in = W2, const QString& handler = "100001") {
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, "
             "db_note, a_name) values (?, ?, ?, '2024-03-15', 0, '', '', ?, '调拨''备注', ?)",
             {billNo, out, in, handler, operatorName});
    }
    // Price and quantity are per the line's own unit, while db_zsl is in base units: 2 boxes at
    // 24.00 with 12 in a box give an amount of 48.00 and 24 pieces. The entering name 李四 differs
    // from the operator, which shows that the ledger takes a_name from the line.
    void line(const QString& goods, double quantity, double price, double factor, const QString& unit) {
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name) "
             "values (?, ?, ?, ?, 0, ?, ?, ?, '李四')",
             {billNo, goods, quantity, price, quantity * price, quantity * factor, unit});
    }

    // Goes through the whole check, which marks the header as well as posting the lines. The
    // comparison of the two ways of writing calls postTransferBill instead and therefore sets the
    // status by hand.
    business::CheckOutcome checkTransfer() { return business::checkBill("DB", billNo).outcome; }

    // A column name cannot be a bound parameter, so it is put into the text; the goods and the
    // warehouse are bound.
    double stockOf(const char* column, const QString& goods, const QString& warehouse) {
        return number(QString("select %1 from jxc_kcsp where g_sn=? and ck_sn=?").arg(column),
                      {goods, warehouse});
    }
    QString totals(const QString& warehouse) {
        return rowOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {warehouse})
            .join(" / ");
    }
    int ledgerRows() { return text("select count(*) from jxc_goodslist where gl_djh=?", {billNo}).toInt(); }
};

// Follows one transfer through every place it touches. Two lines give four ledger rows, because
// each line comes into W2 and goes out of W1.
TEST_F(TransferPosting, PostsAnInAndAnOutRowPerLineAndMovesBothWarehouses) {
    ASSERT_EQ(checkTransfer(), business::CheckOutcome::Posted);

    EXPECT_EQ(rowOf("select db_status, db_checker from jxc_kcdbd where gl_djh=?", {billNo}),
              QStringList({"1", operatorName}));
    // In rows first, then out rows, each in line order; prices per base unit.
    EXPECT_EQ(
        rowsOf("select gl_flag, g_sn, ck_sn, ck_name, ghs_name, gl_sl, gl_dj, gl_zje, gl_je, gl_sysl, "
               "gl_taxdj, u_name, a_name, gl_note, dw_name from jxc_goodslist where gl_djh=? order by id",
               {billNo}),
        QStringList({"db|A|100002|配料仓库|调拨入库|24|2|48|48|2|24|" +
                         text("select u_name from jxc_user "
                              "where u_sn='100001'") +
                         "|李四|调拨'备注|个",
                     "db|B|100002|配料仓库|调拨入库|3|5|15|15|3|5|" +
                         text("select u_name from jxc_user where u_sn='100001'") + "|李四|调拨'备注|把",
                     "db|A|100001|主仓库|调拨出库|-24|2|-48|-48|2|24|" +
                         text("select u_name from jxc_user where u_sn='100001'") + "|李四|调拨'备注|个",
                     "db|B|100001|主仓库|调拨出库|-3|5|-15|-15|3|5|" +
                         text("select u_name from jxc_user where u_sn='100001'") + "|李四|调拨'备注|把"}));
    // W2's A re-averages to 73 / 34; its B is a new row at the transfer price.
    EXPECT_DOUBLE_EQ(stockOf("kc_sl", "A", W2), 34);
    EXPECT_DOUBLE_EQ(stockOf("kc_zsl", "A", W2), 34);
    // 10 at 2.50 plus 24 at 2.00 are worth 73.00; divided by 34 that is 2.147…, kept as 2.15.
    EXPECT_DOUBLE_EQ(stockOf("kc_cbj", "A", W2), 2.15);
    EXPECT_DOUBLE_EQ(stockOf("kc_sl", "B", W2), 3);
    EXPECT_DOUBLE_EQ(stockOf("kc_cbj", "B", W2), 5);
    EXPECT_DOUBLE_EQ(stockOf("kc_sl", "A", W1), 26);
    // Goods going out leave the average cost alone, so W1's A stays at 2.00 while its quantity
    // falls from 50 to 26.
    EXPECT_DOUBLE_EQ(stockOf("kc_cbj", "A", W1), 2);
    EXPECT_DOUBLE_EQ(stockOf("kc_sl", "B", W1), 7);
    EXPECT_DOUBLE_EQ(stockOf("kc_cbj", "B", W1), 5);
    // 60 − 24 − 3 = 33 pieces, and 150 − 48 − 15 = 87.
    EXPECT_EQ(totals(W1), "33 / 87");
    // The month totals move by the stock's change: W2 took A at its re-averaged cost.
    EXPECT_EQ(totals(W2), "37 / 88.1");
    // A transfer changes where goods are, not how many there are: A is 26 + 34 = 60 and B is 7 + 3
    // = 10, so the record of each goods item keeps its quantity and average.
    EXPECT_EQ(rowsOf("select g_sn, g_kc, g_pjjj from jxc_goods where g_sn in ('A', 'B') order by g_sn"),
              QStringList({"A|60|2.1", "B|10|5"}));
    // The running columns of the ledger follow the rows.
    EXPECT_EQ(
        rowOf("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where gl_djh=? and g_sn='A' and ck_sn=?",
              {billNo, W2}),
        QStringList({"34", "2.15", "73.1"}));
    // The log counts the document's goods, 2, and not the four ledger rows.
    EXPECT_TRUE(logNotes().endsWith("增加已审核库存调拨单" + billNo + "，共2种商品"));
}

TEST_F(TransferPosting, CancellingBringsEverythingBack) {
    const QString before = effects();
    ASSERT_EQ(checkTransfer(), business::CheckOutcome::Posted);
    // The answer to the confirmation has to be queued before the call, because the cancelling asks
    // for it while it runs.
    prompts_.answer(true);
    business::uncheckTransferBill(billNo);

    ASSERT_TRUE(cancelled());
    EXPECT_EQ(text("select db_status from jxc_kcdbd where gl_djh=?", {billNo}), "0");
    // B keeps the stock row the transfer opened in W2, empty.
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl from jxc_kcsp where g_sn='B' and ck_sn=?", {W2}),
              QStringList({"0", "0"}));
    // The emptied row did not exist before the transfer, so it is removed by hand to make the
    // comparison with the first state meaningful.
    exec("delete from jxc_kcsp where g_sn='B' and ck_sn=?", {W2});
    EXPECT_EQ(effects(), before);
}

// The cases where the check posts nothing, or refuses and leaves the transfer pending.
TEST_F(TransferPosting, PostsNothingWhenCheckedMeanwhileOrWhenAPartIsMissing) {
    // Each case starts from a fresh pending header, which one statement then alters. A refusal
    // without a value means that the case does not look at the prompts.
    struct Case {
        const char* name;
        const char* arrange; // a statement that sets the case up
        business::CheckOutcome outcome;
        std::optional<QString> refusal;
        int status;
    };
    // The common start of the refusals, with the number of this fixture's document written out.
    const QString missing = "单据DB24031510001的";
    const std::vector<Case> cases = {
        {"checked by another operator", "update jxc_kcdbd set db_status=1, db_checker='王五'",
         business::CheckOutcome::AlreadyChecked, std::nullopt, 1},
        {"handler gone", "update jxc_kcdbd set u_sn='999999'", business::CheckOutcome::Refused,
         missing + "经办人已不存在，不能审核！", 0},
        {"receiving warehouse gone", "update jxc_kcdbd set ck_in='999999'", business::CheckOutcome::Refused,
         missing + "调入仓库已不存在，不能审核！", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts a pending header back, since the case before has altered it. The lines from SetUp
        // stay, so that just the header differs between the cases.
        exec("delete from jxc_kcdbd");
        header();
        exec(c.arrange);
        const QString before = effects();
        // The prompts of earlier cases would otherwise still be in the list that is compared with
        // this case's single refusal.
        prompts_.clear();
        EXPECT_EQ(checkTransfer(), c.outcome);
        EXPECT_EQ(ledgerRows(), 0);
        EXPECT_EQ(effects(), before);
        // The header already checked by someone else stays at 1; the two refused ones stay at 0.
        EXPECT_EQ(text("select db_status from jxc_kcdbd where gl_djh=?", {billNo}),
                  QString::number(c.status));
        if (c.refusal) {
            EXPECT_EQ(prompts_.texts(), QStringList({*c.refusal}));
        }
    }
}

TEST_F(TransferPosting, AFailureAfterTheHeaderIsMarkedLeavesItPending) {
    const QString before = effects();
    // Makes inserts into the ledger fail. The exception has to undo the status change made before
    // it too, or the transfer would count as checked without having moved any stock.
    failChanges("insert", "jxc_goodslist");
    EXPECT_ANY_THROW(checkTransfer());
    EXPECT_EQ(text("select db_status from jxc_kcdbd where gl_djh=?", {billNo}), "0");
    EXPECT_EQ(effects(), before);
}

// Later rows of A in both warehouses (a sale from each, a purchase into W2), so that the running
// balances after the transfer are walked too.
TEST_F(TransferPosting, TheRowsWrittenInBlocksAreThoseWrittenOneByOne) {
    // Adds one later ledger row of A and recalculates from it at once, so that each further row,
    // added in date order, continues a finished balance.
    const auto later = [&](const char* flag, const char* date, const QString& warehouse, double quantity,
                           double price) {
        business::recalcStockLedger(
            insert("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, "
                   "gl_je) values (?, 'L1', ?, 'A', ?, ?, ?, ?, ?)",
                   {flag, date, warehouse, quantity, price, quantity * price, quantity * price}),
            false);
    };
    later("xs", "2024-03-20", W1, 5, 3);
    later("xs", "2024-03-20", W2, 4, 3);
    later("cj", "2024-03-25", W2, 6, 2.4);
    // postTransferBill posts a header that is already marked, and checkBill is bypassed here, so
    // the mark is set by hand. It is set outside the compared transactions and therefore holds for
    // both comparisons.
    exec("update jxc_kcdbd set db_status=1, db_checker=?, db_chkrq='2024-03-31' where gl_djh=?",
         {operatorName, billNo});
    const auto post = [&](business::LineWrites writes) { business::postTransferBill(billNo, writes); };
    {
        SCOPED_TRACE("each goods item once in each warehouse");
        // A and B occur once in each warehouse, so their four rows, two in and two out, fit into
        // one insert.
        EXPECT_EQ(compareWrites(connection(), post), 1);
    }
    {
        // A on two lines: its rows in each warehouse go one by one, in and out.
        SCOPED_TRACE("a goods item on two lines");
        line("A", 5, 2.2, 1, "个");
        // Three lines give six rows. One repeated goods item sends the whole document down the
        // row-by-row path, B's rows included: each row of A needs the balance that the previous
        // one left.
        EXPECT_EQ(compareWrites(connection(), post), 6);
    }
}

// A receiving warehouse that ends at exactly 0 offers no quantity to divide by, so the average
// cannot be worked out from what is there.
TEST_F(TransferPosting, AReceivingStockThatTheTransferEmptiesTakesTheTransferPrice) {
    // W2 owes 24 A: after the transfer its book stock is 0, and the cost is the price per piece.
    exec("update jxc_kcsp set kc_sl=-24, kc_zsl=-24 where g_sn='A' and ck_sn=?", {W2});
    // The ledger must tell the same story as the stock row: the opening 10 less a sale of 34 is
    // −24.
    const qlonglong sale =
        insert("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, "
               "gl_zje, gl_je) values ('xs', 'XS1', '2024-03-02', 'A', ?, 34, 3, 102, 102)",
               {W2});
    business::recalcStockLedger(sale, false);
    exec("delete from jxc_dbsp where g_sn='B'");
    // 36.00 for a box of 12 makes 3.00 a piece, which differs from the old cost of 2.50 and so
    // shows where the new one comes from.
    exec("update jxc_dbsp set db_dj=36");
    ASSERT_EQ(checkTransfer(), business::CheckOutcome::Posted);
    EXPECT_DOUBLE_EQ(stockOf("kc_zsl", "A", W2), 0);
    EXPECT_DOUBLE_EQ(stockOf("kc_cbj", "A", W2), 3);
}

} // namespace

namespace {

// W1 holds A 10 at a cost of 12.3456 and B 5 at 4.00; losses and overflows are booked at those
// costs.
class AdjustmentPosting : public RoundTripTest {
protected:
    // The cost of A has four decimals on purpose: rounded amounts and amounts at full cost then
    // differ, and the tests can tell which of them a table receives. The totals start at 15 pieces
    // and 10 × 12.3456 + 5 × 4 = 143.456, entered as 143.46.
    void SetUp() override {
        RoundTripTest::SetUp();
        addGoods("A", "扳手", "个", 12.3456, 10);
        addGoods("B", "钳子", "把", 4, 5);
        addStock("A", W1, 10, 10, 12.3456);
        addStock("B", W1, 5, 5, 4);
        exec("delete from jxc_kcjs");
        business::ensureStockRows("2024-03");
        exec("update jxc_kcjs set js_sl=15, js_zje=143.46 where ck_sn=?", {W1});
    }
    // A pending document of the kind ("bs" or "by") with one line per goods at its cost.
    void document(const QString& kind, const QString& number, const QList<QPair<QString, double>>& lines) {
        // The kind selects the tables and is also the prefix of their columns: "bs" gives jxc_bsd
        // with bs_status, "by" gives jxc_byd with by_status.
        const QString header = kind == "bs" ? "jxc_bsd" : "jxc_byd";
        const QString date = kind == "bs" ? "bs_bsrq" : "by_byrq";
        exec(QString(
                 "insert into %1 (gl_djh, ck_sn, %2, %3_status, %3_checker, %3_chkrq, u_sn, %3_note, a_name) "
                 "values (?, ?, '2024-03-20', 0, '', '', '100001', '盘点', ?)")
                 .arg(header, date, kind),
             {number, W1, operatorName});
        for (const auto& [goods, quantity] : lines) {
            // The cost is read when the document is made. A test that wants another cost on the
            // lines has to change the stock row first.
            const double cost = number_("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {goods, W1});
            // The amount is rounded to cents while the unit price keeps its decimals: 3 × 12.3456
            // is stored as 37.04 beside a price of 12.3456.
            exec(QString("insert into %1 (gl_djh, g_sn, %2_sl, %2_dj, %2_zje, %2_note, a_name) values (?, ?, "
                         "?, ?, "
                         "round(?, 2), '破', ?)")
                     .arg(kind == "bs" ? "jxc_bssp" : "jxc_bysp", kind),
                 {number, goods, quantity, cost, quantity * cost, operatorName});
        }
    }
    // document() has a parameter called number that hides the inherited function of that name;
    // this wrapper keeps the function within reach there.
    double number_(const QString& sql, const QVariantList& values) { return number(sql, values); }
    double stockOf(const char* column, const QString& goods) {
        return number_(QString("select %1 from jxc_kcsp where g_sn=? and ck_sn=?").arg(column), {goods, W1});
    }
    QString totals() {
        return rowOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {W1})
            .join(" / ");
    }
};

TEST_F(AdjustmentPosting, ALossAndAnOverflowMoveStockAtTheirCostAndBookTheirValue) {
    document("bs", "BS24032010001", {{"A", 3}});
    document("by", "BY24032010001", {{"B", 2}});
    // Both documents exist and are pending at this point, so cancelling both at the end has to
    // lead back to exactly this state.
    const QString before = effects();
    // A loss is entered as a positive 3 and reaches the ledger as −3, with the rounded amount
    // −37.04; gl_sysl keeps the 3 as entered.
    ASSERT_EQ(business::checkBill("BS", "BS24032010001").outcome, business::CheckOutcome::Posted);
    EXPECT_EQ(
        rowsOf("select gl_flag, g_sn, gl_sl, gl_dj, gl_zje, gl_je, ghs_name, gl_sysl, gl_bz, gl_note from "
               "jxc_goodslist where gl_djh='BS24032010001'"),
        QStringList({"bs|A|-3|12.3456|-37.04|-37.04|商品报损|3|破|盘点"}));
    EXPECT_DOUBLE_EQ(stockOf("kc_sl", "A"), 7);
    EXPECT_DOUBLE_EQ(stockOf("kc_zsl", "A"), 7);
    EXPECT_DOUBLE_EQ(stockOf("kc_cbj", "A"), 12.3456);
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='A'"), "7");
    // The month totals move by the stock's change: 3 at the cost 12.3456, not the rounded amount.
    EXPECT_EQ(totals(), "12 / 106.4232");
    // Without a condition on the number, this also shows that the loss booked a single row. The
    // expense takes the rounded −37.04, unlike the month totals, which took 37.0368.
    EXPECT_EQ(rowsOf("select fy_lx, fy_sc, fy_je, fy_flag, fy_note, u_sn, fy_kmmc, fy_chk from jxc_yyfy"),
              QStringList({"费用|费用|-37.04|1|报损单BS24032010001成本差额|100001|现金|1"}));
    EXPECT_TRUE(logNotes().endsWith("增加已审核商品报损单BS24032010001，共1种商品"));

    ASSERT_EQ(business::checkBill("BY", "BY24032010001").outcome, business::CheckOutcome::Posted);
    EXPECT_DOUBLE_EQ(stockOf("kc_sl", "B"), 7);
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='B'"), "7");
    // 12 + 2 = 14 pieces, and 106.4232 + 2 × 4.00 = 114.4232.
    EXPECT_EQ(totals(), "14 / 114.4232");
    // An overflow is booked as income under flag 2, with the positive amount 2 × 4.00, where the
    // loss was an expense under flag 1.
    EXPECT_EQ(text("select fy_je from jxc_yyfy where fy_flag='2' and fy_lx='收入'"), "8");

    // The documents are cancelled in the reverse order of their posting, each with its own answer
    // queued beforehand.
    prompts_.answer(true);
    business::uncheckOverflowBill("BY24032010001");
    prompts_.answer(true);
    business::uncheckLossBill("BS24032010001");
    EXPECT_EQ(effects(), before);
}

// Opening rows before the documents' date and a sale of each goods after it, so that the
// running balances after them are walked too.
TEST_F(AdjustmentPosting, TheRowsWrittenInBlocksAreThoseWrittenOneByOne) {
    // The list runs in date order for each goods item, so each recalculation finds the rows before
    // it already complete.
    for (const auto& [goods, date, flag, quantity, price] :
         {std::tuple{"A", "2024-03-01", "qc", 10.0, 12.3456}, std::tuple{"B", "2024-03-01", "qc", 5.0, 4.0},
          std::tuple{"A", "2024-03-25", "xs", 2.0, 20.0}, std::tuple{"B", "2024-03-25", "xs", 1.0, 6.0}})
        business::recalcStockLedger(
            insert("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, "
                   "gl_je) values (?, 'L1', ?, ?, ?, ?, ?, ?, ?)",
                   {flag, date, goods, W1, quantity, price, quantity * price, quantity * price}),
            false);
    // The first two documents name each goods item once, with fractional quantities among them;
    // the third has A on its first and last lines. None is posted for good, so all of them start
    // from the same stock and costs.
    document("bs", "BS24032010001", {{"A", 3}, {"B", 2.5}});
    document("by", "BY24032010001", {{"A", 1.25}, {"B", 2}});
    document("bs", "BS24032010002", {{"A", 3}, {"B", 1}, {"A", 1}});
    struct Shape {
        const char* name;
        QString number;
        int ledgerInserts;
    };
    for (const Shape& shape : {Shape{"a loss, each goods item once", "BS24032010001", 1},
                               Shape{"an overflow, each goods item once", "BY24032010001", 1},
                               Shape{"a loss of a goods item on two lines", "BS24032010002", 3}}) {
        SCOPED_TRACE(shape.name);
        const bool loss = shape.number.startsWith("BS");
        const auto post = [&](business::LineWrites writes) {
            // The status is set inside the posting function, hence inside the transaction that is
            // rolled back, and each of the two ways starts again from a pending document.
            exec(loss ? "update jxc_bsd set bs_status=1 where gl_djh=?"
                      : "update jxc_byd set by_status=1 where "
                        "gl_djh=?",
                 {shape.number});
            if (loss)
                business::postLossBill(shape.number, writes);
            else
                business::postOverflowBill(shape.number, writes);
        };
        // One insert where the goods differ, and one for each of the three lines once A is
        // repeated, B's line included.
        EXPECT_EQ(compareWrites(connection(), post), shape.ledgerInserts);
    }
}

// Two limits that do not stop a posting: stock may fall below zero without a question, 10 − 12 =
// −2, and a document worth nothing still moves stock but leaves no row in jxc_yyfy.
TEST_F(AdjustmentPosting, ALossBeyondTheStockGoesNegativeAndAZeroDocumentBooksNothing) {
    document("bs", "BS24032010001", {{"A", 12}});
    ASSERT_EQ(business::checkBill("BS", "BS24032010001").outcome, business::CheckOutcome::Posted);
    EXPECT_TRUE(prompts_.texts().isEmpty());
    EXPECT_DOUBLE_EQ(stockOf("kc_sl", "A"), -2);

    // The cost has to be 0 before the document is made, because its line copies it: 2 pieces at 0
    // are worth 0.
    exec("update jxc_kcsp set kc_cbj=0 where g_sn='B'");
    document("by", "BY24032010001", {{"B", 2}});
    ASSERT_EQ(business::checkBill("BY", "BY24032010001").outcome, business::CheckOutcome::Posted);
    EXPECT_EQ(text("select count(*) from jxc_yyfy where gl_djh='BY24032010001'"), "0");
    // Lines of 0.10, 0.20 and −0.30 cancel out, though their sum in binary is not quite 0.
    exec("update jxc_kcsp set kc_cbj=0.1 where g_sn='B'");
    // Added as binary fractions, 0.1 + 0.2 − 0.3 leaves about 0.00000000000000006. A plain
    // comparison with 0 would book that remainder as an income row.
    document("by", "BY24032010002", {{"B", 1}, {"B", 2}, {"B", -3}});
    ASSERT_EQ(business::checkBill("BY", "BY24032010002").outcome, business::CheckOutcome::Posted);
    EXPECT_EQ(text("select count(*) from jxc_yyfy where gl_djh='BY24032010002'"), "0");
}

TEST_F(AdjustmentPosting, AMissingGoodsOrAFailureMidwayLeavesTheDocumentPending) {
    // The goods that goes missing is on the second line, after a valid one, so the refusal must
    // not leave the first line's movement behind.
    document("bs", "BS24032010001", {{"A", 1}, {"B", 1}});
    exec("update jxc_bssp set g_sn='GONE' where g_sn='B'");
    const QString before = effects();
    EXPECT_EQ(business::checkBill("BS", "BS24032010001").outcome, business::CheckOutcome::Refused);
    EXPECT_EQ(prompts_.texts(), QStringList({"单据BS24032010001的商品“GONE”已不存在，不能审核！"}));
    EXPECT_EQ(effects(), before);

    // Repairs the same document, so that the next check gets past the missing goods and reaches
    // the expense.
    exec("update jxc_bssp set g_sn='B' where g_sn='GONE'");
    // The document has a value, about 12.35 + 4.00, so an expense row is certain to be attempted.
    // Its failure has to undo the mark on the header and the stock movements as well.
    failChanges("insert", "jxc_yyfy");
    EXPECT_ANY_THROW(business::checkBill("BS", "BS24032010001"));
    EXPECT_EQ(text("select bs_status from jxc_bsd"), "0");
    EXPECT_EQ(effects(), before);
}

} // namespace

namespace {

// W1 holds P 20 at 5.00 and R1 2 at 8.00, each from a ledger row; R2 was never stocked. For the
// bundle W1 holds K 1 at 40.00 and C1 10 at 20.00, W2 holds C2 4 at 15.00. The month totals
// start at 0, so that they show what the documents move.
class CompositionPosting : public RoundTripTest {
protected:
    const QString split = "CF24031510001";
    const QString bundle = "KB24031510001";

    // R2 gets a goods record with average 0 but no stock row, unlike the others, so that a posting
    // has to open one for it. The opening stock comes before the totals are zeroed; otherwise it
    // would show up in what the documents move.
    void SetUp() override {
        RoundTripTest::SetUp();
        addGoods("P", "整箱", "箱", 5, 20);
        addGoods("R1", "单件", "件", 8, 2);
        addGoods("R2", "配件", "个", 0, 0);
        addGoods("K", "套装", "套", 40, 1);
        addGoods("C1", "主件", "件", 20, 10);
        addGoods("C2", "附件", "件", 15, 4);
        opening("P", W1, 20, 5);
        opening("R1", W1, 2, 8);
        opening("K", W1, 1, 40);
        opening("C1", W1, 10, 20);
        opening("C2", W2, 4, 15);
        exec("delete from jxc_kcjs");
        business::ensureStockRows("2024-03");
        exec("update jxc_kcjs set js_sl=0, js_zje=0");
    }

    // Writes the stock row and its ledger row with the same figures and fills in the running
    // columns, so that a document dated 2024-03-15 continues a complete balance.
    void opening(const QString& goods, const QString& warehouse, double quantity, double cost) {
        addStock(goods, warehouse, quantity, quantity, cost);
        const qlonglong id = insert(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je) "
            "values ('qc', 'QC1', '2024-03-01', ?, ?, ?, ?, ?, ?)",
            {goods, warehouse, quantity, cost, quantity * cost, quantity * cost});
        business::recalcStockLedger(id, false);
    }
    // A pending document of the kind ("cf" or "kb") with its lines (goods, warehouse, quantity,
    // unit cost), as the save and the line dialogs leave it.
    struct Line {
        // A line has its own warehouse, which may differ from the one on the header: the split
        // puts R2 into W2 and the bundle takes C2 from there.
        const char* goods;
        const char* warehouse;
        double quantity;
        double cost;
    };
    // The goods, quantity and cost given here belong to the header: the item that is split up, or
    // the bundle that is put together. The header's warehouse is W1 in both kinds, and the kind is
    // also the prefix of the column names.
    void document(const QString& kind, const QString& number, const QString& goods, double quantity,
                  double cost, const QList<Line>& lines) {
        const bool isSplit = kind == "cf";
        exec(
            QString(
                "insert into %1 (gl_djh, ck_sn, %2, g_sn, %3_cbj, %3_sl, %3_status, %3_checker, %3_chkrq, "
                "u_sn, a_name, %3_note) values (?, ?, '2024-03-15', ?, ?, ?, 0, '', '', '100001', ?, '拆捆')")
                .arg(isSplit ? "jxc_cfd" : "jxc_kbd", isSplit ? "cf_cfrq" : "kb_kbrq", kind),
            {number, W1, goods, cost, quantity, operatorName});
        for (const Line& l : lines)
            exec(QString("insert into %1 (gl_djh, g_sn, ck_sn, %2_sl, %2_dj, %2_zje, a_name) "
                         "values (?, ?, ?, ?, ?, ?, '李四')")
                     .arg(isSplit ? "jxc_cfsp" : "jxc_kbsp", kind),
                 {number, l.goods, l.warehouse, l.quantity, l.cost, l.quantity * l.cost});
    }
    // P leaves at 10 × 5 = 50, while the results come in at 3 × 10 + 5 × 5 = 55, so the split is
    // worth 5 more than what went into it.
    void splitOfP() { document("cf", split, "P", 10, 5, {{"R1", W1, 3, 10}, {"R2", W2, 5, 5}}); }
    // K comes in at 2 × 40 = 80, while the components leave at 3 × 20 + 2 × 15 = 90, a difference
    // of −10.
    void bundleOfK() { document("kb", bundle, "K", 2, 40, {{"C1", W1, 3, 20}, {"C2", W2, 2, 15}}); }

    QString stockOf(const QString& goods, const QString& warehouse) {
        return rowOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?",
                     {goods, warehouse})
            .join(" / ");
    }
    QString goodsOf(const QString& goods) {
        return rowOf("select g_kc, g_pjjj from jxc_goods where g_sn=?", {goods}).join(" / ");
    }
    // As the totals start at 0, the figures returned are the net movement of the documents in that
    // warehouse.
    QString totals(const QString& warehouse) {
        return rowOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {warehouse})
            .join(" / ");
    }
};

// The header's goods gives the first ledger row, going out, and the lines follow in their order,
// coming in. The first row carries the operator as a_name, the others the 李四 of their lines.
TEST_F(CompositionPosting, ASplitMovesTheSplitGoodsAtItsCostAndTheResultsAtTheirs) {
    splitOfP();
    ASSERT_EQ(business::checkBill("CF", split).outcome, business::CheckOutcome::Posted);

    EXPECT_EQ(rowOf("select cf_status, cf_checker from jxc_cfd where gl_djh=?", {split}),
              QStringList({"1", operatorName}));
    const QString handler = text("select u_name from jxc_user where u_sn='100001'");
    EXPECT_EQ(
        rowsOf("select gl_flag, g_sn, g_name, ck_sn, ghs_name, gl_sl, gl_dj, gl_taxdj, gl_zje, gl_je, "
               "gl_sysl, gl_dzl, u_name, a_name, gl_note, gl_kdrq from jxc_goodslist where gl_djh=? "
               "order by id",
               {split}),
        QStringList({"cf|P|整箱|100001|被拆分出库|-10|5|5|-50|-50|10|1|" + handler + "|" + operatorName +
                         "|拆捆|2024-03-15",
                     "cf|R1|单件|100001|拆分入库|3|10|10|30|30|3|1|" + handler + "|李四|拆捆|2024-03-15",
                     "cf|R2|配件|100002|拆分入库|5|5|5|25|25|5|1|" + handler + "|李四|拆捆|2024-03-15"}));
    EXPECT_EQ(stockOf("P", W1), "10 / 10 / 5");
    // 2 at 8.00 and 3 at 10.00 are worth 46.00.
    EXPECT_EQ(stockOf("R1", W1), "5 / 5 / 9.2"); // 46 / 5
    EXPECT_EQ(stockOf("R2", W2), "5 / 5 / 5");
    EXPECT_EQ(goodsOf("P"), "10 / 5");
    EXPECT_EQ(goodsOf("R1"), "5 / 9.2");
    EXPECT_EQ(goodsOf("R2"), "5 / 5");
    // P takes out 10 pieces worth 50 and R1 brings in 3 worth 30: −7 and −20. R2 counts for W2.
    EXPECT_EQ(totals(W1), "-7 / -20");
    EXPECT_EQ(totals(W2), "5 / 25");
    // The booked amount is what came in less what went out, 55 − 50 = 5. It is an expense under
    // flag 1 whatever its sign, as the bundle's −10 and the −29 further down show.
    EXPECT_EQ(rowsOf("select gl_djh, fy_rq, fy_lx, fy_sc, fy_je, u_sn, fy_note, a_name, fy_flag, de_sn, "
                     "fy_kmmc, fy_chk from jxc_yyfy"),
              QStringList({split + "|2024-03-15|费用|费用|5|100001|拆分单" + split + "成本差额|" +
                           operatorName + "|1|100001|现金|1"}));
    EXPECT_TRUE(logNotes().endsWith("增加已审核商品拆分单" + split + "，共3种商品"));
    EXPECT_TRUE(prompts_.texts().isEmpty()); // no stock test

    // A second check writes nothing.
    const QString after = effects();
    // The mark on the header stops the repeat, so P is not taken out a second time.
    EXPECT_EQ(business::checkBill("CF", split).outcome, business::CheckOutcome::AlreadyChecked);
    EXPECT_EQ(effects(), after);
}

// The mirror image of the split: the header's goods comes in first and the lines go out. K enters
// at the cost it already has, 40, so its average over 3 pieces stays 40.
TEST_F(CompositionPosting, ABundleMovesTheComponentsAtTheirCostAndKeepsTheBundleCost) {
    bundleOfK();
    ASSERT_EQ(business::checkBill("KB", bundle).outcome, business::CheckOutcome::Posted);

    EXPECT_EQ(rowsOf("select g_sn, ck_sn, ghs_name, gl_sl, gl_dj, gl_zje, gl_sysl from jxc_goodslist where "
                     "gl_djh=? order by id",
                     {bundle}),
              QStringList({"K|100001|捆绑入库|2|40|80|2", "C1|100001|被捆绑出库|-3|20|-60|3",
                           "C2|100002|被捆绑出库|-2|15|-30|2"}));
    EXPECT_EQ(stockOf("K", W1), "3 / 3 / 40");
    EXPECT_EQ(stockOf("C1", W1), "7 / 7 / 20");
    EXPECT_EQ(stockOf("C2", W2), "2 / 2 / 15");
    EXPECT_EQ(goodsOf("K"), "3 / 40");
    EXPECT_EQ(goodsOf("C1"), "7 / 20");
    EXPECT_EQ(goodsOf("C2"), "2 / 15");
    // K adds 2 pieces worth 80 and C1 takes 3 worth 60: −1 and 20. C2's 2 pieces worth 30 leave
    // W2.
    EXPECT_EQ(totals(W1), "-1 / 20");
    EXPECT_EQ(totals(W2), "-2 / -30");
    // 80 in less 90 out gives −10.
    EXPECT_EQ(rowsOf("select fy_je, fy_note from jxc_yyfy"),
              QStringList({"-10|捆绑单" + bundle + "成本差额"}));
    EXPECT_TRUE(logNotes().endsWith("增加已审核商品捆绑单" + bundle + "，共3种商品"));
}

TEST_F(CompositionPosting, CancellingEitherBringsEverythingBack) {
    splitOfP();
    bundleOfK();
    const QString before = effects();
    ASSERT_EQ(business::checkBill("CF", split).outcome, business::CheckOutcome::Posted);
    ASSERT_EQ(business::checkBill("KB", bundle).outcome, business::CheckOutcome::Posted);
    // The bundle was posted last and is cancelled first, so each cancelling finds the stock as its
    // own posting left it.
    prompts_.answer(true);
    business::uncheckBundleBill(bundle);
    ASSERT_TRUE(cancelled());
    // The result of the first cancelling has to be cleared, or the next look at cancelled() could
    // be satisfied by it.
    business::session().uncheckResult.clear();
    prompts_.answer(true);
    business::uncheckSplitBill(split);
    ASSERT_TRUE(cancelled());

    // Each table holds one document, so joining them without a condition gives a single row with
    // both states.
    EXPECT_EQ(fields("select cf_status, kb_status from jxc_cfd, jxc_kbd"), "0/0");
    // R2 keeps the stock row the split opened in W2, empty, and, never stocked before, the price
    // it entered at as its average.
    EXPECT_EQ(stockOf("R2", W2), "0 / 0 / 5");
    EXPECT_EQ(goodsOf("R2"), "0 / 5");
    exec("delete from jxc_kcsp where g_sn='R2'");
    // Along with the stock row, the average of 5 that R2 got from the split has to be reset by
    // hand; cancelling keeps both, and the comparison with the first state would fail on them.
    exec("update jxc_goods set g_pjjj=0 where g_sn='R2'");
    EXPECT_EQ(effects(), before);
}

// The cases that differ from the plain split and bundle, one row each.
TEST_F(CompositionPosting, EdgesOfTheRowsAndTheDifference) {
    // Each case names its document, the ledger rows expected from it, one stock row to look at and
    // the expense. An empty expense list means that no row may be booked.
    struct Case {
        const char* name;
        const char* kind;
        const char* goods;
        double quantity;
        double cost;
        QList<Line> lines;
        QStringList ledger;   // g_sn|gl_sl|gl_zje
        QString watchedStock; // goods@warehouse
        QString stockAfter;   // kc_sl / kc_zsl / kc_cbj
        QString goodsAfter;   // g_kc / g_pjjj of the watched goods
        QStringList expense;  // fy_je
    };
    // The first case values its results at −24 and takes out 5, so it books −29; R1 goes from 2 to
    // 0 and keeps its cost of 8. The second brings R2 in at 0 against 60 going out. In the third,
    // 30 + 20 equals the 50 that left, and R1 averages (16 + 30) / 7 = 6.57.
    const QList<Case> cases = {
        {"a split line of -2 goes out without re-averaging",
         "cf",
         "P",
         1,
         5,
         {{"R1", W1, -2, 12}},
         {"P|-1|-5", "R1|-2|-24"},
         "R1@100001",
         "0 / 0 / 8",
         "0 / 8",
         {"-29"}},
        {"a bundle goods without a stock row is worth 0",
         "kb",
         "R2",
         2,
         0,
         {{"C1", W1, 3, 20}},
         {"R2|2|0", "C1|-3|-60"},
         "R2@100001",
         "2 / 2 / 0",
         "2 / 0",
         {"-60"}},
        {"results worth what left book nothing",
         "cf",
         "P",
         10,
         5,
         {{"R1", W1, 5, 6}, {"R2", W2, 4, 5}},
         {"P|-10|-50", "R1|5|30", "R2|4|20"},
         "R1@100001",
         "7 / 7 / 6.57",
         "7 / 6.57",
         {}},
    };
    // Taken before there is any document. Each case has to return to this state too, so that
    // nothing left by one case can shift the figures of the next.
    const QString clean = effects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds are cleared, because the cases alternate between them and reuse the same two
        // document numbers.
        exec("delete from jxc_cfd");
        exec("delete from jxc_cfsp");
        exec("delete from jxc_kbd");
        exec("delete from jxc_kbsp");
        const bool isSplit = QString(c.kind) == "cf";
        const QString number = isSplit ? split : bundle;
        document(c.kind, number, c.goods, c.quantity, c.cost, c.lines);
        const QString before = effects();
        ASSERT_EQ(business::checkBill(isSplit ? "CF" : "KB", number).outcome, business::CheckOutcome::Posted);
        EXPECT_EQ(
            rowsOf("select g_sn, gl_sl, gl_zje from jxc_goodslist where gl_djh=? order by id", {number}),
            c.ledger);
        // The stock is looked up by goods and warehouse, the average on the goods record by the
        // goods alone.
        const QStringList watched = c.watchedStock.split('@');
        EXPECT_EQ(stockOf(watched[0], watched[1]), c.stockAfter);
        EXPECT_EQ(goodsOf(watched[0]), c.goodsAfter);
        EXPECT_EQ(rowsOf("select fy_je from jxc_yyfy where gl_djh=?", {number}), c.expense);
        prompts_.answer(true);
        // Clears the result of the previous case, so that the assertion below speaks for this
        // cancelling.
        business::session().uncheckResult.clear();
        isSplit ? business::uncheckSplitBill(number) : business::uncheckBundleBill(number);
        ASSERT_TRUE(cancelled());
        // As above: R2 was never stocked before.
        exec("delete from jxc_kcsp where g_sn='R2' and kc_sl=0");
        exec("update jxc_goods set g_pjjj=0 where g_sn='R2'");
        EXPECT_EQ(effects(), before);
        EXPECT_EQ(effects(), clean);
    }
}

// The header's handler, warehouse and goods are each broken in turn, then the goods and the
// warehouse of a line. The refusal names the number of a line's missing warehouse, but not that of
// the header's.
TEST_F(CompositionPosting, AMissingRecordOrAFailureMidwayLeavesTheDocumentPending) {
    const QString missing = "单据" + split + "的";
    struct Case {
        const char* arrange;
        QString refusal;
    };
    const QList<Case> cases = {
        {"update jxc_cfd set u_sn='999999'", missing + "经办人已不存在，不能审核！"},
        {"update jxc_cfd set ck_sn='999999'", missing + "仓库已不存在，不能审核！"},
        {"update jxc_cfd set g_sn='GONE'", missing + "商品“GONE”已不存在，不能审核！"},
        {"update jxc_cfsp set g_sn='GONE' where g_sn='R2'", missing + "商品“GONE”已不存在，不能审核！"},
        {"update jxc_cfsp set ck_sn='999999' where g_sn='R2'", missing + "仓库“999999”已不存在，不能审核！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrange);
        exec("delete from jxc_cfd");
        exec("delete from jxc_cfsp");
        splitOfP();
        // Alters the fresh document before the comparison state is taken, so a difference
        // afterwards can come from the check alone.
        exec(c.arrange);
        const QString before = effects();
        prompts_.clear();
        EXPECT_EQ(business::checkBill("CF", split).outcome, business::CheckOutcome::Refused);
        EXPECT_EQ(prompts_.texts(), QStringList({c.refusal}));
        EXPECT_EQ(text("select cf_status from jxc_cfd"), "0");
        EXPECT_EQ(effects(), before);
    }

    // The last case left a line with a missing warehouse. A whole document is needed here, or the
    // check would refuse before it came to the failing insert.
    exec("delete from jxc_cfd");
    exec("delete from jxc_cfsp");
    splitOfP();
    const QString before = effects();
    // The split's difference of 5 ensures that an expense row is attempted; a split whose values
    // balance would never reach this failure.
    failChanges("insert", "jxc_yyfy");
    EXPECT_ANY_THROW(business::checkBill("CF", split));
    EXPECT_EQ(text("select cf_status from jxc_cfd"), "0");
    EXPECT_EQ(effects(), before);
}

} // namespace
