/*
 * Checks the walk that recomputes running stock, cost and value in the ledger of one goods item in
 * one warehouse, the moving-cost calculation, and the bulk forms of the walk and of the stock
 * update. Tests insert rows with their running fields at 0 and then call recalc with a row's id;
 * the walk takes up the state before that row's date, carries it through the later rows and may
 * set the warehouse cost kc_cbj. The starting row must still exist, so a removal recalculates
 * first and deletes afterwards. The bulk tests run both ways on the same data, inside transactions
 * that are undone, and compare the tables as text.
 */
#include "business/posting_common.h"
#include "business/stockledger.h"
#include "ledgertesting.h"
#include "platform/db/transaction.h"

#include <cmath>
#include <vector>

namespace {

class StockLedger : public ledger_testing::LedgerDatabaseTest {
protected:
    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        setPlaces(2, 2);
        exec("delete from jxc_goodslist");
        exec("delete from jxc_kcsp");
        exec("delete from jxc_goods");
        exec("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('G1', 'goods', 4)");
        // 99 stands for a warehouse cost nobody has written: no expected cost comes near it, so
        // finding it later proves that the walk left kc_cbj alone. The goods' average of 4 is the
        // starting cost when no earlier ledger row exists.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G1', 'W1', 0, 0, 99)");
    }
    // A row of its own document unless one is named.
    qlonglong row(const QString& flag, const QString& date, double quantity, double price, double amount,
                  const QString& goods = "G1", const QString& warehouse = "W1",
                  const QString& document = QString()) {
        // The running fields start at 0 and stay so until a recalculation reaches the row. The
        // amount is not derived from quantity and price, so the caller has to pass one that fits,
        // with its sign.
        return insert(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
            "gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)",
            {flag, document.isEmpty() ? "D" + QString::number(++documents_) : document, date, goods,
             warehouse, quantity, price, amount});
    }
    // Gives unnamed rows the numbers D1, D2 and so on. With a shared number, leaving out one row
    // would leave out the others as well.
    int documents_ = 0;
    // Passing "1" walks as if the row's document were already gone; any other text is a normal
    // walk.
    void recalc(qlonglong id, const QString& exclude = "0") {
        business::recalcStockLedger(id, exclude == "1");
    }
    struct State {
        double stock, cost, value;
    };
    // Reads record 0 without checking that there is one, so the id must belong to an existing row.
    State stateOf(qlonglong id) {
        const db::ResultSet r = connection().select(
            db::Statement("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where id=?", {id}));
        return {r.valueAt(0, 0).toDouble(), r.valueAt(0, 1).toDouble(), r.valueAt(0, 2).toDouble()};
    }
    // Looks at G1 in W1 only; costs of other goods or warehouses need a query of their own.
    double warehouseCost() { return number("select kc_cbj from jxc_kcsp where g_sn='G1' and ck_sn='W1'"); }
};

// The do/while makes the three checks one statement, so the macro can stand in a loop or after an
// if with a plain semicolon. The state is read once, so the three values belong together.
#define EXPECT_STATE(id, s, c, v)                                                                            \
    do {                                                                                                     \
        const State got = stateOf(id);                                                                       \
        EXPECT_DOUBLE_EQ(got.stock, s);                                                                      \
        EXPECT_DOUBLE_EQ(got.cost, c);                                                                       \
        EXPECT_DOUBLE_EQ(got.value, v);                                                                      \
    } while (0)

// From empty stock the purchase sets the cost to 50 / 10 = 5. The sale takes 4 out at that running
// cost, leaving 6 * 5 = 30; its own price of 9 and amount of 36 play no part.
TEST_F(StockLedger, PurchaseThenSaleFromEmptyStock) {
    const qlonglong purchase = row("cj", "2024-01-01", 10, 5, 50);
    recalc(purchase);
    EXPECT_STATE(purchase, 10, 5, 50);
    EXPECT_DOUBLE_EQ(warehouseCost(), 5);
    const qlonglong sale = row("xs", "2024-01-02", 4, 9, 36);
    recalc(sale);
    EXPECT_STATE(sale, 6, 5, 30);
    // gl_sqsl and gl_sqje keep the stock and value before the row, here the 10 and 50 that the
    // purchase left.
    EXPECT_DOUBLE_EQ(number("select gl_sqsl from jxc_goodslist where id=?", {sale}), 10);
    EXPECT_DOUBLE_EQ(number("select gl_sqje from jxc_goodslist where id=?", {sale}), 50);
    EXPECT_DOUBLE_EQ(warehouseCost(), 5); // a sale does not set the warehouse cost
}

// Start: 10 in stock at 4.00 (value 40); then one row of the kind.
TEST_F(StockLedger, EveryMovementKindMovesStockAndCostAsItsTableSays) {
    struct Case {
        const char* flag;
        double quantity;
        double amount;
        double stock;
        double cost;
        bool setsWarehouseCost;
    };
    // Kinds that average use the row's amount, not its price of 8: cj gives (40 + 50) / 15 = 6 and
    // ct (40 - 30) / 5 = 2. The sign can matter: db, bh and cf average only when positive, kb only
    // when negative. For xs, xt, ly, lt, jh and dh the quantity is subtracted, so xt with -5
    // raises the stock to 15. The unknown flag zz moves nothing.
    const Case cases[] = {
        {"cj", 5, 50, 15, 6, true},    {"ct", -5, -30, 5, 2, true},  {"jg", 5, 50, 15, 6, true},
        {"sc", 5, 50, 15, 6, true},    {"st", 5, 50, 15, 6, true},   {"qc", 5, 50, 15, 6, true},
        {"ws", 5, 50, 15, 6, true},    {"pd", 5, 50, 15, 6, true},   {"db", 5, 50, 15, 6, true},
        {"db", -5, -50, 5, 4, true},   {"bh", 5, 50, 15, 6, true},   {"bh", -5, -50, 5, 4, true},
        {"cf", 5, 50, 15, 6, true},    {"cf", -5, -50, 5, 4, true},  {"kb", 5, 50, 15, 4, true},
        {"kb", -5, -30, 5, 2, true},   {"bs", -5, -50, 5, 4, false}, {"by", 5, 50, 15, 4, false},
        {"pl", -5, -50, 5, 4, false},  {"bf", -5, -50, 5, 4, false}, {"wp", -5, -50, 5, 4, false},
        {"wt", 5, 50, 15, 4, false},   {"hh", 5, 50, 15, 4, false},  {"xs", 5, 50, 5, 4, false},
        {"xt", -5, -50, 15, 4, false}, {"ly", 5, 50, 5, 4, false},   {"lt", -5, -50, 15, 4, false},
        {"jh", 5, 50, 5, 4, false},    {"dh", 5, 50, 5, 4, false},   {"zz", 5, 50, 10, 4, false},
    };
    for (const Case& c : cases) {
        exec("delete from jxc_goodslist");
        exec("update jxc_kcsp set kc_cbj=99");
        recalc(row("cj", "2024-01-01", 10, 4, 40));
        // The purchase just walked has set the warehouse cost to 4. Without this second reset, a
        // kind that does not set the cost would show 4 instead of 99.
        exec("update jxc_kcsp set kc_cbj=99");
        const qlonglong id = row(c.flag, "2024-01-02", c.quantity, 8, c.amount);
        recalc(id);
        const State got = stateOf(id);
        EXPECT_DOUBLE_EQ(got.stock, c.stock) << c.flag << " " << c.quantity;
        EXPECT_DOUBLE_EQ(got.cost, c.cost) << c.flag << " " << c.quantity;
        // The value is stock times cost, not the old value plus the amount: bs leaves 5 * 4 = 20,
        // although 40 - 50 would be -10.
        EXPECT_DOUBLE_EQ(got.value, c.stock * c.cost) << c.flag << " " << c.quantity;
        EXPECT_DOUBLE_EQ(warehouseCost(), c.setsWarehouseCost ? c.cost : 99) << c.flag << " " << c.quantity;
    }
}

TEST_F(StockLedger, IncomingRowThatEmptiesTheStockTakesItsOwnPriceExceptOpeningStock) {
    struct Case {
        const char* flag;
        double quantity; // after 10 at 4.00
        double expectedCost;
    };
    const Case cases[] = {
        {"ct", -10, 6},    // stock exactly 0: the row's price
        {"ct", -9.996, 6}, // 0.004 rounds to 0 at two places: treated as 0
        {"qc", -10, 4},    // opening stock keeps the running cost
    };
    for (const Case& c : cases) {
        exec("delete from jxc_goodslist");
        recalc(row("cj", "2024-01-01", 10, 4, 40));
        // With stock at 0 there is nothing to divide by, so an average is impossible: 40 - 60 over
        // 0 pieces. The rule for the cost has to step in before the division.
        const qlonglong id = row(c.flag, "2024-01-02", c.quantity, 6, c.quantity * 6);
        recalc(id);
        EXPECT_STATE(id, 0, c.expectedCost, 0);
    }
}

TEST_F(StockLedger, NegativeRunningStockKeepsThePositiveCost) {
    // No earlier row: the goods' average cost 4.00 starts the walk.
    const qlonglong sale = row("xs", "2024-01-01", 5, 9, 45);
    recalc(sale);
    // Stock may go below zero: 0 - 5 = -5 at the starting cost of 4 gives a value of -20, and the
    // next purchase has to carry on from that negative value.
    EXPECT_STATE(sale, -5, 4, -20);
    const qlonglong purchase = row("cj", "2024-01-02", 10, 6, 60);
    recalc(purchase);
    EXPECT_STATE(purchase, 5, 8, 40); // |(60 - 20) / 5|
}

TEST_F(StockLedger, BackDatedRowRecomputesEveryLaterRowAndWritesOnlyChangedRows) {
    const qlonglong first = row("cj", "2024-01-01", 10, 4, 40);
    const qlonglong sale = row("xs", "2024-01-03", 4, 9, 36);
    const qlonglong second = row("cj", "2024-01-05", 10, 6, 60);
    const qlonglong otherWarehouse = row("cj", "2024-01-04", 3, 1, 3, "G1", "W2");
    recalc(first);
    EXPECT_STATE(sale, 6, 4, 24);
    // (24 + 60) / 16 = 5.25. The W2 purchase dated between these two rows adds nothing here.
    EXPECT_STATE(second, 16, 5.25, 84);

    // Counting starts only after the first walk has stored its results, so the count covers just
    // what the back-dated row causes.
    countUpdates("jxc_goodslist");
    const qlonglong backDated = row("cj", "2024-01-02", 10, 7, 70);
    recalc(backDated);
    EXPECT_STATE(first, 10, 4, 40);
    EXPECT_STATE(backDated, 20, 5.5, 110);
    EXPECT_STATE(sale, 16, 5.5, 88);
    // The value comes from the rounded cost, 26 * 5.69 = 147.94, and not from the exact sum of
    // 148.
    EXPECT_STATE(second, 26, 5.69, 147.94); // |(60 + 88) / 26| = 5.6923
    EXPECT_STATE(otherWarehouse, 0, 0, 0);  // never recomputed
    // The three are the back-dated row, the sale and the second purchase. The first purchase and
    // the row in W2 keep their values and are not written.
    EXPECT_EQ(updatesCounted(), 3);
    EXPECT_DOUBLE_EQ(warehouseCost(), 5.69);

    // A repeated walk finds every value as stored, so it must not write at all.
    resetUpdateCount();
    recalc(first);
    EXPECT_EQ(updatesCounted(), 0);
}

// Many later rows are written in blocks of rows per statement; every row gets its own state, and
// the stock before it too.
TEST_F(StockLedger, ABackDatedRowMovesManyLaterRowsInAFewStatements) {
    std::vector<qlonglong> later;
    // The days wrap after 28, so from i = 28 on a date comes up a second time with a higher id:
    // rows 0 and 28 both fall on 2024-02-01. Quantities run 1, 2, 3 at a steady price of 2, so the
    // cost stays 2 throughout.
    for (int i = 0; i < 45; ++i)
        later.push_back(row("cj", QString("2024-02-%1").arg(1 + i % 28, 2, 10, QChar('0')), 1 + i % 3, 2,
                            2.0 * (1 + i % 3)));
    // The first row has the earliest date, so walking from it settles all 45 rows before the
    // counting starts.
    recalc(later.front());
    countUpdates("jxc_goodslist");
    const qlonglong backDated = row("cj", "2024-01-15", 10, 2, 20);
    // Opened after the insert and right before the walk, so it holds only the statements of that
    // walk.
    ledger_testing::StatementLog log(connection());
    recalc(backDated);
    // 46 rows, the back-dated one and the 45 later, each once, in one block of 64.
    EXPECT_EQ(log.statements.filter("update jxc_goodslist").size(), 1);
    EXPECT_EQ(updatesCounted(), 46);
    EXPECT_STATE(backDated, 10, 2, 20);
    // The later rows in date then id order, each 10 more than before.
    const db::ResultSet walked = connection().select("select gl_sl, gl_sqsl, gl_kc, gl_pjjj, gl_kczje from "
                                                     "jxc_goodslist where gl_kdrq > '2024-01-15' order "
                                                     "by gl_kdrq, id");
    ASSERT_EQ(walked.recordCount(), 45);
    // Starts with the 10 of the back-dated row and is carried along by hand, so one wrong or
    // skipped row in a block shows up at its own position in the trace.
    double stock = 10;
    for (int r = 0; r < walked.recordCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_DOUBLE_EQ(walked.valueAt(r, 1).toDouble(), stock);
        stock += walked.valueAt(r, 0).toDouble();
        EXPECT_DOUBLE_EQ(walked.valueAt(r, 2).toDouble(), stock);
        EXPECT_DOUBLE_EQ(walked.valueAt(r, 3).toDouble(), 2);
        EXPECT_DOUBLE_EQ(walked.valueAt(r, 4).toDouble(), 2 * stock);
    }
}

TEST_F(StockLedger, RowsOfTheAnchorsDateAreAllRecomputedFromTheLastEarlierDate) {
    const qlonglong earlier = row("cj", "2024-01-01", 10, 4, 40);
    recalc(earlier);
    const qlonglong sameDateFirst = row("cj", "2024-01-02", 10, 6, 60);
    const qlonglong sameDateSecond = row("xs", "2024-01-02", 5, 9, 45);
    // The walk starts from the second row, yet the first, with the same date and a lower id, must
    // be computed too: (40 + 60) / 20 = 5. Starting at the anchor itself would leave that row at 0
    // and the sale with the wrong stock.
    recalc(sameDateSecond);
    EXPECT_STATE(sameDateFirst, 20, 5, 100);
    EXPECT_STATE(sameDateSecond, 15, 5, 75);
}

TEST_F(StockLedger, RemovedRowIsLeftOutBeforeItIsDeleted) {
    const qlonglong first = row("cj", "2024-01-01", 10, 4, 40);
    const qlonglong removed = row("cj", "2024-01-02", 10, 6, 60);
    const qlonglong sale = row("xs", "2024-01-03", 5, 9, 45);
    recalc(first);
    ASSERT_NEAR(stateOf(sale).cost, 5, 1e-9);

    // The row must still be there at this point, since a walk from a missing id writes nothing and
    // the sale would keep its cost of 5. Without the removed purchase the sale goes from 10 at 4
    // to 5 at 4, value 20.
    recalc(removed, "1");
    exec("delete from jxc_goodslist where id=?", {removed});
    EXPECT_STATE(sale, 5, 4, 20);
    EXPECT_DOUBLE_EQ(warehouseCost(), 4);
}

// A cancel recomputes row by row before its document's rows are deleted together: leaving out
// one row leaves out the others of its document too.
TEST_F(StockLedger, LeavingOutARowLeavesOutEveryRowOfItsDocument) {
    const qlonglong first = row("cj", "2024-01-01", 10, 4, 40);
    const qlonglong removed = row("cj", "2024-01-02", 5, 6, 30, "G1", "W1", "CJ1");
    row("cj", "2024-01-02", 7, 6, 42, "G1", "W1", "CJ1");
    const qlonglong sale = row("xs", "2024-01-03", 3, 9, 27);
    recalc(first);
    // All rows counted: 10 + 5 + 7 - 3 = 19.
    ASSERT_EQ(stateOf(sale).stock, 19);

    recalc(removed, "1");
    // Both CJ1 rows are out, although only one id was passed: 10 - 3 = 7 at 4. Leaving out just
    // the named row would give 14.
    EXPECT_STATE(sale, 7, 4, 28);
    EXPECT_DOUBLE_EQ(warehouseCost(), 4);
}

// Opening stock carries no number: leaving out one opening row leaves out that row alone.
TEST_F(StockLedger, AnOpeningRowWithoutANumberIsLeftOutAlone) {
    const QString opening = "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, "
                            "gl_je, gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values ('qc', '', "
                            "'2024-01-01', 'G1', 'W1', ?, 4, ?, 0, 0, 0, 0, 0)";
    const qlonglong kept = insert(opening, {10, 40});
    const qlonglong removed = insert(opening, {5, 20});
    const qlonglong sale = row("xs", "2024-01-03", 3, 9, 27);
    recalc(kept);
    ASSERT_EQ(stateOf(sale).stock, 12);

    // Only the 5 of this row goes: 10 - 3 = 7. Were the two opening rows treated as one document,
    // the sale would end at -3.
    recalc(removed, "1");
    EXPECT_STATE(sale, 7, 4, 28);
}

TEST_F(StockLedger, ExcludingTheOnlyRowSetsTheWarehouseCostToTheStartingCost) {
    const qlonglong only = row("cj", "2024-01-01", 10, 6, 60);
    recalc(only);
    ASSERT_DOUBLE_EQ(warehouseCost(), 6);
    // No row is left to give a cost, so kc_cbj falls back to the goods' average instead of keeping
    // the 6 of the removed purchase.
    recalc(only, "1");
    EXPECT_DOUBLE_EQ(warehouseCost(), 4); // the goods' average cost
}

TEST_F(StockLedger, MissingAnchorWritesNothing) {
    const qlonglong purchase = row("cj", "2024-01-01", 10, 6, 60);
    // An id that no row has, and then id 0. Neither may throw or write: the purchase keeps its
    // zeros and the warehouse cost its 99.
    business::recalcStockLedger(purchase + 100, false);
    business::recalcStockLedger(0, false);
    EXPECT_STATE(purchase, 0, 0, 0);
    EXPECT_DOUBLE_EQ(warehouseCost(), 99);
}

TEST_F(StockLedger, MovingCost) {
    struct Case {
        double bookStock;
        double cost;
        double quantity;
        double price;
        QString expected;
    };
    // The usual result is the weighted average: (10 * 4 + 10 * 6) / 20 = 5. A quantity of 0 leaves
    // the old cost, 3 * 1 / 3 = 1, and the price of 2 has no effect.
    const Case cases[] = {
        {10, 4, 10, 6, "5"}, {10, 4, -10, 6, "6"}, // all the book stock removed: the price
        {-5, 4, 10, 6, "6"}, // |(-20 + 60) / 5| = 8, held at the price because the old cost is below it
        {10, 8, 10, 6, "7"}, // not held: the old cost is above the price
        {3, 1, 0, 2, "1"},
    };
    for (const Case& c : cases) {
        // The book stock is set in kc_zsl while kc_sl stays 0, so the expected averages hold only
        // if the calculation reads kc_zsl.
        exec("update jxc_kcsp set kc_zsl=?, kc_cbj=? where g_sn='G1' and ck_sn='W1'", {c.bookStock, c.cost});
        EXPECT_EQ(business::computeMovingCost("G1", "W1", c.quantity, c.price), c.expected)
            << c.bookStock << " at " << c.cost << " + " << c.quantity << " at " << c.price;
    }
    // Without a stock row the price comes back as it is, not rounded.
    EXPECT_EQ(business::computeMovingCost("G1", "W9", 1, 1.23456789), "1.23456789");
}

TEST_F(StockLedger, MovingCostRoundsToTheTotalPlacesWhenTheSwitchIsOn) {
    // (3 * 1 + 3 * 0.5) / 6 = 0.75, which fits two places but becomes 0.8 at one, so the two
    // settings give different texts.
    exec("update jxc_kcsp set kc_zsl=3, kc_cbj=1 where g_sn='G1' and ck_sn='W1'");
    EXPECT_EQ(business::computeMovingCost("G1", "W1", 3, 0.5), "0.75");
    setPlaces(2, 2, true, 1);
    EXPECT_EQ(business::computeMovingCost("G1", "W1", 3, 0.5), "0.8");
}

// Every row of the ledger and the stock rows, as text, to set two ways of one change side by side.
QString ledgerAndStock(db::Connection& db) {
    QString out;
    // Sorted by id and by goods and warehouse, so the text does not depend on the order in which
    // the rows were written.
    for (const char* sql :
         {"select id, g_sn, ck_sn, gl_kdrq, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje from "
          "jxc_goodslist order by id",
          "select g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj from jxc_kcsp order by g_sn, ck_sn"}) {
        const db::ResultSet rows = db.select(db::Statement(sql));
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList cells;
            // NULL is spelled out because an unset column must not pass for an empty or zero one
            // when the two texts are compared.
            for (int c = 0; c < rows.columnCount(); ++c)
                cells << (rows.valueAt(r, c).isNull() ? "NULL" : rows.textAt(r, c));
            out += cells.join("|") + "\n";
        }
    }
    return out;
}

// Several goods, each with a history of its own before and after the date (rows whose running
// fields are stale), a goods item with no earlier row (it starts from its average), another
// warehouse's rows of the same goods (left alone), and what each way gives compared whole.
TEST_F(StockLedger, TheLedgersOfManyGoodsTakenTogetherComeOutAsEachTakenAlone) {
    exec("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('G2', 'goods 2', 7), ('G3', 'goods 3', 3.5), "
         "('G4', 'goods 4', 1)");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G2', 'W1', 0, 0, 1), "
         "('G3', 'W1', 0, 0, 1), ('G4', 'W1', 0, 0, 1), ('G2', 'W2', 0, 0, 1)");
    // G1 and G2 get rows before the date the walks start from. G3 and G4 get none, so those two
    // begin with their averages of 3.5 and 1.
    row("cj", "2024-01-01", 10, 5, 50);
    row("xs", "2024-01-03", 4, 9, 36);
    row("cj", "2024-01-02", 8, 2.5, 20, "G2");
    row("cj", "2024-01-02", 3, 3, 9, "G2", "W2");
    row("ct", "2024-01-20", -2, 2.5, -5, "G2");
    row("xs", "2024-02-01", 1, 9, 9, "G4");
    const QString date = "2024-01-10";
    QList<qlonglong> anchors;
    anchors << row("cj", date, 6, 6.5, 39) << row("cj", date, 6, 4, 24, "G2")
            << row("cj", date, 2, 3, 6, "G3") << row("cj", date, 5, 1, 5, "G4");
    row("xs", "2024-01-15", 3, 9, 27);
    row("xs", "2024-01-11", 1, 9, 9, "G3");
    // This also hits the G1 sale of 2024-01-03, which lies before the anchors' date, so both ways
    // must treat a stale earlier row alike.
    exec("update jxc_goodslist set gl_kc=123 where gl_kdrq>'2024-01-02'");
    const QStringList goods{"G1", "G2", "G3", "G4"};

    for (const bool costBearing : {true, false}) {
        SCOPED_TRACE(costBearing ? "cost-bearing" : "not cost-bearing");
        QString alone;
        {
            // Never committed: the writes of the first way must be gone before the second begins,
            // or it would start from finished results. The text is therefore taken while the
            // transaction is still open.
            db::Transaction undone(connection());
            for (const qlonglong anchor : anchors) {
                business::recalcStockLedger(anchor, false);
                if (!costBearing) {
                    // The single walk sets the cost of a cost-bearing anchor only: put it back.
                    exec("update jxc_kcsp set kc_cbj=1 where ck_sn='W1' and g_sn<>'G1'");
                    // G1 has its own line because SetUp gave it 99, while the rows added in this
                    // test started at 1.
                    exec("update jxc_kcsp set kc_cbj=99 where ck_sn='W1' and g_sn='G1'");
                }
            }
            alone = ledgerAndStock(connection());
        }
        QHash<QString, double> costs;
        QString together;
        {
            db::Transaction undone(connection());
            // Takes a date instead of row ids, so the rows of that date must already be in the
            // ledger. The costs come back per goods, four of them whether or not the stock rows
            // are given the new cost.
            costs = business::recalcStockLedgers(goods, "W1", date, costBearing);
            together = ledgerAndStock(connection());
        }
        EXPECT_EQ(together.toStdString(), alone.toStdString());
        EXPECT_EQ(costs.size(), 4);
    }
}

// The same for the stock rows: rows with and without a sold quantity, a cost taken again or
// kept, a sold quantity never stored (it stays so when the movement sells nothing), and a row
// that is not there yet.
TEST_F(StockLedger, StockMovementsOfManyGoodsTakenTogetherComeOutAsEachTakenAlone) {
    exec("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('G2', 'goods 2', 7), ('G3', 'goods 3', 3.5)");
    exec("update jxc_kcsp set kc_sl=4, kc_zsl=5, kc_xssl=2, kc_cbj=3 where g_sn='G1'");
    // No movement names G2 in W2, so a bulk write that matched on goods alone would change this
    // row and make the texts differ.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) values ('G2', 'W1', 1, 1, NULL, "
         "8), "
         "('G2', 'W2', 7, 7, 7, 7)");
    // The first set sells nothing, so the NULL of G2 has to stay NULL; the second sells from all
    // three. G3 has no stock row in either set, and in the second it meets a negative movement
    // first.
    const QVector<business::StockMovement> cases[] = {
        {{"G1", "W1", 3, 3, 0, true, 6, 6},
         {"G2", "W1", 2, 2, 0, false, 0, 0},
         {"G3", "W1", 4, 4, 0, true, 2, 2}},
        {{"G1", "W1", -1, -1, 1, false, 0, 4},
         {"G2", "W1", -2, -2, 2, true, 5, 4},
         {"G3", "W1", -1, -1, 1, false, 0, 9}},
    };
    for (const QVector<business::StockMovement>& movements : cases) {
        QString alone;
        {
            // Undone at the end of the block, so both ways and both sets begin with the same rows,
            // and G3 is missing again each time.
            db::Transaction undone(connection());
            for (const business::StockMovement& m : movements)
                business::applyStockMovement(m);
            alone = ledgerAndStock(connection());
        }
        QString together;
        {
            db::Transaction undone(connection());
            business::applyStockMovements(movements);
            together = ledgerAndStock(connection());
        }
        EXPECT_EQ(together.toStdString(), alone.toStdString());
    }
}

} // namespace
