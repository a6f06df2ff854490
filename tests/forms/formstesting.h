/*
 * Gives form tests a known starting state and short helpers to fill and read the database. SetUp
 * brings the session, the system parameters and the tables to fixed values, and TearDown clears
 * the forms, session and parameters again, since these are shared by the whole process and would
 * otherwise leak into the next test. A test usually acts on a form and then reads the result with
 * text or rowsOf, or compares two snapshots to show that nothing was written.
 */
#pragma once

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/formregistry.h"
#include "support/fixture.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <ostream>

// Lets a failed expectation show readable text. It stands outside the namespaces because
// GoogleTest finds it by argument-dependent lookup, which searches the global namespace where
// QString lives.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace forms_testing {

// A fresh database with the administrator logged in, two goods items with stock in the main
// warehouse, and the parameters a document form reads.
class FormsTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        business::resetSession();
        // Starts from the defaults, so a parameter not set below can't keep a value from an
        // earlier test. This has to come before the assignments through p.
        business::systemParams() = business::SystemParams{};
        logIn("100001", "admin", "100001");
        business::SystemParams& p = business::systemParams();
        p.cs_xsws = 2;
        p.cs_cbjs = 2;
        p.cs_jews = "2";
        p.cs_shdj = "0";
        p.cs_kc = "0";
        p.canSeeCostPrice = true;
        p.canSeeSalePrice = true;
        p.canChangeBillDate = true;
        exec("update jxc_user set u_kc=1");
        addGoods("G1", "螺丝", "6901", 2.5);
        addGoods("G2", "垫片", "6902", 1);
        // The cost matches the one given to addGoods, 2.5 for G1 and 1 for G2. addGoods leaves
        // g_kc at 0, so the quantities stand in these rows alone.
        exec(
            "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G1', '100001', 10, 10, 2.5)");
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G2', '100001', 5, 5, 1)");
    }
    void TearDown() override {
        // Forms go first, while the session, the parameters and the database fixture they may use
        // are still in place.
        ui::FormRegistry::instance().forgetForms();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }

    void logIn(const QString& number, const QString& name, const QString& role) {
        business::session().a_sn = number;
        business::session().a_name = name;
        business::session().r_sn = role;
    }
    // The values are bound by position, so their order must follow the column list. The short code
    // is the lower-case goods code: "G1" gives "g1".
    void addGoods(const QString& code, const QString& name, const QString& barcode, double cost) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, g_sptm, g_pjjj, g_kc) "
             "values (?, ?, ?, '个', 'M6', '黑', ?, ?, 0)",
             {code, name, code.toLower(), barcode, cost});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // Takes the first column of the first row. No row gives an empty string, so a test that must
    // tell a missing row from an empty value needs rowsOf.
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
    // Every row, each row's values joined by "|".
    QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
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
    // Every table's rows, to compare the database with itself before an action. The rows are
    // sorted: the server gives a changed row back in another place.
    QString snapshot() {
        QStringList all;
        for (const QString& table : connection().tableNames()) {
            // SQLite keeps its own bookkeeping in tables with this prefix, such as
            // sqlite_sequence, which are not the program's data.
            if (table.startsWith("sqlite_")) continue;
            const db::ResultSet rows =
                connection().select(db::Statement(QString("select * from %1").arg(table)));
            all << table;
            QStringList tableRows;
            for (int r = 0; r < rows.recordCount(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << rows.textAt(r, c);
                tableRows << values.join("|");
            }
            // Sorted within its own table, below the table's name, so a row that moves to another
            // table still changes the snapshot.
            tableRows.sort();
            all += tableRows;
        }
        return all.join("\n");
    }
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    // Adding 10000 keeps the serial five digits wide up to 89999: serial 3 on 6 May 2024 gives
    // BS24050610003.
    static QString numberOn(const QDate& date, int serial) {
        return "BS" + date.toString("yyMMdd") + QString::number(10000 + serial);
    }
};

} // namespace forms_testing
