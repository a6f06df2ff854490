/*
 * Keeps loan lines on two paths. Outgoing goods gather as picks in jxc_tempspxf under a work key,
 * and writeLoanPicks copies them into jxc_khjhsp together. Returning goods are staged in
 * jxc_khjhsptmp, whose id2 points to the loan line that limits quantity and deposit. Picks and
 * loan lines are priced by priceLoanLine before their transaction opens, so a refused quantity
 * leaves the tables untouched. Refusals travel as business::Refusal exceptions to the caller.
 */
#include "sales/loanlines.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace sales {

PricedLoanLine priceLoanLine(const QString& goods, const QString& warehouse, const QString& date,
                             double quantity) {
    if (quantity <= 0) throw business::Refusal("数量不能为0或负数，重新输入！");
    const double price = business::getCostAtDate(goods, warehouse, date);
    // The quantity is rounded before multiplying, so the amount agrees with the rounded quantity
    // the callers store: price 12.5 and quantity 3 give 37.5, which roundTotal then rounds.
    return {price, business::roundTotal(price * business::roundQuantity(quantity))};
}

qlonglong stageLoanPick(const QString& goods, const QString& warehouse, const QString& date,
                        const LoanLineEntry& entry) {
    const PricedLoanLine line = priceLoanLine(goods, warehouse, date, entry.quantity);
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // a_name receives the work key here, not the operator's name; loanPickCount and writeLoanPicks
    // find the picks by that same key.
    db.exec(db::Statement(
        "insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, ts_tax, ts_taxdj, "
        "t_zp) values (?, ?, ?, ?, 1, ?, ?, ?, ?)",
        {goods, line.price, business::roundQuantity(entry.quantity), line.amount, business::workRowsKey(),
         entry.rentPerDay, entry.deposit, entry.account}));
    // Read straight after the insert on the same connection, before another statement can replace
    // the id.
    const qlonglong id = db.lastInsertId();
    tx.commit();
    return id;
}

void changeLoanPick(qlonglong id, const QString& warehouse, const QString& date, const LoanLineEntry& entry) {
    // The goods code comes from the stored row because an edit cannot change it, while a new
    // warehouse or date can change the cost and so the price.
    const QString goods = schema::getValue(db::Statement("select g_sn from jxc_tempspxf where id=?", {id}));
    const PricedLoanLine line = priceLoanLine(goods, warehouse, date, entry.quantity);
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement(
        "update jxc_tempspxf set ts_sl=?, ts_dj=?, ts_zje=?, ts_tax=?, ts_taxdj=?, t_zp=? where id=?",
        {business::roundQuantity(entry.quantity), line.price, line.amount, entry.rentPerDay, entry.deposit,
         entry.account, id}));
    tx.commit();
}

int loanPickCount() {
    return schema::getValue(
               db::Statement("select count(*) from jxc_tempspxf where a_name=?", {business::workRowsKey()}))
        .toInt();
}

int writeLoanPicks(const QString& number) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // The check shares the transaction with the insert and the clearing below, so a refusal leaves
    // the picks in place. The number must be one documentKind recognises, as its result is
    // dereferenced at once.
    business::requirePendingIfSaved(*business::documentKind(number), number);
    const int count = loanPickCount();
    // Both quantity columns start at the picked quantity and the returned and sold ones at 0, so
    // the whole line is open. Ordering by id keeps the order of picking.
    db.exec(db::Statement("insert into jxc_khjhsp (gl_djh, jh_sl, jh_sl2, g_sn, a_name, jh_flag, jh_dj, "
                          "jh_zje, jh_hhsl, jh_xssl, "
                          "jh_ts, jh_zzj, jh_thyj, jh_yj2, gl_djh2, jh_yj, jh_zj, jh_kmmc) select ?, ts_sl, "
                          "ts_sl, g_sn, ?, '借货', "
                          "ts_dj, ts_zje, 0, 0, 0, 0, 0, 0, '', ts_taxdj, ts_tax, t_zp from jxc_tempspxf "
                          "where a_name=? order by id",
                          {number, business::session().a_name, business::workRowsKey()}));
    business::clearOperatorTemp();
    tx.commit();
    return count;
}

void changeLoanLine(const QString& number, bool pending, qlonglong id, const QString& warehouse,
                    const QString& date, const LoanLineEntry& entry) {
    const QString goods = schema::getValue(db::Statement("select g_sn from jxc_khjhsp where id=?", {id}));
    const PricedLoanLine line = priceLoanLine(goods, warehouse, date, entry.quantity);
    const double quantity = business::roundQuantity(entry.quantity);
    db::Transaction tx(schema::database());
    const business::DocumentKind& kind = *business::documentKind("JH");
    // A pending loan must still be pending; for a loan under entry the check applies only if its
    // number has been saved.
    if (pending)
        business::requirePendingDocument(kind, number);
    else
        business::requirePendingIfSaved(kind, number);
    schema::database().exec(db::Statement(
        "update jxc_khjhsp set jh_sl=?, jh_sl2=?, jh_dj=?, jh_zje=?, "
        "jh_zj=?, jh_yj=?, jh_kmmc=? where id=?",
        {quantity, quantity, line.price, line.amount, entry.rentPerDay, entry.deposit, entry.account, id}));
    tx.commit();
}

// Follows the staged row to its loan line and computes the open quantity as lent less returned
// less sold: 10 lent, 3 returned and 2 sold leave 5. Without a match all three values are 0, so
// changeStagedReturnLine refuses any positive quantity.
LoanLineState loanLineState(qlonglong stagedId) {
    const db::ResultSet row = schema::database().select(db::Statement(
        "select l.jh_yj, l.jh_yj2, coalesce(l.jh_sl,0)-coalesce(l.jh_hhsl,0)-coalesce(l.jh_xssl,0) from "
        "jxc_khjhsptmp t inner join jxc_khjhsp l on l.id=t.id2 where t.id=?",
        {stagedId}));
    if (row.isEmpty()) return {};
    return {row.valueAt(0, 0).toDouble(), row.valueAt(0, 1).toDouble(),
            business::roundQuantity(row.valueAt(0, 2).toDouble())};
}

void changeStagedReturnLine(qlonglong stagedId, const ReturnLineEntry& entry) {
    const LoanLineState state = loanLineState(stagedId);
    if (entry.quantity <= 0) throw business::Refusal("数量不能为0或负数，重新输入！");
    // The small margin lets an entry equal to the limit pass despite binary fractions. The deposit
    // check below works alike: with 100 paid and 30 used, 70 passes and 71 is refused.
    if (entry.quantity > state.open + 1e-9)
        throw business::Refusal("还货数量不能超过：" + QString::number(state.open));
    if (entry.availableDeposit > business::roundAmount(state.deposit - state.used) + 1e-9)
        throw business::Refusal("可用押金不能大于剩余押金，重新输入！");
    const double quantity = business::roundQuantity(entry.quantity);
    // A return keeps the unit price of its staged row instead of asking for the cost again, so
    // only the quantity changes the amount.
    const double price =
        schema::getValue(db::Statement("select jh_dj from jxc_khjhsptmp where id=?", {stagedId})).toDouble();
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("update jxc_khjhsptmp set jh_sl2=?, jh_hhsl=?, jh_ts=?, jh_zj=?, "
                                          "jh_yj=?, jh_zzj=?, jh_thyj=?, jh_kmmc=?, "
                                          "jh_zje=? where id=?",
                                          {quantity, quantity, entry.days, entry.rentPerDay,
                                           entry.availableDeposit, entry.rentTotal, entry.refund,
                                           entry.account, business::roundTotal(price * quantity), stagedId}));
    tx.commit();
}

void deleteStagedReturnLine(qlonglong stagedId) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_khjhsptmp where id=?", {stagedId}));
    tx.commit();
}

} // namespace sales
