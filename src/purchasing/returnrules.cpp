/*
 * Answers the questions a purchase return raises and writes its follow-up changes with single SQL
 * statements. The functions keep no state of their own and meet only in the tables: jxc_thsp holds
 * the return's lines, jxc_thd its header and jxc_jhd the purchases. Header amounts are summed from
 * the lines, so lines must be written before updatePendingReturnAmounts runs. None of the
 * functions opens a transaction, so a caller that combines several writes has to wrap them itself.
 */
#include "purchasing/returnrules.h"

#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "schema/datamodule.h"

namespace purchasing {

double returnTotal(const QString& number, const QString& operatorName) {
    // A return without lines sums to null, which coalesce turns into 0, so the result can be
    // negated and stored without a check.
    db::Statement select("select coalesce(sum(th_zje), 0) from jxc_thsp where gl_djh=?", {number});
    if (!operatorName.isEmpty()) {
        // Placeholders are filled by position, so each added condition must be bound in the order
        // it is appended.
        select.sql += " and a_name=?";
        select.bind(operatorName);
    }
    return schema::database().select(select).valueAt(0, 0).toDouble();
}

QString goodsWithoutStockRow(const QString& number, const QString& warehouse, const QString& operatorName) {
    // The left join keeps a line whose goods record is missing; its code is then returned in place
    // of the name.
    db::Statement select("select coalesce(g.g_name, l.g_sn) from jxc_thsp l left join jxc_goods g on "
                         "g.g_sn=l.g_sn where l.gl_djh=? and l.g_sn<>? and not exists (select 1 from "
                         "jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=?)",
                         {number, business::reservedGoodsCode, warehouse});
    if (!operatorName.isEmpty()) {
        select.sql += " and l.a_name=?";
        select.bind(operatorName);
    }
    select.sql += " order by l.id limit 1";
    return schema::getValue(select);
}

QString goodsCodeWithoutStockRow(const QString& number, const QString& warehouse) {
    return schema::getValue(db::Statement(
        "select l.g_sn from jxc_thsp l where l.gl_djh=? and l.g_sn<>? and not exists (select 1 from "
        "jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=?) order by l.id limit 1",
        {number, business::reservedGoodsCode, warehouse}));
}

void updatePendingReturnAmounts(const QString& number) {
    db::Connection& db = schema::database();
    const double total = returnTotal(number);
    const db::ResultSet header = db.select(db::Statement(
        "select th_jsfs from jxc_thd where gl_djh=? and th_status=0 order by id limit 1", {number}));
    if (header.isEmpty()) return;
    // With lines of 120, th_yfje becomes -120 in both branches; this branch leaves th_sfje as
    // entered, the other sets it to -120 too.
    if (header.valueAt(0, 0).toInt() == 1 && business::isOn(business::systemParams().cs_cgje))
        db.exec(
            db::Statement("update jxc_thd set th_yfje=? where gl_djh=? and th_status=0", {-total, number}));
    else
        db.exec(db::Statement("update jxc_thd set th_yfje=?, th_sfje=? where gl_djh=? and th_status=0",
                              {-total, -total, number}));
}

void markPurchaseReturned(const QString& purchase, const QString& returnNumber) {
    schema::database().exec(
        db::Statement("update jxc_jhd set j_th=1, j_dhdid=? where j_sn=?", {returnNumber, purchase}));
}

void clearPurchaseReturnMark(const QString& returnNumber) {
    // An empty number would match every marked purchase whose j_dhdid is empty and clear marks
    // that belong to no return.
    if (returnNumber.isEmpty()) return;
    schema::database().exec(
        db::Statement("update jxc_jhd set j_th=0, j_dhdid='' where j_th=1 and j_dhdid=?", {returnNumber}));
}

void movePurchaseReturnMark(const QString& from, const QString& to) {
    if (from.isEmpty() || from == to) return;
    schema::database().exec(
        db::Statement("update jxc_jhd set j_dhdid=? where j_th=1 and j_dhdid=?", {to, from}));
}

QString wholeReturnRefusal(const QString& number) {
    if (!number.startsWith("CJ")) return "单据" + number + "不能退货，只有“CJ”开头的单据才能退货！";
    const QString returned = schema::getValue(
        db::Statement("select j_th from jxc_jhd where j_sn=? order by id limit 1", {number}));
    if (returned == "1" || returned.compare("True", Qt::CaseInsensitive) == 0)
        return "该单据已经进行过整单退货，不能重复退货！";
    return QString();
}

int copyPurchaseLinesToReturn(const QString& purchase, const QString& returnNumber) {
    db::Connection& db = schema::database();
    // Amounts are copied with their sign unchanged; only the header holds them negated.
    db.exec(db::Statement(
        "insert into jxc_thsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_zje, th_je, th_tax, th_taxdj, "
        "th_taxje, th_zsl, dw_name, g_sptm, th_dzl, th_bz) select ?, ?, g_sn, jh_dj, jh_sl, jh_zje, jh_je, "
        "jh_tax, jh_taxdj, jh_taxje, jh_zsl, dw_name, g_sptm, jh_dzl, jh_bz from jxc_jhsp where j_sn=? "
        "order by id",
        {returnNumber, business::session().a_name, purchase}));
    return db.changes();
}

} // namespace purchasing
