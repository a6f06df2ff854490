#pragma once

#include "business/systemparams.h"
#include "support/fixture.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ledger_testing {

// Every statement the connection runs while it lives, with its values written in.
class StatementLog {
public:
    explicit StatementLog(db::Connection& connection) : connection_(connection) {
        connection_.observeStatements(
            [this](const db::Statement& statement) { statements << expanded(statement); });
    }
    ~StatementLog() { connection_.observeStatements({}); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;
    QStringList statements;

private:
    static QString expanded(const db::Statement& statement) {
        QString out;
        int next = 0;
        bool quoted = false;
        for (const QChar c : statement.sql) {
            if (c == '\'') quoted = !quoted;
            if (c != '?' || quoted || next >= statement.values.size()) {
                out += c;
                continue;
            }
            const QVariant& value = statement.values.at(next++);
            if (!value.isValid() || value.isNull())
                out += "NULL";
            else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
                out += "'" + value.toString().replace("'", "''") + "'";
            else
                out += value.toString();
        }
        return out;
    }
    db::Connection& connection_;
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
        if (testing_support::onServer()) {
            // Each test has a database of its own on the server: a plain trigger does.
            exec("create or replace function count_updates() returns trigger language plpgsql as "
                 "$$ begin insert into updated_rows values (new.id); return new; end $$");
            exec(QString("create trigger count_%1 after update on %1 for each row execute function "
                         "count_updates()")
                     .arg(table));
            return;
        }
        exec(QString("create temp trigger count_%1 after update on %1 begin "
                     "insert into updated_rows values (new.id); end")
                 .arg(table));
    }
    int updatesCounted() { return text("select count(*) from updated_rows").toInt(); }
    void resetUpdateCount() { exec("delete from updated_rows"); }
};

} // namespace ledger_testing
