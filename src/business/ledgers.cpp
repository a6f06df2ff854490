#include "business/ledgers.h"

#include "business/rounding.h"
#include "platform/db/error.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

#include <cmath>
#include <vector>

namespace business {

namespace {

struct SignedColumn {
    const char* column;
    double sign;
};

// How one ledger keys, orders, filters and accumulates its rows. Names are constants only.
struct LedgerTable {
    const char* table;
    const char* keyCondition; // with one '?' per key value
    const char* date;
    const char* takenCondition; // further condition on the rows that carry a balance, or ""
    const char* balance;
    std::vector<SignedColumn> movement;
};

const LedgerTable partnerLedger{"jxc_ysyfk", "k_type=? and k_ghskh=?",
                                "k_rq",      "",
                                "k_ljje",    {{"k_qcje", 1}, {"k_yfje", 1}, {"k_sfje", -1}}};

const LedgerTable invoiceLedger{"jxc_fpdjb", "fp_type=? and fp_ghskh=?",
                                "fp_rq",     " and fp_check<>0",
                                "fp_ljje",   {{"fp_qcje", 1}, {"fp_yfje", 1}, {"fp_kpje", -1}}};

const LedgerTable accountLedger{"jxc_xjyh",        "xj_kmmc=?", "xj_rq",
                                " and xj_chk='1'", "xj_ljje",   {{"xj_je", 1}}};

// The balance text of a stored value; a row whose balance was never computed counts as 0.
QString balanceText(const db::ResultSet& found) {
    if (found.isEmpty()) return "0";
    const QVariant value = found.valueAt(0, 0);
    if (!value.isValid() || value.isNull()) return "0";
    const QString text = db::valueText(value);
    return text.isEmpty() ? QString("0") : text;
}

QString balanceAt(const LedgerTable& ledger, const QVariantList& key, const QString& id,
                  const QString& date) {
    QString sql =
        QString("select %1 from %2 where %3 and %4<=?%5")
            .arg(ledger.balance, ledger.table, ledger.keyCondition, ledger.date, ledger.takenCondition);
    QVariantList values = key;
    values << date;
    const QString below = id.trimmed();
    if (!below.isEmpty() && below != "0") {
        bool ok = false;
        const qlonglong limit = below.toLongLong(&ok);
        if (!ok) throw db::DbError(db::DbError::Kind::Usage, "not a row id: " + id);
        sql += " and id<?";
        values << limit;
    }
    sql += QString(" order by %1 desc, id desc limit 1").arg(ledger.date);
    return balanceText(schema::database().select(db::Statement(sql, values)));
}

QString latestBalance(const LedgerTable& ledger, const QVariantList& key) {
    const QString sql =
        QString("select %1 from %2 where %3%4 order by %5 desc, id desc limit 1")
            .arg(ledger.balance, ledger.table, ledger.keyCondition, ledger.takenCondition, ledger.date);
    return balanceText(schema::database().select(db::Statement(sql, key)));
}

// Balances are chained in whole millionths, the places a stored amount keeps: a long ledger then
// gathers no binary noise, and a chain and a shift of it give the same stored digits.
qint64 micros(double value) {
    return std::llround(value * 1e6);
}
double fromMicros(qint64 value) {
    return double(value) / 1e6;
}

// A row's movement as the SQL below computes it, term by term, so both sides round alike.
qint64 movementMicros(const LedgerTable& ledger, const db::ResultSet& rows, int row, int firstColumn) {
    double movement = 0;
    for (int part = 0; part < int(ledger.movement.size()); ++part)
        movement += ledger.movement[part].sign * rows.valueAt(row, firstColumn + part).toDouble();
    return micros(movement);
}

QString movementSql(const LedgerTable& ledger) {
    QString sql;
    for (const SignedColumn& part : ledger.movement) {
        if (sql.isEmpty())
            sql = QString(part.sign < 0 ? "-coalesce(%1,0)" : "coalesce(%1,0)").arg(part.column);
        else
            sql += QString(part.sign < 0 ? "-coalesce(%1,0)" : "+coalesce(%1,0)").arg(part.column);
    }
    return "(" + sql + ")";
}

bool isStored(const QVariant& value) {
    return value.isValid() && !value.isNull();
}

// Chains the rows in memory from the balance and writes back only the rows whose stored
// balance differs. The rows hold id, balance, then the movement columns. Returns the last balance.
qint64 chainRows(const LedgerTable& ledger, const db::ResultSet& rows, qint64 balance) {
    const QString update = QString("update %1 set %2=? where id=?").arg(ledger.table, ledger.balance);
    for (int row = 0; row < rows.recordCount(); ++row) {
        balance += movementMicros(ledger, rows, row, 2);
        const QVariant stored = rows.valueAt(row, 1);
        const double value = fromMicros(balance);
        if (!isStored(stored) || stored.toDouble() != value)
            schema::database().exec(db::Statement(update, {value, rows.valueAt(row, 0)}));
    }
    return balance;
}

// Recomputes the balances of the key from the date on. The rows of the date itself are chained
// in memory. The later rows are a chain already, made by the recomputes before: a row written
// or removed at the date moves each of them by one and the same difference, which one statement
// adds. Where they are not a chain (a balance never computed, a row changed by hand) they are
// walked one by one; a repair walks them always, since a chain whose ends agree may still hold a
// wrong balance inside. Returns the last balance.
qint64 recalculate(const LedgerTable& ledger, const QVariantList& key, const QString& date, Recompute how) {
    db::Connection& db = schema::database();
    QVariantList values = key;
    values << date;
    const QString where =
        QString(" from %1 where %2 and %3").arg(ledger.table, ledger.keyCondition, ledger.date);
    const db::ResultSet start =
        db.select(db::Statement(QString("select %1%2<?%3 order by %4 desc, id desc limit 1")
                                    .arg(ledger.balance, where, ledger.takenCondition, ledger.date),
                                values));
    qint64 balance = start.isEmpty() ? 0 : micros(start.valueAt(0, 0).toDouble());

    QStringList columns{"id", ledger.balance};
    for (const SignedColumn& part : ledger.movement)
        columns << part.column;
    const QString rowsOf = QString("select %1%2").arg(columns.join(", "), where);
    balance = chainRows(
        ledger, db.select(db::Statement(rowsOf + "=?" + ledger.takenCondition + " order by id", values)),
        balance);
    const QString walkLater =
        rowsOf + ">?" + ledger.takenCondition + QString(" order by %1, id").arg(ledger.date);
    if (how == Recompute::Repair)
        return chainRows(ledger, db.select(db::Statement(walkLater, values)), balance);

    const QString movement = movementSql(ledger);
    const db::ResultSet later = db.select(
        db::Statement(QString("select count(*), count(%1), sum(cast(round(%2*1000000) as bigint))%3>?%4")
                          .arg(ledger.balance, movement, where, ledger.takenCondition),
                      values));
    const qint64 count = later.valueAt(0, 0).toLongLong();
    if (count == 0) return balance;
    const QString ends = QString("select %1, %2%3>?%4 order by %5 %6, id %6 limit 1")
                             .arg(ledger.balance, movement, where, ledger.takenCondition, ledger.date);
    const db::ResultSet first = db.select(db::Statement(ends.arg("asc"), values));
    const db::ResultSet last = db.select(db::Statement(ends.arg("desc"), values));
    const qint64 firstBalance = micros(first.valueAt(0, 0).toDouble());
    const qint64 firstMovement = micros(first.valueAt(0, 1).toDouble());
    const qint64 lastBalance = micros(last.valueAt(0, 0).toDouble());
    const bool chained = later.valueAt(0, 1).toLongLong() == count &&
                         lastBalance - firstBalance == later.valueAt(0, 2).toLongLong() - firstMovement;
    if (!chained) return chainRows(ledger, db.select(db::Statement(walkLater, values)), balance);

    const qint64 difference = balance - (firstBalance - firstMovement);
    if (difference != 0) {
        // In whole millionths, as the chain adds: the digits stored are those a walk would store.
        QVariantList shift{difference};
        shift << values;
        db.exec(db::Statement(
            QString("update %1 set %2=(round(%2*1000000)+?)/1000000.0 where %3 and %4>?%5")
                .arg(ledger.table, ledger.balance, ledger.keyCondition, ledger.date, ledger.takenCondition),
            shift));
    }
    return lastBalance + difference;
}

} // namespace

QString getLedgerBalanceAt(const QString& partnerCode, const QString& type, const QString& id,
                           const QString& date) {
    return balanceAt(partnerLedger, {type, partnerCode}, id, date);
}

QString getLedgerBalance(const QString& partnerCode, const QString& type) {
    const QString text = latestBalance(partnerLedger, {type, partnerCode});
    return db::plainNumber(roundTo(text.toDouble(), 2));
}

void recalcLedger(const QString& partnerCode, const QString& type, const QString& date, Recompute how) {
    const double balance = fromMicros(recalculate(partnerLedger, {type, partnerCode}, date, how));
    if (type == "kh")
        schema::database().exec(
            db::Statement("update jxc_khxx set kh_lwje=? where kh_sn=?", {balance, partnerCode}));
    else if (type == "ghs")
        schema::database().exec(
            db::Statement("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?", {balance, partnerCode}));
}

QString getInvoiceBalanceAt(const QString& partnerCode, const QString& type, const QString& id,
                            const QString& date) {
    return balanceAt(invoiceLedger, {type, partnerCode}, id, date);
}

void recalcInvoiceLedger(const QString& partnerCode, const QString& type, const QString& date,
                         Recompute how) {
    recalculate(invoiceLedger, {type, partnerCode}, date, how);
}

QString getAccountBalance(const QString& accountName) {
    return latestBalance(accountLedger, {accountName});
}

void recalcAccountLedger(const QString& accountName, const QString& date, Recompute how) {
    recalculate(accountLedger, {accountName}, date, how);
}

} // namespace business
