/*
 * Writes stock, goods, month and ledger rows straight into the tables, lets a test run a cancel
 * over them, and reads the result back. SetUp fixes the parameters first, and the row helpers then
 * build the state that a posting would have left. Only the ledger helper calls business code, to
 * fill in the running columns. Afterwards the single-value readers check individual figures, while
 * the text dump compares whole tables before and after. The outcome of a cancel is read from the
 * shared session, and its messages from the scripted prompts.
 */
#pragma once

#include "business/session.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "support/scriptedprompts.h"
#include "support/servicestesting.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace uncheck_testing {

// A fresh database, the administrator logged in, two decimal places, and helpers that write the
// rows a posting leaves behind, so that a cancel can be tested without the kind's posting.
class UncheckTest : public testing_support::ServicesTest {
protected:
    // The cancels' refusals and questions, answered in the test's place.
    testing_support::ScriptedPrompts prompts_;
    static constexpr const char* W1 = "100001";
    static constexpr const char* W2 = "100002";

    void SetUp() override {
        ServicesTest::SetUp();
        // The update has no condition, so it sets each row of the table. The reload must come
        // after it, because parameters loaded earlier would still hold the old values.
        exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_kc=0, cs_scjh=0, cs_scrk=0");
        business::loadSystemParams();
    }

    // The column name is spliced into the statement because SQL cannot bind an identifier; the
    // value itself is bound.
    void setSetting(const QString& column, const QVariant& value) {
        exec(QString("update jxc_xtcs set %1=?").arg(column), {value});
        business::loadSystemParams();
    }

    // A value that does not convert to a number reads as 0, so an expected 0 alone does not prove
    // that a figure was stored.
    double number(const QString& sql, const QVariantList& values = {}) {
        return value(sql, values).toDouble();
    }
    // Placeholders in the condition are filled from the values in order; with the default
    // condition, every row counts.
    int count(const QString& table, const QString& where = "1=1", const QVariantList& values = {}) {
        return value(QString("select count(*) from %1 where %2").arg(table, where), values).toInt();
    }

    // The stock given here goes to g_kc on the goods row only. The warehouse rows are written
    // separately, so a test that needs the two to agree must pass matching figures.
    void goods(const QString& code, double averageCost, double stock = 0) {
        exec("insert into jxc_goods (g_sn, g_name, g_pjjj, g_kc, g_cgpl, g_xspl) values (?, ?, ?, ?, 0, 0)",
             {code, "goods " + code, averageCost, stock});
    }
    // Physical and book quantity are independent: 10 and 8 store kc_sl 10 and kc_zsl 8, with
    // nothing derived from either.
    void stock(const QString& goods, const QString& warehouse, double physical, double book, double cost,
               double sold = 0) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, ?)",
             {goods, warehouse, physical, book, cost, sold});
    }
    void monthTotals(const QString& warehouse, const QString& month, double quantity, double amount) {
        exec("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) values (?, ?, ?, ?)",
             {month, quantity, amount, warehouse});
    }

    // The last three members have defaults, so a brace list may stop after the total. The total is
    // stored as given and is not computed from quantity and price.
    struct Row {
        QString flag;
        QString number;
        QString date;
        QString goods;
        QString warehouse;
        double quantity;
        double price;
        double total;       // gl_zje
        qlonglong link = 0; // id2
        QString fdmc = QString();
        QString supplier = QString();
    };
    // A stock-ledger row with its running columns computed, as a posting leaves it.
    qlonglong ledgerRow(const Row& r) {
        // The total is bound twice, for gl_zje and gl_je. The five running columns start at 0 and
        // get their values from the recalculation below.
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "id2, gl_fdmc, ghs_sn, gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) "
             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)",
             {r.flag, r.number, r.date, r.goods, r.warehouse, r.quantity, r.price, r.total, r.total, r.link,
              r.fdmc, r.supplier});
        // The id is taken before the recalculation, so that no later statement can come between
        // the insert and its id.
        const qlonglong id = connection().lastInsertId();
        business::recalcStockLedger(id, false);
        return id;
    }

    double physical(const QString& goods, const QString& warehouse) {
        return number("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
    }
    double book(const QString& goods, const QString& warehouse) {
        return number("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
    }
    double cost(const QString& goods, const QString& warehouse) {
        return number("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
    }
    double goodsColumn(const QString& goods, const QString& column) {
        return number(QString("select %1 from jxc_goods where g_sn=?").arg(column), {goods});
    }
    // Notes come in the order they were written, one to a line; an empty log gives an empty
    // string.
    QString logNotes() {
        QStringList notes;
        const db::ResultSet rows =
            connection().select(db::Statement("select log_note from jxc_log order by id"));
        for (int r = 0; r < rows.recordCount(); ++r)
            notes << rows.textAt(r, 0);
        return notes.join("\n");
    }

    // Every row of every table (or of the tables named) as text, for before/after comparisons.
    QString dump(const QStringList& only = {}) {
        QStringList out;
        const QStringList tables = only.isEmpty() ? connection().tableNames() : only;
        for (const QString& table : tables) {
            // SQLite's own tables are left out: sqlite_sequence, for example, has no id column to
            // sort by.
            if (table.startsWith("sqlite_")) continue;
            // The fixed order makes equal contents give equal text. Each table dumped therefore
            // needs an id column.
            const db::ResultSet rows =
                connection().select(db::Statement(QString("select * from %1 order by id").arg(table)));
            for (int r = 0; r < rows.recordCount(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << rows.columns().at(c).name + "=" + rows.textAt(r, c);
                out << table + ": " + values.join(" ");
            }
        }
        return out.join("\n");
    }

    // Makes the next change of the table fail, as a full disk or a broken row would.
    void failOn(const QString& event, const QString& table) { failChanges(event, table); }

    // Only the exact text "ok" counts as cancelled; an empty result does not.
    bool cancelled() const { return business::session().uncheckResult == "ok"; }
    QStringList shownTexts() const { return prompts_.texts(); }
};

} // namespace uncheck_testing
