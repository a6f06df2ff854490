#include "business/ledgers.h"

#include "business/postinglocks.h"
#include "business/refusal.h"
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
    const char* caption; // the ledger as a refusal names it
};

const LedgerTable partnerLedger{"jxc_ysyfk", "k_type=? and k_ghskh=?",
                                "k_rq",      "",
                                "k_ljje",    {{"k_qcje", 1}, {"k_yfje", 1}, {"k_sfje", -1}},
                                "应收应付账"};

const LedgerTable invoiceLedger{"jxc_fpdjb", "fp_type=? and fp_ghskh=?",
                                "fp_rq",     " and fp_check<>0",
                                "fp_ljje",   {{"fp_qcje", 1}, {"fp_yfje", 1}, {"fp_kpje", -1}},
                                "发票账"};

const LedgerTable accountLedger{"jxc_xjyh", "xj_kmmc=?",    "xj_rq",     " and xj_chk='1'",
                                "xj_ljje",  {{"xj_je", 1}}, "现金银行账"};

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
// A row's movement as SQL: the sum of its signed columns, a NULL counting 0.
QString movementSum(const LedgerTable& ledger) {
    QStringList terms;
    for (const SignedColumn& part : ledger.movement)
        terms << QString("%1coalesce(%2, 0)").arg(part.sign < 0 ? "-" : "+", part.column);
    return "(" + terms.join(" ") + ")";
}

// A row's movement in whole millionths, as SQL.
QString movementMicros(const LedgerTable& ledger) {
    return QString("cast(round(%1 * 1000000) as bigint)").arg(movementSum(ledger));
}

// The rows a recompute walks: from the date, or within the date from the row of that id on (a
// posting's new rows, the chain before them left as it stands).
struct ChainRange {
    QString where;
    QString fromHere;
    QString beforeHere;
    QVariantList values;
};

ChainRange chainRange(const LedgerTable& ledger, const QVariantList& key, const QString& date,
                      qlonglong fromId) {
    ChainRange range;
    range.fromHere = QString("%1>=?").arg(ledger.date);
    range.beforeHere = QString("%1<?").arg(ledger.date);
    range.values = key;
    range.values << date;
    if (fromId > 0) {
        range.fromHere = QString("%1>=? and (%1>? or id>=?)").arg(ledger.date);
        range.beforeHere = QString("%1<=? and (%1<? or id<?)").arg(ledger.date);
        range.values << date << fromId;
    }
    range.where = QString(" from %1 where %2 and ").arg(ledger.table, ledger.keyCondition);
    return range;
}

// The millionths of a chain are 64-bit integers: past them the file saturates a balance and the
// server fails the statement. What the forms, the imports and the column check let through is
// within the books' bound; a row past it (or a chain whose rows together could pass the
// integers) is refused here before anything of the chain is rewritten.
db::Statement chainBoundsStatement(const LedgerTable& ledger, const ChainRange& range) {
    const QString movement = movementSum(ledger);
    const QString before =
        QString("coalesce((select abs(%1)%2%3%4 order by %5 desc, id desc limit 1), 0)")
            .arg(ledger.balance, range.where, range.beforeHere, ledger.takenCondition, ledger.date);
    return db::Statement(QString("select max(abs(%1)), coalesce(sum(abs(%1)), 0) + %2%3%4%5")
                             .arg(movement, before, range.where, range.fromHere, ledger.takenCondition),
                         range.values + range.values);
}

void requireWithinBooks(const LedgerTable& ledger, const db::ResultSet& found) {
    if (found.isEmpty()) return;
    const double largest = found.valueAt(0, 0).toDouble();
    if (!db::isWithinBooks(largest))
        throw Refusal(QString("%1中有一笔金额（%2）超出了系统能够记账的范围（绝对值必须小于1000000000000），"
                              "不能保存！")
                          .arg(QString::fromUtf8(ledger.caption), db::plainNumber(largest)));
    // Nine rows at the bound would pass the integers' 9.2 × 10^12 whole units.
    if (!(found.valueAt(0, 1).toDouble() < 9e12))
        throw Refusal(
            QString("%1的余额将超出系统能够记账的范围，不能保存！").arg(QString::fromUtf8(ledger.caption)));
}

// Rewrites the balances of the range: the rows of the date itself in id order, then the later ones
// by date and id, each the balance before the date plus the running sum of the movements. One
// statement rewrites every row whose stored balance is not the chained one, however many rows
// follow, so a row changed by hand or a balance never computed is mended too; the balance before
// the date is read inside it, so nothing of it is read before: it may go unread with the COMMIT.
void rewriteChain(const LedgerTable& ledger, const ChainRange& range) {
    const QString movement = movementMicros(ledger);
    // The balance before in whole millionths (a balance never computed counts 0).
    const QString before =
        QString("coalesce((select cast(round(%1 * 1000000) as bigint)%2%3%4 order by %5 desc, "
                "id desc limit 1), 0)")
            .arg(ledger.balance, range.where, range.beforeHere, ledger.takenCondition, ledger.date);
    // Integers summed in the window stay exact on both engines; one division makes the stored real.
    // No two rows share date and id, so a frame of rows ends at the row itself as a range would; a
    // frame of rows spares the engine the search for peers.
    const QString chained =
        QString("select id, (%1 + sum(%2) over (order by %3, id rows between "
                "unbounded preceding and current row)) / 1000000.0 "
                "as chained%4%5%6")
            .arg(before, movement, ledger.date, range.where, range.fromHere, ledger.takenCondition);
    schema::database().execUnread(
        db::Statement(QString("update %1 set %2 = walked.chained from (%3) walked where %1.id = walked.id "
                              "and (%1.%2 is null or %1.%2 <> walked.chained)")
                          .arg(ledger.table, ledger.balance, chained),
                      range.values + range.values));
}

// Recomputes the balances of the key from the date on (see rewriteChain), after the test that the
// chain stays within the books.
void recalculate(const LedgerTable& ledger, const QVariantList& key, const QString& date, qlonglong fromId) {
    const ChainRange range = chainRange(ledger, key, date, fromId);
    requireWithinBooks(ledger, schema::database().select(chainBoundsStatement(ledger, range)));
    rewriteChain(ledger, range);
}

// The partner's balance is the ledger's last, as just chained (none: 0).
void storePartnerBalance(const QString& partnerCode, const QString& type) {
    const QString last =
        "coalesce((select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq desc, "
        "id desc limit 1), 0)";
    if (type == "kh")
        schema::database().execUnread(db::Statement("update jxc_khxx set kh_lwje=" + last + " where kh_sn=?",
                                                    {type, partnerCode, partnerCode}));
    else if (type == "ghs")
        schema::database().execUnread(db::Statement(
            "update jxc_ghsxx set ghs_lwje=" + last + " where ghs_sn=?", {type, partnerCode, partnerCode}));
}

const LedgerTable& tableOf(BalanceLedger ledger) {
    switch (ledger) {
    case BalanceLedger::Partner:
        return partnerLedger;
    case BalanceLedger::Invoice:
        return invoiceLedger;
    case BalanceLedger::Account:
        break;
    }
    return accountLedger;
}

QVariantList keyOf(BalanceLedger ledger, const QString& code, const QString& type) {
    return ledger == BalanceLedger::Account ? QVariantList{code} : QVariantList{type, code};
}

void recalcPartner(const QString& partnerCode, const QString& type, const QString& date, qlonglong fromId) {
    if (balanceRecomputeWaits(BalanceLedger::Partner, partnerCode, type, date, fromId)) return;
    recalculate(partnerLedger, {type, partnerCode}, date, fromId);
    storePartnerBalance(partnerCode, type);
}

} // namespace

std::shared_ptr<db::ResultSet> chainBoundsLater(BalanceLedger ledger, const QString& code,
                                                const QString& type, const QString& date, qlonglong fromId) {
    const LedgerTable& table = tableOf(ledger);
    return schema::database().selectLater(
        chainBoundsStatement(table, chainRange(table, keyOf(ledger, code, type), date, fromId)));
}

void requireChainWithinBooks(BalanceLedger ledger, const db::ResultSet& bounds) {
    requireWithinBooks(tableOf(ledger), bounds);
}

void rewriteChainFrom(BalanceLedger ledger, const QString& code, const QString& type, const QString& date,
                      qlonglong fromId) {
    const LedgerTable& table = tableOf(ledger);
    rewriteChain(table, chainRange(table, keyOf(ledger, code, type), date, fromId));
    if (ledger == BalanceLedger::Partner) storePartnerBalance(code, type);
}

QString getLedgerBalanceAt(const QString& partnerCode, const QString& type, const QString& id,
                           const QString& date) {
    return balanceAt(partnerLedger, {type, partnerCode}, id, date);
}

QString getLedgerBalance(const QString& partnerCode, const QString& type) {
    const QString text = latestBalance(partnerLedger, {type, partnerCode});
    return db::plainNumber(roundTo(text.toDouble(), 2));
}

void recalcLedger(const QString& partnerCode, const QString& type, const QString& date, Recompute) {
    recalcPartner(partnerCode, type, date, 0);
}

void recalcLedgerFrom(const QString& partnerCode, const QString& type, const QString& date,
                      qlonglong fromId) {
    recalcPartner(partnerCode, type, date, fromId);
}

QString getInvoiceBalanceAt(const QString& partnerCode, const QString& type, const QString& id,
                            const QString& date) {
    return balanceAt(invoiceLedger, {type, partnerCode}, id, date);
}

void recalcInvoiceLedger(const QString& partnerCode, const QString& type, const QString& date, Recompute) {
    recalcInvoiceLedgerFrom(partnerCode, type, date, 0);
}

void recalcInvoiceLedgerFrom(const QString& partnerCode, const QString& type, const QString& date,
                             qlonglong fromId) {
    if (balanceRecomputeWaits(BalanceLedger::Invoice, partnerCode, type, date, fromId)) return;
    recalculate(invoiceLedger, {type, partnerCode}, date, fromId);
}

QString getAccountBalance(const QString& accountName) {
    return latestBalance(accountLedger, {accountName});
}

void recalcAccountLedger(const QString& accountName, const QString& date, Recompute) {
    recalcAccountLedgerFrom(accountName, date, 0);
}

void recalcAccountLedgerFrom(const QString& accountName, const QString& date, qlonglong fromId) {
    if (balanceRecomputeWaits(BalanceLedger::Account, accountName, QString(), date, fromId)) return;
    recalculate(accountLedger, {accountName}, date, fromId);
}

} // namespace business
