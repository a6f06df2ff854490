#include "business/ledgers.h"

#include "business/postinglocks.h"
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

// A row whose stored balance is not the chained one: its id (a whole number; any other id as
// read) and the balance it takes.
struct Rewrite {
    qint64 id;
    QVariant otherId;
    double balance;
};

// Chains the rows as they are read from the balance, term by term in the order of the ledger's
// columns, and notes the rows whose stored balance differs. The rows hold id, balance, then the
// movement columns. Returns the last balance.
qint64 chainRows(const LedgerTable& ledger, db::Cursor& rows, qint64 balance,
                 std::vector<Rewrite>& rewrites) {
    const int parts = int(ledger.movement.size());
    while (rows.next()) {
        double movement = 0;
        for (int part = 0; part < parts; ++part)
            movement += ledger.movement[part].sign * rows.number(2 + part);
        balance += micros(movement);
        const double value = fromMicros(balance);
        if (rows.isNull(1) || rows.number(1) != value) {
            if (rows.isInteger(0))
                rewrites.push_back({rows.integer(0), QVariant(), value});
            else
                rewrites.push_back({0, rows.value(0), value});
        }
    }
    return balance;
}

// Writes the noted balances through one statement prepared once, its two values set a row at a
// time: a long walk builds and looks up no statement per row.
void rewriteRows(const LedgerTable& ledger, const std::vector<Rewrite>& rewrites) {
    if (rewrites.empty()) return;
    db::Prepared update(schema::database(),
                        QString("update %1 set %2=? where id=?").arg(ledger.table, ledger.balance));
    for (const Rewrite& row : rewrites) {
        update.bind(0, row.balance);
        if (row.otherId.isValid())
            update.bind(1, row.otherId);
        else
            update.bind(1, row.id);
        update.step();
    }
}

// Recomputes the balances of the key from the date on: the rows of the date itself in id order,
// then the later ones by date and id, in one streaming walk that then rewrites only the rows
// whose stored balance is not the chained one. A walk leaves every row right whatever was stored
// before (a balance never computed, a row changed by hand), so it needs no pass beforehand to
// learn whether the later rows still form a chain. The writes wait for the end of the reads: a
// row changed under a running read may be read again. Returns the last balance.
qint64 recalculate(const LedgerTable& ledger, const QVariantList& key, const QString& date) {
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
    std::vector<Rewrite> rewrites;
    {
        db::Cursor sameDay(db, db::Statement(rowsOf + "=?" + ledger.takenCondition + " order by id", values));
        balance = chainRows(ledger, sameDay, balance, rewrites);
    }
    {
        const QString walkLater =
            rowsOf + ">?" + ledger.takenCondition + QString(" order by %1, id").arg(ledger.date);
        db::Cursor later(db, db::Statement(walkLater, values));
        balance = chainRows(ledger, later, balance, rewrites);
    }
    rewriteRows(ledger, rewrites);
    return balance;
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

void recalcLedger(const QString& partnerCode, const QString& type, const QString& date, Recompute) {
    if (balanceRecomputeWaits(BalanceLedger::Partner, partnerCode, type, date)) return;
    const double balance = fromMicros(recalculate(partnerLedger, {type, partnerCode}, date));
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

void recalcInvoiceLedger(const QString& partnerCode, const QString& type, const QString& date, Recompute) {
    if (balanceRecomputeWaits(BalanceLedger::Invoice, partnerCode, type, date)) return;
    recalculate(invoiceLedger, {type, partnerCode}, date);
}

QString getAccountBalance(const QString& accountName) {
    return latestBalance(accountLedger, {accountName});
}

void recalcAccountLedger(const QString& accountName, const QString& date, Recompute) {
    if (balanceRecomputeWaits(BalanceLedger::Account, accountName, QString(), date)) return;
    recalculate(accountLedger, {accountName}, date);
}

} // namespace business
