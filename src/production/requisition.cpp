/*
 * Finds, prices and writes the lines of department requisitions and of the returns made against
 * them, both kept in jxc_bmlysp with ly_flag 1 for a requisition line and -1 for a return.
 * outstandingOf supplies the one SQL expression for what a requisition line still has out; the
 * lists, the test in writeReturnLine, the whole return and the write-off build on it. The line
 * writers refuse a zero quantity, then write one row in a transaction. For a pending document they
 * lock the header first and sum its total again after the line has changed.
 */
#include "production/requisition.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace production {

namespace {

// A total of a line, rounded as a total while "合计金额保留" is on.
double lineTotal(double quantity, double cost) {
    const business::SystemParams& params = business::systemParams();
    const double total = quantity * cost;
    // With the setting off the bare product is kept: 3 at 0.3333 stays 0.9999, where rounding to
    // two places would give 1.00.
    return business::isOn(params.cs_zjews) ? business::roundTo(total, business::totalPlaces()) : total;
}

// Locks the pending header, so that a check of another program waits for the change or comes
// first and refuses it.
void requirePending(const QString& number) {
    const business::DocumentKind* kind = business::documentKind(number);
    // A number of no known kind has no header table to lock, so it is refused with the same text
    // as a document that is gone.
    if (!kind) throw business::Refusal(business::pendingGoneText(number));
    business::requirePendingDocument(*kind, number);
}

// Both line writers call this before they open their transaction, so a refusal here leaves nothing
// to undo.
void refuseZero(double quantity) {
    if (quantity == 0) throw business::Refusal("数量不能为0，重新输入！");
}

// Reading the number from the stored line makes the lock and the new total apply to the document
// the line really belongs to.
QString numberOfLine(qlonglong id) {
    return schema::getValue(db::Statement("select gl_djh from jxc_bmlysp where id=?", {id}));
}

} // namespace

// The quantity less ly_hhsl and ly_qxsl, each null counted as 0: 10 with 4 and null gives 6. The
// outer parentheses let callers append a comparison. The alias is pasted into the SQL as it
// stands, so it must be a name from the query's own code and not input; a plain table name works
// too, as in writeOffRequisition.
QString outstandingOf(const QString& alias) {
    return QString("(coalesce(%1.ly_sl, 0)-coalesce(%1.ly_hhsl, 0)-coalesce(%1.ly_qxsl, 0))").arg(alias);
}

ui::PagedFetch::Source requisitionGoodsSource(const QString& warehouse) {
    ui::PagedFetch::Source source;
    source.key = "g.id";
    source.columns = "g.id, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_sptm, g.gc_sn, "
                     "k.kc_sl as kc_sl, g.g_pjjj as cost_price";
    // The warehouse is a condition of the join, so its value travels in fromValues, apart from
    // those of the where clause. Goods without a stock row in that warehouse drop out. The stock
    // shown is that row's, while the cost is the goods' own g_pjjj.
    source.from = "jxc_goods g inner join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?";
    source.fromValues = {warehouse};
    source.where =
        db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {QString(business::reservedGoodsCode)});
    source.order = "g.g_cgpl desc";
    source.sortable = {{"kc_sl", "k.kc_sl"}, {"cost_price", "g.g_pjjj"}};
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name"})
        source.sortable.insert(field, QString("g.") + field);
    return source;
}

ui::PagedFetch::Source openRequisitionLinesSource(const QString& warehouse, const QString& department) {
    ui::PagedFetch::Source source;
    source.key = "l.id";
    source.columns = "l.id, l.gl_djh, l.g_sn, l.ly_sl, l.ly_hhsl, l.ly_dj, l.t_ph, g.g_name, g.g_jm, "
                     "g.dw_name, g.gg_name, g.color_name, g.g_sptm, g.gc_sn, u.u_name";
    // The user is left joined, so a line stays listed when its requisition names no known user; a
    // missing header or goods row removes it.
    source.from = "jxc_bmlysp l inner join jxc_bmlyd h on h.gl_djh=l.gl_djh inner join jxc_goods g on "
                  "g.g_sn=l.g_sn left join jxc_user u on u.u_sn=h.u_sn";
    // The flag is tested on header and line, so lines written with -1 by a return do not appear as
    // something to return. The bound values must keep the order warehouse, department, reserved
    // goods.
    source.where = db::Statement("h.ly_status=1 and h.ly_flag=1 and l.ly_flag=1 and h.ck_sn=? and h.de_sn=? "
                                 "and coalesce(g.g_jy, 0)=0 and g.g_sn<>? and " +
                                     outstandingOf("l") + ">0",
                                 {warehouse, department, QString(business::reservedGoodsCode)});
    source.order = "l.gl_djh, l.g_sn";
    for (const char* field : {"gl_djh", "ly_sl", "ly_hhsl"})
        source.sortable.insert(field, QString("l.") + field);
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name"})
        source.sortable.insert(field, QString("g.") + field);
    return source;
}

// The column ly_sysl subtracts only ly_hhsl and not ly_qxsl. A line written off by
// writeOffRequisition does not distort it, since its outstanding quantity is then 0 and it leaves
// the sums.
db::Statement awaitingReturnStatement(const AwaitingReturnFilter& filter) {
    forms::Conditions where;
    where.add("h.ly_status=1 and h.ly_flag=1");
    where.period("h.ly_rq", filter.from, filter.to);
    where.keyword({"h.gl_djh", "h.ly_note"}, filter.keyword);
    where.code("h.de_sn", filter.department);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    // The sums run over the outstanding lines only; a requisition without one is not listed.
    return where.statement(
        "select h.id, h.gl_djh, h.ly_rq, h.ck_sn, h.de_sn, h.u_sn, h.a_name, h.ly_checker, h.ly_chkrq, "
        "h.ly_note, s.ly_sl, s.ly_hhsl, s.ly_sl-s.ly_hhsl as ly_sysl, c.ck_name, d.de_name, u.u_name from "
        "jxc_bmlyd h inner join (select gl_djh, sum(ly_sl) as ly_sl, sum(coalesce(ly_hhsl, 0)) as ly_hhsl "
        "from "
        "jxc_bmlysp l where ly_flag=1 and " +
            outstandingOf("l") +
            ">0 group by gl_djh) s on s.gl_djh=h.gl_djh left join jxc_ckxx c on c.ck_sn=h.ck_sn left join "
            "jxc_dept d on d.de_sn=h.de_sn left join jxc_user u on u.u_sn=h.u_sn",
        " order by h.id desc");
}

db::Statement awaitingReturnLinesStatement(const QString& requisition) {
    // Uses the same line conditions as the sums of awaitingReturnStatement, so these rows add up
    // to the figures listed there. The goods are left joined so that a line without a goods row is
    // still shown.
    return db::Statement(
        "select l.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_bmlysp l left join "
        "jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? and l.ly_flag=1 and " +
            outstandingOf("l") + ">0 order by l.id",
        {requisition});
}

CostedRequisitionLine requisitionLine(double typedCost, double quantity) {
    // The cost is rounded before it is multiplied, so the stored total agrees with the stored
    // cost: with two places, 10 at 1.239 becomes 1.24 and 12.40, not 12.39.
    const double cost = business::roundTo(typedCost, business::systemParams().cs_xsws);
    return {cost, lineTotal(quantity, cost)};
}

// Takes the cost as given, without rounding. In returnWholeRequisition that is the ly_dj of the
// requisition line, so the goods go back at the cost they went out at.
CostedRequisitionLine returnLine(double cost, double quantity) {
    return {cost, lineTotal(quantity, cost)};
}

bool isPendingRequisition(const QString& number) {
    const db::ResultSet states = schema::database().select(db::Statement(
        "select coalesce(sum(case when ly_status=0 then 1 else 0 end), 0), coalesce(sum(case when "
        "ly_status=1 then 1 else 0 end), 0) from jxc_bmlyd where gl_djh=?",
        {number}));
    // One checked header under the number is enough to say no, and a number without a header gives
    // 0 and 0, also no. This is only a look at the moment; a write has to go through
    // requirePending, which holds the header.
    return states.valueAt(0, 0).toInt() > 0 && states.valueAt(0, 1).toInt() == 0;
}

void updateRequisitionTotal(const QString& number) {
    // The prefix decides the sign, in either letter case: lines of 30 and 20 give a header total
    // of 50 under an LY number and -50 under another.
    const double sign = number.startsWith("LY", Qt::CaseInsensitive) ? 1.0 : -1.0;
    const double total =
        schema::database()
            .select(db::Statement("select coalesce(sum(ly_zje), 0) from jxc_bmlysp where gl_djh=?", {number}))
            .valueAt(0, 0)
            .toDouble();
    // Only a header with status 0 takes the new total; a checked one keeps its amount.
    schema::database().exec(db::Statement("update jxc_bmlyd set ly_zje=? where gl_djh=? and ly_status=0",
                                          {sign * total, number}));
}

void writeRequisitionLine(const RequisitionLineWrite& line) {
    refuseZero(line.quantity);
    const CostedRequisitionLine costed = requisitionLine(line.typedCost, line.quantity);
    const QString note = line.note.trimmed();
    const QString& operatorName = business::session().a_name;
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    switch (line.target) {
    case RequisitionLineTarget::EntryLine:
        // Matches on id and operator name together, so a line held under another name is left
        // unchanged.
        db.exec(
            db::Statement("update jxc_bmlysp set t_ph=?, ly_sl=?, ly_dj=?, ly_zje=? where id=? and a_name=?",
                          {note, line.quantity, costed.cost, costed.total, line.id, operatorName}));
        break;
    case RequisitionLineTarget::NewStagingRow:
        db.exec(db::Statement(
            "insert into jxc_tempspxf (g_sn, ts_dj, t_ph, ts_sl, ts_zje, ts_dzl, a_name) "
            "values (?, ?, ?, ?, ?, 0, ?)",
            {line.goods, costed.cost, note, line.quantity, costed.total, business::workRowsKey()}));
        break;
    case RequisitionLineTarget::StagingRow:
        db.exec(db::Statement(
            "update jxc_tempspxf set t_ph=?, ts_sl=?, ts_dj=?, ts_zje=? where id=? and a_name=?",
            {note, line.quantity, costed.cost, costed.total, line.id, business::workRowsKey()}));
        break;
    case RequisitionLineTarget::PendingLine: {
        const QString number = numberOfLine(line.id);
        // Lock, change, sum: the lock must come before the line changes, and the total after, as
        // it is read back from the lines.
        requirePending(number);
        db.exec(db::Statement("update jxc_bmlysp set a_name=?, t_ph=?, ly_sl=?, ly_dj=?, ly_zje=? where id=?",
                              {operatorName, note, line.quantity, costed.cost, costed.total, line.id}));
        updateRequisitionTotal(number);
        break;
    }
    }
    tx.commit();
}

RequisitionLineInfo requisitionLineInfo(qlonglong id) {
    // A return line, a forbidden goods, the reserved goods and a line whose goods row is missing
    // all count as not found.
    const db::ResultSet found = schema::database().select(db::Statement(
        "select l.id, l.gl_djh, l.g_sn, coalesce(l.ly_sl, 0), coalesce(l.ly_hhsl, 0), " + outstandingOf("l") +
            ", coalesce(l.ly_dj, 0) from jxc_bmlysp l inner join jxc_goods g on g.g_sn=l.g_sn where l.id=? "
            "and "
            "l.ly_flag=1 and coalesce(g.g_jy, 0)=0 and g.g_sn<>?",
        {id, QString(business::reservedGoodsCode)}));
    // The empty result is what writeReturnLine recognises by its id of 0 and refuses.
    if (found.isEmpty()) return {};
    // Values are taken by position, so the select list, these indexes and the field order of
    // RequisitionLineInfo must change together.
    return {found.valueAt(0, 0).toLongLong(),
            found.textAt(0, 1),
            found.textAt(0, 2),
            found.valueAt(0, 3).toDouble(),
            found.valueAt(0, 4).toDouble(),
            found.valueAt(0, 5).toDouble(),
            found.valueAt(0, 6).toDouble()};
}

void writeReturnLine(const RequisitionLineWrite& line) {
    refuseZero(line.quantity);
    db::Connection& db = schema::database();
    // What the requisition still has out is read in the write transaction: another program's
    // return may have taken some since the dialog opened.
    db::Transaction tx(db);
    // Here sourceLine is the requisition line being returned against, while line.id further down
    // is the row being written. With 6 outstanding, the test below lets 6.0000001 pass as rounding
    // noise and refuses 6.000001.
    const RequisitionLineInfo source = requisitionLineInfo(line.sourceLine);
    // Half a unit of the sixth place is the smallest real excess of stored quantities.
    if (source.id == 0 || line.quantity - source.outstanding > 0.0000005)
        throw business::Refusal("退回数量不能大于剩余数量！");
    const CostedRequisitionLine costed = returnLine(line.typedCost, line.quantity);
    const QString note = business::cleanInput(line.note.trimmed());
    const QString& operatorName = business::session().a_name;
    switch (line.target) {
    case RequisitionLineTarget::EntryLine:
        db.exec(
            db::Statement("update jxc_bmlysp set ly_sl=?, ly_dj=?, ly_zje=?, t_ph=? where id=? and a_name=?",
                          {line.quantity, costed.cost, costed.total, note, line.id, operatorName}));
        break;
    case RequisitionLineTarget::NewStagingRow:
        // The goods come from the source line and not from the caller. The row also records where
        // it came from: the source line's id as text in ghs_sn and its requisition number in t_zp.
        db.exec(
            db::Statement("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, t_ph, "
                          "ghs_sn, t_zp) values "
                          "(?, ?, ?, ?, 0, ?, ?, ?, ?)",
                          {source.goods, costed.cost, line.quantity, costed.total, business::workRowsKey(),
                           note, QString::number(source.id), source.requisition}));
        break;
    case RequisitionLineTarget::StagingRow:
        // Leaves the goods, ghs_sn and t_zp alone, so the row stays tied to the source it was
        // staged from.
        db.exec(db::Statement(
            "update jxc_tempspxf set ts_sl=?, ts_dj=?, ts_zje=?, t_ph=? where id=? and a_name=?",
            {line.quantity, costed.cost, costed.total, note, line.id, business::workRowsKey()}));
        break;
    case RequisitionLineTarget::PendingLine: {
        const QString number = numberOfLine(line.id);
        requirePending(number);
        db.exec(db::Statement("update jxc_bmlysp set a_name=?, ly_sl=?, ly_dj=?, ly_zje=?, t_ph=? where id=?",
                              {operatorName, line.quantity, costed.cost, costed.total, note, line.id}));
        updateRequisitionTotal(number);
        break;
    }
    }
    tx.commit();
}

int returnWholeRequisition(const QString& requisition, const QString& target, bool replacing) {
    const QString& operatorName = business::session().a_name;
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // Read inside the transaction that writes the return. Only a requisition with a checked header
    // yields lines, and each is taken at what is still out, so a line of 10 with 4 in ly_hhsl is
    // returned as 6.
    const db::ResultSet lines =
        db.select(db::Statement("select l.id, l.g_sn, " + outstandingOf("l") +
                                    ", coalesce(l.ly_dj, 0), l.t_ph from jxc_bmlysp l inner join jxc_bmlyd h "
                                    "on h.gl_djh=l.gl_djh and "
                                    "h.ly_status=1 where l.gl_djh=? and l.ly_flag=1 and " +
                                    outstandingOf("l") + ">0 order by l.id",
                                {requisition}));
    // Clears only this operator's lines under the target number; without replacing, the new lines
    // join those already there.
    if (replacing)
        db.exec(db::Statement("delete from jxc_bmlysp where gl_djh=? and a_name=?", {target, operatorName}));
    for (int r = 0; r < lines.recordCount(); ++r) {
        const double quantity = lines.valueAt(r, 2).toDouble();
        const CostedRequisitionLine costed = returnLine(lines.valueAt(r, 3).toDouble(), quantity);
        // Each new line carries flag -1 and points back to its source through the requisition
        // number in gl_djh2 and the line id in id2.
        db.exec(db::Statement(
            "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_dj, ly_zje, a_name, ly_flag, t_ph, ly_hhsl, "
            "ly_qxsl, gl_djh2, id2) values (?, ?, ?, ?, ?, ?, -1, ?, 0, 0, ?, ?)",
            {target, lines.textAt(r, 1), quantity, costed.cost, costed.total, operatorName,
             lines.textAt(r, 4), requisition, lines.valueAt(r, 0)}));
    }
    tx.commit();
    // The count is 0 when the requisition has nothing outstanding or no checked header.
    return lines.recordCount();
}

void writeOffRequisition(const QString& requisition) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // Sets ly_qxsl to the whole rest instead of adding to it. With 10, 4 and an earlier 1, the
    // line has 5 outstanding, takes 6 and ends at 0.
    db.exec(db::Statement("update jxc_bmlysp set ly_qxsl=coalesce(ly_sl, 0)-coalesce(ly_hhsl, 0) where "
                          "gl_djh=? and ly_flag=1 and " +
                              outstandingOf("jxc_bmlysp") + ">0",
                          {requisition}));
    // Must run second, as the update above can itself leave a negative: 10 with 12 in ly_hhsl and
    // -3 in ly_qxsl counts as 1 outstanding and is set to -2. A negative would raise the
    // outstanding quantity, so it becomes 0.
    db.exec(db::Statement("update jxc_bmlysp set ly_qxsl=0 where gl_djh=? and ly_qxsl<0", {requisition}));
    tx.commit();
}

} // namespace production
