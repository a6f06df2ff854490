#include "business/checksequence.h"
#include "business/datareset.h"
#include "business/posting_common.h"
#include "business/posting_sales.h"
#include "postingtesting.h"

#include <QDate>

namespace {

using posting_testing::PostingTest;

const QString today = QDate::currentDate().toString("yyyy-MM-dd");

class SalesPosting : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // G1: 40 in the main warehouse at a moving average of 4.00 since an opening row of 2024-03-01.
        exec(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_sqsl, "
            "gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2024-03-01', 'G1', '100001', 40, 4, "
            "160, "
            "0, 0, 40, 4, 160)");
        addStock("G1", "100001", 40, 40, 4);
        exec("update jxc_goods set g_kc=40, g_pjjj=4 where g_sn='G1'");
    }

    // Three boxes of ten G1 at 50.00 a box (cost 4.00 each), shipped at once; four G2 as an unshipped
    // gift; a whole-document discount of 5.00, settled at the 145.00 received.
    QString postSale() {
        const QString no = "XS24030610001";
        addSale({.number = no, .due = 150, .received = 145, .settlement = 0, .status = 1});
        addSalesLine(no, "G1", 3, 10, 50, 40, true);
        addSalesLine(no, "G2", 4, 1, 0, 1, false, "(赠品)");
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
             "ls_zcb, "
             "ls_cksl, ls_dzl, t_zp, a_name) values (?, '00000000', 0, 0, 1, 0, -5, -5, 0, 0, 0, 1, '', ?)",
             {no, operatorName});
        business::checkSalesBill(no);
        return no;
    }
};

TEST_F(SalesPosting, ASalePostsCostAtTheMovingAverageAndTheDiscountAsProfit) {
    const QString no = postSale();

    EXPECT_EQ(rowsOf("select xj_dlx, xj_je, xj_ljje, ghs_sn, ghs_name, u_name, ck_name, xj_kmmc, a_name "
                     "from jxc_xjyh where gl_djh=?",
                     {no}),
              QStringList({"商品销售|145|145|100001|普通客户|默认员工|主仓库|现金|张三"}));
    EXPECT_EQ(
        rowOf("select k_ghskh, k_type, k_djlx, k_djtxt, k_yfje, k_sfje, k_ljje, k_rq, k_note from jxc_ysyfk "
              "where gl_djh=?",
              {no}),
        QStringList({"100001", "kh", "XS", "商品销售单", "145", "145", "0", "2024-03-06", "销售备注"}));

    // 30 at 5.00 out of 40 at 4.00: the cost stays 4.00 and the profit is 150 − 120.
    EXPECT_EQ(
        rowsOf("select g_sn, g_name, gl_flag, gl_sl, gl_dj, gl_sysl, gl_zje, gl_je, gl_cbj, gl_zcb, gl_lr, "
               "gl_lsj, gl_taxdj, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje, ghs_sn, ghs_name, gl_fdmc, "
               "gl_djh2, t_ddh, gl_qxsl, gl_checker, gl_chkrq from jxc_goodslist where gl_djh=? order by id",
               {no}),
        QStringList(
            {"G1|螺丝|xs|30|5|3|150|150|4|120|30|6|5|40|160|10|4|40|100001|普通客户|MO-9|Q-1|D-1|0|张三|" +
                 today,
             "G2|垫片(赠品)|xs|4|0|4|0|0|1|4|-4|0|0|0|0|-4|0|0|100001|普通客户|MO-9|Q-1|D-1|0|张三|" + today,
             "00000000|优惠商品|xs|0|0|0|-5|-5|0|0|-5|0|0|0|0|0|0|0|100001|普通客户|MO-9|Q-1||0|张三|" +
                 today}));

    // The shipped line moves both stocks, the gift only the book stock; a first sale inserts the row.
    EXPECT_EQ(rowsOf("select g_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj from jxc_kcsp where g_sn in ('G1', 'G2') "
                     "order by g_sn"),
              QStringList({"G1|10|10|30|4", "G2|0|-4|4|1"}));
    EXPECT_EQ(
        rowsOf("select g_sn, g_kc, g_xspl, g_pjjj from jxc_goods where g_sn in ('G1', 'G2', '00000000') "
               "order by g_sn"),
        QStringList({"00000000|0|0|0", "G1|10|1|4", "G2|0|1|0"}));
    EXPECT_EQ(rowsOf("select ls_dhbz, ls_qxsl, id2=id from jxc_lsxssp where gl_djh=? order by id", {no}),
              QStringList({"1|0|1", "0|0|1", "1|0|1"}));
    EXPECT_EQ(text("select u_xspl from jxc_user where u_sn='100001'"), "1");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "销售单" + no + "通过审核，共2种商品");
    EXPECT_EQ(rowOf("select js_sl, js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn='100001'"),
              QStringList({"10", "40"}));
}

TEST_F(SalesPosting, ACustomerReturnGivesBackWhatTheSaleTookOut) {
    postSale();
    const QString back = "XT24030810001";
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
         "th_status, "
         "th_jsfs, th_kmmc, th_fpje, a_name) values (?, '100001', '100001', '2024-03-08', -50, -30, 0, "
         "'100001', "
         "'退回', 1, 1, '现金', 0, ?)",
         {back, operatorName});
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, th_cbj, th_zcb, "
         "th_lsj, th_tax, th_taxdj, th_taxje, th_dzl, th_bz, a_name) values (?, 'G1', 1, 10, 10, 50, 50, 50, "
         "40, "
         "40, 60, 0, 50, 0, 1, '坏', ?)",
         {back, operatorName});

    business::checkSalesReturnBill(back);

    EXPECT_EQ(
        rowOf("select gl_flag, gl_sl, gl_dj, gl_sysl, gl_zje, gl_je, gl_cbj, gl_zcb, gl_lr, gl_lsj, gl_sqsl, "
              "gl_kc, gl_pjjj, gl_kczje, g_name, gl_bz, gl_note, gl_fdmc from jxc_goodslist where gl_djh=?",
              {back}),
        QStringList({"xt", "-10", "5", "1", "-50", "-50", "4", "-40", "-10", "6", "10", "20", "4", "80",
                     "螺丝", "坏", "退回", ""}));
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl, kc_xssl, kc_cbj from jxc_kcsp where g_sn='G1'"),
              QStringList({"20", "20", "20", "4"}));
    EXPECT_EQ(rowOf("select g_kc, g_xspl from jxc_goods where g_sn='G1'"), QStringList({"20", "2"}));
    // 30.00 paid back of 50.00: the customer is owed the other 20.00.
    EXPECT_EQ(rowOf("select xj_dlx, xj_je from jxc_xjyh where gl_djh=?", {back}),
              QStringList({"顾客退货", "-30"}));
    EXPECT_EQ(rowOf("select k_djlx, k_djtxt, k_yfje, k_sfje, k_ljje from jxc_ysyfk where gl_djh=?", {back}),
              QStringList({"XT", "顾客退货单", "-50", "-30", "-20"}));
    EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100001'"), "-20");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "审核顾客退货单" + back + "，共1种商品");
}

class MaterialPlanning : public SalesPosting {
protected:
    void SetUp() override {
        SalesPosting::SetUp();
        setSetting("cs_scjh", 1);
        addGoods("P", "成品", "台", 0);
        addGoods("S", "半成品", "件", 0, 0, "半成品");
        addGoods("R", "钢板", "块", 0, 0, "原材料");
        addGoods("R2", "螺母", "个", 0, 0, "原材料");
    }
    void bill(const QString& product, const QString& material, double perUnit) {
        exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl) values (?, ?, '100002', ?)",
             {product, material, perUnit});
    }
    QString sell(const QString& goods, double quantity) {
        const QString no = "XS24030610001";
        addSale({.number = no, .due = 10, .received = 10, .status = 1});
        addSalesLine(no, goods, quantity, 1, 10.0 / quantity, 0, true);
        return no;
    }
};

// P takes 2 S and 1 R2 a piece; S takes 3 R; R2 has a bill too but is a raw material. With 4 S in
// stock, selling 5 P leaves S short by 6, which is expanded into 18 R.
TEST_F(MaterialPlanning, ASaleIsExplodedIntoItsMaterialNeeds) {
    bill("P", "S", 2);
    bill("P", "R2", 1);
    bill("S", "R", 3);
    bill("R2", "R", 1);
    addStock("S", "100002", 4, 4, 0);
    const QString no = sell("P", 5);
    const QString line = text("select id from jxc_lsxssp where gl_djh=?", {no});
    // The same operator's planning at another workstation, a row still to expand.
    const QString elsewhere = business::workRowsKeyOf(operatorName, "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_tempspxf (g_sn, t_ph, ts_sl, ts_dzl, ts_note, ghs_sn, a_name) "
         "values ('P', 'S', 50, 1, 'S', '100002', ?)",
         {elsewhere});

    business::checkSalesBill(no);

    EXPECT_EQ(rowsOf("select g_sn, t_ph, ts_sl, ts_dzl from jxc_tempspxf where a_name=? order by id",
                     {business::workRowsKey()}),
              QStringList({"P|S|6|9", "P|R2|5|0", "P|R|18|0"}));
    EXPECT_EQ(rowsOf("select g_sn, t_ph, ts_sl, ts_dzl from jxc_tempspxf where a_name=?", {elsewhere}),
              QStringList{"P|S|50|1"});
    EXPECT_EQ(
        rowsOf("select g_sn, pl_gsn, pl_sl, pl_zsl, ck_sn, pl_cb, pl_dj, pl_zcb, a_name from jxc_planpl "
               "where gl_djh=? order by id",
               {no}),
        QStringList({"P|R|3|18|100002|" + line + "|0|6|张三", "P|R2|1|5|100002|" + line + "|0|1|张三"}));
    EXPECT_EQ(rowOf("select jg_ddh, kh_sn, u_sn, a_name, jg_jhrq, jg_rq, jg_note, jg_status from jxc_plan "
                    "where gl_djh=?",
                    {no}),
              QStringList({"MO-9", "100001", "100001", "张三", "2024-03-20", "2024-03-06", "销售备注", "1"}));
    EXPECT_EQ(rowOf("select plan_yqrq, plan_sort>0 from jxc_planpd where gl_djh=?", {no}),
              QStringList({"2024-03-20", "1"}));
    EXPECT_EQ(rowOf("select t_jhrq, t_yjrq from jxc_lsxssp where gl_djh=?", {no}),
              QStringList({"2024-03-06", "2024-03-20"}));
}

TEST_F(MaterialPlanning, NothingIsQueuedWithoutABillOfMaterials) {
    const QString no = sell("G1", 2);
    business::checkSalesBill(no);
    EXPECT_EQ(text("select count(*) from jxc_planpd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_plan"), "0");
}

TEST_F(MaterialPlanning, ABillThatLeadsBackToItselfRefusesTheCheckAndWritesNothing) {
    bill("P", "S", 2);
    bill("S", "P", 1);
    const QString no = "XS24030610001";
    addSale({.number = no, .due = 10, .received = 10});
    addSalesLine(no, "P", 1, 1, 10, 0, true);
    const QString before = snapshot();

    EXPECT_EQ(business::checkBill("XS", no).outcome, business::CheckOutcome::Refused);

    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_TRUE(prompts_.shown().last().text.startsWith("物料清单出现循环"))
        << qPrintable(prompts_.shown().last().text);
    EXPECT_EQ(snapshot(), before);
    EXPECT_THROW(business::checkSalesBill(no), business::Refusal);
}

} // namespace
