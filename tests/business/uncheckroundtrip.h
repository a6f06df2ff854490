#pragma once

#include "business/session.h"
#include "platform/db/transaction.h"
#include "postingtesting.h"

#include <QStringList>
#include <functional>

namespace uncheck_testing {

// Documents checked by the real postings and then cancelled: the tables a check touches are
// compared before the check and after the cancel.
class RoundTripTest : public posting_testing::PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        business::session().a_sn = "100001";
        business::session().r_sn = "100001";
        business::session().uncheckResult.clear();
        // A test before may have left a batch cancel on: each cancel here asks unless told not to.
        business::session().uncheckBatchMode = false;
        setSetting("cs_kp", 1);
    }

    // What the document form does before the posting: the header marked checked, in one
    // transaction with the posting.
    void check(const QString& headerTable, const QString& numberColumn, const QString& prefix,
               const QString& number, void (*post)(const QString&)) {
        db::Transaction tx(connection());
        exec(QString("update %1 set %2_status=1, %2_checker=?, %2_chkrq='2024-03-31' where %3=?")
                 .arg(headerTable, prefix, numberColumn),
             {business::session().a_name, number});
        post(number);
        tx.commit();
    }

    // The stock, cost, ledger and balance rows a check writes or moves. The goods' purchase and
    // sales counters are compared as the caller lists them.
    QString effects(const QStringList& goodsColumns = {"g_kc", "g_pjjj", "g_cgpl", "g_xspl"}) {
        const QStringList tables = {"jxc_kcsp",   "jxc_goodslist", "jxc_xjyh",   "jxc_ysyfk",  "jxc_ysyfk_dj",
                                    "jxc_fpdjb",  "jxc_yyfy",      "jxc_kcjs",   "jxc_planpd", "jxc_plan",
                                    "jxc_planlb", "jxc_planpl",    "jxc_posxsd", "jxc_posxssp"};
        QStringList out;
        auto add = [&](const QString& sql) {
            const db::ResultSet rows = connection().select(db::Statement(sql));
            for (int r = 0; r < rows.recordCount(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c)
                    values << rows.columns().at(c).name + "=" + rows.textAt(r, c);
                out << values.join(" ");
            }
        };
        for (const QString& table : tables)
            add(QString("select '%1' as t, * from %1 order by id").arg(table));
        add("select 'jxc_goods' as t, g_sn, " + goodsColumns.join(", ") + " from jxc_goods order by id");
        add("select 'jxc_ghsxx' as t, ghs_sn, ghs_lwje from jxc_ghsxx order by id");
        add("select 'jxc_khxx' as t, kh_sn, kh_lwje from jxc_khxx order by id");
        return out.join("\n");
    }

    // Every row of every table but the operation log, as "table: column=value ..." in id order:
    // whatever a posting touches is in it, running values, month totals, goods costs and counters
    // included. withoutIds leaves the id column out and sorts the rows, for comparing rows that a
    // second check writes anew (under new ids) with those of the first. Columns named in leftOut
    // ("table.column") are not shown.
    QStringList databaseRows(bool withoutIds = false, const QStringList& leftOut = {}) {
        QStringList out;
        for (const QString& table : connection().tableNames()) {
            if (table.startsWith("sqlite_") || table == "jxc_log") continue;
            const db::ResultSet rows =
                connection().select(db::Statement(QString("select * from %1 order by id").arg(table)));
            for (int r = 0; r < rows.recordCount(); ++r) {
                QStringList values;
                for (int c = 0; c < rows.columnCount(); ++c) {
                    const QString column = rows.columns().at(c).name;
                    if ((withoutIds && column == "id") || leftOut.contains(table + "." + column)) continue;
                    values << column + "=" + rows.textAt(r, c);
                }
                out << table + ": " + values.join(" ");
            }
        }
        if (withoutIds) out.sort();
        return out;
    }
    // The rows of one list that the other lacks, each marked with the side it is on, so that a
    // failed comparison names the values that differ.
    static QStringList differences(const QStringList& expected, const QStringList& actual) {
        QStringList out;
        QStringList rest = actual;
        for (const QString& row : expected)
            if (!rest.removeOne(row)) out << "- " + row;
        for (const QString& row : rest)
            out << "+ " + row;
        return out;
    }

    QString logNotes() {
        QStringList notes;
        const db::ResultSet rows =
            connection().select(db::Statement("select log_note from jxc_log order by id"));
        for (int r = 0; r < rows.recordCount(); ++r)
            notes << rows.textAt(r, 0);
        return notes.join("\n");
    }
    bool cancelled() const { return business::session().uncheckResult == "ok"; }
};

} // namespace uncheck_testing
