/*
 * Maintains the bank and cash accounts in jxc_yhzh together with their opening row in the money
 * journal jxc_xjyh. The journal refers to an account by its name, not its id, so a rename has to
 * be carried through the tables that store the name. The functions that write do so inside one
 * transaction and recompute the running balances from the opening row's date when an amount or
 * name may have changed. Refusals are either returned as text for the caller to show beforehand or
 * thrown as business::Refusal during the write.
 */
#include "finance/accounts.h"

#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace finance {

namespace {

// The xj_dlx value that tells an account's opening row from its business rows. With a different
// text, opening rows already stored would count as business and block deletion.
constexpr const char* openingKind = "期初金额";

// Every column that stores an account's name, so that a rename reaches what is still to post.
const std::pair<const char*, const char*> accountColumns[] = {
    {"jxc_xjyh", "xj_kmmc"},      {"jxc_ysyfk", "k_fkfs"},  {"jxc_ysyfk_dj", "k_fkfs"},
    {"jxc_yyfy", "fy_kmmc"},      {"jxc_jhd", "j_kmmc"},    {"jxc_thd", "th_kmmc"},
    {"jxc_xsthd", "th_kmmc"},     {"jxc_lsxsd", "ls_kmmc"}, {"jxc_xshhd", "ls_kmmc"},
    {"jxc_shdj", "sh_kmmc"},      {"jxc_wfshd", "ws_kmmc"}, {"jxc_khjhsp", "jh_kmmc"},
    {"jxc_khjhsptmp", "jh_kmmc"},
};

// found keeps a missing row apart from an account whose name is empty.
struct Account {
    bool found = false;
    QString name;
};

Account readAccount(qint64 id) {
    const db::ResultSet rows =
        schema::database().select(db::Statement("select yh_name from jxc_yhzh where id = ?", {id}));
    if (rows.isEmpty()) return {};
    return {true, rows.textAt(0, 0)};
}

Account requireAccount(qint64 id) {
    const Account account = readAccount(id);
    if (!account.found) throw business::Refusal("该银行账户已不存在！");
    return account;
}

// Names are compared, stored and searched in this form, so the duplicate test sees the same text
// that is written.
QString cleaned(const QString& text) {
    return business::cleanInputKeepBrackets(text.trimmed());
}

// A match on either the name or the type is enough to refuse. exceptId leaves out the account
// being edited, so it can keep its own name; a new account passes 0.
void refuseDuplicates(const AccountEntry& entry, qint64 exceptId) {
    if (entry.name.trimmed().isEmpty()) throw business::Refusal("账户名称必须填写！");
    if (entry.type.trimmed().isEmpty()) throw business::Refusal("账户类型必须填写！");
    const QString found = schema::getValue(
        db::Statement("select id from jxc_yhzh where (yh_name = ? or yh_type = ?) and id <> ?",
                      {cleaned(entry.name), cleaned(entry.type), exceptId}));
    if (!found.isEmpty()) throw business::Refusal("账户名称或账户类型不能重复！");
}

// The opening row's date, empty when the account has none.
QString openingDate(const QString& name) {
    return schema::getValue(
        db::Statement("select xj_rq from jxc_xjyh where xj_kmmc = ? and xj_dlx = ? order by id limit 1",
                      {name, openingKind}));
}

// Does nothing for an account without an opening row. Only the first ten characters of the date,
// the day, are passed on.
void recomputeFromOpening(const QString& name) {
    const QString date = openingDate(name);
    if (!date.isEmpty()) business::recalcAccountLedger(name, date.left(10));
}

} // namespace

bool accountHasBusiness(const QString& name) {
    return !schema::getValue(
                db::Statement("select id from jxc_xjyh where xj_kmmc = ? and xj_dlx <> ? limit 1",
                              {name, openingKind}))
                .isEmpty();
}

// Returns the new account's code. An opening of 500 is written as 500 to yh_zje, xj_je and the
// running balance xj_ljje, so no recompute is needed.
QString addAccount(const AccountEntry& entry) {
    refuseDuplicates(entry, 0);
    db::Transaction tx(schema::database());
    const QString code = business::getNextCode("jxc_yhzh", "yh_sn");
    const QString name = cleaned(entry.name);
    const QString note = cleaned(entry.note);
    const double amount = business::roundTo(entry.opening, 6);
    schema::database().exec(db::Statement(
        "insert into jxc_yhzh (yh_sn, yh_type, yh_name, yh_zje, yh_note) values (?, ?, ?, ?, ?)",
        {code, cleaned(entry.type), name, amount, note}));
    // A new account has no other rows: its balance is the amount itself.
    schema::database().exec(
        db::Statement("insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, ghs_sn, ghs_name, "
                      "ck_name, xj_je, xj_ljje, "
                      "xj_kmmc, xj_note, a_name) values ('', ?, '1', ?, '', '', '', '', ?, ?, ?, ?, ?)",
                      {entry.date, openingKind, amount, amount, name, note, business::session().a_name}));
    tx.commit();
    return code;
}

// An empty text means no objection, also for an account that no longer exists; modifyAccount
// itself throws in that case.
QString modifyAccountRefusal(qint64 id) {
    const Account account = readAccount(id);
    if (account.found && account.name == cashAccount) return "“现金”不能修改！";
    return QString();
}

QString deleteAccountRefusal(qint64 id) {
    const Account account = readAccount(id);
    if (!account.found) return QString();
    if (account.name == cashAccount) return "“现金”不能删除！";
    if (accountHasBusiness(account.name)) return "该账户已发生过业务，不能删除！";
    return QString();
}

// Type, name and note can change at any time, the amount only with withAmount set and no business
// rows under the old name.
void modifyAccount(qint64 id, const AccountEntry& entry, bool withAmount) {
    refuseDuplicates(entry, id);
    db::Transaction tx(schema::database());
    const Account account = requireAccount(id);
    if (account.name == cashAccount) throw business::Refusal("“现金”不能修改！");
    // The amount stays where business came meanwhile.
    const bool amountChanges = withAmount && !accountHasBusiness(account.name);
    const QString name = cleaned(entry.name);
    const QString note = cleaned(entry.note);
    const double amount = business::roundTo(entry.opening, 6);
    db::Connection& db = schema::database();
    db.exec(db::Statement("update jxc_yhzh set yh_type = ?, yh_name = ?, yh_note = ? where id = ?",
                          {cleaned(entry.type), name, note, id}));
    if (amountChanges) db.exec(db::Statement("update jxc_yhzh set yh_zje = ? where id = ?", {amount, id}));
    // Looked up under the old name, so this has to come before the rename below.
    const QString openingId = schema::getValue(
        db::Statement("select id from jxc_xjyh where xj_kmmc = ? and xj_dlx = ? order by id limit 1",
                      {account.name, openingKind}));
    if (!openingId.isEmpty()) {
        db.exec(db::Statement("update jxc_xjyh set xj_note = ?, a_name = ? where id = ?",
                              {note, business::session().a_name, openingId.toLongLong()}));
        if (amountChanges)
            db.exec(db::Statement("update jxc_xjyh set xj_je = ? where id = ?",
                                  {amount, openingId.toLongLong()}));
    }
    // Renaming A to B turns every stored A in the listed columns into B. Tables or columns this
    // database does not have are skipped.
    if (name != account.name)
        for (const auto& [table, column] : accountColumns)
            if (db.tableExists(table) && db.columnExists(table, column))
                db.exec(db::Statement(QString("update %1 set %2 = ? where %2 = ?").arg(table, column),
                                      {name, account.name}));
    // The journal rows carry the new name by now, so the old one would find no opening row.
    recomputeFromOpening(name);
    tx.commit();
}

// Unlike modifyAccount, this also accepts the cash account and accounts with business; later
// balances follow through the recompute.
void setOpeningAmount(qint64 id, double amount) {
    db::Transaction tx(schema::database());
    const Account account = requireAccount(id);
    const double rounded = business::roundTo(amount, 6);
    schema::database().exec(db::Statement("update jxc_yhzh set yh_zje = ? where id = ?", {rounded, id}));
    schema::database().exec(db::Statement("update jxc_xjyh set xj_je = ? where xj_kmmc = ? and xj_dlx = ?",
                                          {rounded, account.name, openingKind}));
    recomputeFromOpening(account.name);
    tx.commit();
}

void deleteAccount(qint64 id) {
    db::Transaction tx(schema::database());
    // Must come first: deleteAccountRefusal returns an empty text for a missing account.
    const Account account = requireAccount(id);
    // Asked again inside the transaction, since business may have been posted after the caller's
    // own check.
    const QString refusal = deleteAccountRefusal(id);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    // Deletes by name alone, which is enough because the refusal above has ruled out business
    // rows.
    schema::database().exec(db::Statement("delete from jxc_xjyh where xj_kmmc = ?", {account.name}));
    schema::database().exec(db::Statement("delete from jxc_yhzh where id = ?", {id}));
    tx.commit();
}

} // namespace finance
