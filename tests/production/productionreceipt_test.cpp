/*
 * Runs production receipts and returns through their whole life on a test database: documents are
 * written straight into the tables, posted with business::checkBill, and judged by what then
 * stands in the stock, goods, month, ledger and log tables. Rows are read back as text such as
 * "20|20|4.5", so one comparison covers several columns and the number of rows. Refusals and
 * failures are proved by taking pendingState before and after and expecting no difference. The
 * expected figures build on the stock laid down in SetUp, so changing a quantity or cost there
 * shifts them. The last tests look at line costing and at the goods offered by the picker.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/uncheck_production.h"
#include "business/uncheckroundtrip.h"
#include "platform/db/error.h"
#include "platform/ui/pagedfetch.h"
#include "production/productionreceipt.h"

#include <tuple>

namespace {

using business::CheckOutcome;
using production::ProductionSide;

// The warehouse of the examples: W1 holds P 10 at 4.00 (its opening row in the ledger) and Q 3
// at 2.00 (brought in by a checked receipt); amounts in two places, totals unrounded, negative
// stock refused, department 100002.
class ProductionReceipt : public uncheck_testing::RoundTripTest {
protected:
    static constexpr const char* W1 = "100001";
    static constexpr const char* W2 = "100002";
    static constexpr const char* date = "2024-03-05";

    struct Line {
        QString goods;
        double quantity;
        double cost;
    };

    void SetUp() override {
        RoundTripTest::SetUp();
        setSetting("cs_kc", 0);
        addGoods("P", "机箱", "台", 4, 10);
        addGoods("Q", "面板", "块", 0, 0);
        addStock("P", W1, 10, 10, 4);
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values ('qc', 'QC1', '2024-03-01', 'P', ?, 10, 4, "
             "40, 40, 10, 4, 40, 0, 0)",
             {W1});
        // The month's rows must exist before the snapshot fills them. At this point the month
        // stands at 10 / 40.00 from P alone; Q's receipt below adds 3 × 2 = 6.00, so the tests
        // start from 13 / 46.00.
        business::ensureStockRows("2024-03");
        business::updateMonthStockSnapshot(W1, "2024-03");
        // Q arrives through a real document and check instead of a bare stock row, because the
        // return picker goes by checked receipts. P has only its opening row, which makes the two
        // goods differ there.
        const QString q = addDocument(ProductionSide::Receipt, {{"Q", 3, 2}});
        EXPECT_EQ(check(q).outcome, CheckOutcome::Posted);
        // Leaves the prompt list empty, so that a test comparing prompts_.texts() sees just its
        // own messages.
        prompts_.clear();
    }

    // A document as the form's save leaves it: its lines and a pending header with the signed total.
    QString addDocument(ProductionSide side, const QList<Line>& lines, const QString& warehouse = W1,
                        const QString& department = "100002", const QString& day = date) {
        // The twin supplies what differs between the two sides: the number's prefix and the flag,
        // 1 for a receipt and -1 for a return.
        const production::ProductionTwin& twin = production::productionTwin(side);
        const QString number = business::getNextBillNoByDate("jxc_scrkd", "gl_djh", twin.prefix, day);
        double total = 0;
        for (const Line& line : lines) {
            // Line quantities and amounts are stored positive on both sides; the direction is
            // carried by sc_flag alone.
            exec("insert into jxc_scrksp (gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag, sc_bz, a_name) values "
                 "(?, "
                 "?, ?, ?, ?, ?, '行', ?)",
                 {number, line.goods, line.cost, line.quantity, line.cost * line.quantity, twin.flag,
                  business::session().a_name});
            total += line.cost * line.quantity;
        }
        // Unlike the lines, the header's amounts are signed: a return of 3 at 4.50 has a line
        // total of 13.5 and a header total of -13.5. Status 0 with an empty checker and check date
        // is what makes the document pending.
        exec("insert into jxc_scrkd (gl_djh, ghs_sn, ck_sn, de_sn, u_sn, a_name, sc_flag, sc_rq, sc_note, "
             "sc_yfje, sc_sfje, sc_status, sc_checker, sc_chkrq) values (?, '', ?, ?, '100001', ?, ?, ?, '', "
             "?, ?, 0, '', '')",
             {number, warehouse, department, business::session().a_name, twin.flag, day, twin.flag * total,
              twin.flag * total});
        return number;
    }
    business::CheckResult check(const QString& number) {
        return business::checkBill(*business::documentKind(number), number);
    }
    // Rows are joined with ";", so a second stock row for the same goods and warehouse would show
    // up in the comparison, and a missing row gives an empty string.
    QString stockOf(const QString& goods, const QString& warehouse = W1) {
        return rowsOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?",
                      {goods, warehouse})
            .join(";");
    }
    QString goodsOf(const QString& goods) {
        return rowsOf("select g_kc, g_pjjj, g_scjj, g_cgpl from jxc_goods where g_sn=?", {goods}).join(";");
    }
    // The month is fixed, so documents dated outside March 2024 would not be seen here.
    QString monthOf(const QString& warehouse = W1) {
        return rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {warehouse})
            .join(";");
    }
    // Gives one string a row with the columns joined by "|" in the order selected, so the expected
    // strings in the tests depend on the column order of their queries.
    QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        QStringList all;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < rows.columnCount(); ++c)
                texts << rows.textAt(r, c);
            all << texts.join("|");
        }
        return all;
    }
    QString lastLog() { return text("select log_note from jxc_log order by id desc limit 1"); }
    // Adds each header's number, status and checker to effects(), so a refused check that had
    // already marked its document would be noticed as well as one that had moved stock.
    QString pendingState() {
        return effects() + "\n" +
               rowsOf("select gl_djh, sc_status, sc_checker from jxc_scrkd order by id").join("\n");
    }
};

TEST_F(ProductionReceipt, AReceiptAndAReturnPostAndTheirCancelsGiveEverythingBack) {
    EXPECT_EQ(stockOf("Q"), "3|3|2");
    EXPECT_EQ(monthOf(), "13|46");
    const QString before = effects();

    const QString in = addDocument(ProductionSide::Receipt, {{"P", 10, 5}});
    EXPECT_EQ(check(in).outcome, CheckOutcome::Posted);
    EXPECT_EQ(rowsOf("select sc_status, sc_checker from jxc_scrkd where gl_djh=?", {in}),
              QStringList{"1|" + QString(operatorName)});
    // The ledger row keeps the balance after posting: stock 10 + 10 = 20, value 40 + 50 = 90,
    // average 90 / 20 = 4.5. The ghs_sn and ghs_name columns hold the department here, and gl_note
    // takes the line's note.
    EXPECT_EQ(
        rowsOf("select gl_flag, g_name, gl_dj, gl_sl, gl_zje, gl_je, gl_sysl, gl_kc, gl_pjjj, gl_kczje, "
               "ck_name, ghs_sn, ghs_name, u_name, gl_note, t_ph from jxc_goodslist where gl_djh=?",
               {in}),
        QStringList{"sc|机箱|5|10|50|50|10|20|4.5|90|主仓库|100002|生产部|默认员工|行|"});
    EXPECT_EQ(stockOf("P"), "20|20|4.5");
    EXPECT_EQ(goodsOf("P"), "20|4.5|5|1");
    // The month moves by the document's own amount: 13 + 10 = 23 and 46 + 50 = 96.
    EXPECT_EQ(monthOf(), "23|96");
    EXPECT_EQ(lastLog(), "增加生产加入库商品" + in + "，共1种商品");

    const QString out = addDocument(ProductionSide::Return, {{"P", 3, 4.5}}, W1, "100002", "2024-03-06");
    EXPECT_EQ(text("select sc_yfje from jxc_scrkd where gl_djh=?", {out}), "-13.5");
    EXPECT_EQ(check(out).outcome, CheckOutcome::Posted);
    // In the ledger a return is negative in quantity and amounts, while gl_sysl stays positive.
    // The coalesce tells a null t_ph from an empty one; the receipt above leaves it empty.
    EXPECT_EQ(rowsOf("select gl_flag, gl_sl, gl_zje, gl_je, gl_sysl, gl_kc, coalesce(t_ph, 'null') from "
                     "jxc_goodslist where gl_djh=?",
                     {out}),
              QStringList{"st|-3|-13.5|-13.5|3|17|null"});
    EXPECT_EQ(stockOf("P"), "17|17|4.5");
    // Going out at the average cost leaves the average at 4.5: (90 - 13.5) / 17. The return also
    // takes g_cgpl back from 1 to 0 but does not touch g_scjj, which stays at the receipt's 5.
    EXPECT_EQ(goodsOf("P"), "17|4.5|5|0");
    EXPECT_EQ(monthOf(), "20|82.5");
    EXPECT_EQ(lastLog(), "增加生产退库单" + out + "，共1种商品");

    // The cancels run in reverse order of posting, the return before the receipt it drew on. An
    // answer is queued ahead of each, since the cancel asks while it runs.
    prompts_.answer(true);
    business::uncheckProductionReturnBill(out);
    ASSERT_TRUE(cancelled());
    // Cleared so that the next cancelled() speaks for the receipt's cancel and cannot be satisfied
    // by the result left from the return's.
    business::session().uncheckResult.clear();
    prompts_.answer(true);
    business::uncheckProductionInBill(in);
    ASSERT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
}

TEST_F(ProductionReceipt, AReturnShortOfStockIsRefusedOrAskedByTheNegativeStockSetting) {
    // W1 holds 3 of Q, so returning 5 is short by 2.
    const QString out = addDocument(ProductionSide::Return, {{"Q", 5, 2}});
    const QString before = pendingState();
    EXPECT_EQ(check(out).outcome, CheckOutcome::Refused);
    EXPECT_EQ(prompts_.texts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“Q”：不能退货！"});
    EXPECT_EQ(pendingState(), before);

    // With cs_kc at 1 the same shortage becomes a question. Declining must change nothing;
    // agreeing posts 3 - 5 = -2 and keeps the cost at 2.
    setSetting("cs_kc", 1);
    prompts_.clear();
    prompts_.answer(false);
    EXPECT_EQ(check(out).outcome, CheckOutcome::Declined);
    EXPECT_EQ(prompts_.texts(),
              QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“Q”：退货将会出现负库存，是否继续？"});
    EXPECT_EQ(pendingState(), before);
    prompts_.answer(true);
    EXPECT_EQ(check(out).outcome, CheckOutcome::Posted);
    EXPECT_EQ(stockOf("Q"), "-2|-2|2");
}

TEST_F(ProductionReceipt, ADocumentNamingAMissingRecordIsRefusedAndStaysPending) {
    // The good line comes first and the missing goods second, so the test would catch a check that
    // posts lines before it has looked at them all.
    const QString gone = addDocument(ProductionSide::Receipt, {{"P", 1, 5}, {"X", 1, 1}});
    const QString noDepartment = addDocument(ProductionSide::Receipt, {{"P", 1, 5}}, W1, "999999");
    const QString noWarehouse = addDocument(ProductionSide::Return, {{"P", 1, 4}}, "999999");
    const QString before = pendingState();
    // The first entry spells out std::pair because the element type is deduced from it; the braced
    // entries after it then convert to that type. The last number was never saved, which covers a
    // document that is itself missing.
    for (const auto& [number, refusal] :
         {std::pair{gone, "单据" + gone + "中的商品“X”已不存在，不能审核！"},
          {noDepartment, "单据" + noDepartment + "的生产部门已不存在，不能审核！"},
          {noWarehouse, "单据" + noWarehouse + "的仓库已不存在，不能审核！"},
          {QString("SC24030599999"), QString("单据SC24030599999已不存在，不能审核！")}}) {
        SCOPED_TRACE(number.toStdString());
        prompts_.clear();
        EXPECT_EQ(check(number).outcome, CheckOutcome::Refused);
        EXPECT_EQ(prompts_.texts(), QStringList{refusal});
        EXPECT_EQ(pendingState(), before);
    }
}

TEST_F(ProductionReceipt, ASecondCheckPostsNothingAndAFailureAfterTheLedgerRowsLeavesNothing) {
    const QString in = addDocument(ProductionSide::Receipt, {{"P", 2, 5}});
    EXPECT_EQ(check(in).outcome, CheckOutcome::Posted);
    const QString posted = pendingState();
    EXPECT_EQ(check(in).outcome, CheckOutcome::AlreadyChecked);
    EXPECT_EQ(pendingState(), posted);

    const QString next = addDocument(ProductionSide::Receipt, {{"P", 2, 5}});
    const QString before = pendingState();
    // Makes updates of the stock table fail in the middle of posting. The exception has to undo
    // what was written before it, and the document must still post once the failure is lifted.
    failChanges("update", "jxc_kcsp");
    EXPECT_THROW(check(next), db::DbError);
    stopFailing();
    EXPECT_EQ(pendingState(), before);
    EXPECT_EQ(check(next).outcome, CheckOutcome::Posted);
}

TEST_F(ProductionReceipt, AReceiptIntoAWarehouseWithoutAStockRowStartsItAtTheLineCost) {
    const QString in = addDocument(ProductionSide::Receipt, {{"P", 4, 6}}, W2);
    EXPECT_EQ(check(in).outcome, CheckOutcome::Posted);
    // The new row takes its cost from the line, 6, and not from the goods' average of 4 in the
    // other warehouse.
    EXPECT_EQ(stockOf("P", W2), "4|4|6");
    // Over both warehouses: (10 × 4 + 4 × 6) / 14.
    EXPECT_EQ(goodsOf("P"), "14|4.57|6|1");
}

// The costs and totals of the line editor and of direct staging.
TEST_F(ProductionReceipt, LinesAreCostedInAmountPlacesAndTotalledAsTheTotalsSettingSays) {
    struct Case {
        int places;
        bool totalsOn;
        double cost;
        double total;
    };
    // The cost is rounded first and the total is built from the rounded cost: 3.33333 becomes
    // 3.3333 at four places, and times 3 that is 9.9999, not 10. With totals rounding on, two
    // places turn 9.9999 into 10.
    for (const Case& c :
         {Case{4, false, 3.3333, 9.9999}, Case{4, true, 3.3333, 10}, Case{2, false, 3.33, 9.99}}) {
        setPlaces(2, c.places, c.totalsOn, 2);
        const production::CostedLine line = production::costedLine(3.33333, 3);
        EXPECT_DOUBLE_EQ(line.cost, c.cost);
        EXPECT_NEAR(line.total, c.total, 1e-9);
    }
}

TEST_F(ProductionReceipt, TheReturnPickerOffersOnlyWhatCheckedReceiptsBroughtIntoTheWarehouse) {
    // Runs the picker's source through the same paging class and reads the first page, by column
    // name, as "goods|stock|cost".
    auto offered = [this](ProductionSide side, const QString& warehouse) {
        ui::PagedFetch fetch(connection(), production::pickerGoodsSource(side, warehouse));
        const db::ResultSet page = fetch.page(0);
        QStringList rows;
        for (int r = 0; r < page.recordCount(); ++r)
            rows << page.textAt(r, page.columnIndex("g_sn")) + "|" +
                        page.textAt(r, page.columnIndex("kc_sl")) + "|" +
                        page.textAt(r, page.columnIndex("cost_price"));
        return rows;
    };
    // P has 10 in stock in W1 but is not offered, because it came from the opening row and no
    // checked receipt brought it in.
    EXPECT_EQ(offered(ProductionSide::Return, W1), QStringList{"Q|3|2"});
    EXPECT_EQ(offered(ProductionSide::Return, W2), QStringList{});
    // A receipt into W2, checked, with a pending one into W1 beside it.
    check(addDocument(ProductionSide::Receipt, {{"P", 1, 4}}, W2));
    // Left pending on purpose: P must stay out of W1's list until a receipt of it there is
    // checked.
    addDocument(ProductionSide::Receipt, {{"P", 1, 4}});
    EXPECT_EQ(offered(ProductionSide::Return, W2), QStringList{"P|1|4"});
    EXPECT_EQ(offered(ProductionSide::Return, W1), QStringList{"Q|3|2"});
    exec("update jxc_goods set g_jy=1 where g_sn='G2'");
    EXPECT_EQ(offered(ProductionSide::Receipt, W1).size(), 3); // G1, P, Q: not G2, not the reserved goods
}

} // namespace
