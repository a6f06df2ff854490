/*
 * Posts purchases and a purchase return against a test database and compares the rows written with
 * amounts worked out by hand. The PurchasePosting fixture lays down earlier stock, a payable of
 * 100 and a cash balance of 500, from which the running balances continue. A test stores a
 * document with its lines, calls the check on its number, then reads the journal, payable, ledger,
 * stock and goods tables. Later tests vary one thing at a time: settlement, charges, a difference
 * line, production planning, and a return after a purchase.
 */
#include "business/posting_purchase.h"
#include "platform/db/valuetext.h"
#include "postingtesting.h"

#include <QDate>

namespace {

using posting_testing::PostingTest;

// The documents have fixed dates in March 2024, but the ledger notes the day of the check, so that
// column is compared with the current date.
const QString today = QDate::currentDate().toString("yyyy-MM-dd");

class PurchasePosting : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // G1: 10 in the main warehouse at 1.50 since an opening row of 2024-03-01, 6 in the other at 2.50.
        exec(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_sqsl, "
            "gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2024-03-01', 'G1', '100001', 10, 1.5, "
            "15, "
            "0, 0, 10, 1.5, 15)");
        // Quantities and cost agree with the goods' totals set below: 10 × 1.50 + 6 × 2.50 = 30,
        // and 30 / 16 = 1.875.
        addStock("G1", "100001", 10, 10, 1.5);
        addStock("G1", "100002", 6, 6, 2.5);
        exec("update jxc_goods set g_kc=16, g_pjjj=1.875 where g_sn='G1'");
        // 100 already owed to the supplier, dated before the documents so that their balances run
        // on from it.
        exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_ljje) "
             "values ('ghs', '100001', '2024-03-01', 0, 100, 0, 100)");
        exec("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values ('现金', '2024-03-01', "
             "500, "
             "'1', 500)");
    }
};

// Two boxes of twelve G1 at 24.00 a box, received at once; ten G2 at 3.50, not yet received. Due
// 83.00, paid 80.00, the rest to the payable; freight 6.00 paid by the company; invoice tracking on.
TEST_F(PurchasePosting, PostsEveryRowOfAHandComputedPurchase) {
    setSetting("cs_kp", 1);
    const QString no = "CJ24030510001";
    // Stored with status 1 already, because the tests call checkPurchaseBill directly and not
    // through the general check.
    addPurchase({.number = no,
                 .due = 83,
                 .paid = 80,
                 .invoiced = 80,
                 .invoiceNo = "FP001",
                 .freight = 6,
                 .chargePayer = "我方付运费",
                 .status = 1});
    // 2 boxes of 12 at 24.00 become 24 pieces at 2.00 in ledger and stock. The last argument says
    // whether the line was received, which decides if the actual stock rises with the book stock.
    const qlonglong line1 = addPurchaseLine(no, "G1", 2, 12, 24, true);
    const qlonglong line2 = addPurchaseLine(no, "G2", 10, 1, 3.5, false);

    business::checkPurchaseBill(no);

    // Journal: the payment, then the freight, chained from the earlier 500.00 of the account.
    EXPECT_EQ(
        rowsOf("select xj_rq, xj_dlx, xj_je, xj_ljje, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, xj_note, "
               "a_name, xj_chk from jxc_xjyh where gl_djh=? order by id",
               {no}),
        QStringList({"2024-03-05|采购进货|-80|420|默认员工|普通供货商|100001|主仓库|现金|备注|张三|1",
                     "2024-03-05|费用付款|-6|414|默认员工|普通供货商|100001||现金|采购单" + no +
                         "产生的运费|张三|1"}));
    // The freight is also an expense row of its own, with the same −6 and the same note as its
    // journal row.
    EXPECT_EQ(
        rowsOf("select fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, de_sn, fy_kmmc, fy_chk, fy_flag "
               "from jxc_yyfy where gl_djh=?",
               {no}),
        QStringList({"2024-03-05|运费|-6|100001|采购单" + no + "产生的运费|张三|费用|100001|现金|1|1"}));
    // Payable: 100.00 owed before, 83.00 due, 80.00 paid.
    EXPECT_EQ(rowOf("select k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, k_djlx, "
                    "k_djtxt, k_note, k_flag, k_rq, k_ljje from jxc_ysyfk where gl_djh=?",
                    {no}),
              QStringList({"100001", "张三", "100001", "现金", "80", "0", "0", "83", "ghs", "CJ",
                           "采购进货单", "备注", "1", "2024-03-05", "103"}));
    // The supplier's own balance must equal the last running balance of the payable: 100 + 83 −
    // 80.
    EXPECT_EQ(text("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), "103");
    // The invoice register counts against what was invoiced: 83 due less 80 invoiced leaves 3
    // open.
    EXPECT_EQ(rowOf("select fp_ghskh, fp_sfje, fp_qcje, fp_yfje, fp_kpje, fp_no, fp_type, fp_djlx, fp_djtxt, "
                    "fp_rq, fp_check, fp_checker, fp_chkrq, fp_ljje from jxc_fpdjb where gl_djh=?",
                    {no}),
              QStringList({"100001", "80", "0", "83", "80", "FP001", "ghs", "CJ", "采购进货单", "2024-03-05",
                           "True", "张三", "2024-03-05", "3"}));

    // Stock ledger. G1: 24 at 2.00 on 10 at 1.50: cost |(48 + 15) / 34| = 1.85, value 34 × 1.85.
    EXPECT_EQ(
        rowsOf("select g_sn, gl_flag, gl_kdrq, gl_sl, gl_dj, gl_sysl, gl_zje, gl_je, gl_taxdj, gl_lr, "
               "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, g_name, dw_name, gg_name, ck_name, ghs_name, "
               "u_name, a_name, gl_checker, gl_chkrq, gl_note, gl_bz, gl_djh2, gl_qxsl, g_xlh, t_ph "
               "from jxc_goodslist where gl_djh=? order by id",
               {no}),
        QStringList(
            {"G1|cj|2024-03-05|24|2|2|48|48|2|0|10|15|34|1.85|62.9|螺丝|个|M6|主仓库|普通供货商|默认员工|"
             "张三|张三|" +
                 today + "|备注|行|S-77|0|SN1|P1",
             "G2|cj|2024-03-05|10|3.5|10|35|35|3.5|0|0|0|10|3.5|35|垫片|片|M6|主仓库|普通供货商|"
             "默认员工|张三|张三|" +
                 today + "|备注|行|S-77|0|SN1|P1"}));
    // Each ledger row points back to the purchase line it came from.
    EXPECT_EQ(rowsOf("select id2 from jxc_goodslist where gl_djh=? order by id", {no}),
              QStringList({QString::number(line1), QString::number(line2)}));
    EXPECT_EQ(rowsOf("select id2, jh_qxsl from jxc_jhsp where j_sn=? order by id", {no}),
              QStringList({QString::number(line1) + "|0", QString::number(line2) + "|0"}));

    // Stock: the received line raises both stocks, the other only the book stock; G2 is new here.
    EXPECT_EQ(
        rowsOf("select g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl from jxc_kcsp where g_sn in ('G1', 'G2') "
               "order by g_sn, ck_sn"),
        QStringList({"G1|100001|34|34|1.85|0", "G1|100002|6|6|2.5|0", "G2|100001|0|10|3.5|0"}));
    // Goods: G1 averages (34 × 1.85 + 6 × 2.50) / 40 = 1.9475, rounded to 1.95.
    EXPECT_EQ(
        rowsOf("select g_sn, g_kc, g_pjjj, g_scjj, g_cgpl, ghs_sn from jxc_goods where g_sn in ('G1', 'G2') "
               "order by g_sn"),
        QStringList({"G1|40|1.95|2|1|100001", "G2|0|3.5|3.5|1|100001"}));
    // The month's totals count received goods only: the 10 G2 are missing from the 34. The other
    // warehouse has a row too, 6 × 2.50 = 15, though the purchase did not touch it.
    EXPECT_EQ(rowsOf("select ck_sn, js_sl, js_zje from jxc_kcjs where js_rq='2024-03' order by ck_sn"),
              QStringList({"100001|34|62.9", "100002|6|15"}));
    // The user's purchase count goes up by one for the document, not by one for each line.
    EXPECT_EQ(text("select u_cgpl from jxc_user where u_sn='100001'"), "1");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "审核采购进货单" + no + "，共2种商品");
    // Production planning is off here, so nothing is queued.
    EXPECT_EQ(text("select count(*) from jxc_planpd"), "0");
}

// Settlement 0 settles at the amount paid; settlement 1 leaves the rest on the payable. Paid 0 still
// writes a journal row.
TEST_F(PurchasePosting, PayableFollowsTheSettlementMode) {
    // The expected payable holds the amount due, the amount paid and the running balance, joined
    // by bars.
    struct Case {
        int settlement;
        double due, paid;
        QString payable;
    };
    // From 100 owed: settlement 0 books 90 as due and 90 as paid, so the balance stays at 100.
    // Settlement 1 books the full 100, which leaves 100 + 100 − 90 = 110, or 200 when nothing is
    // paid.
    const Case cases[] = {{0, 100, 90, "90|90|100"}, {1, 100, 90, "100|90|110"}, {1, 100, 0, "100|0|200"}};
    int serial = 10001;
    for (const Case& c : cases) {
        // Clears the payable of the case before, so that each case starts again from the 100
        // inserted below.
        exec("delete from jxc_ysyfk");
        // The documents of earlier cases stay in the tables, so each case needs a new number.
        const QString no = "CJ240305" + QString::number(serial++);
        addPurchase({.number = no, .due = c.due, .paid = c.paid, .settlement = c.settlement, .status = 1});
        addPurchaseLine(no, "G2", 1, 1, c.due);
        exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_yfje, k_sfje, k_qcje, k_ljje) "
             "values ('ghs', '100001', '2024-03-01', 100, 0, 0, 100)");
        business::checkPurchaseBill(no);
        EXPECT_EQ(rowOf("select k_yfje, k_sfje, k_ljje from jxc_ysyfk where gl_djh=?", {no}).join("|"),
                  c.payable)
            << c.settlement << " " << c.paid;
        // Money paid out is negative in the journal. The one-element list also demands exactly one
        // row, even when the amount is 0.
        EXPECT_EQ(rowsOf("select xj_je from jxc_xjyh where gl_djh=?", {no}),
                  QStringList({db::plainNumber(-c.paid)}));
        EXPECT_EQ(text("select count(*) from jxc_fpdjb where gl_djh=?", {no}), "0"); // invoice tracking off
    }
}

TEST_F(PurchasePosting, ChargesAreBookedOnlyWhenTheCompanyPaysThem) {
    struct Case {
        double freight, packing;
        const char* payer;
        QStringList expenses;
    };
    // Freight and packing each get a row of their own, freight first, and a charge of 0 gets none.
    // In the last case the other side pays, so nothing is booked.
    const Case cases[] = {{6, 0, "我方付运费", {"运费|-6"}},
                          {0, 5, "我方付运费", {"包装费|-5"}},
                          {6, 5, "我方付运费", {"运费|-6", "包装费|-5"}},
                          {6, 5, "对方付运费", {}}};
    int serial = 10001;
    for (const Case& c : cases) {
        const QString no = "CJ240305" + QString::number(serial++);
        addPurchase({.number = no,
                     .due = 10,
                     .paid = 10,
                     .freight = c.freight,
                     .packing = c.packing,
                     .chargePayer = c.payer,
                     .status = 1});
        addPurchaseLine(no, "G2", 1, 1, 10);
        business::checkPurchaseBill(no);
        EXPECT_EQ(rowsOf("select fy_lx, fy_je from jxc_yyfy where gl_djh=? order by id", {no}), c.expenses);
        // The filter leaves out the payment for the goods, so the charges alone are counted: one
        // journal row for each expense row.
        EXPECT_EQ(text("select count(*) from jxc_xjyh where gl_djh=? and xj_dlx='费用付款'", {no}).toInt(),
                  c.expenses.size());
    }
    // The account's balance runs through every row, the charges included.
    EXPECT_EQ(text("select xj_ljje from jxc_xjyh where xj_kmmc='现金' order by xj_rq desc, id desc limit 1"),
              QString::number(500 - 4 * 10 - 6 - 5 - 11));
}

TEST_F(PurchasePosting, TheDifferenceLineGetsALedgerRowButNoStock) {
    const QString no = "CJ24030510001";
    // The lines come to 35 − 3 = 32, which is the amount paid under settlement 0.
    addPurchase({.number = no, .due = 35, .paid = 32, .settlement = 0, .status = 1});
    addPurchaseLine(no, "G2", 10, 1, 3.5, true);
    addPurchaseDifferenceLine(no, -3);

    business::checkPurchaseBill(no);

    // The difference line stands in the ledger under goods 00000000, with quantity 0 and its
    // amount of −3.
    EXPECT_EQ(rowsOf("select g_sn, gl_sl, gl_zje, gl_je, gl_lr from jxc_goodslist where gl_djh=? order by id",
                     {no}),
              QStringList({"G2|10|35|35|0", "00000000|0|-3|-3|0"}));
    // A stock row does exist for 00000000, but with zeros throughout; distinct folds equal rows
    // into one.
    EXPECT_EQ(rowsOf("select distinct kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn='00000000'"),
              QStringList({"0|0|0"}));
    // Unlike real goods, the difference line does not raise the purchase count, nor is it counted
    // as a kind of goods in the log.
    EXPECT_EQ(text("select g_cgpl from jxc_goods where g_sn='00000000'"), "0");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "审核采购进货单" + no + "，共1种商品");
}

TEST_F(PurchasePosting, ProductionPlanningQueuesTheDocumentAndDatesItsLines) {
    setSetting("cs_scjh", 1);
    // Run with receipt notes off, then on; planning itself stays on for both.
    for (const bool receiptNotes : {false, true}) {
        setSetting("cs_sprk", receiptNotes ? 1 : 0);
        const QString no = receiptNotes ? "CJ24030510002" : "CJ24030510001";
        addPurchase({.number = no, .due = 10, .paid = 10, .deliveryDate = "2024-04-30", .status = 1});
        addPurchaseLine(no, "G2", 1, 1, 10);
        business::checkPurchaseBill(no);
        // The batch column t_ph takes the delivery date in both rounds. The date in t_scrq is the
        // purchase's own, and it is filled in only while receipt notes are off.
        EXPECT_EQ(rowOf("select t_scrq, t_ph from jxc_jhsp where j_sn=?", {no}),
                  QStringList({receiptNotes ? "" : "2024-03-05", "2024-04-30"}));
        const QStringList queued =
            rowOf("select id, plan_sort, plan_yqrq, g_sn, plan_up, plan_down, plan_flag, "
                  "a_name from jxc_planpd where gl_djh=?",
                  {no});
        // Stops the test if the queue row is missing, since the lines below read it by position.
        ASSERT_EQ(queued.size(), 8);
        EXPECT_EQ(queued[1], queued[0]); // sorted by arrival in the queue
        EXPECT_EQ(queued.mid(2), QStringList({"2024-04-30", "", "上移", "下移", "0", "张三"}));
    }
}

// A purchase of 24, then the return of one box of twelve at the same price.
TEST_F(PurchasePosting, AReturnTakesBackWhatThePurchaseRaised) {
    const QString no = "CJ24030510001";
    // Nothing is paid, so the whole 48 goes on the payable: 100 + 48 = 148 before the return.
    addPurchase({.number = no, .due = 48, .paid = 0, .status = 1});
    addPurchaseLine(no, "G1", 2, 12, 24, true);
    business::checkPurchaseBill(no);

    const QString back = "CT24030710001";
    // The header holds its amounts as negatives, −24 due and −20 refunded, while the line below
    // holds a positive quantity and price. Posting turns the line around: the ledger gets −12 and
    // −24.
    exec(
        "insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
        "th_status, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name) values (?, '100001', '100001', '2024-03-07', "
        "-24, -20, 0, '100001', '退货', 1, 1, '现金', '', 0, ?)",
        {back, operatorName});
    // One box of 12 at 24.00, so 12 pieces at 2.00, the price at which they were bought.
    exec("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_tax, th_taxdj, "
         "th_taxje, "
         "th_dzl, th_bz, a_name) values (?, 'G1', 1, 12, 24, 24, 24, 0, 24, 0, 1, '坏', ?)",
         {back, operatorName});

    business::checkPurchaseReturnBill(back);

    // Out of 34 at 1.85 (62.90): 12 at 2.00 leave 22 at |(62.90 − 24) / 22| = 1.77.
    EXPECT_EQ(
        rowOf("select gl_flag, gl_sl, gl_dj, gl_sysl, gl_zje, gl_je, gl_taxdj, gl_sqsl, gl_kc, gl_pjjj, "
              "gl_kczje, gl_bz, gl_note, id2, gl_djh2 from jxc_goodslist where gl_djh=?",
              {back}),
        QStringList(
            {"ct", "-12", "2", "-1", "-24", "-24", "2", "34", "22", "1.77", "38.94", "坏", "退货", "", ""}));
    // The line takes the 12 pieces out of both the actual and the book stock: 34 − 12 = 22.
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn='G1' and ck_sn='100001'"),
              QStringList({"22", "22", "1.77"}));
    // (22 × 1.77 + 6 × 2.50) / 28 = 1.9264; the last purchase price stays.
    EXPECT_EQ(rowOf("select g_kc, g_pjjj, g_cgpl, g_scjj from jxc_goods where g_sn='G1'"),
              QStringList({"28", "1.93", "0", "2"}));
    // A return raises the user's count once more, to 2, while the goods' own count above falls
    // back to 0.
    EXPECT_EQ(text("select u_cgpl from jxc_user where u_sn='100001'"), "2");
    // 20.00 refunded in, and the payable falls by the 4.00 not refunded: 100 + 48 − 4.
    EXPECT_EQ(rowOf("select xj_dlx, xj_je from jxc_xjyh where gl_djh=?", {back}),
              QStringList({"采购退货", "20"}));
    // The balance moves by due less paid, −24 − (−20) = −4, so 148 becomes 144.
    EXPECT_EQ(rowOf("select k_yfje, k_sfje, k_djlx, k_djtxt, k_ljje from jxc_ysyfk where gl_djh=?", {back}),
              QStringList({"-24", "-20", "CT", "采购退货单", "144"}));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加采购退货单" + back + "，共1种商品");
}

} // namespace
