#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "business/uncheck_purchase.h"
#include "business/uncheck_sales.h"
#include "support/bookscheck.h"
#include "support/tables.h"
#include "uncheckroundtrip.h"

namespace {

// Documents and ledgers far larger than a statement may carry row by row: a check and its cancel
// post whatever the number of lines or of later ledger rows, on both engines. The rows are put in
// with one set-based statement each, so that the tests stay quick.
class LargePostings : public uncheck_testing::RoundTripTest {
protected:
    static constexpr int lineCount = 1000;
    static constexpr int laterRows = 20000;

    // The numbers first … first + count - 1 as rows of a column `i`.
    static QString numbers(int first, int count) {
        return QString("with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) ")
            .arg(first)
            .arg(first + count - 1);
    }

    // lineCount goods K1000 …, each with an opening stock of 100 at cost 3 in the main warehouse
    // (its last cost too).
    void addManyGoods() {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_scjj, g_kc, g_cgpl, g_xspl) " +
             numbers(1000, lineCount) +
             "select 'K' || cast(i as text), '货品', 'hp', '个', 3, 3, 100, 0, 0 from n");
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) select g_sn, '100001', 100, "
             "100, 3, 0 from jxc_goods where g_sn like 'K%'");
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) select 'qc', '', '2024-01-01', g_sn, '100001', "
             "100, 3, "
             "300, 300, 0, 0, 100, 3, 300 from jxc_goods where g_sn like 'K%'");
    }

    // A first check and its cancel leave what any first posting of a month leaves (the month's
    // totals rows, the reserved goods' stock rows), so that a round trip after it compares alike.
    void postAndCancelOnce() {
        const QString first = "CJ24030110009";
        addPurchase({.number = first, .date = "2024-03-01", .due = 1, .paid = 0});
        addPurchaseLine(first, "G2", 1, 1, 1, true);
        check("jxc_jhd", "j_sn", "j", first, business::checkPurchaseBill);
        {
            business::UncheckBatchScope batch;
            business::uncheckPurchaseBill(first);
        }
        ASSERT_TRUE(cancelled());
        business::session().uncheckResult.clear();
    }

    static QMap<QString, QStringList> tablesButTheLog(db::Connection& connection) {
        QMap<QString, QStringList> tables = testing_support::everyTable(connection);
        tables.remove("jxc_log");
        return tables;
    }
    void expectTablesAsBefore(const QMap<QString, QStringList>& before) {
        const QMap<QString, QStringList> after = tablesButTheLog(connection());
        EXPECT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << "table " << it.key().toStdString();
    }
};

TEST_F(LargePostings, AThousandLinePurchaseAndSaleCheckAndCancel) {
    addManyGoods();
    const QString purchase = "CJ24031010001";
    addPurchase({.number = purchase, .date = "2024-03-10", .due = 2.0 * 4 * lineCount, .paid = 0});
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, jh_taxje, "
         "jh_dzl, jh_bz, jh_rksl, jh_qxsl, a_name) select ?, g_sn, 2, 2, 4, 8, 8, 0, 4, 0, 1, '', 2, 0, ? "
         "from jxc_goods where g_sn like 'K%' order by id",
         {purchase, QString(operatorName)});
    const QString sale = "XS24031210001";
    addSale({.number = sale, .date = "2024-03-12", .due = 5.0 * lineCount, .received = 5.0 * lineCount});
    exec(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, ls_zcb, "
        "ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_bz, ls_cksl, ls_qxsl, t_zp, a_name) select ?, g_sn, "
        "1, "
        "1, 1, 5, 5, 5, 3, 3, 6, 0, 5, 0, 1, '', 1, 0, '', ? from jxc_goods where g_sn like 'K%' order by id",
        {sale, QString(operatorName)});
    postAndCancelOnce();
    const QString before = effects();

    check("jxc_jhd", "j_sn", "j", purchase, business::checkPurchaseBill);
    check("jxc_lsxsd", "gl_djh", "ls", sale, business::checkSalesBill);
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh in (?, ?)", {purchase, sale}),
              QString::number(2 * lineCount));
    // Bought 2 at 4 onto 100 at 3, then 1 sold: 101 left of each at the moving average.
    EXPECT_EQ(text("select count(*) from jxc_kcsp where g_sn like 'K%' and kc_zsl=101 and kc_cbj=3.02"),
              QString::number(lineCount));
    EXPECT_EQ(testing_support::booksReport(connection()), "");

    business::session().uncheckBatchMode = true;
    business::uncheckSalesBill(sale);
    ASSERT_TRUE(cancelled()) << prompts_.texts().join("\n").toStdString();
    business::session().uncheckResult.clear();
    business::uncheckPurchaseBill(purchase);
    ASSERT_TRUE(cancelled()) << prompts_.texts().join("\n").toStdString();
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(testing_support::booksReport(connection()), "");
}

TEST_F(LargePostings, ABackDatedLineBeforeTwentyThousandLedgerRowsOfItsGoodsChecksAndCancels) {
    // G1 bought one at a time at 2, laterRows times, after the document's date: each row's running
    // stock, cost and value as a posting leaves them.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
         "gl_sqsl, "
         "gl_sqje, gl_kc, gl_pjjj, gl_kczje) " +
         numbers(1, laterRows) +
         "select 'cj', 'CJ24040110001', '2024-04-01', 'G1', '100001', 1, 2, 2, 2, i - 1, 2 * (i - 1), i, 2, "
         "2 * i "
         "from n");
    addPurchase({.number = "CJ24040110001", .date = "2024-04-01", .status = 1});
    addStock("G1", "100001", laterRows, laterRows, 2);
    exec("update jxc_goods set g_kc=?, g_pjjj=2 where g_sn='G1'", {laterRows});
    const QString number = "CJ24030510001";
    addPurchase({.number = number, .date = "2024-03-05", .due = 50, .paid = 0});
    addPurchaseLine(number, "G1", 10, 1, 5, true);
    postAndCancelOnce();
    const QString before = effects();

    check("jxc_jhd", "j_sn", "j", number, business::checkPurchaseBill);
    // Every later row carries the ten bought before it.
    EXPECT_EQ(rowOf("select gl_sqsl, gl_kc from jxc_goodslist where g_sn='G1' order by gl_kdrq desc, id desc "
                    "limit 1"),
              QStringList({QString::number(laterRows + 9), QString::number(laterRows + 10)}));
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1'"), QString::number(laterRows + 10));
    EXPECT_EQ(testing_support::booksReport(connection()), "");

    business::session().uncheckBatchMode = true;
    business::uncheckPurchaseBill(number);
    ASSERT_TRUE(cancelled()) << prompts_.texts().join("\n").toStdString();
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(testing_support::booksReport(connection()), "");
}

// A thousand-line document of each kind whose cancel moves its rows together, checked and
// cancelled: the cancel leaves every table as it stood before the check (the operation log aside,
// which records both), and the books balance after each step.
struct LargeKind {
    const char* prefix;
    // The header and its lines, one a goods item, each bound with the number and the operator.
    const char* headerInsert;
    const char* linesInsert;
    // What the document's own check writes, or the goods hold, that its cancel leaves: the lines'
    // numbering that a second check writes again, the receiving warehouse's stock rows. Bound with
    // the number when it asks for one.
    const char* prepared = nullptr;
};

class LargeCancels : public LargePostings, public testing::WithParamInterface<LargeKind> {};

TEST_P(LargeCancels, AThousandLineDocumentChecksAndItsCancelLeavesEveryTableAsBefore) {
    const LargeKind& kind = GetParam();
    addManyGoods();
    postAndCancelOnce();
    const QString number = QString(kind.prefix) + "24031510001";
    const business::DocumentKind& catalogued = *business::documentKind(number);
    exec(kind.headerInsert, {number, QString(operatorName)});
    exec(kind.linesInsert, {number, QString(operatorName)});
    if (kind.prepared)
        exec(kind.prepared, QString(kind.prepared).contains('?') ? QVariantList{number} : QVariantList{});
    const QMap<QString, QStringList> before = tablesButTheLog(connection());

    ASSERT_EQ(business::checkBill(catalogued, number).outcome, business::CheckOutcome::Posted)
        << prompts_.texts().join("\n").toStdString();
    EXPECT_EQ(text("select count(distinct g_sn) from jxc_goodslist where gl_djh=?", {number}),
              QString::number(lineCount));
    EXPECT_EQ(testing_support::booksReport(connection()), "");

    {
        business::UncheckBatchScope batch;
        catalogued.cancel(number);
    }
    ASSERT_TRUE(cancelled()) << prompts_.texts().join("\n").toStdString();
    expectTablesAsBefore(before);
    EXPECT_EQ(testing_support::booksReport(connection()), "");
}

// A processing order of the number of products, each made of its own material for one of four
// sales orders, with production planning on: product K1000 + i for the order MO-(i % 4), two of
// it from one of K1000 + products + i each; each sales order plans 1.5 of the material a product
// for each of its products. With what the check writes on the lines that its cancel leaves: their
// numbering and, with receipts off, the products received.
class LargeProcessing : public LargePostings {
protected:
    QString addPlannedOrder(int products) {
        setSetting("cs_scjh", 1);
        setSetting("cs_scrk", 0);
        const QString number = "JG24031510001";
        exec("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
             "jg_checker, jg_chkrq) values (?, '100001', '100001', '100001', ?, '2024-03-15', '', 0, '', '')",
             {number, QString(operatorName)});
        exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, jg_cb, jg_zcb, jg_zzdh, jg_bz, "
             "pl_flag, a_name) " +
                 numbers(0, products) +
                 "select ?, 'K' || cast(1000 + i as text), 2, 0, 0, 3, 6, 'MO-' || cast(i % 4 as text), '', "
                 "'1', ? from n",
             {number, QString(operatorName)});
        exec("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, jg_rksl, "
             "pl_note, pl_flag, ck_sn, a_name) " +
                 numbers(0, products) +
                 QString(
                     "select ?, 'K' || cast(1000 + i as text), 'K' || cast(%1 + i as text), 1, 3, 3, 2, 6, "
                     "0, '', '1', '100001', ? from n")
                     .arg(1000 + products),
             {number, QString(operatorName)});
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_fdmc, ls_status) " + numbers(0, 4) +
             "select 'XS2403010000' || cast(i as text), '100001', '100001', '2024-03-01', 'MO-' || cast(i as "
             "text), 0 from n");
        exec("insert into jxc_planpl (gl_djh, g_sn, pl_gsn, pl_zsl, pl_zcb, pl_dj, ck_sn) select s.gl_djh, "
             "l.g_sn, p.pl_gsn, 3, 1.5, 0.25, '100001' from jxc_scjgdlb l join jxc_scjgdpl p on "
             "p.gl_djh=l.gl_djh and p.g_sn=l.g_sn join jxc_lsxsd s on s.ls_fdmc=l.jg_zzdh where l.gl_djh=?",
             {number});
        exec("update jxc_scjgdlb set id2=id, jg_rksl=jg_sl where gl_djh=?", {number});
        exec("update jxc_scjgdpl set id2=id where gl_djh=?", {number});
        return number;
    }

    // The order's check and its cancel, with the round trips of each.
    struct Trips {
        qint64 check = 0;
        qint64 cancel = 0;
    };
    Trips checkAndCancel(const QString& number, int products) {
        const business::DocumentKind& processing = *business::documentKind(number);
        Trips trips;
        const db::Traffic start = connection().traffic();
        EXPECT_EQ(business::checkBill(processing, number).outcome, business::CheckOutcome::Posted)
            << prompts_.texts().join("\n").toStdString();
        trips.check = connection().traffic().roundTrips - start.roundTrips;
        // Each plan advanced by 1.5 a product for the two made.
        EXPECT_EQ(text("select count(*) from jxc_planpl where pl_dj=3.25"), QString::number(products));
        EXPECT_EQ(text("select count(distinct g_sn) from jxc_goodslist where gl_djh=?", {number}),
                  QString::number(2 * products));
        EXPECT_EQ(testing_support::booksReport(connection()), "");
        business::session().uncheckResult.clear();
        const db::Traffic checked = connection().traffic();
        {
            business::UncheckBatchScope batch;
            processing.cancel(number);
        }
        EXPECT_TRUE(cancelled()) << prompts_.texts().join("\n").toStdString();
        trips.cancel = connection().traffic().roundTrips - checked.roundTrips;
        return trips;
    }
};

// A hundred products: the check and its cancel in a handful of round trips each.
TEST_F(LargeProcessing, AProcessingOrderOfManyProductsForPlannedSalesChecksAndCancelsInAFewRoundTrips) {
    constexpr int products = 100;
    addManyGoods();
    postAndCancelOnce();
    const QString number = addPlannedOrder(products);
    const QMap<QString, QStringList> before = tablesButTheLog(connection());
    checkAndCancel(number, products);
    ASSERT_FALSE(HasFatalFailure());
    // Again, its statements prepared now: one read and one write a table, whatever the number of
    // lines (the file makes no round trips).
    const Trips trips = checkAndCancel(number, products);
    EXPECT_LE(trips.check, 40);
    EXPECT_LE(trips.cancel, 40);
    expectTablesAsBefore(before);
    EXPECT_EQ(testing_support::booksReport(connection()), "");
}

// Five hundred products of five hundred materials: a thousand ledger rows, checked and cancelled.
TEST_F(LargeProcessing, AThousandRowProcessingOrderChecksAndCancels) {
    constexpr int products = lineCount / 2;
    addManyGoods();
    postAndCancelOnce();
    const QString number = addPlannedOrder(products);
    const QMap<QString, QStringList> before = tablesButTheLog(connection());
    checkAndCancel(number, products);
    expectTablesAsBefore(before);
    EXPECT_EQ(testing_support::booksReport(connection()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LargeCancels,
    testing::Values(
        LargeKind{
            "CT",
            "insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
            "th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name) values (?, "
            "'100001', '100001', '2024-03-15', -4000, -1000, 0, '100001', '', 0, '', '', 1, '现金', '', 0, "
            "?)",
            "insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_tax, th_taxdj, "
            "th_taxje, th_dzl, th_bz, a_name) select ?, g_sn, 1, 1, 4, 4, 4, 0, 4, 0, 1, '', ? from "
            "jxc_goods where g_sn like 'K%' order by id"},
        LargeKind{
            "XT",
            "insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
            "th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpje, th_qk, a_name) values (?, "
            "'100001', '100001', '2024-03-15', -5000, -2000, 0, '100001', '', 0, '', '', 1, '现金', 0, 0, "
            "?)",
            "insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, th_cbj, "
            "th_zcb, th_lsj, th_tax, th_taxdj, th_taxje, th_dzl, th_bz, a_name) select ?, g_sn, 1, 1, 1, 5, "
            "5, 5, 3, 3, 6, 0, 5, 0, 1, '', ? from jxc_goods where g_sn like 'K%' order by id"},
        // Half the lines give goods out, the other half take other goods back.
        LargeKind{
            "XH",
            "insert into jxc_xshhd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
            "gl_djh2, ls_jsfs, ls_kmmc, ls_status, ls_checker, ls_chkrq) values (?, '100001', '100001', "
            "'2024-03-15', 0, 0, '100001', '', ?, '', 1, '现金', 0, '', '')",
            "insert into jxc_xshhsp (gl_djh, g_sn, ls_sl, ls_dj, ls_sl2, ls_dj2, ls_cbj, ls_dzl, ls_bz, "
            "a_name) select ?, g_sn, case when id % 2 = 0 then 1 else 0 end, 5, case when id % 2 = 0 then "
            "0 else 1 end, 5, 3, 1, '', ? from jxc_goods where g_sn like 'K%' order by id",
            "update jxc_xshhsp set id2=id where gl_djh=?"},
        // Into the second warehouse, where each goods item has a stock row already.
        LargeKind{
            "DB",
            "insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, "
            "db_note, a_name) values (?, '100001', '100002', '2024-03-15', 0, '', '', '100001', '', ?)",
            "insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name) "
            "select ?, g_sn, 2, 3, 0, 6, 2, '个', ? from jxc_goods where g_sn like 'K%' order by id",
            "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) select g_sn, '100002', 0, 0, "
            "3, 0 from jxc_goods where g_sn like 'K%'"},
        LargeKind{
            "BS",
            "insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, "
            "a_name) values (?, '100001', '2024-03-15', 0, '', '', '100001', '', ?)",
            "insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name) select ?, g_sn, 1, "
            "3, 3, '', ? from jxc_goods where g_sn like 'K%' order by id"},
        LargeKind{
            "BY",
            "insert into jxc_byd (gl_djh, ck_sn, by_byrq, by_status, by_checker, by_chkrq, u_sn, by_note, "
            "a_name) values (?, '100001', '2024-03-15', 0, '', '', '100001', '', ?)",
            "insert into jxc_bysp (gl_djh, g_sn, by_sl, by_dj, by_zje, by_note, a_name) select ?, g_sn, 1, "
            "3, 3, '', ? from jxc_goods where g_sn like 'K%' order by id"},
        LargeKind{
            "LY",
            "insert into jxc_bmlyd (gl_djh, ck_sn, de_sn, ly_rq, ly_status, ly_checker, ly_chkrq, u_sn, "
            "ly_note, ly_flag, a_name) values (?, '100001', '100001', '2024-03-15', 0, '', '', '100001', "
            "'', 1, ?)",
            "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_hhsl, ly_qxsl, ly_dj, ly_zje, ly_flag, id2, "
            "gl_djh2, a_name, t_ph) select ?, g_sn, 1, 0, 0, 3, 3, 1, 0, '', ?, '' from jxc_goods where "
            "g_sn like 'K%' order by id",
            "update jxc_bmlysp set id2=id where gl_djh=?"},
        LargeKind{
            "JH",
            "insert into jxc_khjh (gl_djh, kh_sn, jh_rq, ck_sn, u_sn, jh_status, jh_checker, jh_chkrq, "
            "jh_flag, a_name, jh_note) values (?, '100001', '2024-03-15', '100001', '100001', 0, '', '', "
            "'jh', ?, '')",
            "insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_sl2, jh_dj, jh_zje, jh_hhsl, jh_xssl, jh_yj, "
            "jh_yj2, jh_zj, jh_ts, jh_zzj, jh_thyj, gl_djh2, jh_flag, jh_kmmc, a_name) select ?, g_sn, 1, "
            "1, 4, 4, 0, 0, 0, 0, 1, 0, 0, 0, '', '借货', '现金', ? from jxc_goods where g_sn like 'K%' "
            "order by id",
            "update jxc_khjhsp set id2=id where gl_djh=?"},
        LargeKind{
            "SC",
            "insert into jxc_scrkd (gl_djh, de_sn, ck_sn, sc_rq, sc_status, sc_checker, sc_chkrq, u_sn, "
            "sc_note, a_name) values (?, '100001', '100001', '2024-03-15', 0, '', '', '100001', '', ?)",
            "insert into jxc_scrksp (gl_djh, sc_dj, sc_sl, sc_zje, sc_bz, g_sn, a_name) select ?, 5, 2, 10, "
            "'', g_sn, ? from jxc_goods where g_sn like 'K%' order by id"},
        LargeKind{
            "ST",
            "insert into jxc_scrkd (gl_djh, de_sn, ck_sn, sc_rq, sc_status, sc_checker, sc_chkrq, u_sn, "
            "sc_note, a_name) values (?, '100001', '100001', '2024-03-15', 0, '', '', '100001', '', ?)",
            "insert into jxc_scrksp (gl_djh, sc_dj, sc_sl, sc_zje, sc_bz, g_sn, a_name) select ?, 3, 1, 3, "
            "'', g_sn, ? from jxc_goods where g_sn like 'K%' order by id"}),
    [](const testing::TestParamInfo<LargeKind>& info) { return std::string(info.param.prefix); });

} // namespace
