/*
 * Tests cancelling checked sales, customer returns and exchanges. The main pattern records
 * effects(), checks a document through its real posting, requires that rows changed, then cancels
 * and requires the recorded rows back. Because effects() leaves out the documents' own tables, the
 * tests read header status, line links and the handler's count separately. The linked return and
 * the exchange call no posting; their checked state is written by hand, ledger recalculations
 * included. Answers to the confirmation must be queued in prompts_ before the cancel runs. The
 * fixture's sales before and after 03-10 give the cancel both earlier and later ledger rows to
 * respect.
 */
#include "business/ledgers.h"
#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/uncheck_sales.h"
#include "uncheckroundtrip.h"

namespace {

using uncheck_testing::RoundTripTest;

// 10 G1 at 4.00 and 5 G2 at 10.00 bought on 03-01; sales on 03-02 and 03-20 around the
// document under test of 03-10.
class UncheckSales : public RoundTripTest {
protected:
    // The purchase is checked first so that the sales have stock to draw on. They leave G1 at 10 -
    // 2 - 1 = 7, the figure the tests count from. The purchase is paid in full (10 * 4 + 5 * 10 =
    // 90), while the sales leave 8 and 9 owing.
    void SetUp() override {
        RoundTripTest::SetUp();
        addStock("G1", "100001", 0, 0, 0);
        addStock("G2", "100001", 0, 0, 0);
        addPurchase({.number = "CJ24030110001", .date = "2024-03-01", .due = 90, .paid = 90});
        addPurchaseLine("CJ24030110001", "G1", 10, 1, 4, true);
        addPurchaseLine("CJ24030110001", "G2", 5, 1, 10, true);
        check("jxc_jhd", "j_sn", "j", "CJ24030110001", business::checkPurchaseBill);
        addSale({.number = "XS24030210001", .date = "2024-03-02", .due = 18, .received = 10});
        addSalesLine("XS24030210001", "G1", 2, 1, 9, 4, true);
        checkSale("XS24030210001");
        addSale({.number = "XS24032010001", .date = "2024-03-20", .due = 9, .received = 0});
        addSalesLine("XS24032010001", "G1", 1, 1, 9, 4, true);
        checkSale("XS24032010001");
    }
    // check() builds its header update from these names: sales use gl_djh and ls_ columns, the
    // purchase above j_sn and j_ columns. It marks an existing header and then posts, so the
    // header and its lines must be inserted first.
    void checkSale(const QString& number) {
        check("jxc_lsxsd", "gl_djh", "ls", number, business::checkSalesBill);
    }
    // Writes an unchecked return header dated 03-10. Amounts are stored as passed, so callers give
    // them as negatives, while the quantities in addReturnLine stay positive.
    void addReturn(const QString& number, double due, double paid) {
        exec(
            "insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
            "th_status, th_jsfs, th_kmmc, th_fpje, a_name, th_qk) "
            "values (?, '100001', '100001', '2024-03-10', ?, ?, 0, '100001', '退货', 0, 1, '现金', 0, ?, 0)",
            {number, due, paid, operatorName});
    }
    // The unit factor is fixed at 1, so both quantity columns get the same value. For 2 at 9 with
    // unit cost 4 the line amount is 18 and the cost total 8.
    void addReturnLine(const QString& number, const QString& goods, double quantity, double price,
                       double unitCost) {
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, th_cbj, "
             "th_zcb, "
             "th_lsj, th_tax, th_taxdj, th_taxje, th_dzl, a_name) values (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, 0, "
             "0, ?, 0, 1, ?)",
             {number, goods, quantity, quantity, price, quantity * price, quantity * price, unitCost,
              quantity * unitCost, price, operatorName});
    }
};

// Two lines of the same goods must both be undone: the check takes G1 from 7 to 2, and giving back
// only one line would end at 4 or 5 instead of 7.
TEST_F(UncheckSales, ACancelOfTwoLinesOfOneGoodsLeavesTheLaterRunningStockRight) {
    const QString number = "XS24031010001";
    addSale({.number = number, .date = "2024-03-10", .due = 45, .received = 45});
    addSalesLine(number, "G1", 2, 1, 9, 4, true);
    addSalesLine(number, "G1", 3, 1, 9, 4, true);
    const QString before = effects();
    checkSale(number);
    prompts_.answer(true);
    business::uncheckSalesBill(number);
    ASSERT_TRUE(cancelled());
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1'"), "7");
    // The newest row by date, then id, is the 03-20 sale. It comes after the cancelled document,
    // so its running stock is right only if the cancel recalculates the later rows too.
    EXPECT_EQ(text("select gl_kc from jxc_goodslist where g_sn='G1' order by gl_kdrq desc, id desc limit 1"),
              "7");
    EXPECT_EQ(effects(), before);
}

TEST_F(UncheckSales, CheckThenCancelOfASaleGivesBackEveryRow) {
    const QString number = "XS24031010001";
    // One line shipped at once, one in boxes of 2 still to ship, a discount line, freight paid by
    // the company, the rest left on the customer's account.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
         "ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_fpno, ls_yf, ls_bzf, ls_yffs, ls_hkje) values (?, "
         "'100001', "
         "'100001', '2024-03-10', 85, 50, '100001', '', ?, 0, 1, '现金', 85, 'F-2', 5, 0, '我方付运费', 0)",
         {number, operatorName});
    // The lines add up to the header's 85: 3 * 9 = 27, 2 boxes * 30 = 60, less the discount of 2.
    // With 50 received, 35 stays on account. The box cost of 20 is two G2 at 10.
    addSalesLine(number, "G1", 3, 1, 9, 4, true);
    addSalesLine(number, "G2", 2, 2, 30, 20);
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, ls_zcb, "
         "ls_cksl, a_name) values (?, '00000000', 0, 0, 1, 0, -2, -2, 0, 0, 0, ?)",
         {number, operatorName});
    const QString before = effects();
    checkSale(number);
    // Without this a posting that wrote nothing would let the comparison after the cancel pass for
    // no reason.
    ASSERT_NE(effects(), before);
    // jxc_yyfy is among the tables effects() compares, so the cancel also has to remove this row.
    ASSERT_EQ(text("select count(*) from jxc_yyfy"), "1");

    prompts_.answer(true);
    business::uncheckSalesBill(number);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
    // The header is not part of effects(), so its return to the unchecked state, with checker and
    // date emptied, is tested here.
    EXPECT_EQ(rowOf("select ls_status, ls_checker, ls_chkrq, ls_hkje, ls_dhbz from jxc_lsxsd where gl_djh=?",
                    {number}),
              (QStringList{"0", "", "", "0", "0"}));
    EXPECT_EQ(text("select group_concat(ls_dhbz) from jxc_lsxssp where gl_djh=?", {number}), "0,0,0");
    // logNotes() joins the notes in id order, so endsWith looks at the newest entry and ignores
    // those written earlier.
    EXPECT_TRUE(logNotes().endsWith("取消审核商品销售单" + number));
}

TEST_F(UncheckSales, CheckThenCancelOfACustomerReturnGivesBackEveryRowAndItsSalesCount) {
    const QString number = "XT24031010001";
    addReturn(number, -18, -18);
    addReturnLine(number, "G1", 2, 9, 4);
    // The posting counts a return as a sale of the goods and of its handler; the cancel takes
    // both counts back.
    const QString before = effects();
    // effects() covers the goods' counter g_xspl but not jxc_user, so the handler's count is kept
    // apart. coalesce makes a count that was never set equal to 0.
    const QString handlerCount = text("select coalesce(u_xspl, 0) from jxc_user where u_sn='100001'");
    check("jxc_xsthd", "gl_djh", "th", number, business::checkSalesReturnBill);
    ASSERT_NE(effects(), before);

    prompts_.answer(true);
    business::uncheckSalesReturnBill(number);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(text("select coalesce(u_xspl, 0) from jxc_user where u_sn='100001'"), handlerCount);
    EXPECT_TRUE(logNotes().endsWith("取消审核顾客退货单" + number));
}

TEST_F(UncheckSales, AGoodsIssueAgainstTheSaleRefuses) {
    const QString number = "XS24030210001";
    // The issue row refers to the sale through gl_djh2; its own number is CK1. That reference is
    // what blocks the cancel.
    exec("insert into jxc_cksp (gl_djh, gl_djh2, g_sn, ck_sl) values ('CK1', ?, 'G1', 1)", {number});
    const QString before = snapshot();
    // No answer is queued: the refusal is the only text shown, so it comes before any
    // confirmation.
    business::uncheckSalesBill(number);
    EXPECT_EQ(prompts_.texts(),
              QStringList{"该单据" + number + "已有出库信息，不能取消审核！\r\n\r\n" +
                          "请在商品出库单中删除该单据的所有信息，\r\n\r\n然后再取消审核！"});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(UncheckSales, ATillSaleLosesItsTillRecordsAnOrdinarySaleDoesNot) {
    for (const QString number : {"XS24030210001", "XS24032010001"})
        for (const char* table : {"jxc_posxsd", "jxc_posxssp"})
            exec(QString("insert into %1 (gl_djh) values (?)").arg(table), {number});
    // Both sales have till rows, but only this one is marked with ls_dhbz. The mark, not the
    // presence of till rows, decides whether they are deleted.
    exec("update jxc_lsxsd set ls_dhbz=1 where gl_djh='XS24032010001'");
    for (const QString number : {"XS24030210001", "XS24032010001"}) {
        prompts_.answer(true);
        business::uncheckSalesBill(number);
        EXPECT_TRUE(cancelled());
    }
    EXPECT_EQ(text("select group_concat(gl_djh) from jxc_posxsd"), "XS24030210001");
    EXPECT_EQ(text("select group_concat(gl_djh) from jxc_posxssp"), "XS24030210001");
    // The mark itself is reset as well, so both sales end with 0.
    EXPECT_EQ(text("select group_concat(ls_dhbz) from jxc_lsxsd"), "0,0");
}

// A return generated for the unshipped rest of a sale: it moved book stock and the sold
// quantity only.
TEST_F(UncheckSales, ALinkedCustomerReturnReopensTheRestOfTheSaleAndBecomesUnlinked) {
    const QString number = "XT24031510001";
    // id2 identifies the sales line. The return line and its ledger row below carry the same
    // value, which is how the cancel finds the line to reopen.
    const qlonglong salesLine = text("select id2 from jxc_lsxssp where gl_djh='XS24030210001'").toLongLong();
    // One piece of the sale line is recorded as taken back by the return; the cancel must bring
    // this to 0 again.
    exec("update jxc_lsxssp set ls_qxsl=1 where id2=?", {salesLine});
    addReturn(number, -9, 0);
    exec("update jxc_xsthd set th_status=1, th_checker=?, th_note='未出库部分' where gl_djh=?",
         {operatorName, number});
    addReturnLine(number, "G1", 1, 9, 4);
    exec("update jxc_xsthsp set id2=? where gl_djh=?", {salesLine, number});
    exec(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, id2) "
        "values ('xt', ?, '2024-03-15', 'G1', '100001', -1, 9, -9, -9, ?)",
        {number, salesLine});
    // Run after the insert, because it starts from the newest ledger row, which is the return's.
    business::recalcStockLedger(text("select max(id) from jxc_goodslist").toLongLong(), false);
    // Only book stock and sold quantity move, so G1's book stock goes from 7 to 8 while kc_sl and
    // g_kc stay. A cancel that treated this as an ordinary return would wrongly change those two
    // as well.
    exec("update jxc_kcsp set kc_zsl=kc_zsl+1, kc_xssl=kc_xssl-1 where g_sn='G1'");
    // Read after the hand-made changes, so the expectations below are the cancel's own movement:
    // book stock down 1, sold quantity up 1, physical stock unchanged.
    const QStringList stockBefore = rowOf("select kc_sl, kc_zsl, kc_xssl from jxc_kcsp where g_sn='G1'");
    const QString goodsStock = text("select g_kc from jxc_goods where g_sn='G1'");
    prompts_.answer(true);
    business::uncheckSalesReturnBill(number);

    EXPECT_TRUE(cancelled());
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl, kc_xssl from jxc_kcsp where g_sn='G1'"),
              (QStringList{stockBefore[0], QString::number(stockBefore[1].toDouble() - 1),
                           QString::number(stockBefore[2].toDouble() + 1)}));
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='G1'"), goodsStock);
    EXPECT_EQ(text("select ls_qxsl from jxc_lsxssp where id2=?", {salesLine}), "0");
    // With the link and the generated note gone, the document is left as a plain unchecked return.
    EXPECT_EQ(text("select id2 from jxc_xsthsp"), "0");
    EXPECT_EQ(rowOf("select th_status, th_note from jxc_xsthd"), (QStringList{"0", ""}));
}

// An exchange of 03-12: 2 G1 given to the customer, 1 G2 taken back, as the exchange form's check
// writes it: the rows, the stock, a sales document under the exchange's number, the receivable
// and the journal row.
TEST_F(UncheckSales, CheckThenCancelOfAnExchangeGivesBackEveryRow) {
    const QString number = "XH24031210001";
    exec("insert into jxc_xshhd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, ls_checker, ls_chkrq) "
         "values (?, '100001', '100001', '2024-03-12', 0, '', '')",
         {number});
    // The exchange header already exists here, but effects() does not read jxc_xshhd, so its
    // status is tested separately at the end.
    const QString before = effects();

    exec("update jxc_xshhd set ls_status=1, ls_checker=?, ls_chkrq='2024-03-12'", {operatorName});
    // Quantities count as goods going out, so the G2 taken back is negative. Subtracting them
    // moves G1 from 7 to 5 and G2 from 5 to 6.
    for (const auto& [goods, quantity] : {std::pair{"G1", 2.0}, std::pair{"G2", -1.0}}) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values ('xs', ?, '2024-03-12', ?, '100001', ?, 9, "
             "?, ?, "
             "0, 0, 0, 0, 0)",
             {number, goods, quantity, quantity * 9, quantity * 9});
        exec("update jxc_kcsp set kc_sl=kc_sl-?, kc_zsl=kc_zsl-?, kc_xssl=kc_xssl+? where g_sn=?",
             {quantity, quantity, quantity, goods});
        // The sales counter rises by 1 for both goods, the returned one included; effects()
        // compares it, so the cancel has to lower both.
        exec("update jxc_goods set g_kc=g_kc-?, g_xspl=g_xspl+1 where g_sn=?", {quantity, goods});
        // Must stay inside the loop: max(id) is the row just inserted, and each goods needs its
        // own running values, which were inserted as 0.
        business::recalcStockLedger(text("select max(id) from jxc_goodslist").toLongLong(), false);
    }
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status) values (?, '100001', '100001', "
         "'2024-03-12', 1)",
         {number});
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl) values (?, 'G1', 2)", {number});
    // The receivable is the net of both lines: 2 * 9 - 1 * 9 = 9, with nothing paid.
    exec("insert into jxc_ysyfk (gl_djh, k_rq, k_type, k_ghskh, k_yfje, k_sfje, k_qcje) "
         "values (?, '2024-03-12', 'kh', '100001', 9, 0, 0)",
         {number});
    business::recalcLedger("100001", "kh", "2024-03-12");
    exec("insert into jxc_xjyh (gl_djh, xj_rq, xj_je, xj_kmmc, xj_chk) values (?, '2024-03-12', 0, '现金', "
         "'1')",
         {number});
    business::recalcAccountLedger("现金", "2024-03-12");
    // The month totals as the check leaves them.
    business::updateMonthStockSnapshot("100001", "2024-03");
    ASSERT_NE(effects(), before);

    prompts_.answer(true);
    business::uncheckExchangeBill(number);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
    // The sales document exists only because of the exchange, so the cancel deletes it with its
    // lines, whereas a cancelled sale keeps its own.
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where gl_djh=?", {number}), "0");
    EXPECT_EQ(text("select count(*) from jxc_lsxssp where gl_djh=?", {number}), "0");
    EXPECT_EQ(rowOf("select ls_status, ls_checker from jxc_xshhd"), (QStringList{"0", ""}));
    EXPECT_TRUE(logNotes().endsWith("取消审核商品换货单" + number));
}

} // namespace
