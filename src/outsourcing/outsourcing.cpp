/*
 * Builds the products and materials of outsourced orders from bills of materials and keeps their
 * costs in step, through SQL on the shared schema connection. testOrderLine only reads and judges;
 * writeOrderLine writes a product with its materials, either into staging or onto the order under
 * entry. confirmStaging later turns the staged rows into order rows. Material adjustments go
 * through stageAdjustment, changeAdjustment and confirmAdjustments in the same way. Both routes
 * share jxc_scjgdpltmp, and each confirmation takes all the rows of the work key and then clears
 * the operator's staging.
 */
#include "outsourcing/outsourcing.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "production/processing.h"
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

// Line totals are rounded only while the totals setting is on.
double lineTotal(double value) {
    // With the setting off the value passes through with all its decimals, so callers must not
    // count on a fixed number of places.
    if (!business::isOn(business::systemParams().cs_zjews)) return value;
    return business::roundTo(value, business::totalPlaces());
}

// Only the texts "0" and "False" forbid negative stock here; any other lets the operator go on.
bool negativeStockForbidden() {
    // Spaces around the text and the case of "False" make no difference: " false " forbids
    // negative stock, while an empty text does not.
    const QString value = business::systemParams().cs_kc.trimmed();
    return value == "0" || value.compare("False", Qt::CaseInsensitive) == 0;
}

// The type only selects one of three fixed texts and never enters the SQL itself. Any other value,
// the empty one included, gives both types; the brackets keep that "or" together when the caller
// joins the text with "and".
QString typeCondition(const QString& type) {
    if (type == "成品") return "g.g_lx='成品'";
    if (type == "半成品") return "g.g_lx='半成品'";
    return "(g.g_lx='成品' or g.g_lx='半成品')";
}

// Stored quantities keep six places: half a unit of the last place is no shortage.
constexpr double storageSlack = 0.0000005;

} // namespace

// ---- products of an order ----

LineTest testOrderLine(const QString& product, double quantity, const QString& orderNumber) {
    LineTest test;
    // Written as a negation so that a NaN quantity is refused along with zero and negative ones.
    // Nothing has been read from the database at this point.
    if (!(quantity > 0)) {
        test.refusal = "数量必须大于0，重新输入！";
        return test;
    }
    const db::ResultSet materials = database().select(orderMaterialsStatement(product, quantity));
    const int shortColumn = materials.columnIndex("short_stock");
    bool short_ = false;
    // One short material settles the matter, so the scan stops there. A product without materials
    // gives no rows and counts as not short.
    for (int r = 0; r < materials.recordCount() && !short_; ++r)
        short_ = materials.valueAt(r, shortColumn).toInt() == 1;
    // The same shortage either ends the test or becomes a question, depending on the stock
    // setting. A refusal returns at once, without the order number being looked at.
    if (short_) {
        if (negativeStockForbidden()) {
            test.refusal = "此产品配料库存不足或没有库存，不能添加生产！";
            return test;
        }
        test.questions << "此产品配料库存不足或没有库存，继续生产吗?";
    }
    // A blank order number raises no question. A given one is looked up among the sales rows with
    // ls_status 1, and a miss only adds a question after the one about stock.
    const QString order = orderNumber.trimmed();
    if (!order.isEmpty() &&
        database()
            .select(
                db::Statement("select id from jxc_lsxsd where ls_status=1 and ls_fdmc=? limit 1", {order}))
            .isEmpty())
        test.questions << "制造单号不存在，继续生产吗?";
    return test;
}

db::Statement orderMaterialsStatement(const QString& product, double quantity) {
    db::Statement preview = production::materialPreviewStatement(product, quantity);
    // The preview becomes the inner table x, so that short_stock can be worked out from its need
    // and stock columns. The added text holds no placeholders, so the values already bound in the
    // preview still match. A null stock counts as 0: with a stock row present, need 5 against
    // stock 4 gives 1, and need 5 against stock 5 gives 0.
    preview.sql = "select x.pl_gsn, x.g_name, x.g_pjjj, x.pl_sl, x.need, x.need_cost, x.stock, x.ck_name, "
                  "x.id, x.ck_sn, case when not exists (select 1 from jxc_kcsp k where k.g_sn=x.pl_gsn and "
                  "k.ck_sn=x.ck_sn) or coalesce(x.stock, 0) + 0.000005 < coalesce(x.need, 0) then 1 else 0 "
                  "end as short_stock from (" +
                  preview.sql + ") x order by x.id";
    return preview;
}

double productUnitCost(const QString& product) {
    // A material without a goods row or an average cost counts as 0 instead of making the sum
    // null, and a product without a bill costs 0. Two materials at cost 2 times 3 and cost 4 times
    // 0.5 give 6 + 2 = 8.
    return database()
        .select(db::Statement("select coalesce(sum(coalesce(g.g_pjjj, 0)*coalesce(p.pl_sl, 0)), 0) from "
                              "jxc_plxx p left join jxc_goods g on g.g_sn=p.pl_gsn where p.g_sn=?",
                              {product}))
        .valueAt(0, 0)
        .toDouble();
}

double startingPrice(const QString& product) {
    const double labour =
        schema::getValue(
            db::Statement("select g_rgf from jxc_goods where g_sn=? order by id limit 1", {product}))
            .toDouble();
    // A labour cost of 0 is treated as not set, so the price then comes from the order row with
    // the highest id for this product, whatever its order or operator.
    if (labour != 0) return labour;
    return schema::getValue(
               db::Statement("select wf_dj from jxc_wfjgd where g_sn=? order by id desc limit 1", {product}))
        .toDouble();
}

// Deletes the owner's old rows and inserts new ones from the bill, so a repeated call does not
// double the materials. writeOrderLine calls this while its own transaction is open, so
// db::Transaction has to allow nesting.
void setScjgdpl(const QString& number, double quantity, const QString& product, MaterialsTarget target) {
    const bool staging = target == MaterialsTarget::Staging;
    const QString table = staging ? "jxc_scjgdpltmp" : "jxc_wfjgdpl";
    db::Transaction tx(database());
    // Staged rows belong to the work key and order rows to the operator's name. The delete and the
    // insert must use the same owner, or old rows would stay beside the new ones.
    const QString owner = staging ? workKey() : QString(operatorName());
    database().exec(db::Statement(QString("delete from %1 where gl_djh=? and g_sn=? and a_name=?").arg(table),
                                  {number, product, owner}));
    // pl_sl and pl_cb are per unit of product, pl_zsl and pl_zcb for the whole quantity. With 2
    // per unit at cost 3 and a quantity of 10, pl_cb is 6, pl_zsl 20 and pl_zcb 60. The subquery
    // picks the goods row with the lowest id, so a goods code entered twice does not double a
    // material. Only the staging table takes pl_flag.
    database().exec(db::Statement(
        QString("insert into %1 (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, pl_note, ck_sn, "
                "a_name%2) select ?, p.g_sn, p.pl_gsn, p.pl_sl, coalesce(g.g_pjjj, 0), "
                "p.pl_sl*coalesce(g.g_pjjj, 0), p.pl_sl*?, p.pl_sl*coalesce(g.g_pjjj, 0)*?, p.pl_note, "
                "p.ck_sn, ?%3 from jxc_plxx p left join jxc_goods g on g.id=(select min(id) from jxc_goods "
                "where g_sn=p.pl_gsn) where p.g_sn=? order by p.id")
            .arg(table, staging ? ", pl_flag" : "", staging ? ", p.pl_flag" : ""),
        {number, quantity, quantity, owner, product}));
    tx.commit();
}

void writeOrderLine(const LineWrite& line) {
    const double q = line.quantity;
    // Refused before the transaction opens, so a bad quantity leaves both the product row and its
    // materials as they were.
    if (!(q > 0)) throw business::Refusal("数量必须大于0，重新输入！");
    // The cost is read afresh from the bill at each write. The unit cost is stored as it is, and
    // only the two totals go through lineTotal: unit cost 8, quantity 10 and price 3 give a total
    // cost of 80 and a fee of 30.
    const double unitCost = productUnitCost(line.product);
    const double totalCost = lineTotal(q * unitCost);
    const double fee = lineTotal(q * line.price);
    // One form for the order number wherever it is typed, as the sales documents keep it.
    const QString order = business::cleanInputKeepBrackets(line.orderNumber.trimmed());
    // Covers the product row and its materials together, so a failure in setScjgdpl does not leave
    // a quantity whose materials belong to the old one.
    db::Transaction tx(database());
    switch (line.mode) {
    case LineMode::EntryRow:
        // The product row is found by id, but its materials by number and product. The caller must
        // therefore pass the number and product of that same row.
        database().exec(
            db::Statement("update jxc_wfjgd set wf_sl=?, wf_cb=?, wf_zcb=?, wf_dj=?, wf_yfje=?, "
                          "wf_wcrq=?, wf_zzdh=? where id=?",
                          {q, unitCost, totalCost, line.price, fee, line.completionDate, order, line.id}));
        setScjgdpl(line.number, q, line.product, MaterialsTarget::Order);
        break;
    case LineMode::StagedAdd:
        // The staged product row has no column for the number; confirmStaging supplies it. The
        // columns are reused here: ts_zje holds the fee, ts_dzl the unit cost, ts_zhdj the total
        // cost, t_ph the completion date and t_ddh the order number.
        database().exec(db::Statement(
            "insert into jxc_tempspxf (g_sn, ts_sl, ts_dj, ts_zje, ts_dzl, ts_zhdj, "
            "t_ph, t_ddh, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {line.product, q, line.price, fee, unitCost, totalCost, line.completionDate, order, workKey()}));
        setScjgdpl(line.number, q, line.product, MaterialsTarget::Staging);
        break;
    case LineMode::StagedChange:
        // The product code is not updated, so the materials replaced below must be those of the
        // product already staged in this row.
        database().exec(
            db::Statement("update jxc_tempspxf set ts_sl=?, ts_dj=?, ts_zje=?, ts_dzl=?, "
                          "ts_zhdj=?, t_ph=?, t_ddh=? where id=?",
                          {q, line.price, fee, unitCost, totalCost, line.completionDate, order, line.id}));
        setScjgdpl(line.number, q, line.product, MaterialsTarget::Staging);
        break;
    }
    tx.commit();
}

db::Statement pickerProductsCondition(const QString& number, const QString& type) {
    // Staged rows are tested by work key alone, so a product staged under another number is hidden
    // too. The values must keep the order of the placeholders, and typeCondition adds none.
    return db::Statement(
        "exists (select 1 from jxc_plxx p where p.g_sn=g.g_sn) and coalesce(g.g_jy, 0)=0 and g.g_sn<>? and " +
            typeCondition(type) +
            " and not exists (select 1 from jxc_tempspxf t where t.g_sn=g.g_sn and t.a_name=?) "
            "and not exists (select 1 from jxc_wfjgd w where w.g_sn=g.g_sn and w.gl_djh=? and w.a_name=?)",
        {business::reservedGoodsCode, workKey(), number, operatorName()});
}

db::Statement stagedProductsStatement() {
    // The goods row is joined by its lowest id, so a staged product is listed once even when its
    // code occurs twice in jxc_goods.
    return db::Statement(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, t.ts_dj, t.ts_sl, t.ts_zje, t.ts_dzl, "
        "t.ts_zhdj, "
        "t.t_ph, t.t_ddh from jxc_tempspxf t left join jxc_goods g on g.id=(select min(id) from jxc_goods "
        "where g_sn=t.g_sn) where t.a_name=? order by t.id desc",
        {workKey()});
}

void deleteStagedProduct(qlonglong stagingId) {
    db::Transaction tx(database());
    // The product code has to be read before the row goes, because the materials are found by
    // product and work key and not by the staging id.
    const QString product =
        schema::getValue(db::Statement("select g_sn from jxc_tempspxf where id=?", {stagingId}));
    database().exec(db::Statement("delete from jxc_tempspxf where id=?", {stagingId}));
    database().exec(
        db::Statement("delete from jxc_scjgdpltmp where g_sn=? and a_name=?", {product, workKey()}));
    tx.commit();
}

void confirmStaging(const QString& number) {
    db::Transaction tx(database());
    // The staging columns are mapped back to their order columns here, so this list must stay in
    // line with the insert in writeOrderLine. Received quantity wf_shsl and wf_sfje start at 0,
    // and the staging order is kept by id.
    database().exec(db::Statement("insert into jxc_wfjgd (gl_djh, g_sn, wf_sl, wf_cb, wf_zcb, wf_dj, "
                                  "wf_yfje, wf_wcrq, wf_zzdh, wf_shsl, "
                                  "wf_sfje, a_name) select ?, g_sn, ts_sl, ts_dzl, ts_zhdj, ts_dj, ts_zje, "
                                  "t_ph, t_ddh, 0, 0, ? from "
                                  "jxc_tempspxf where a_name=? order by id",
                                  {number, operatorName(), workKey()}));
    // The materials take the number passed in, not the one they were staged under, so they match
    // the product rows even if the number has changed since.
    database().exec(db::Statement(
        "insert into jxc_wfjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, pl_note, ck_sn, "
        "a_name) select ?, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, pl_note, ck_sn, ? from "
        "jxc_scjgdpltmp where a_name=? order by id",
        {number, operatorName(), workKey()}));
    // Cleared inside the transaction, so the staged rows vanish only together with their arrival
    // on the order, and a second confirmation finds nothing to add twice.
    business::clearOperatorTemp();
    tx.commit();
}

void deleteEntryRow(qlonglong rowId) {
    db::Transaction tx(database());
    // Number and product are read first, since they are the only link to the materials. An id that
    // no longer exists deletes nothing.
    const db::ResultSet row =
        database().select(db::Statement("select gl_djh, g_sn from jxc_wfjgd where id=?", {rowId}));
    if (!row.isEmpty()) {
        database().exec(db::Statement("delete from jxc_wfjgd where id=?", {rowId}));
        database().exec(db::Statement("delete from jxc_wfjgdpl where gl_djh=? and g_sn=? and a_name=?",
                                      {row.textAt(0, 0), row.textAt(0, 1), operatorName()}));
    }
    tx.commit();
}

// ---- pending orders ----

QString receiptOf(const QString& number, const QString& product) {
    db::Statement select("select gl_djh from jxc_wfshd where gl_djh2=?", {number});
    if (!product.isEmpty()) {
        select.sql += " and g_sn=?";
        select.bind(product);
    }
    // With several receipts the one with the lowest id is returned, so a refusal names the
    // earliest row.
    select.sql += " order by id limit 1";
    return schema::getValue(select);
}

namespace {

void refuseReceived(const QString& number, const QString& product, const char* action) {
    const QString receipt = receiptOf(number, product);
    if (!receipt.isEmpty())
        throw business::Refusal("外发加工单" + number + "已有外发收货单" + receipt + "，不能" + action +
                                "！");
}

} // namespace

void updateJgcb(const QString& number, const QString& product) {
    // The subqueries do not filter by operator, so all materials of the number and product count.
    // The sums are stored without going through lineTotal.
    database().exec(db::Statement(
        "update jxc_wfjgd set wf_cb=(select coalesce(sum(pl_cb), 0) from jxc_wfjgdpl m where m.gl_djh=? and "
        "m.g_sn=?), wf_zcb=(select coalesce(sum(pl_zcb), 0) from jxc_wfjgdpl m where m.gl_djh=? and "
        "m.g_sn=?) "
        "where gl_djh=? and g_sn=?",
        {number, product, number, product, number, product}));
}

void setMaterialNeed(qlonglong materialId, double quantity) {
    // Column 3 counts the stock rows and column 4 reads the first quantity. Both are needed,
    // because a missing stock row would otherwise look the same as a stock of 0.
    const db::ResultSet material = database().select(db::Statement(
        "select gl_djh, g_sn, coalesce(pl_dj, 0), (select count(*) from jxc_kcsp k where k.g_sn=m.pl_gsn and "
        "k.ck_sn=m.ck_sn), (select kc_sl from jxc_kcsp k where k.g_sn=m.pl_gsn and k.ck_sn=m.ck_sn order by "
        "k.id limit 1) from jxc_wfjgdpl m where id=?",
        {materialId}));
    if (material.isEmpty()) return;
    if (!(quantity > 0)) throw business::Refusal("配料数量必须大于0，重新输入！");
    if (material.valueAt(0, 3).toInt() == 0) throw business::Refusal("此产品配料库存不足，不能添加生产！");
    // The slack lets a stock of 4.9999999 cover a need of 5, since the sum is 5.0000004, while
    // 4.999998 is still refused.
    if (material.valueAt(0, 4).toDouble() + storageSlack < quantity)
        throw business::Refusal("此产品配料库存不足，不能生产！");
    db::Transaction tx(database());
    // Only the whole need and its cost change. pl_sl and pl_cb per unit stay, so the recount below
    // moves wf_zcb and leaves wf_cb at the sum of the existing unit costs.
    database().exec(db::Statement("update jxc_wfjgdpl set pl_zsl=?, pl_zcb=? where id=?",
                                  {quantity, quantity * material.valueAt(0, 2).toDouble(), materialId}));
    updateJgcb(material.textAt(0, 0), material.textAt(0, 1));
    tx.commit();
}

bool deleteMaterial(qlonglong materialId) {
    const db::ResultSet material =
        database().select(db::Statement("select gl_djh, g_sn from jxc_wfjgdpl where id=?", {materialId}));
    if (material.isEmpty()) return false;
    const QString number = material.textAt(0, 0);
    const QString product = material.textAt(0, 1);
    // Decides between two outcomes: removing the last material takes the product row along,
    // removing any other only lowers the product's cost.
    const bool last = database()
                          .select(db::Statement("select count(*) from jxc_wfjgdpl where gl_djh=? and g_sn=?",
                                                {number, product}))
                          .valueAt(0, 0)
                          .toInt() <= 1;
    // The product row goes with its last material, so a received row keeps that one.
    if (last) refuseReceived(number, product, "删除");
    db::Transaction tx(database());
    // Checked by another program since the question, or received meanwhile: nothing changes.
    business::requirePendingIfSaved(*business::documentKind("WF"), number);
    // Repeated inside the transaction because a receipt may have been entered since the first
    // test, which spares opening a transaction in the plain case.
    if (last) refuseReceived(number, product, "删除");
    database().exec(db::Statement("delete from jxc_wfjgdpl where id=?", {materialId}));
    if (last)
        database().exec(db::Statement("delete from jxc_wfjgd where gl_djh=? and g_sn=? and wf_status=0",
                                      {number, product}));
    else
        updateJgcb(number, product);
    tx.commit();
    return last;
}

void deletePendingRow(qlonglong rowId) {
    // A row that is gone or no longer pending is passed over silently, without a refusal or a log
    // entry.
    const db::ResultSet row = database().select(
        db::Statement("select gl_djh, g_sn from jxc_wfjgd where id=? and wf_status=0", {rowId}));
    if (row.isEmpty()) return;
    const QString number = row.textAt(0, 0);
    const QString product = row.textAt(0, 1);
    refuseReceived(number, product, "删除");
    db::Transaction tx(database());
    // Checked by another program since the question, or received meanwhile: nothing changes.
    business::requirePendingDocument(*business::documentKind("WF"), number);
    refuseReceived(number, product, "删除");
    database().exec(db::Statement("delete from jxc_wfjgd where id=? and wf_status=0", {rowId}));
    // Materials belong to the product of the number; another row of that product keeps them.
    if (database()
            .select(db::Statement("select id from jxc_wfjgd where gl_djh=? and g_sn=? limit 1",
                                  {number, product}))
            .isEmpty())
        database().exec(
            db::Statement("delete from jxc_wfjgdpl where gl_djh=? and g_sn=?", {number, product}));
    // Logged before the commit, and only the order number is recorded, not the product.
    business::writeLog("删除外发加工单：" + number);
    tx.commit();
}

// ---- material adjustments ----

const char* const adjustableMaterialsColumns =
    "m.id, m.gl_djh, m.g_sn, gp.g_name as product_name, gp.g_jm as product_jm, m.pl_gsn, gm.g_name, gm.g_jm, "
    "m.pl_sl, m.pl_dj, m.pl_cb, m.pl_zsl, m.pl_zcb, m.pl_note, d.de_name, case when w.wf_flag='1' then "
    "'已收货' else '未收货' end as state";
// The inner join leaves out materials that have no product row. Joining by the lowest id keeps one
// line per material even when the order holds the product in two rows or a goods code occurs
// twice.
const char* const adjustableMaterialsFrom =
    "jxc_wfjgdpl m inner join jxc_wfjgd w on w.id=(select min(id) from jxc_wfjgd where gl_djh=m.gl_djh and "
    "g_sn=m.g_sn) left join jxc_goods gp on gp.id=(select min(id) from jxc_goods where g_sn=m.g_sn) left "
    "join "
    "jxc_goods gm on gm.id=(select min(id) from jxc_goods where g_sn=m.pl_gsn) left join jxc_dept d on "
    "d.de_sn=w.de_sn";

db::Statement adjustableMaterialsCondition(const QString& supplier, const QString& from, const QString& to) {
    // The end date is stretched to its last second, so an order issued at 15:00 on the final day
    // is still found. The aliases are those of adjustableMaterialsFrom.
    return db::Statement("coalesce(w.wf_shsl, 0)<coalesce(w.wf_sl, 0) and w.wf_fdrq>=? and w.wf_fdrq<=? and "
                         "w.ghs_sn=?",
                         {from, to + " 23:59:59", supplier});
}

db::Statement adjustableMaterialsStatement(const QString& supplier, const QString& from, const QString& to,
                                           const QString& keyword) {
    // The fixed condition goes in first and the keyword narrows it. The list can be built from the
    // same columns, tables and condition elsewhere, so a change to an alias touches all of them.
    forms::Conditions where;
    where.addStatement(adjustableMaterialsCondition(supplier, from, to));
    where.keyword({"gm.g_name", "gm.g_jm", "m.pl_gsn", "m.gl_djh"}, business::cleanInput(keyword.trimmed()));
    return where.statement(QString("select ") + adjustableMaterialsColumns + " from " +
                               adjustableMaterialsFrom,
                           " order by m.id desc");
}

void stageAdjustment(qlonglong orderMaterialId, double quantity) {
    // Only 0 is refused, so a negative quantity is accepted: -3 at a price of 2 is staged with
    // pl_zcb -6.
    if (quantity == 0) throw business::Refusal("物料数量不能为0！");
    db::Transaction tx(database());
    // A material of an order costs its price per material unit, not its cost per product unit.
    database().exec(db::Statement(
        "insert into jxc_scjgdpltmp (gl_djh, g_sn, pl_gsn, pl_sl, pl_cb, pl_zsl, pl_zcb, pl_note, a_name) "
        "select gl_djh, g_sn, pl_gsn, pl_sl, coalesce(pl_dj, 0), ?, ?*coalesce(pl_dj, 0), pl_note, ? from "
        "jxc_wfjgdpl where id=?",
        {quantity, quantity, workKey(), orderMaterialId}));
    tx.commit();
}

db::Statement stagedAdjustmentsStatement() {
    return db::Statement(
        "select t.id, t.gl_djh, t.g_sn, t.pl_gsn, g.g_name, t.pl_sl, t.pl_cb, t.pl_zsl, t.pl_zcb "
        "from jxc_scjgdpltmp t left join jxc_goods g on g.id=(select min(id) from jxc_goods "
        "where g_sn=t.pl_gsn) where t.a_name=? order by t.id",
        {workKey()});
}

void changeAdjustment(AdjustmentRow row, qlonglong id, double quantity, const QString& number) {
    if (quantity == 0) throw business::Refusal("物料数量不能为0！");
    const QString table = row == AdjustmentRow::Staged ? "jxc_scjgdpltmp" : "jxc_wftzdpl";
    // pl_cb holds the price per material unit in adjustment rows, so the new total is quantity
    // times pl_cb, and a null price gives 0.
    QString sql = QString("update %1 set pl_zsl=?, pl_zcb=?*coalesce(pl_cb, 0)").arg(table);
    QVariantList values{quantity, quantity};
    if (row == AdjustmentRow::PendingLine) {
        sql += ", a_name=?";
        values << operatorName();
    }
    // The id is added last because the values must follow the placeholders, and a_name comes
    // before it for a pending line.
    sql += " where id=?";
    values << id;
    db::Transaction tx(database());
    // A staged row belongs to no document yet, so there is nothing to test. An entry line may sit
    // under a number not saved so far, hence the milder test, while a pending line needs its
    // document to exist.
    if (row != AdjustmentRow::Staged) {
        const business::DocumentKind& kind = *business::documentKind("WT");
        if (row == AdjustmentRow::PendingLine)
            business::requirePendingDocument(kind, number);
        else
            business::requirePendingIfSaved(kind, number);
    }
    database().exec(db::Statement(sql, values));
    tx.commit();
}

void confirmAdjustments(const QString& number, const QString& warehouse) {
    db::Transaction tx(database());
    business::requirePendingIfSaved(*business::documentKind("WT"), number);
    // The number of the adjusted order moves from gl_djh to gl_djh2, as gl_djh now takes the
    // adjustment's own number. One warehouse applies to all lines, and the prices in pl_cb are
    // copied unchanged for changeAdjustment to use later.
    database().exec(db::Statement("insert into jxc_wftzdpl (gl_djh, gl_djh2, g_sn, pl_gsn, pl_sl, pl_dj, "
                                  "pl_cb, pl_zsl, pl_zcb, pl_note, "
                                  "a_name, ck_sn) select ?, gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, "
                                  "pl_zsl, pl_zcb, pl_note, ?, ? "
                                  "from jxc_scjgdpltmp where a_name=? order by id",
                                  {number, operatorName(), warehouse, workKey()}));
    business::clearOperatorTemp();
    tx.commit();
}

} // namespace outsourcing
