/*
 * Moves sales between the working lines in jxc_lsxssp and the till sale tables, where a header in
 * jxc_posxsd marked 'gd' stands for a sale put aside and jxc_posxssp holds its lines. Hanging
 * copies the lines out, recalling copies them back, and deleting drops them. The line rows carry
 * no marker of their own, so recall and delete first remove the marked header and touch the lines
 * only if that succeeded.
 */
#include "till/hungsales.h"

#include "business/numbering.h"
#include "business/refusal.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace till {

namespace {

db::Connection& database() {
    return schema::database();
}

} // namespace

// Lines are matched by number and operator together, so another operator's working lines under the
// same number stay put. The copy must come before the delete below, which removes its source rows.
void hangSale(const SaleContext& sale, const QString& salesperson, const QString& total, const QDate& today) {
    db::Transaction tx(database());
    database().exec(db::Statement(
        "insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, pos_cbj, "
        "pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, g_zhxs, t_zp) select gl_djh, g_sn, ls_dj, ls_sl, "
        "ls_zje, "
        "ls_dzl, ls_zhje, a_name, ls_cbj, ls_zcb, ls_lsj, ls_zsl, dw_name, g_sptm, g_zhxs, t_zp from "
        "jxc_lsxssp "
        "where gl_djh=? and a_name=? order by id",
        {sale.number, sale.operatorName}));
    // The date is stored without a time, and the paid amount is 0. A total that does not parse as
    // a number is stored as 0.
    database().exec(db::Statement(
        "insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje, pos_note, a_name, u_sn, ck_sn, "
        "kh_sn) values (?, '', ?, ?, 0, 'gd', ?, ?, ?, ?)",
        {sale.number, today.toString("yyyy-MM-dd"), total.toDouble(), sale.operatorName, salesperson,
         sale.warehouse, sale.customer}));
    database().exec(db::Statement("delete from jxc_lsxssp where gl_djh=? and a_name=?",
                                  {sale.number, sale.operatorName}));
    // The hung sale's header holds the number now.
    business::releaseHolds(sale.holdKey);
    tx.commit();
}

// The aliases h and k in the conditions must match those in the select text. The left join keeps a
// sale whose customer code has no row in jxc_khxx, with a null name.
db::Statement hungSalesStatement(const QString& operatorName, const QString& key, const QDate& from,
                                 const QDate& to) {
    forms::Conditions where;
    where.add("h.pos_note='gd'");
    where.add("h.a_name=?", {operatorName});
    where.keyword({"k.kh_name", "k.kh_jm", "k.kh_sn"}, key);
    where.period("h.pos_xsrq", from, to);
    return where.statement("select h.id, h.gl_djh, h.pos_xsrq, h.kh_sn, k.kh_name, h.pos_yfje, h.a_name from "
                           "jxc_posxsd h left join jxc_khxx k on k.kh_sn=h.kh_sn",
                           " order by h.id");
}

// The coalesce calls keep the name from turning null when the goods row or the gift mark is
// missing. zhdj is price times discount rate: 20 at 0.9 shows 18.
db::Statement hungLinesStatement(const QString& number) {
    return db::Statement(
        "select l.id, l.g_sn, coalesce(g.g_name, '') || coalesce(l.t_zp, '') as g_name, "
        "l.pos_dj, l.pos_dzl, l.pos_dj*l.pos_dzl as zhdj, l.pos_sl, l.pos_zje from jxc_posxssp l "
        "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id",
        {number});
}

HungCustomer recallHungSale(const QString& number, const QString& operatorName) {
    db::Transaction tx(database());
    // Read before the delete, since customer and warehouse are stored only on the header.
    const db::ResultSet header = database().select(
        db::Statement("select h.kh_sn, coalesce(k.kh_name, ''), coalesce(h.ck_sn, '') from jxc_posxsd h "
                      "left join jxc_khxx k on k.kh_sn=h.kh_sn where h.gl_djh=? and h.pos_note='gd' "
                      "order by h.id limit 1",
                      {number}));
    // Taken or deleted by another till since the list showed it: by now its number may carry the
    // rows of a finished sale, which stay as they are.
    database().exec(db::Statement("delete from jxc_posxsd where gl_djh=? and pos_note='gd'", {number}));
    // changes() refers to the latest statement, so this check must directly follow the delete.
    // Zero rows means no marked header was left.
    if (database().changes() == 0) throw business::Refusal(hungSaleGoneText(number));
    // The lines keep their number but get the recalling operator's name, whoever hung them. Tax
    // fields start at 0, and ls_dhdj is recomputed as price times rate.
    database().exec(db::Statement(
        "insert into jxc_lsxssp (gl_djh, ls_dj, ls_sl, ls_zje, g_sn, a_name, ls_dzl, ls_zhje, t_zp, ls_je, "
        "ls_tax, "
        "ls_taxdj, ls_taxje, ls_lsj, ls_cksl, ls_cbj, ls_zcb, ls_dhdj, ls_zsl, dw_name, g_sptm, g_zhxs) "
        "select "
        "gl_djh, pos_dj, pos_sl, pos_zje, g_sn, ?, pos_dzl, pos_zje, t_zp, pos_zje, 0, pos_dj, 0, pos_lsj, "
        "pos_sl, "
        "pos_cbj, pos_zcb, pos_dj*pos_dzl, pos_zsl, dw_name, g_sptm, g_zhxs from jxc_posxssp where gl_djh=? "
        "order by id",
        {operatorName, number}));
    database().exec(db::Statement("delete from jxc_posxssp where gl_djh=?", {number}));
    tx.commit();
    if (header.isEmpty()) return {};
    return {header.textAt(0, 0), header.textAt(0, 1), header.textAt(0, 2)};
}

void deleteHungSale(const QString& number) {
    db::Transaction tx(database());
    // The marker condition keeps a finished sale under the same number from being deleted; the
    // line delete below has no such condition and depends on this one.
    database().exec(db::Statement("delete from jxc_posxsd where gl_djh=? and pos_note='gd'", {number}));
    if (database().changes() == 0) throw business::Refusal(hungSaleGoneText(number));
    database().exec(db::Statement("delete from jxc_posxssp where gl_djh=?", {number}));
    tx.commit();
}

QString hungSaleGoneText(const QString& number) {
    return "挂单" + number + "已被其他收银台取出或删除！";
}

} // namespace till
