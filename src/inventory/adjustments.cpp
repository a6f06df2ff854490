/*
 * Builds the queries for stock loss (BS) and overflow (BY) documents and changes single lines of
 * them. The two kinds have tables of the same shape whose column names differ by a prefix, so each
 * function takes the names from an AdjustmentTables record chosen by the first two letters of a
 * number or prefix. Aliases such as rq, sl and zje then let a caller read either kind alike. The
 * query functions return statements for the caller to run; only changeAdjustmentLine writes.
 */
#include "inventory/adjustments.h"

#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/session.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace inventory {

namespace {

// The short lower-case name is the prefix of the columns: "bs" leads to bs_status, bs_note and
// bs_sl, "by" to by_status, by_note and by_sl.
const AdjustmentTables lossTables{"BS", "jxc_bsd", "jxc_bssp", "bs", "bs_bsrq", "商品报损", "商品报损单"};
const AdjustmentTables overflowTables{"BY", "jxc_byd", "jxc_bysp", "by", "by_byrq", "商品报溢", "商品报溢单"};

// The header of one kind with its warehouse and handler names, every column under the name
// both kinds share.
QString headerSelect(const AdjustmentTables& t) {
    const QString& c = t.column;
    // pendingAdjustments joins the selects of both kinds by union, which matches columns by
    // position, so their order and number must stay the same for both. lx is a fixed text that
    // tells the kinds apart in the joined list.
    return QString("select h.id, h.gl_djh, h.%1 as rq, '%2' as lx, h.ck_sn, w.ck_name, h.u_sn, u.u_name, "
                   "h.a_name, h.%3_note as note, h.%3_checker as checker, h.%3_chkrq as chkrq from %4 h "
                   "left join jxc_ckxx w on w.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn")
        .arg(t.date, t.kindName, c, t.header);
}

// A line of one kind with its goods and class, under the shared names.
QString lineColumns(const AdjustmentTables& t) {
    const QString& c = t.column;
    return QString(
               "l.id, l.gl_djh, l.g_sn, l.%1_sl as sl, l.%1_dj as dj, l.%1_zje as zje, l.%1_note as "
               "line_note, l.a_name as line_a_name, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, "
               "g.g_bz, gc.gc_name")
        .arg(c);
}

// Left joins keep a line in the list even when its goods or class no longer exists.
QString lineJoins(const AdjustmentTables& t) {
    return QString(" from %1 l left join jxc_goods g on g.g_sn=l.g_sn left join jxc_goodsclass gc on "
                   "gc.gc_sn=g.gc_sn")
        .arg(t.lines);
}

// The conditions shared by the lists of checked documents. They name the header as h, so a select
// that uses them must give it that alias.
forms::Conditions checkedConditions(const AdjustmentTables& t, const QDate& from, const QDate& to,
                                    const AdjustmentFilter& filter) {
    forms::Conditions where;
    where.add("h." + t.column + "_status=1");
    where.period("h." + t.date, from, to);
    // Added besides the warehouse of the filter, not in place of it, so a bound operator cannot
    // reach another warehouse by choosing it.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.code("h.ck_sn", filter.warehouse);
    where.code("h.u_sn", filter.handler);
    return where;
}

} // namespace

// Accepts a bare prefix or a whole number, in either letter case. Whatever does not begin with BY
// gets the loss tables, so a number that may be of another kind has to pass isAdjustmentNumber
// first. The reference is to a constant and stays valid.
const AdjustmentTables& adjustmentTables(const QString& prefixOrNumber) {
    return prefixOrNumber.left(2).toUpper() == "BY" ? overflowTables : lossTables;
}

bool isAdjustmentNumber(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    return prefix == "BS" || prefix == "BY";
}

db::Statement pendingAdjustments(const QString& keyword) {
    QStringList parts;
    QVariantList values;
    for (const AdjustmentTables* t : {&lossTables, &overflowTables}) {
        forms::Conditions where;
        where.add("h." + t->column + "_status=0");
        where.keyword({"h.gl_djh", "h." + t->column + "_note"}, keyword);
        forms::restrictToOperatorWarehouses(where, "h.ck_sn");
        parts << headerSelect(*t) + where.where();
        // Collected in the same order as the selects, because the marks of the loss part stand
        // before those of the overflow part in the joined text.
        values << where.values();
    }
    // The order applies to the whole union, so it names the output column without a table alias.
    return db::Statement(parts.join(" union all ") + " order by gl_djh", values);
}

db::Statement adjustmentLines(const QString& number, bool ownOnly, const QString& operatorName) {
    const AdjustmentTables& t = adjustmentTables(number);
    db::Statement select("select " + lineColumns(t) + lineJoins(t) + " where l.gl_djh=?", {number});
    if (ownOnly) {
        // The name is bound after the number, as its mark comes second; without ownOnly the
        // operator name is not used.
        select.sql += " and l.a_name=?";
        select.bind(operatorName);
    }
    select.sql += " order by l.id";
    return select;
}

db::Statement checkedAdjustments(const QString& prefix, AdjustmentView view, const QDate& from,
                                 const QDate& to, const AdjustmentFilter& filter) {
    const AdjustmentTables& t = adjustmentTables(prefix);
    forms::Conditions where = checkedConditions(t, from, to, filter);
    const QString& c = t.column;
    // The inner join brings the header in as h, which the status, date, warehouse and handler
    // conditions need; the other tables only add names and may lack a row.
    const QString linesOfHeaders =
        QString(" from %1 l join %2 h on h.gl_djh=l.gl_djh left join jxc_goods g on g.g_sn=l.g_sn "
                "left join jxc_ckxx w on w.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn")
            .arg(t.lines, t.header);
    switch (view) {
    case AdjustmentView::Bills:
        return where.statement(headerSelect(t), " order by h.gl_djh desc");
    case AdjustmentView::Summary:
        // Only the loss summary tells the losses of a count from the others.
        if (t.prefix == "BS") {
            // In SQL a null note compared with <> gives null, which would drop the row; coalesce
            // turns it into an empty text so that losses without a note are still counted among
            // the others.
            if (filter.stocktaking)
                where.add("h.bs_note=?", {stocktakingLossNote});
            else
                where.add("coalesce(h.bs_note, '')<>?", {stocktakingLossNote});
        }
        // The conditions apply before the grouping, so the sums cover only the filtered lines: two
        // lines of one goods with quantities 2 and 3 become one row with sl 5.
        return where.statement(QString("select l.g_sn, g.g_name, sum(l.%1_sl) as sl, sum(l.%1_zje) as zje, "
                                       "g.dw_name, g.gg_name, g.color_name, g.g_bz")
                                       .arg(c) +
                                   linesOfHeaders,
                               " group by l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_bz "
                               "order by l.g_sn");
    // Leaves the switch for the return below, which gives one row per line.
    case AdjustmentView::Details:
        break;
    }
    return where.statement(
        QString("select l.id, l.gl_djh, h.%1 as rq, l.g_sn, g.g_name, l.%2_dj as dj, l.%2_sl "
                "as sl, l.%2_zje as zje, w.ck_name, h.%2_checker as checker, h.%2_chkrq as "
                "chkrq, u.u_name, h.a_name, l.%2_note as line_note, g.dw_name, g.gg_name, "
                "g.color_name")
                .arg(t.date, c) +
            linesOfHeaders,
        " order by h.gl_djh desc, l.id");
}

// The detail list narrowed to one goods code, under the same conditions as the summary's common
// ones. The stocktaking choice of the filter is not applied here.
db::Statement checkedAdjustmentsOfGoods(const QString& prefix, const QString& goods, const QDate& from,
                                        const QDate& to, const AdjustmentFilter& filter) {
    const AdjustmentTables& t = adjustmentTables(prefix);
    forms::Conditions where = checkedConditions(t, from, to, filter);
    where.add("l.g_sn=?", {goods});
    const QString& c = t.column;
    return where.statement(
        QString(
            "select l.id, l.gl_djh, h.%1 as rq, l.g_sn, g.g_name, l.%2_dj as dj, l.%2_sl as sl, l.%2_zje as "
            "zje, w.ck_name, h.%2_checker as checker, h.%2_chkrq as chkrq, u.u_name, h.a_name, l.%2_note as "
            "line_note from %3 l join %4 h on h.gl_djh=l.gl_djh left join jxc_goods g on g.g_sn=l.g_sn "
            "left join jxc_ckxx w on w.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn")
            .arg(t.date, c, t.lines, t.header),
        " order by h.gl_djh desc, l.id");
}

void changeAdjustmentLine(const QString& number, bool entry, qlonglong lineId, double quantity,
                          const QString& note) {
    const AdjustmentTables& t = adjustmentTables(number);
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const business::DocumentKind& kind = *business::documentKind(t.prefix);
    // The check runs in the same transaction as the update and before it. During entry the
    // document may have no header yet, so its state is checked only if it is saved; otherwise a
    // pending document is required.
    if (entry)
        business::requirePendingIfSaved(kind, number);
    else
        business::requirePendingDocument(kind, number);
    // The amount is worked out from the price stored in the line, so the quantity is bound twice:
    // a price of 0.333 and a quantity of 3 give 0.999, stored as 1.00.
    QString sql =
        QString("update %1 set %2_sl=?, %2_zje=round(%2_dj*?, 2), %2_note=?").arg(t.lines, t.column);
    QVariantList values{quantity, quantity, note};
    // A change outside entry puts the line under the operator who made it, so adjustmentLines with
    // ownOnly then lists it for that operator. During entry the name is left as it was.
    if (!entry) {
        sql += ", a_name=?";
        values << business::session().a_name;
    }
    // Bound last, since the where clause follows the optional a_name.
    values << lineId;
    db.exec(db::Statement(sql + " where id=?", values));
    tx.commit();
}

} // namespace inventory
