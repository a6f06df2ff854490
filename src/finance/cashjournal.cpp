/*
 * Keeps manually entered deposits, withdrawals and transfers in the journal table jxc_xjyh and
 * builds the statements that list and sum them. Rows start pending with xj_chk '0'; checking flips
 * them to '1' and unchecking flips them back, and both then recompute the running balance of each
 * account touched. Only pending rows are modified or deleted, so those two paths need no
 * recomputation. Each write opens its transaction before it tests the stored state and commits
 * last, so a refusal thrown in between leaves the journal as it was.
 */
#include "finance/cashjournal.h"

#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "finance/voucher.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QMap>

namespace finance {

namespace {

QString noteOf(const QString& note) {
    return business::cleanInputKeepBrackets(note.trimmed());
}

// Transfers (XZ) are left out on purpose: modifyCashEntry writes one amount and one account to the
// rows of a number, which would destroy the two opposite rows of a transfer.
bool isEntryNumber(const QString& number) {
    return number.startsWith("XJ") || number.startsWith("XC");
}

// The accounts the rows of the number touch, each with its earliest date.
QMap<QString, QString> accountsOf(const QString& number, const char* state) {
    // One result row per account: a transfer yields two accounts, a deposit one. The earliest date
    // is where recomputation has to start, cut to its first ten characters, the "yyyy-MM-dd" part.
    const db::ResultSet rows = schema::database().select(db::Statement(
        "select xj_kmmc, min(xj_rq) from jxc_xjyh where gl_djh = ? and xj_chk = ? group by xj_kmmc",
        {number, state}));
    QMap<QString, QString> accounts;
    for (int row = 0; row < rows.recordCount(); ++row)
        accounts.insert(rows.textAt(row, 0), rows.textAt(row, 1).left(10));
    return accounts;
}

bool anyChecked(const QString& number) {
    return !schema::getValue(
                db::Statement("select id from jxc_xjyh where gl_djh = ? and xj_chk = '1' limit 1", {number}))
                .isEmpty();
}

// Expects the caller's transaction to be open. The amount arrives already signed, negative for
// money leaving the account, and the running balance xj_ljje starts at 0 because a pending row has
// none until it is checked.
void appendRow(const QString& number, const QString& date, const QString& kind, double amount,
               const QString& handler, const QString& account, const QString& note) {
    schema::database().exec(db::Statement("insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, "
                                          "xj_je, xj_ljje, xj_kmmc, xj_note, a_name) "
                                          "values (?, ?, '0', ?, ?, ?, 0, ?, ?, ?)",
                                          {number, date, kind, handler, business::roundTo(amount, 6), account,
                                           note, business::session().a_name}));
}

// Holds only the account and keyword parts shared by pendingJournal and journalDetail; it may come
// back empty, so both test isEmpty before adding its text. journalSummary repeats these conditions
// because its columns need the x. prefix.
forms::Conditions filterConditions(const JournalFilter& filter) {
    forms::Conditions conditions;
    if (!filter.account.isEmpty()) conditions.add("xj_kmmc = ?", {filter.account});
    conditions.keyword({"gl_djh", "xj_dlx", "ghs_name", "xj_note"},
                       business::cleanInput(filter.keyword.trimmed()));
    return conditions;
}

QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

} // namespace

QString cashEntryRefusal(const CashEntry& entry) {
    // Only an amount that rounds to zero at two decimals is refused, for example 0.004; the sign
    // is not tested here.
    if (business::roundTo(entry.amount, 2) == 0) return "金额必须填写！";
    if (entry.handlerName.trimmed().isEmpty()) return "请选择经办人！";
    return QString();
}

QString addCashEntry(const CashEntry& entry) {
    const QString refusal = cashEntryRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Transaction tx(schema::database());
    // The number is taken inside the same transaction as the row that uses it.
    const QString number = business::takeNumber(
        {entry.deposit ? "XJ" : "XC", QString(), QString(), "jxc_xjyh", "gl_djh"}, QString(), entry.date, {});
    appendRow(number, entry.date, entry.deposit ? depositKind : withdrawalKind,
              entry.deposit ? entry.amount : -entry.amount, entry.handlerName, entry.account,
              noteOf(entry.note));
    tx.commit();
    return number;
}

void modifyCashEntry(const QString& number, const CashEntry& entry) {
    if (!isEntryNumber(number)) throw business::Refusal("只能修改出款和入款信息！");
    const QString refusal = cashEntryRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Transaction tx(schema::database());
    // Read inside the transaction, so a check made after the dialog was opened still blocks the
    // change.
    if (anyChecked(number)) throw business::Refusal("该单据已审核，不能修改！");
    // The kind comes from the number's prefix and not from entry.deposit, so the stored sign
    // always agrees with the number: 50 typed for an XC number is stored as -50.
    const bool deposit = number.startsWith("XJ");
    schema::database().exec(db::Statement(
        "update jxc_xjyh set xj_rq = ?, u_name = ?, xj_je = ?, xj_kmmc = ?, xj_note = ? where gl_djh = ? and "
        "xj_chk = '0'",
        {entry.date, entry.handlerName, business::roundTo(deposit ? entry.amount : -entry.amount, 6),
         entry.account, noteOf(entry.note), number}));
    // No row updated means that the pending row was deleted meanwhile, since a checked one was
    // refused above.
    if (schema::database().changes() == 0) throw business::Refusal("单据" + number + "已不存在！");
    tx.commit();
}

QString transferRefusal(const TransferEntry& entry) {
    if (entry.from == entry.to) return "出款、入款不能为同一个账户！";
    if (business::roundTo(entry.amount, 2) <= 0) return "金额必须大于0！";
    if (entry.handlerName.trimmed().isEmpty()) return "请选择经办人！";
    // In whole cents of what was typed against the balance's stored digits: equal is allowed.
    const double balance = business::getAccountBalance(entry.from).toDouble();
    // Both sides are rounded to six decimals so binary noise cannot decide: with a balance of 0.3,
    // an amount computed as 0.1 + 0.2 still passes, while 0.31 is refused.
    if (business::roundTo(entry.amount, 6) > business::roundTo(balance, 6))
        return "转出的金额不能大于出款账户中的金额！";
    return QString();
}

QString addTransfer(const TransferEntry& entry) {
    db::Transaction tx(schema::database());
    // The guard reads the balance inside the write, so a check elsewhere meanwhile counts.
    const QString refusal = transferRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    const QString number =
        business::takeNumber({"XZ", QString(), QString(), "jxc_xjyh", "gl_djh"}, QString(), entry.date, {});
    const QString note = noteOf(entry.note);
    // The two rows carry opposite amounts and so cancel out over all accounts: a transfer of 200
    // writes -200 for the source and 200 for the target.
    appendRow(number, entry.date, transferKind, -entry.amount, entry.handlerName, entry.from, note);
    appendRow(number, entry.date, transferKind, entry.amount, entry.handlerName, entry.to, note);
    tx.commit();
    return number;
}

bool checkCashBill(const QString& number) {
    db::Transaction tx(schema::database());
    // Must be read before the update: accountsOf selects by the old state, and once the rows are
    // flipped it would find none of them.
    const QMap<QString, QString> accounts = accountsOf(number, "0");
    if (accounts.isEmpty()) return false;
    schema::database().exec(
        db::Statement("update jxc_xjyh set xj_chk = '1' where gl_djh = ? and xj_chk = '0'", {number}));
    // Runs after the flip so that the newly checked rows are counted. Each account starts from its
    // own earliest date, because later balances build on earlier ones.
    for (auto account = accounts.cbegin(); account != accounts.cend(); ++account)
        business::recalcAccountLedger(account.key(), account.value());
    tx.commit();
    return true;
}

bool uncheckCashBill(const QString& number) {
    // Numbers with other prefixes share this journal but cannot be unchecked here; checkCashBill
    // has no such restriction.
    if (!isEntryNumber(number) && !number.startsWith("XZ"))
        throw business::Refusal("只能取消审核出款、入款和转账信息！");
    db::Transaction tx(schema::database());
    const QMap<QString, QString> accounts = accountsOf(number, "1");
    if (accounts.isEmpty()) return false;
    schema::database().exec(
        db::Statement("update jxc_xjyh set xj_chk = '0' where gl_djh = ? and xj_chk = '1'", {number}));
    // The rows are pending again by now, so the recomputation leaves their amounts out of the
    // later balances.
    for (auto account = accounts.cbegin(); account != accounts.cend(); ++account)
        business::recalcAccountLedger(account.key(), account.value());
    tx.commit();
    return true;
}

void deleteCashBill(const QString& number) {
    db::Transaction tx(schema::database());
    // One checked row is enough to refuse the whole number, so a transfer is never half deleted.
    if (anyChecked(number)) throw business::Refusal("该单据已审核，不能删除！");
    schema::database().exec(
        db::Statement("delete from jxc_xjyh where gl_djh = ? and xj_chk = '0'", {number}));
    tx.commit();
}

// All selected accounts are repaired in one transaction, so a failure at a later account also
// undoes the earlier ones. A name that jxc_yhzh does not hold selects nothing, and nothing is
// recomputed.
void recalcAccounts(const QString& account, const QString& date) {
    db::Transaction tx(schema::database());
    db::Statement select("select yh_name from jxc_yhzh");
    if (!account.isEmpty()) {
        select.sql += " where yh_name = ?";
        select.bind(account);
    }
    select.sql += " order by id";
    const db::ResultSet accounts = schema::database().select(select);
    for (int row = 0; row < accounts.recordCount(); ++row)
        business::recalcAccountLedger(accounts.textAt(row, 0), date, business::Recompute::Repair);
    tx.commit();
}

db::Statement pendingJournal(const JournalFilter& filter) {
    forms::Conditions conditions;
    conditions.add("xj_chk = '0'");
    conditions.add("xj_rq >= ?", {dateText(filter.begin)});
    conditions.add("xj_rq <= ?", {dateText(filter.end)});
    const forms::Conditions rest = filterConditions(filter);
    if (!rest.isEmpty()) conditions.add(rest.text(), rest.values());
    return conditions.statement("select * from jxc_xjyh", " order by id desc");
}

db::Statement journalDetail(const JournalFilter& filter) {
    forms::Conditions conditions;
    conditions.add("xj_chk = '1'");
    conditions.period("xj_rq", filter.begin, filter.end);
    const forms::Conditions rest = filterConditions(filter);
    if (!rest.isEmpty()) conditions.add(rest.text(), rest.values());
    return conditions.statement("select * from jxc_xjyh", " order by xj_kmmc, xj_rq, id");
}

db::Statement journalSummary(const JournalFilter& filter) {
    forms::Conditions conditions;
    conditions.add("x.xj_chk = '1'");
    // Written out instead of calling period, with the same bound functions; periodEnd is used
    // again below so that the sum and the closing balance stop at the same moment.
    conditions.add("x.xj_rq >= ?", {forms::periodStart(filter.begin)});
    conditions.add("x.xj_rq <= ?", {forms::periodEnd(filter.end)});
    if (!filter.account.isEmpty()) conditions.add("x.xj_kmmc = ?", {filter.account});
    conditions.keyword({"x.gl_djh", "x.xj_dlx", "x.ghs_name", "x.xj_note"},
                       business::cleanInput(filter.keyword.trimmed()));
    // The closing row is the account's own, found without the keyword.
    return conditions.statement(
        "select x.xj_kmmc, sum(x.xj_je) as sfje, (select c.xj_ljje from jxc_xjyh c where c.xj_kmmc = "
        "x.xj_kmmc and c.xj_chk = '1' and c.xj_rq <= ? order by c.xj_rq desc, c.id desc limit 1) as ljje "
        "from jxc_xjyh x",
        " group by x.xj_kmmc order by x.xj_kmmc", {forms::periodEnd(filter.end)});
}

QList<QPair<QString, QString>> cashVoucher(qint64 id) {
    const db::ResultSet rows = schema::database().select(
        db::Statement("select xj_dlx, xj_je, a_name, u_name, xj_kmmc, xj_note, xj_rq, gl_djh from jxc_xjyh "
                      "where id = ?",
                      {id}));
    if (rows.isEmpty()) return {};
    // The title and the sign follow the stored kind. A withdrawal stored as -30 is negated, so its
    // voucher shows 30.
    const bool deposit = rows.textAt(0, 0) == depositKind;
    const double stored = rows.valueAt(0, 1).toDouble();
    return voucherVariables({business::systemParams().c_jc + (deposit ? "收款单" : "付款单"),
                             rows.textAt(0, 2), rows.textAt(0, 3), rows.textAt(0, 0), rows.textAt(0, 4),
                             rows.textAt(0, 5), rows.textAt(0, 6), rows.textAt(0, 7),
                             deposit ? stored : -stored});
}

QList<QPair<QString, QString>> cashVoucher(const CashEntry& entry, const QString& operatorName) {
    // Nothing is stored yet: the number stays empty and the amount is used as typed, without the
    // sign change that the stored row needs.
    return voucherVariables({business::systemParams().c_jc + (entry.deposit ? "收款单" : "付款单"),
                             operatorName, entry.handlerName,
                             entry.account + (entry.deposit ? "(进款)" : "(出款)"), entry.account,
                             entry.note.trimmed(), entry.date, QString(), entry.amount});
}

} // namespace finance
