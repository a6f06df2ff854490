/*
 * Builds a small set of March 2025 documents for tests of goods statistics and turns query results
 * into text lines that a test can compare in one go. Each document is written as plain rows first
 * and then checked through the business postings, so the tests read what the postings make of it.
 * The purchases are checked before the sale, which draws on the stock they bring in. A test can
 * add purchases or returns with the same helpers and read the outcome through rows.
 */
#pragma once

#include "business/posting_purchase.h"
#include "business/posting_sales.h"
#include "business/uncheckroundtrip.h"
#include "platform/db/resultset.h"
#include "platform/ui/formregistry.h"
#include "statistics/statisticsforms.h"
#include "support/scriptedmessages.h"

#include <QStringList>

namespace goods_testing {

// Gives one text per row in the order of the result set, its fields joined by a bar in the order
// asked for. Comparing the whole list also catches missing, extra and misplaced rows; an empty
// result gives an empty list.
inline QStringList listed(const db::ResultSet& rows, const QStringList& fields) {
    QStringList all;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList texts;
        for (const QString& field : fields)
            texts << rows.textAt(r, rows.columnIndex(field));
        all << texts.join("|");
    }
    return all;
}

// Checked documents of March 2025 as the postings write them. Supplier S1 sells goods P (tax
// 13 %) to us: 100 at 1.50; we sell 25 of P at 4.00 before tax (100.00 + 13.00 = 113.00, cost
// 37.50, profit 62.50). Goods Q is bought 10 from S1, then 10 from S2, so S2 is its supplier.
// Supplier S3 has no movement. Classes: "1000" with the grandchild "1000100100", and "1001".
class GoodsStatisticsTest : public uncheck_testing::RoundTripTest {
protected:
    static constexpr const char* W1 = "100001";

    void SetUp() override {
        RoundTripTest::SetUp();
        statistics::registerStatisticsForms();
        business::systemParams().canSeeCostPrice = true;
        business::systemParams().canSeeSalePrice = true;
        business::systemParams().cs_hs = "1";
        for (const char* code : {"S1", "S2", "S3"})
            exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, z_name, gt_name) values (?, ?, ?, '华东', "
                 "'批发')",
                 {code, QString("供货商") + code, QString(code).toLower()});
        // A prefix search for "1000" takes in "1000100100", the class of K, but not "1001".
        exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_name, gc_sn) values (3, 1, '饮料', '1001')");
        exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_name, gc_sn) values (4, 2, '饼干', '1000100100')");
        for (const char* goods : {"P", "Q", "K"}) {
            addGoods(goods, QString("商品") + goods, "个", 0);
            addStock(goods, W1, 0, 0, 0);
        }
        exec("update jxc_goods set gc_sn='1000' where g_sn in ('P', 'Q')");
        exec("update jxc_goods set gc_sn='1000100100' where g_sn='K'");

        // Q comes from S1 first and from S2 four days later, so both the dates and the order of
        // the checks make S2 the latest supplier.
        purchase("CJ25030110001", "S1", "2025-03-01", {{"P", 100, 1.5}, {"Q", 10, 2}});
        purchase("CJ25030510001", "S2", "2025-03-05", {{"Q", 10, 2}});
        addSale({.number = "XS25031010001", .date = "2025-03-10", .due = 113, .received = 113});
        // The taxed price is 4 * 1.13 = 4.52, and 25 * 4.52 = 113 is the amount due in the header.
        // The cost price 1.5 repeats what P was bought for.
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, ls_zcb, "
             "ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cksl, a_name) values ('XS25031010001', 'P', 25, 25, "
             "1, 4, 113, 100, 1.5, 37.5, 5, 0.13, 4.52, 13, 1, 25, ?)",
             {operatorName});
        check("jxc_lsxsd", "gl_djh", "ls", "XS25031010001", business::checkSalesBill);
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        RoundTripTest::TearDown();
    }

    struct Line {
        QString goods;
        double quantity;
        double price;
    };
    void purchase(const QString& number, const QString& supplier, const QString& date, const QList<Line>& lines) {
        // The header's amount is the sum of its lines, such as 100 * 1.5 + 10 * 2 = 170 for the
        // first purchase, and is paid in full.
        double due = 0;
        for (const Line& line : lines)
            due += line.quantity * line.price;
        addPurchase({.number = number, .date = date, .due = due, .paid = due});
        // The supplier has to be in the header before the check posts the document.
        exec("update jxc_jhd set ghs_sn=? where j_sn=?", {supplier, number});
        for (const Line& line : lines)
            addPurchaseLine(number, line.goods, line.quantity, 1, line.price, true);
        check("jxc_jhd", "j_sn", "j", number, business::checkPurchaseBill);
    }
    void purchaseReturn(const QString& number, const QString& supplier, const QString& date, const Line& line) {
        // The header carries the amount negated and the line carries it positive: 5 at 2.00 gives
        // -10 and 10. No tax is charged, so the taxed price equals the plain one.
        const double amount = line.quantity * line.price;
        exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
             "th_status, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name) values (?, ?, '100001', ?, ?, ?, 0, "
             "'100001', '退货', 0, 1, '现金', '', 0, ?)",
             {number, supplier, date, -amount, -amount, operatorName});
        exec("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_tax, th_taxdj, th_taxje, "
             "th_dzl, th_bz, a_name) values (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 1, '', ?)",
             {number, line.goods, line.quantity, line.quantity, line.price, amount, amount, line.price,
              operatorName});
        check("jxc_thd", "gl_djh", "th", number, business::checkPurchaseReturnBill);
    }
    QStringList rows(const db::Statement& statement, const QStringList& fields) {
        return listed(connection().select(statement), fields);
    }

    testing_support::ScriptedMessages messages_;
};

} // namespace goods_testing
