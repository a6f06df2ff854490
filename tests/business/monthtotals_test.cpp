#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "business/stock.h"
#include "business/uncheck_purchase.h"
#include "business/uncheck_sales.h"
#include "uncheckroundtrip.h"

#include <QDate>
#include <cmath>

namespace {

constexpr const char* W1 = "100001";
constexpr const char* W2 = "100002";

// The month totals of the purchases and sales move by each document's own stock change. Whatever
// the postings, cancels, back-dated documents and transfers before, the warehouse's latest month
// row must hold what a re-sum of its stock gives, as it did when every check re-summed.
class MonthTotals : public uncheck_testing::RoundTripTest {
protected:
    void SetUp() override {
        RoundTripTest::SetUp();
        // Stock the documents do not touch, with costs of many places, so that a total that
        // missed or doubled a row would show.
        for (int i = 0; i < 40; ++i)
            addStock(QString("S%1").arg(i), i % 3 ? W1 : W2, 1.5 + i, 1.5 + i, 0.123457 * (i + 1));
        addStock("G1", W1, 20, 20, 2.5);
        addStock("G2", W2, 8, 8, 1.75);
        exec("delete from jxc_kcjs");
        business::ensureStockRows("2024-03");
    }

    struct Sums {
        double quantity;
        double value;
    };
    Sums resum(const QString& warehouse) {
        const QStringList found = rowOf(
            "select coalesce(sum(kc_sl), 0), coalesce(sum(kc_sl*kc_cbj), 0) from jxc_kcsp where ck_sn=?",
            {warehouse});
        return {found.at(0).toDouble(), found.at(1).toDouble()};
    }
    Sums month(const QString& warehouse, const QString& month) {
        const QStringList found =
            rowOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {warehouse, month});
        if (found.isEmpty()) return {NAN, NAN};
        return {found.at(0).toDouble(), found.at(1).toDouble()};
    }
    // Stored amounts keep six places.
    void expectResum(const QString& step, const QString& warehouse, const QString& monthText = "2024-03") {
        SCOPED_TRACE((step + " " + warehouse + " " + monthText).toStdString());
        const Sums stock = resum(warehouse);
        const Sums row = month(warehouse, monthText);
        EXPECT_NEAR(row.quantity, stock.quantity, 1e-6);
        EXPECT_NEAR(row.value, stock.value, 1e-6);
    }
    // The warehouse's ledger balances at the month's end: each goods item's last row up to then.
    Sums ledger(const QString& warehouse, const QString& monthText) {
        const QString after =
            QDate::fromString(monthText + "-01", "yyyy-MM-dd").addMonths(1).toString("yyyy-MM");
        const QStringList found = rowOf("select coalesce(sum(l.gl_kc), 0), coalesce(sum(l.gl_kczje), 0) from "
                                        "jxc_goodslist l where l.ck_sn=? "
                                        "and l.id=(select m.id from jxc_goodslist m where m.g_sn=l.g_sn and "
                                        "m.ck_sn=l.ck_sn and m.gl_kdrq<? "
                                        "order by m.gl_kdrq desc, m.id desc limit 1)",
                                        {warehouse, after});
        return {found.at(0).toDouble(), found.at(1).toDouble()};
    }
    void expectLedger(const QString& step, const QString& warehouse, const QString& monthText) {
        SCOPED_TRACE((step + " " + warehouse + " " + monthText).toStdString());
        const Sums expected = ledger(warehouse, monthText);
        const Sums row = month(warehouse, monthText);
        EXPECT_NEAR(row.quantity, expected.quantity, 1e-6);
        EXPECT_NEAR(row.value, expected.value, 0.01);
    }
    void expectBoth(const QString& step) {
        expectResum(step, W1);
        expectResum(step, W2);
    }

    void purchase(const QString& number, const QString& date, const QString& goods, double quantity,
                  double price) {
        addPurchase({.number = number, .date = date, .due = quantity * price, .paid = quantity * price});
        addPurchaseLine(number, goods, quantity, 1, price, true);
        check("jxc_jhd", "j_sn", "j", number, business::checkPurchaseBill);
    }
    void sale(const QString& number, const QString& date, const QString& goods, double quantity,
              const QString& warehouse = W1) {
        addSale({.number = number,
                 .date = date,
                 .due = quantity * 9,
                 .received = quantity * 9,
                 .warehouse = warehouse});
        addSalesLine(number, goods, quantity, 1, 9, 2.5, true);
        check("jxc_lsxsd", "gl_djh", "ls", number, business::checkSalesBill);
    }
    void transfer(const QString& number, const QString& goods, double quantity) {
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, "
             "db_note, a_name) values (?, ?, ?, '2024-03-15', 0, '', '', '100001', '', ?)",
             {number, W1, W2, operatorName});
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name) "
             "values (?, ?, ?, 3.33, 0, ?, ?, '个', ?)",
             {number, goods, quantity, quantity * 3.33, quantity, operatorName});
        ASSERT_EQ(business::checkBill("DB", number).outcome, business::CheckOutcome::Posted);
    }
    void cancelled(void (*cancel)(const QString&), const QString& number) {
        business::session().uncheckResult.clear();
        prompts_.answer(true);
        cancel(number);
        ASSERT_EQ(business::session().uncheckResult, "ok") << prompts_.texts().join(" | ").toStdString();
    }
};

TEST_F(MonthTotals, EveryCheckAndCancelLeavesTheLatestMonthAtTheStocksResum) {
    expectBoth("opening");
    purchase("CJ24030510001", "2024-03-05", "G1", 10, 2.37);
    expectBoth("purchase");
    sale("XS24030610001", "2024-03-06", "G1", 3);
    expectBoth("sale");
    // Dated before the sale: the ledger after it is recomputed and the cost moves.
    purchase("CJ24030110001", "2024-03-01", "G1", 7, 3.05);
    expectBoth("back-dated purchase");
    sale("XS24031610001", "2024-03-16", "G2", 5, W2);
    expectBoth("sale in the other warehouse");
    // A document of an earlier month: that month's row moves by the change of the ledger's
    // balances at its end, the latest row by the document's change.
    purchase("CJ24022010001", "2024-02-20", "G2", 6, 1.3);
    expectBoth("purchase of the month before");
    expectLedger("purchase of the month before", W1, "2024-02");
    cancelled(business::uncheckSalesBill, "XS24030610001");
    expectBoth("sale cancelled");
    cancelled(business::uncheckPurchaseBill, "CJ24030110001");
    expectBoth("back-dated purchase cancelled");
    sale("XS24031710001", "2024-03-17", "G2", 2);
    expectBoth("sale of goods bought the month before");
}

// A transfer at a price other than the stock's cost, then a sale and a return in the target
// warehouse: the rows stay what a re-sum of the stock gives (the transfer once moved them by its
// own amounts, and nothing brought them back).
TEST_F(MonthTotals, ATransferAndTheChecksAfterItLeaveTheRowsAtTheStocksResum) {
    transfer("DB24031510001", "G1", 4);
    expectBoth("transfer");
    EXPECT_NEAR(month(W2, "2024-03").quantity, resum(W2).quantity, 1e-6);
    sale("XS24031610001", "2024-03-16", "G1", 3, W2);
    expectBoth("sale in the target warehouse");
    cancelled(business::uncheckSalesBill, "XS24031610001");
    expectBoth("its cancel");
}

TEST_F(MonthTotals, ACheckAndItsCancelLeaveTheMonthRowAsItWas) {
    purchase("CJ24030510001", "2024-03-05", "G1", 10, 2.37);
    const QStringList before = rowsOf("select ck_sn, js_rq, js_sl, js_zje from jxc_kcjs order by id");
    sale("XS24030610001", "2024-03-06", "G1", 3);
    purchase("CJ24030710001", "2024-03-07", "G1", 3, 2.91);
    cancelled(business::uncheckPurchaseBill, "CJ24030710001");
    cancelled(business::uncheckSalesBill, "XS24030610001");
    EXPECT_EQ(rowsOf("select ck_sn, js_rq, js_sl, js_zje from jxc_kcjs order by id"), before);
}

} // namespace
