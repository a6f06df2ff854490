#include "business/checksequence.h"
#include "business/datareset.h"
#include "business/posting_common.h"
#include "business/posting_sales.h"
#include "platform/db/transaction.h"
#include "postingtesting.h"
#include "support/bookscheck.h"
#include "support/tables.h"

#include <QDate>
#include <QRegularExpression>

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

// An exchange's check writes its rows in blocks where each goods item moves once and line by
// line otherwise; either way gives what writing every row one at a time gives. Each shape is
// checked both ways from the same database (the first way rolled back), on a date before later
// rows of its goods, so that the later running balances are walked too, and every table is
// compared whole. Ids are left out (the server's sequences do not go back with a rollback): the
// rows are compared in the order of their ids.
class ExchangePosting : public SalesPosting {
protected:
    void SetUp() override {
        SalesPosting::SetUp();
        addGoods("G3", "螺母", "个", 2);
        exec("update jxc_goods set g_sptm=g_sn || '-690' where g_sn in ('G1', 'G2')");
        // G2: 10 at 1.00; later in the month a sale of 5 G1 and 4 G2.
        exec(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_sqsl, "
            "gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC2', '2024-03-01', 'G2', '100001', 10, 1, "
            "10, "
            "0, 0, 10, 1, 10), ('xs', 'XS24032010001', '2024-03-20', 'G1', '100001', 5, 6, 30, 40, 160, 35, "
            "4, "
            "140), ('xs', 'XS24032010001', '2024-03-20', 'G2', '100001', 4, 2, 8, 10, 10, 6, 1, 6)");
        addSale({.number = "XS24032010001", .date = "2024-03-20", .due = 38, .received = 38, .status = 1});
        exec("update jxc_kcsp set kc_sl=35, kc_zsl=35, kc_xssl=5 where g_sn='G1'");
        addStock("G2", "100001", 6, 6, 1, 4);
        exec("update jxc_goods set g_kc=35 where g_sn='G1'");
        exec("update jxc_goods set g_kc=6, g_pjjj=1 where g_sn='G2'");
    }

    void addExchange(const QString& number, double due, double paid) {
        exec("insert into jxc_xshhd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
             "gl_djh2, ls_jsfs, ls_kmmc, ls_status, ls_checker, ls_chkrq) values (?, '100001', '100001', "
             "'2024-03-12', ?, ?, '100001', '换', ?, 'XS24030610001', 1, '现金', 0, '', '')",
             {number, due, paid, operatorName});
    }
    void addExchangeLine(const QString& number, const QString& goods, double out, double outPrice,
                         double back, double backPrice, double cost) {
        exec("insert into jxc_xshhsp (gl_djh, g_sn, ls_sl, ls_dj, ls_sl2, ls_dj2, ls_cbj, ls_dzl, ls_bz, "
             "a_name) "
             "values (?, ?, ?, ?, ?, ?, ?, 0.95, '尺码', ?)",
             {number, goods, out, outPrice, back, backPrice, cost, operatorName});
    }

    // Every table after the check of the number written the given way, rolled back after.
    QMap<QString, QStringList> tablesAfterCheck(const QString& number, business::LineWrites writes) {
        db::Transaction undone(connection());
        exec("update jxc_xshhd set ls_status=1, ls_checker=?, ls_chkrq='2024-03-31' where gl_djh=?",
             {operatorName, number});
        business::checkExchangeBill(number, writes);
        if (writes == business::LineWrites::InBlocks) {
            EXPECT_EQ(testing_support::booksReport(connection()), "");
        }
        return testing_support::everyTableWithoutSequences(connection());
    }
};

TEST_F(ExchangePosting, TheRowsWrittenInBlocksAreThoseWrittenOneByOne) {
    // Given out: G1 (from its stock) and G3 (no stock row yet); taken back: G2. Each goods item moves once:
    // its ledger rows go in one statement.
    const QString eachOnce = "XH24031210001";
    addExchange(eachOnce, 23.25, 20);
    addExchangeLine(eachOnce, "G1", 3, 9, 0, 0, 4);
    addExchangeLine(eachOnce, "G2", 0, 0, 2, 5.5, 1);
    addExchangeLine(eachOnce, "G3", 1, 7.25, 0, 0, 2);
    // G1 given out on one line and taken back on another, G2 both ways on one line: four ledger
    // rows, one by one.
    const QString twice = "XH24031210002";
    addExchange(twice, 17, 17);
    addExchangeLine(twice, "G1", 3, 9, 0, 0, 4);
    addExchangeLine(twice, "G2", 1, 6, 2, 5, 1);
    addExchangeLine(twice, "G1", 0, 0, 1, 8, 4);
    struct Shape {
        const char* name;
        QString number;
        int ledgerInserts;
    };
    for (const Shape& shape :
         {Shape{"each goods item once", eachOnce, 1}, Shape{"a goods item in and out", twice, 4}}) {
        SCOPED_TRACE(shape.name);
        const QMap<QString, QStringList> oneByOne =
            tablesAfterCheck(shape.number, business::LineWrites::OneByOne);
        int ledgerInserts = 0;
        connection().observeStatements([&](const db::Statement& statement) {
            ledgerInserts += statement.sql.startsWith("insert into jxc_goodslist") ? 1 : 0;
        });
        const QMap<QString, QStringList> inBlocks =
            tablesAfterCheck(shape.number, business::LineWrites::InBlocks);
        connection().observeStatements({});
        EXPECT_EQ(ledgerInserts, shape.ledgerInserts);
        EXPECT_EQ(inBlocks.keys(), oneByOne.keys());
        for (auto it = oneByOne.cbegin(); it != oneByOne.cend(); ++it)
            EXPECT_EQ(inBlocks.value(it.key()), it.value()) << "table " << it.key().toStdString();
    }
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
