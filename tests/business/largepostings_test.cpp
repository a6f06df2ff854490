#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "business/uncheck_purchase.h"
#include "business/uncheck_sales.h"
#include "support/bookscheck.h"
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

    // lineCount goods K1000 …, each with an opening stock of 100 at cost 3 in the main warehouse.
    void addManyGoods() {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_cgpl, g_xspl) " +
             numbers(1000, lineCount) +
             "select 'K' || cast(i as text), '货品', 'hp', '个', 3, 100, 0, 0 from n");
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
        business::session().uncheckBatchMode = true;
        business::uncheckPurchaseBill(first);
        ASSERT_TRUE(cancelled());
        business::session().uncheckResult.clear();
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

} // namespace
