#include "business/ledgers.h"

#include "business/rounding.h"
#include "platform/db/error.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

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

db::Connection& connection() {
    return schema::F_DataModule->ADOConn;
}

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
    return balanceText(connection().select(db::Statement(sql, values)));
}

QString latestBalance(const LedgerTable& ledger, const QVariantList& key) {
    const QString sql =
        QString("select %1 from %2 where %3%4 order by %5 desc, id desc limit 1")
            .arg(ledger.balance, ledger.table, ledger.keyCondition, ledger.takenCondition, ledger.date);
    return balanceText(connection().select(db::Statement(sql, key)));
}

// Reads the rows of the key from the date on once, chains the balances in memory and writes
// back only the rows whose stored balance differs. Returns the last balance.
double recalculate(const LedgerTable& ledger, const QVariantList& key, const QString& date) {
    db::Connection& db = connection();
    QVariantList values = key;
    values << date;
    const db::ResultSet start = db.select(db::Statement(
        QString("select %1 from %2 where %3 and %4<?%5 order by %4 desc, id desc limit 1")
            .arg(ledger.balance, ledger.table, ledger.keyCondition, ledger.date, ledger.takenCondition),
        values));
    double balance = start.isEmpty() ? 0.0 : start.valueAt(0, 0).toDouble();

    QStringList columns{"id", ledger.balance};
    for (const SignedColumn& part : ledger.movement)
        columns << part.column;
    const db::ResultSet rows = db.select(db::Statement(
        QString("select %1 from %2 where %3 and %4>=?%5 order by %4, id")
            .arg(columns.join(", "), ledger.table, ledger.keyCondition, ledger.date, ledger.takenCondition),
        values));

    const QString update = QString("update %1 set %2=? where id=?").arg(ledger.table, ledger.balance);
    const int parts = int(ledger.movement.size());
    for (int row = 0; row < rows.recordCount(); ++row) {
        for (int part = 0; part < parts; ++part)
            balance += ledger.movement[part].sign * rows.valueAt(row, 2 + part).toDouble();
        const QVariant stored = rows.valueAt(row, 1);
        const bool same =
            stored.isValid() && !stored.isNull() && stored.toDouble() == db::roundToStorage(balance);
        if (!same) db.exec(db::Statement(update, {balance, rows.valueAt(row, 0)}));
    }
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

void recalcLedger(const QString& partnerCode, const QString& type, const QString& date) {
    const double balance = recalculate(partnerLedger, {type, partnerCode}, date);
    if (type == "kh")
        connection().exec(
            db::Statement("update jxc_khxx set kh_lwje=? where kh_sn=?", {balance, partnerCode}));
    else if (type == "ghs")
        connection().exec(
            db::Statement("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?", {balance, partnerCode}));
}

QString getInvoiceBalanceAt(const QString& partnerCode, const QString& type, const QString& id,
                            const QString& date) {
    return balanceAt(invoiceLedger, {type, partnerCode}, id, date);
}

void recalcInvoiceLedger(const QString& partnerCode, const QString& type, const QString& date) {
    recalculate(invoiceLedger, {type, partnerCode}, date);
}

QString getAccountBalance(const QString& accountName) {
    return latestBalance(accountLedger, {accountName});
}

void recalcAccountLedger(const QString& accountName, const QString& date) {
    recalculate(accountLedger, {accountName}, date);
}

} // namespace business
