/*
 * Prices, tests and writes the lines of production receipts and returns. Both kinds share the
 * write path and differ by the sign and tags of their ProductionTwin, while the goods picker
 * builds a separate query for each side. writeReceiptLine costs the line through costedLine, opens
 * a transaction and writes one row, either to jxc_scrksp or to the staging table jxc_tempspxf. For
 * a pending document the order matters: its header is locked first, the line is changed next, and
 * the header totals are summed again last, before the commit.
 */
#include "production/productionreceipt.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"

#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/lineeditor.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace production {

namespace {

const ProductionTwin receiptTwin{ProductionSide::Receipt, "SC", 1, "scrk", "scrk_wsh", "生产入库商品设置"};
const ProductionTwin returnTwin{ProductionSide::Return, "ST", -1, "sctk", "sctk_wsh", "生产退库商品设置"};

} // namespace

const ProductionTwin& productionTwin(ProductionSide side) {
    return side == ProductionSide::Receipt ? receiptTwin : returnTwin;
}

const ProductionTwin& productionTwinOfTag(const QString& tag) {
    return tag == returnTwin.entryTag || tag == returnTwin.pendingTag ? returnTwin : receiptTwin;
}

bool isPendingTag(const QString& tag) {
    return tag == receiptTwin.pendingTag || tag == returnTwin.pendingTag;
}

ui::PagedFetch::Source pickerGoodsSource(ProductionSide side, const QString& warehouse) {
    ui::PagedFetch::Source source;
    source.key = "g.id";
    // Both branches alias jxc_goods as g, which lets them share these columns and the sort fields
    // added at the end.
    const QString common =
        "g.id, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_sptm, g.gc_sn";
    if (side == ProductionSide::Receipt) {
        source.columns = common + ", g.g_kc as kc_sl, g.g_pjjj as cost_price";
        source.from = "jxc_goods g";
        source.where =
            db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {QString(business::reservedGoodsCode)});
        source.order = "g.g_cgpl desc";
        // Stock and cost are aliases in the select list, so sorting needs the expression behind
        // each one; the two sides read them from different tables.
        source.sortable = {{"kc_sl", "g.g_kc"}, {"cost_price", "g.g_pjjj"}};
    } else {
        source.columns = common + ", k.kc_sl as kc_sl, k.kc_cbj as cost_price";
        // The inner join drops goods without a stock row, and the condition on k.ck_sn keeps the
        // row of one warehouse. The warehouse is therefore bound twice: once for the stock row,
        // once for the receipts that brought the goods in.
        source.from = "jxc_goods g inner join jxc_kcsp k on k.g_sn=g.g_sn";
        // The goods set is read once per query; the stock row of each is found by its goods.
        source.where = db::Statement(
            "coalesce(g.g_jy, 0)=0 and g.g_sn<>? and k.ck_sn=? and g.g_sn in (select l.g_sn from "
            "jxc_scrkd h inner join jxc_scrksp l on l.gl_djh=h.gl_djh where h.ck_sn=? and h.sc_status=1 "
            "and substr(h.gl_djh, 1, 2)='SC')",
            {QString(business::reservedGoodsCode), warehouse, warehouse});
        source.order = "g.g_sn";
        source.sortable = {{"kc_sl", "k.kc_sl"}, {"cost_price", "k.kc_cbj"}};
    }
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name"})
        source.sortable.insert(field, QString("g.") + field);
    return source;
}

double proposedCost(const QString& goods) {
    const QString average = schema::getValue(
        db::Statement("select g_pjjj from jxc_goods where g_sn=? order by id limit 1", {goods}));
    return business::roundTo(business::toNumber(average), business::systemParams().cs_xsws);
}

CostedLine costedLine(double typedCost, double quantity) {
    // The quantity and price go into the entry before priceChanged runs, and the result is read
    // from confirmed, so the line editor's own arithmetic decides the rounding.
    forms::LineEditor maths;
    maths.entry.quantity = quantity;
    maths.entry.price = typedCost;
    maths.priceChanged();
    const forms::LineValues values = maths.confirmed(forms::LineEditor::Total::Computed);
    return {values.price, values.total};
}

QString goodsOfBarcode(const QString& code) {
    // Without this an empty code would match a goods whose stored barcode is empty.
    if (code.isEmpty()) return QString();
    return schema::getValue(
        db::Statement("select g_sn from jxc_goods where g_sptm=? order by id limit 1", {code}));
}

bool isPendingDocument(const QString& number) {
    // The header table is the number's kind's (production receipts and returns, processed-product
    // receipts).
    const business::DocumentKind* kind = business::documentKind(number);
    if (!kind) return false;
    // Table and column names come from the document kind and the number is bound as a value. Sums
    // without a group by give one row even when no header exists, so reading row 0 holds; the
    // answer is then 0 and 0, which is not pending. Headers with status 0 and 1 under one number
    // give 1 and 1, also not pending.
    const db::ResultSet states = schema::database().select(db::Statement(
        QString("select coalesce(sum(case when %1=0 then 1 else 0 end), 0), coalesce(sum(case when "
                "%1=1 then 1 else 0 end), 0) from %2 where %3=?")
            .arg(kind->status, kind->header, kind->number),
        {number}));
    return states.valueAt(0, 0).toInt() > 0 && states.valueAt(0, 1).toInt() == 0;
}

void requirePendingDocument(const QString& number) {
    const business::DocumentKind* kind = business::documentKind(number);
    if (!kind) throw business::Refusal(business::pendingGoneText(number));
    // Locks the pending header, so that a check of another program waits for the change or comes
    // first and refuses it.
    business::requirePendingDocument(*kind, number);
}

void updatePendingTotals(const QString& number, int flag) {
    const double total = schema::database()
                             .select(db::Statement("select coalesce(sum(sc_zje), 0) from jxc_scrksp where "
                                                   "gl_djh=? and g_sn<>?",
                                                   {number, QString(business::reservedGoodsCode)}))
                             .valueAt(0, 0)
                             .toDouble();
    // Both header amounts take the same signed sum: return lines of 120 and 80 with flag -1 store
    // -200 in each. The status condition leaves a checked header as it is.
    schema::database().exec(
        db::Statement("update jxc_scrkd set sc_yfje=?, sc_sfje=? where gl_djh=? and sc_status=0",
                      {flag * total, flag * total, number}));
}

void writeReceiptLine(const ReceiptLineWrite& line) {
    // Tested before the transaction opens, so this refusal has nothing to undo.
    if (line.quantity == 0) throw business::Refusal("数量不能为0！");
    const CostedLine costed = costedLine(line.typedCost, line.quantity);
    const QString note = business::cleanInput(line.note.trimmed());
    const QString& operatorName = business::session().a_name;
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    switch (line.target) {
    case ReceiptLineTarget::EntryLine:
        // The operator's name in the condition keeps the update from touching a line held under
        // another name.
        db.exec(
            db::Statement("update jxc_scrksp set sc_dj=?, sc_sl=?, sc_zje=?, sc_bz=? where id=? and a_name=?",
                          {costed.cost, line.quantity, costed.total, note, line.id, operatorName}));
        break;
    // Staging rows keep workRowsKey in a_name where document lines keep the operator's name, so
    // the two are not interchangeable in these conditions.
    case ReceiptLineTarget::NewStagingRow:
        db.exec(db::Statement(
            "insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_note, ts_dzl, a_name) "
            "values (?, ?, ?, ?, ?, 1, ?)",
            {line.goods, costed.cost, line.quantity, costed.total, note, business::workRowsKey()}));
        break;
    case ReceiptLineTarget::StagingRow:
        db.exec(db::Statement(
            "update jxc_tempspxf set ts_dj=?, ts_sl=?, ts_zje=?, ts_note=? where id=? and a_name=?",
            {costed.cost, line.quantity, costed.total, note, line.id, business::workRowsKey()}));
        break;
    case ReceiptLineTarget::PendingLine: {
        // The caller passes only a line id, so the document is looked up from the stored line.
        const QString number =
            schema::getValue(db::Statement("select gl_djh from jxc_scrksp where id=?", {line.id}));
        requirePendingDocument(number);
        db.exec(
            db::Statement("update jxc_scrksp set a_name=?, sc_dj=?, sc_sl=?, sc_zje=?, sc_bz=? where id=?",
                          {operatorName, costed.cost, line.quantity, costed.total, note, line.id}));
        // Has to follow the update, because it sums the lines as they now stand in the table.
        updatePendingTotals(number, line.flag);
        break;
    }
    }
    tx.commit();
}

} // namespace production
