/*
 * Tests the check and the cancel of receipts that bring goods made by an already checked
 * processing order into physical stock. The fixture posts one such order with separate receipts
 * switched on, and the tests then write receipt rows straight into the tables and run them through
 * the business functions. Each receipt line points back to the order row it draws on, and that
 * row's received quantity limits further receipts. Expected values are read back from stock,
 * goods, month, plan and log tables, and whole-state snapshots show that a refused or failed check
 * changed nothing.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/session.h"
#include "business/uncheck_production.h"
#include "platform/db/error.h"
#include "processingtesting.h"
#include "production/processing.h"

namespace {

using business::CheckOutcome;
using production::LineMode;

// With separate product receipts on, a checked order of P 10 at 14.00 into W1 has put P into
// book stock only: its new row holds kc_zsl 10, kc_sl 0.
class ProcessedReceipt : public production_testing::ProcessingTest {
protected:
    QString order;
    // Id of the order's only product row: the source of receipt lines of kind 1, and the row whose
    // jg_rksl counts what has been received.
    qlonglong productLine = 0;

    struct Line {
        // For kind 1 an id in jxc_scjgdlb, for kind 2 an id in jxc_scjgdpl; the two tables number
        // their rows separately, so kind must match.
        qlonglong source;
        int kind; // 1 product, 2 decomposition output
        QString goods;
        double quantity;
    };

    void SetUp() override {
        ProcessingTest::SetUp();
        setSetting("cs_scrk", 1);
        // P takes 2 M1 and 1 M2, so 10 P need 20 and 10; the check would refuse the order on a
        // shortage.
        exec("update jxc_kcsp set kc_sl=100, kc_zsl=100 where ck_sn=?", {W2});
        order = business::getNextBillNoByDate("jxc_scjgd", "gl_djh", "JG", date);
        production::writeProcessingLine({LineMode::StagedAdd, order, "P", 10, QString(), 0});
        production::confirmStaging(order);
        addHeader(order);
        EXPECT_EQ(business::checkBill(kind(), order).outcome, CheckOutcome::Posted);
        productLine = text("select id from jxc_scjgdlb where gl_djh=?", {order}).toLongLong();
        // Zeroed so that the month figures read later come from the receipts alone.
        exec("update jxc_kcjs set js_sl=0, js_zje=0 where ck_sn=?", {W1});
    }
    // A receipt as its form's save leaves it.
    QString receipt(const QList<Line>& lines) {
        const QString number = business::getNextBillNoByDate("jxc_jgrksp", "gl_djh", "JR", date);
        for (const Line& line : lines)
            exec("insert into jxc_jgrksp (gl_djh, g_sn, sc_sl, sc_flag, id2, gl_djh2, a_name) values (?, ?, "
                 "?, ?, "
                 "?, ?, ?)",
                 {number, line.goods, line.quantity, line.kind, line.source, order,
                  business::session().a_name});
        // Status 0 with an empty checker makes the receipt pending, which the check needs.
        exec("insert into jxc_jgrkd (gl_djh, ghs_sn, de_sn, ck_sn, sc_rq, sc_status, sc_checker, sc_chkrq, "
             "u_sn, "
             "a_name) values (?, '', '100002', ?, ?, 0, '', '', '100001', ?)",
             {number, W1, date, business::session().a_name});
        return number;
    }
    business::CheckResult check(const QString& number) {
        return business::checkBill(*business::documentKind("JR"), number);
    }
    // Quantity, book quantity and cost of the goods in W1, joined by "|"; empty when there is no
    // stock row.
    QString stockOf(const QString& goods) {
        return rowsOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {goods, W1})
            .join(";");
    }
    QString received() { return text("select jg_rksl from jxc_scjgdlb where id=?", {productLine}); }
    // Includes the receipt headers, so a snapshot taken before a receipt was written matches again
    // only once that header is deleted.
    QString state() {
        return effects() + "\n" + rowsOf("select * from jxc_scjgdlb").join("\n") + "\n" +
               rowsOf("select * from jxc_scjgdpl").join("\n") + "\n" +
               rowsOf("select * from jxc_jgrkd").join("\n") + "\n" + logNotes();
    }
};

TEST_F(ProcessedReceipt, ACheckBringsWhatWasMadeIntoPhysicalStockAndItsCancelTakesItBack) {
    EXPECT_EQ(stockOf("P"), "0|10|14");
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='P'"), "0");
    const int ledgerRows = text("select count(*) from jxc_goodslist").toInt();

    const QString first = receipt({{productLine, 1, "P", 6}});
    EXPECT_EQ(check(first).outcome, CheckOutcome::Posted);
    EXPECT_EQ(stockOf("P"), "6|10|14");
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='P'"), "6");
    EXPECT_EQ(received(), "6");
    // The order's own check already wrote the ledger rows for the product, so a receipt adds none.
    EXPECT_EQ(text("select count(*) from jxc_goodslist").toInt(), ledgerRows);
    // 6 received at the cost of 14 give 84.
    EXPECT_EQ(rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {W1}),
              QStringList{"6|84"});
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加生产加入库商品" + first + "，共1种商品");

    // With 1 scrapped, 3 are left: 4 are refused, 3 taken.
    exec("update jxc_scjgdlb set jg_bfsl=1 where id=?", {productLine});
    const QString tooMany = receipt({{productLine, 1, "P", 4}});
    // Taken after the receipt is written, so the comparison also shows that its header stays
    // pending.
    const QString before = state();
    EXPECT_EQ(check(tooMany).outcome, CheckOutcome::Refused);
    EXPECT_EQ(prompts_.texts(),
              QStringList{"产品加工单【" + order +
                          "】的商品【P】\r\n\r\n已经完成入库或入库数量大于加工数量，\r\n\r\n"
                          "不能重复入库，请检查！"});
    EXPECT_EQ(state(), before);
    const QString rest = receipt({{productLine, 1, "P", 3}});
    EXPECT_EQ(check(rest).outcome, CheckOutcome::Posted);
    EXPECT_EQ(received(), "9");

    business::uncheckProcessedReceiptBill(rest);
    ASSERT_TRUE(cancelled());
    // Only the 3 of the cancelled receipt leave physical stock, 9 back to 6; the book stock of 10
    // came from the order and stays.
    EXPECT_EQ(stockOf("P"), "6|10|14");
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='P'"), "6");
    EXPECT_EQ(received(), "6");
    EXPECT_EQ(text("select sc_status || '|' || sc_checker from jxc_jgrkd where gl_djh=?", {rest}), "0|");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "取消审核生产入库单：" + rest);
    // A pending receipt is left as it is.
    business::session().uncheckResult.clear();
    // The result of the first cancel was cleared above, so what is read next can only come from
    // this call.
    business::uncheckProcessedReceiptBill(rest);
    EXPECT_FALSE(cancelled());
}

// The line's jg_zzdh matches the sales order's ls_fdmc, which leads to its plan rows for P. 6
// received at 2 per product raise pl_dj by 12, and the cancel takes the same 12 off.
TEST_F(ProcessedReceipt, TheProductsReceivedAdvanceThePlansOfTheirSalesOrder) {
    setSetting("cs_scjh", 1);
    exec("update jxc_scjgdlb set jg_zzdh='MO1' where id=?", {productLine});
    exec("insert into jxc_lsxsd (gl_djh, ls_fdmc, ls_status) values ('XS1', 'MO1', 1)");
    exec("insert into jxc_planpl (gl_djh, g_sn, pl_zcb, pl_dj) values ('XS1', 'P', 2, 0)");
    const QString number = receipt({{productLine, 1, "P", 6}});
    EXPECT_EQ(check(number).outcome, CheckOutcome::Posted);
    EXPECT_EQ(text("select pl_dj from jxc_planpl"), "12");
    business::uncheckProcessedReceiptBill(number);
    EXPECT_EQ(text("select pl_dj from jxc_planpl"), "0");
}

TEST_F(ProcessedReceipt, OutputsAreHeldToTheirTotalAndLinesOfOneSourceCountTogether) {
    // An output row added by hand to the order: 8 of its 10 are already received, so 2 remain.
    exec("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, ck_sn, pl_zsl, pl_dj, jg_rksl, pl_flag) values (?, "
         "'P', "
         "'G1', ?, 10, 3, 8, '2')",
         {order, W1});
    // The order's material rows are in this table too; the highest id is the row just inserted.
    const qlonglong output = text("select max(id) from jxc_scjgdpl").toLongLong();
    struct Case {
        QList<Line> lines;
        bool posted;
    };
    // 8 + 3 exceeds 10. 6 and 5 would each fit alone, but together make 11 of 10. The last case
    // fills both sources exactly, 8 + 2 and 0 + 10, and must come last because it leaves nothing
    // to receive.
    for (const Case& c : {Case{{{output, 2, "G1", 3}}, false},
                          Case{{{productLine, 1, "P", 6}, {productLine, 1, "P", 5}}, false},
                          Case{{{output, 2, "G1", 2}, {productLine, 1, "P", 10}}, true}}) {
        prompts_.clear();
        const QString before = state();
        const QString number = receipt(c.lines);
        EXPECT_EQ(check(number).outcome, c.posted ? CheckOutcome::Posted : CheckOutcome::Refused);
        if (!c.posted) {
            // The refused receipt is removed by hand, since the snapshot was taken before it
            // existed.
            exec("delete from jxc_jgrksp where gl_djh=?", {number});
            exec("delete from jxc_jgrkd where gl_djh=?", {number});
            EXPECT_EQ(state(), before);
        }
    }
    // The output had no stock row in W1: it starts at its cost, book stock as received.
    EXPECT_EQ(stockOf("G1"), "2|2|3");
    EXPECT_EQ(text("select jg_rksl from jxc_scjgdpl where id=?", {output}), "10");
    EXPECT_EQ(received(), "10");

    // A failure in the middle of the check leaves nothing.
    exec("update jxc_scjgdlb set jg_rksl=0 where id=?", {productLine});
    // With the received count set back to 0 this line is within its limit, so the check gets past
    // the quantity test and on to its writes.
    const QString number = receipt({{productLine, 1, "P", 1}});
    const QString pending = state();
    // The check updates g_kc in jxc_goods, so it fails there with a database error instead of a
    // refusal, and whatever it wrote before must be rolled back.
    failChanges("update", "jxc_goods");
    EXPECT_THROW(check(number), db::DbError);
    stopFailing();
    EXPECT_EQ(state(), pending);
}

} // namespace
