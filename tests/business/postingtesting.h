/*
 * Builds a small ledger for the posting tests and writes documents into it with plain SQL, so that
 * each test starts from rows it knows. A test adds goods and stock first, then a document's
 * header, then its lines; the document number passed to each helper is what ties header and lines
 * together, and the amounts in a header are not worked out from its lines. The code under test
 * runs on the same database, and the readers at the end turn its rows into text to compare. The
 * session is global, so the operator and role set here hold until a test changes them.
 */
#pragma once

#include "business/session.h"
#include "ledgertesting.h"
#include "support/scriptedprompts.h"

#include <QString>
#include <QStringList>
#include <ostream>

// Readable values in the failure messages of the posting tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace posting_testing {

// A fresh database with two goods items, the default supplier, customer, handler and warehouses
// ("100001" 主仓库, "100002" 配料仓库), and helpers that store documents as the entry forms do.
class PostingTest : public ledger_testing::LedgerDatabaseTest {
protected:
    // The rules' refusals and questions, answered in the test's place.
    testing_support::ScriptedPrompts prompts_;
    // The header structs write PostingTest::operatorName in full because their own member of the
    // same name hides this one.
    static constexpr const char* operatorName = "张三";

    // The base set-up goes first because the inserts below need its database. A fixture derived
    // from this one that has its own SetUp must call this one before adding rows.
    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        setPlaces(2, 2);
        // The same name is the default a_name of the documents below, so a document belongs to the
        // operator at work unless a test names another.
        business::session().a_name = operatorName;
        // The administrator's role: a test about a right gives the operator another one.
        business::session().a_sn = "100001";
        business::session().r_sn = "100001";
        // Both items start with average cost 0 and stock 0, and without a row in jxc_kcsp. A test
        // that needs goods in a warehouse calls addStock.
        addGoods("G1", "螺丝", "个", 0);
        addGoods("G2", "垫片", "片", 0);
    }

    // Writes the goods row alone. The stock given here is the total in g_kc and creates no
    // warehouse row, so a test that needs both passes matching figures to addStock. The short code
    // g_jm is the code in lower case: "G1" gives "g1".
    void addGoods(const QString& code, const QString& name, const QString& unit, double averageCost,
                  double stock = 0, const QString& type = QString()) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_pjjj, g_kc, g_cgpl, "
             "g_xspl, g_lx) values (?, ?, ?, ?, 'M6', '黑', ?, ?, 0, 0, ?)",
             {code, name, code.toLower(), unit, averageCost, stock, type});
    }
    // Adds the row of one item in one warehouse and leaves g_kc and g_pjjj in jxc_goods as they
    // are. With 5 in each of two warehouses, the caller gives addGoods a stock of 10 for the
    // figures to agree.
    void addStock(const QString& goods, const QString& warehouse, double physical, double book, double cost,
                  double sold = 0) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, ?)",
             {goods, warehouse, physical, book, cost, sold});
    }

    // Meant for designated initializers such as {.number = n, .due = 40, .paid = 40}: fields left
    // out keep their defaults, and those given must follow the order of declaration. The number
    // has no usable default, and the lines need the same one.
    struct PurchaseHeader {
        QString number{};
        QString date = "2024-03-05";
        double due = 0;
        double paid = 0;
        int settlement = 1;
        double invoiced = 0;
        QString invoiceNo{};
        double freight = 0;
        double packing = 0;
        QString chargePayer{};
        // Thirty days after the default date. A test that moves one of the two dates has to move
        // the other itself to keep that distance.
        QString deliveryDate = "2024-04-04";
        QString operatorName = PostingTest::operatorName;
        // 0 is a pending document, which can still be checked; checking it turns the status to 1.
        int status = 0;
        QString handler = "100001";
    };
    // The values are bound by position in the order of the columns, which is not the order of the
    // struct: the handler comes before the operator, the invoice number before the invoiced
    // amount, and the settlement last. A new column needs its placeholder and its value at the
    // same place. The supplier and the warehouse are fixed at 100001.
    qlonglong addPurchase(const PurchaseHeader& h) {
        return insert(
            "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, "
            "j_sn2, j_yhje, j_hkje, j_th, j_fpno, j_fpje, j_yf, j_bzf, j_yffs, j_dhdid, j_status, "
            "j_jsfs, j_kmmc) values (?, '100001', '100001', ?, ?, ?, ?, '备注', ?, 'S-77', 0, 0, 0, ?, "
            "?, ?, ?, ?, ?, ?, ?, '现金')",
            {h.number, h.date, h.due, h.paid, h.handler, h.operatorName, h.invoiceNo, h.invoiced, h.freight,
             h.packing, h.chargePayer, h.deliveryDate, h.status, h.settlement});
    }
    // A purchase line of quantity units of factor base units at price a unit.
    qlonglong addPurchaseLine(const QString& number, const QString& goods, double quantity, double factor,
                              double price, bool received = false,
                              const QString& lineOperator = PostingTest::operatorName) {
        // The price is for the unit of the line, not the base unit, so the factor changes jh_zsl
        // but not the amount. 2 units of 12 at 5 give jh_sl 2, jh_zsl 24 and an amount of 10.
        // Nothing is rounded here.
        const double amount = quantity * price;
        // The tax is 0, so jh_zje equals jh_je and jh_taxdj equals jh_dj. The received quantity
        // jh_rksl is the whole quantity or 0; a partly received line needs an update afterwards.
        return insert(
            "insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, "
            "jh_taxje, jh_dzl, jh_bz, jh_rksl, jh_qxsl, a_name, g_xlh, t_ph) "
            "values (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 1, '行', ?, 5, ?, 'SN1', 'P1')",
            {number, goods, quantity, quantity * factor, price, amount, amount, price,
             received ? quantity : 0.0, lineOperator});
    }
    // The goods code 00000000 stands for no item: quantities and price are 0 and the line carries
    // just an amount, which may be negative. The header's due amount is not adjusted, so the test
    // includes the difference there itself.
    void addPurchaseDifferenceLine(const QString& number, double difference) {
        exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, "
             "jh_taxje, "
             "jh_dzl, jh_rksl, a_name) values (?, '00000000', 0, 0, 0, ?, ?, 0, 0, 0, 1, 0, ?)",
             {number, difference, difference, operatorName});
    }

    // Used like PurchaseHeader, but here the warehouse can be chosen and the handler is fixed. The
    // default date is a day after that of a purchase, so a default sale follows a default
    // purchase; delivery is fourteen days after the sale.
    struct SalesHeader {
        QString number{};
        QString date = "2024-03-06";
        double due = 0;
        double received = 0;
        int settlement = 1;
        QString deliveryDate = "2024-03-20";
        QString operatorName = PostingTest::operatorName;
        int status = 0;
        QString warehouse = "100001";
    };
    // Binds by position too: the warehouse comes second, right after the number, although it is
    // the last field of the struct.
    qlonglong addSale(const SalesHeader& h) {
        return insert(
            "insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, "
            "a_name, gl_djh2, ls_yhje, ls_hkje, ls_fdmc, ls_ckrq, ls_status, ls_jsfs, ls_kmmc, ls_fpje, "
            "ls_yf, ls_bzf, ls_yffs) values (?, '100001', ?, ?, ?, ?, '100001', '销售备注', ?, 'Q-1', "
            "0, 0, 'MO-9', ?, ?, ?, '现金', 0, 0, 0, '')",
            {h.number, h.warehouse, h.date, h.due, h.received, h.operatorName, h.deliveryDate, h.status,
             h.settlement});
    }
    // A sales line of quantity units of factor base units at price a unit, whose cost a unit was
    // fixed at entry.
    qlonglong addSalesLine(const QString& number, const QString& goods, double quantity, double factor,
                           double price, double unitCost, bool shipped = false,
                           const QString& gift = QString()) {
        // Price and cost are both for the unit of the line. 2 units of 10 at price 20 and cost 9
        // give ls_zsl 20, an amount of 40, a total cost ls_zcb of 18 and, at 1.2 times the price,
        // ls_lsj 24.
        const double amount = quantity * price;
        return insert(
            "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
            "ls_zcb, ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_bz, ls_cksl, ls_qxsl, t_zp, t_ddh, "
            "a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 1, '行', ?, 2, ?, 'D-1', ?)",
            {number, goods, quantity, quantity * factor, factor, price, amount, amount, unitCost,
             quantity * unitCost, price * 1.2, price, shipped ? quantity : 0.0, gift, operatorName});
    }

    // The values of the first row as text (empty when there is none).
    QStringList rowOf(const QString& sql, const QVariantList& values = {}) {
        // The query needs its own order if it can match several rows, since nothing here decides
        // which one comes first.
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        QStringList texts;
        if (rows.isEmpty()) return texts;
        for (int c = 0; c < rows.columnCount(); ++c)
            texts << rows.textAt(0, c);
        return texts;
    }
    // The values of every row, each row's texts joined by "|".
    QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
        // The rows keep the order of the query, so a test that compares the whole list has to sort
        // in SQL. Rows (G1, 5) and (G2, 7) become "G1|5" and "G2|7".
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

    // Every table's rows as text, to compare a database with itself before an action.
    QString snapshot() {
        QStringList all;
        for (const QString& table : connection().tableNames()) {
            // The file engine's own tables are left out: sqlite_sequence, for one, keeps its
            // counters after rows are deleted, so an action fully taken back would still look like
            // a change.
            if (table.startsWith("sqlite_")) continue;
            // A table name cannot be bound as a value, so it is put into the text; it comes from
            // the database's own list of tables.
            const db::ResultSet rows =
                connection().select(db::Statement(QString("select * from %1").arg(table)));
            // The name goes before the rows, so that equal rows in two tables stay apart and an
            // empty table still shows.
            all << table;
            for (int r = 0; r < rows.recordCount(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << rows.textAt(r, c);
                all << values.join("|");
            }
        }
        return all.join("\n");
    }
};

} // namespace posting_testing
