#pragma once

#include "business/systemparams.h"
#include "support/fixture.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <sqlite3.h>

namespace ledger_testing {

// Every statement the connection runs while it lives, with its values written in.
class StatementLog {
public:
    explicit StatementLog(sqlite3* handle) : handle_(handle) {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementLog::record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;
    QStringList statements;

private:
    static int record(unsigned, void* self, void* statement, void*) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql) static_cast<StatementLog*>(self)->statements << QString::fromUtf8(sql);
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* handle_;
};

// A fresh database with a few helpers for the stock and ledger rules: plain statements, the
// decimal places in the settings row, and a count of the rows an action updates.
class LedgerDatabaseTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        business::loadSystemParams();
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    qlonglong insert(const QString& sql, const QVariantList& values = {}) {
        exec(sql, values);
        return connection().lastInsertId();
    }
    // The first value of the first row as text; empty when there is none.
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet found = connection().select(db::Statement(sql, values));
        return found.isEmpty() ? QString() : found.textAt(0, 0);
    }
    double number(const QString& sql, const QVariantList& values = {}) {
        return text(sql, values).toDouble();
    }

    // The rules read the settings from the parameters in memory, loaded again after each change.
    void setSetting(const QString& column, const QVariant& value) {
        exec(QString("update jxc_xtcs set %1=?").arg(column), {value});
        business::loadSystemParams();
    }
    void setPlaces(int quantity, int amount, bool totalsOn = false, int totals = 2) {
        setSetting("cs_cbjs", quantity);
        setSetting("cs_xsws", amount);
        setSetting("cs_zjews", totalsOn ? 1 : 0);
        setSetting("cs_jews", totals);
    }

    // Counts every later update of the table's rows (the recomputes write changed rows only).
    void countUpdates(const QString& table) {
        exec("create temp table if not exists updated_rows (row_id integer)");
        exec(QString("create temp trigger count_%1 after update on %1 begin "
                     "insert into updated_rows values (new.id); end")
                 .arg(table));
    }
    int updatesCounted() { return text("select count(*) from updated_rows").toInt(); }
    void resetUpdateCount() { exec("delete from updated_rows"); }
};

} // namespace ledger_testing
