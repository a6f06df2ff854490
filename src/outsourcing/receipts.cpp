/*
 * Takes a receipt line from choice of an order row to a stored jxc_wfshd row. The receivableRows
 * strings and condition select the order rows on offer, orderRow and testReceiptLine judge a
 * quantity against one of them, and writeReceiptLine stores the result. New lines wait in
 * jxc_tempspxf until confirmReceiptStaging copies them under the receipt number. Both tables have
 * an a_name column, but staging rows hold workKey() there and receipt rows hold operatorName(), so
 * a query must bind the value that fits its table.
 */
#include "outsourcing/receipts.h"

#include "business/datareset.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace outsourcing {

namespace {

db::Connection& database() {
    return schema::database();
}

const QString& operatorName() {
    return business::session().a_name;
}

// The staging rows are this program's own: the same operator may stage at another workstation.
QString workKey() {
    return business::workRowsKey();
}

// One rule for every line amount: the totals' places while the totals setting is on.
double lineTotal(double value) {
    if (!business::isOn(business::systemParams().cs_zjews)) return value;
    return business::roundTo(value, business::totalPlaces());
}

} // namespace

const char* const receivableRowsColumns =
    "w.id, w.gl_djh, w.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, w.wf_sl, "
    "coalesce(w.wf_shsl, 0) as wf_shsl";
// The min(id) subquery joins one goods row per product code; a plain join on g_sn would repeat an
// order row for duplicate codes.
const char* const receivableRowsFrom =
    "jxc_wfjgd w left join jxc_goods g on g.id=(select min(id) from jxc_goods where g_sn=w.g_sn)";

db::Statement receivableRowsCondition(const QString& number, const QString& processor,
                                      const QString& department) {
    // The values bind by position: processor, department, work key, number, operator. Both
    // exclusions compare the product code and not the order number, so a staged product drops out
    // of the offer for its other orders too.
    return db::Statement(
        "coalesce(w.wf_shsl, 0)<coalesce(w.wf_sl, 0) and w.ghs_sn=? and w.de_sn=? and w.wf_status is not "
        "null "
        "and not exists (select 1 from jxc_tempspxf t where t.g_sn=w.g_sn and t.a_name=?) and not exists "
        "(select 1 from jxc_wfshd s where s.gl_djh=? and s.g_sn=w.g_sn and s.a_name=?)",
        {processor, department, workKey(), number, operatorName()});
}

// If the order holds the product more than once, the row with the lowest id answers. With no match
// the result has found false and zero amounts.
OrderRow orderRow(const QString& orderNumber, const QString& product) {
    const db::ResultSet row = database().select(
        db::Statement("select coalesce(wf_sl, 0), coalesce(wf_shsl, 0), coalesce(wf_dj, 0) from jxc_wfjgd "
                      "where gl_djh=? and g_sn=? order by id limit 1",
                      {orderNumber, product}));
    if (row.isEmpty()) return {};
    return {true, row.valueAt(0, 0).toDouble(), row.valueAt(0, 1).toDouble(), row.valueAt(0, 2).toDouble()};
}

// With 100 ordered and 60 received, a quantity of 40 passes because 100 is not below 100, while 50
// gives 110 and returns the question.
ReceiptLineTest testReceiptLine(double quantity, const OrderRow& row) {
    if (!(quantity > 0)) return {"数量必须大于0，重新输入！", QString()};
    // Only checked receipts count in the received quantity.
    if (row.quantity < quantity + row.received)
        return {QString(), "收货数量与已收数量之和大于加工数量！，继续吗？"};
    return {};
}

void writeReceiptLine(const ReceiptLineWrite& line) {
    const double q = line.quantity;
    // The negated test also refuses NaN, and it comes before the transaction is opened.
    if (!(q > 0)) throw business::Refusal("数量必须大于0，重新输入！");
    const double paid = lineTotal(line.paid);
    db::Transaction tx(database());
    switch (line.mode) {
    case ReceiptLineMode::EntryLine:
        // A receipt line stores its due amount, so that is recomputed here from quantity and
        // price. Staged rows carry just the paid amount, and their due amount is worked out at
        // confirmation.
        database().exec(
            db::Statement("update jxc_wfshd set ws_dj=?, ws_sl=?, ws_sfje=?, ws_yfje=? where id=?",
                          {line.price, q, paid, lineTotal(q * line.price), line.id}));
        break;
    case ReceiptLineMode::StagedAdd:
        database().exec(db::Statement(
            "insert into jxc_tempspxf (g_sn, ts_sl, ts_dj, ts_zje, t_ph, a_name) values (?, ?, ?, ?, ?, ?)",
            {line.product, q, line.price, paid, line.orderNumber, workKey()}));
        break;
    case ReceiptLineMode::StagedChange:
        database().exec(db::Statement("update jxc_tempspxf set ts_dj=?, ts_sl=?, ts_zje=? where id=?",
                                      {line.price, q, paid, line.id}));
        break;
    }
    tx.commit();
}

db::Statement stagedReceiptLinesStatement() {
    return db::Statement(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, t.ts_sl, t.ts_dj, t.ts_zje, t.t_ph from "
        "jxc_tempspxf t left join jxc_goods g on g.id=(select min(id) from jxc_goods where g_sn=t.g_sn) "
        "where "
        "t.a_name=? order by t.id desc",
        {workKey()});
}

void deleteStagedReceiptLine(qlonglong stagingId) {
    db::Transaction tx(database());
    database().exec(db::Statement("delete from jxc_tempspxf where id=?", {stagingId}));
    tx.commit();
}

void confirmReceiptStaging(const QString& number) {
    db::Transaction tx(database());
    const db::ResultSet staged = database().select(db::Statement(
        "select g_sn, coalesce(ts_sl, 0), coalesce(ts_dj, 0), coalesce(ts_zje, 0), t_ph from jxc_tempspxf "
        "where a_name=? order by id",
        {workKey()}));
    // Rows are copied in the order they were staged. The paid amount was already rounded by
    // writeReceiptLine, whereas the due amount is first computed here: 2.5 at a price of 4 gives
    // 10.
    for (int r = 0; r < staged.recordCount(); ++r) {
        const double quantity = staged.valueAt(r, 1).toDouble();
        const double price = staged.valueAt(r, 2).toDouble();
        database().exec(
            db::Statement("insert into jxc_wfshd (gl_djh, g_sn, ws_sl, ws_dj, ws_yfje, ws_sfje, gl_djh2, "
                          "a_name) values (?, "
                          "?, ?, ?, ?, ?, ?, ?)",
                          {number, staged.textAt(r, 0), quantity, price, lineTotal(quantity * price),
                           staged.valueAt(r, 3).toDouble(), staged.textAt(r, 4), operatorName()}));
    }
    // The staging is cleared before the commit, so that the new lines and the emptied staging
    // belong to one transaction.
    business::clearOperatorTemp();
    tx.commit();
}

// An aggregate without grouping returns one row even when nothing matches, so row 0 exists and
// coalesce turns the missing sums into 0.
ReceiptTotals receiptTotals(const QString& number) {
    const db::ResultSet sums = database().select(db::Statement(
        "select coalesce(sum(ws_yfje), 0), coalesce(sum(ws_sfje), 0) from jxc_wfshd where gl_djh=?",
        {number}));
    return {sums.valueAt(0, 0).toDouble(), sums.valueAt(0, 1).toDouble()};
}

} // namespace outsourcing
