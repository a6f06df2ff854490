/*
 * Builds processing orders from products that have a bill of materials, from the picker's lists
 * through staging to the order's own lines. Staged products and their materials wait in
 * jxc_tempspxf and jxc_scjgdpltmp under this program's work key; an order keeps its rows in
 * jxc_scjgdlb and jxc_scjgdpl under the operator's name. writeProcessingLine writes to either
 * pair, and confirmStaging copies the staged pair into the order. Material rows belong to a
 * product by order number and goods code, so a changed quantity has them rebuilt by
 * expandBillOfMaterials.
 */
#include "production/processing.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace production {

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
    const business::SystemParams& params = business::systemParams();
    // With the setting off the plain product is stored: 3 at 0.335 stays 1.005.
    if (!business::isOn(params.cs_zjews)) return value;
    return business::roundTo(value, business::totalPlaces());
}

// Decides what jg_rksl starts with: 0 when receipts are entered separately, else the whole
// quantity, as if received at once. Lines and material rows must follow the same answer, whether
// written directly or copied from staging.
bool separateReceipts() {
    return business::isOn(business::systemParams().cs_scrk);
}

// The text goes into the SQL as it is and expects jxc_goods under the alias g.
QString typesCondition(ProductTypes types) {
    switch (types) {
    case ProductTypes::Finished:
        return "g.g_lx='成品'";
    case ProductTypes::Semi:
        return "g.g_lx='半成品'";
    case ProductTypes::Raw:
        return "g.g_lx='原材料'";
    case ProductTypes::FinishedAndSemi:
        break;
    }
    return "(g.g_lx='成品' or g.g_lx='半成品')";
}

} // namespace

// Replaces the product's material rows instead of adjusting them, so calling it again with another
// quantity leaves no doubles. With 2 per product at cost 3 and a quantity of 10, a row gets pl_cb
// 6, pl_zsl 20 and pl_zcb 60.
void expandBillOfMaterials(const QString& number, double quantity, const QString& product,
                           ExpansionTarget target) {
    const bool document = target == ExpansionTarget::Document;
    const QString table = document ? "jxc_scjgdpl" : "jxc_scjgdpltmp";
    db::Transaction tx(database());
    db::Statement replaced(QString("delete from %1 where gl_djh=? and g_sn=?").arg(table), {number, product});
    // Staging rows of several programs can carry the same order number, so only those under this
    // work key may go. In the order itself the product's rows go whoever wrote them.
    if (!document) {
        replaced.sql += " and a_name=?";
        replaced.bind(workKey());
    }
    database().exec(replaced);
    // Joining only the stock row with the lowest id keeps a material to one result row even if its
    // goods has several stock rows in the warehouse. The left joins keep bill rows without stock,
    // with a null k.id.
    const db::ResultSet rows = database().select(db::Statement(
        "select p.pl_gsn, p.pl_sl, p.pl_note, p.ck_sn, p.pl_flag, k.id, k.kc_cbj, coalesce(g.g_pjjj, 0) from "
        "jxc_plxx p left join jxc_kcsp k on k.id=(select min(id) from jxc_kcsp where g_sn=p.pl_gsn and "
        "ck_sn=p.ck_sn) left join jxc_goods g on g.g_sn=p.pl_gsn where p.g_sn=? order by p.id",
        {product}));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const bool output = rows.textAt(r, 4) == "2";
        const bool stocked = !rows.valueAt(r, 5).isNull();
        // An output of a decomposition may have no stock row yet and is still written; a consumed
        // material without one gets no row.
        if (!stocked && !output) continue;
        const double perProduct = rows.valueAt(r, 1).toDouble();
        // The cost comes from the warehouse's stock row where there is one, else from the goods'
        // g_pjjj, with 0 for null.
        const double cost = stocked ? rows.valueAt(r, 6).toDouble() : rows.valueAt(r, 7).toDouble();
        const double total = perProduct * quantity;
        QString columns =
            "gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, pl_note, ck_sn, pl_flag, a_name";
        QString marks = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
        QVariantList values{number,
                            product,
                            rows.textAt(r, 0),
                            perProduct,
                            cost,
                            perProduct * cost,
                            total,
                            total * cost,
                            rows.textAt(r, 2),
                            rows.textAt(r, 3),
                            rows.textAt(r, 4),
                            document ? QString(operatorName()) : workKey()};
        if (document) {
            // The received quantity follows the same rule as the picker's confirmation, so that
            // cancelling the check finds what the check put into stock.
            columns += ", jg_rksl";
            marks += ", ?";
            values << (separateReceipts() ? 0.0 : total);
        }
        database().exec(
            db::Statement(QString("insert into %1 (%2) values (%3)").arg(table, columns, marks), values));
    }
    tx.commit();
}

// The quantity is bound twice because need and need_cost each have their own placeholder. The cost
// here rests on g_pjjj, whereas expandBillOfMaterials prefers the stock row's kc_cbj, so the two
// can differ. The stock column is null when the warehouse has no row for the material.
db::Statement materialPreviewStatement(const QString& product, double quantity) {
    return db::Statement(
        "select p.id, p.pl_gsn, g.g_name, g.dw_name, g.gg_name, g.color_name, p.ck_sn, c.ck_name, p.pl_sl, "
        "g.g_pjjj, p.pl_sl*? as need, p.pl_sl*?*coalesce(g.g_pjjj, 0) as need_cost, (select kc_sl from "
        "jxc_kcsp k where k.g_sn=p.pl_gsn and k.ck_sn=p.ck_sn order by k.id limit 1) as stock, p.pl_flag "
        "from jxc_plxx p left join jxc_goods g on g.g_sn=p.pl_gsn left join jxc_ckxx c on c.ck_sn=p.ck_sn "
        "where p.g_sn=? order by p.id",
        {quantity, quantity, product});
}

// Gives a condition over jxc_goods g that leaves out products already staged by this program or
// already on the order, so a product is offered only once. The values have to be bound in the
// order of their placeholders: reserved code, work key, number, then the operator for an entry.
db::Statement pickerProductsCondition(const QString& number, ProductTypes types, bool entry) {
    db::Statement condition(
        "exists (select 1 from jxc_plxx p where p.g_sn=g.g_sn) and coalesce(g.g_jy, 0)=0 and "
        "g.g_sn<>? and " +
            typesCondition(types) +
            " and not exists (select 1 from jxc_tempspxf t where t.g_sn=g.g_sn and t.a_name=?) "
            "and not exists (select 1 from jxc_scjgdlb l where l.g_sn=g.g_sn and l.gl_djh=?",
        {business::reservedGoodsCode, workKey(), number});
    // The entry's lines are the operator's: another program may have taken the number shown.
    if (entry) {
        condition.sql += " and l.a_name=?";
        condition.bind(operatorName());
    }
    // Closes the subquery over the order's lines, left open above so that the operator test could
    // still go inside it.
    condition.sql += ")";
    return condition;
}

db::Statement pickerProductsStatement(const QString& number, ProductTypes types, const QString& classCode,
                                      bool entry) {
    const db::Statement condition = pickerProductsCondition(number, types, entry);
    db::Statement select(
        "select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.g_lx, g.color_name, g.g_kc, "
        "g.g_pjjj from jxc_goods g where " +
            condition.sql,
        condition.values);
    // Appended after the shared condition, so its value is bound last, in step with its
    // placeholder.
    if (!classCode.isEmpty()) {
        select.sql += " and g.gc_sn=?";
        select.bind(classCode);
    }
    select.sql += " order by g.g_jgpl desc, g.g_sn";
    return select;
}

// Lists the latest staged product first, while confirmStaging copies in the order of staging.
db::Statement stagedProductsStatement() {
    return db::Statement(
        "select t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, t.ts_sl, t.ts_dj, t.ts_zje, t.ghs_sn, t.t_ddh "
        "from jxc_tempspxf t left join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? order by t.id desc",
        {workKey()});
}

// A refusal ends the test at once; questions are gathered for the caller to ask, and an empty
// result lets the line through. Nothing is written here.
LineTest testProcessingLine(const QString& product, double quantity, const QString& orderNumber) {
    LineTest test;
    // Written as a negation so that a NaN is refused along with 0 and negative quantities.
    if (!(quantity > 0)) {
        test.refusal = "数量必须大于0，重新输入！";
        return test;
    }
    if (billFlagOf(product) == "1") {
        const db::ResultSet materials = database().select(db::Statement(
            "select p.pl_gsn, p.pl_sl, (select kc_sl from jxc_kcsp k where k.g_sn=p.pl_gsn and "
            "k.ck_sn=p.ck_sn "
            "order by k.id limit 1), (select count(*) from jxc_kcsp k where k.g_sn=p.pl_gsn and "
            "k.ck_sn=p.ck_sn) from jxc_plxx p where p.g_sn=? order by p.id",
            {product}));
        // This pass runs to its end first: a material without any stock row refuses the line
        // whatever cs_kc says, before a mere shortage can raise a question.
        for (int r = 0; r < materials.recordCount(); ++r) {
            if (materials.valueAt(r, 3).toInt() == 0) {
                test.refusal = "此产品配料 " + materials.textAt(r, 0) + " 没有库存，不能添加生产！";
                return test;
            }
        }
        // A bill with 2 per product and a quantity of 5 needs 10: a stock of 9.999996 passes with
        // the margin, 9.99 does not.
        for (int r = 0; r < materials.recordCount(); ++r) {
            // Stored stock keeps six places: half a unit of the last place is no shortage.
            if (materials.valueAt(r, 2).toDouble() + 0.000005 <
                materials.valueAt(r, 1).toDouble() * quantity) {
                if (!business::isOn(business::systemParams().cs_kc)) {
                    test.refusal = "此产品配料库存不足或没有库存，不能添加生产！";
                    return test;
                }
                test.questions << "此产品配料库存不足或没有库存，继续生产吗?";
                // One question covers the whole bill, however many materials are short.
                break;
            }
        }
    }
    const QString order = orderNumber.trimmed();
    // The order number is optional: left blank, it raises no question.
    if (!order.isEmpty() &&
        database()
            .select(
                db::Statement("select id from jxc_lsxsd where ls_status=1 and ls_fdmc=? limit 1", {order}))
            .isEmpty())
        test.questions << "制造单号不存在，继续生产吗?";
    return test;
}

// Adds up g_pjjj times the bill quantity: 2 at 3 and 0.5 at 4 give 8. Without bill rows the sum is
// null and the cost becomes 0.
double productUnitCost(const QString& product) {
    const db::ResultSet sum = database().select(db::Statement(
        "select sum(coalesce(g.g_pjjj, 0)*coalesce(p.pl_sl, 0)) from jxc_plxx p left join jxc_goods g on "
        "g.g_sn=p.pl_gsn where p.g_sn=?",
        {product}));
    return business::roundAmount(sum.valueAt(0, 0).toDouble());
}

// Each mode writes the line and rebuilds its materials in one transaction, so that the two cannot
// disagree on the quantity. Only StagedAdd works out a unit cost; the other modes keep the one
// stored with the row.
void writeProcessingLine(const LineWrite& line) {
    const double q = line.quantity;
    if (!(q > 0)) throw business::Refusal("数量必须大于0，重新输入！");
    db::Transaction tx(database());
    switch (line.mode) {
    case LineMode::DraftLine:
    case LineMode::PendingLine: {
        QString sql = "update jxc_scjgdlb set jg_sl=?, jg_zcb=?, jg_rksl=?, jg_zzdh=?";
        const double cost = database()
                                .select(db::Statement("select jg_cb from jxc_scjgdlb where id=?", {line.id}))
                                .valueAt(0, 0)
                                .toDouble();
        QVariantList values{q, lineTotal(q * cost), separateReceipts() ? 0.0 : q,
                            business::cleanInputKeepBrackets(line.orderNumber.trimmed())};
        // Changing a line of a pending order also puts it under the present operator's name.
        if (line.mode == LineMode::PendingLine) {
            sql += ", a_name=?";
            values << operatorName();
        }
        values << line.id;
        database().exec(db::Statement(sql + " where id=?", values));
        expandBillOfMaterials(line.number, q, line.product, ExpansionTarget::Document);
        break;
    }
    case LineMode::StagedAdd: {
        const double cost = productUnitCost(line.product);
        // The bill flag travels in ghs_sn; confirmStaging copies it into the line's pl_flag.
        database().exec(
            db::Statement("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, a_name, ghs_sn, t_ddh) "
                          "values (?, ?, ?, ?, ?, "
                          "?, ?)",
                          {line.product, cost, q, lineTotal(q * cost), workKey(), billFlagOf(line.product),
                           business::cleanInput(line.orderNumber.trimmed())}));
        expandBillOfMaterials(line.number, q, line.product, ExpansionTarget::Staging);
        break;
    }
    case LineMode::StagedChange: {
        const double cost = database()
                                .select(db::Statement("select ts_dj from jxc_tempspxf where id=?", {line.id}))
                                .valueAt(0, 0)
                                .toDouble();
        database().exec(db::Statement(
            "update jxc_tempspxf set ts_sl=?, ts_zje=?, t_ddh=? where id=?",
            {q, lineTotal(q * cost), business::cleanInput(line.orderNumber.trimmed()), line.id}));
        expandBillOfMaterials(line.number, q, line.product, ExpansionTarget::Staging);
        break;
    }
    }
    tx.commit();
}

void deleteStagedProduct(qlonglong stagingId) {
    db::Transaction tx(database());
    // The product has to be read before its row is deleted, as the material rows are found by
    // goods code and not by the staging id.
    const QString product =
        schema::getValue(db::Statement("select g_sn from jxc_tempspxf where id=?", {stagingId}));
    database().exec(db::Statement("delete from jxc_tempspxf where id=?", {stagingId}));
    database().exec(
        db::Statement("delete from jxc_scjgdpltmp where g_sn=? and a_name=?", {product, workKey()}));
    tx.commit();
}

void confirmStaging(const QString& number) {
    db::Transaction tx(database());
    // A pending order may have been checked or deleted by another program while the picker was
    // open: its lines are its posting's.
    business::requirePendingIfSaved(*business::documentKind("JG"), number);
    const bool separate = separateReceipts();
    // Rows are selected by work key but stored under the operator's name, because the key only
    // serves staging. Ordering by id gives the lines the order in which they were staged.
    database().exec(db::Statement(
        QString(
            "insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_cb, jg_zcb, a_name, jg_bfsl, pl_flag, jg_rksl, "
            "jg_zzdh) select ?, g_sn, ts_sl, ts_dj, ts_zje, ?, 0, ghs_sn, %1, t_ddh from jxc_tempspxf "
            "where a_name=? order by id")
            .arg(separate ? "0" : "ts_sl"),
        {number, operatorName(), workKey()}));
    // The received quantity follows the same setting as the lines: a staged pl_zsl of 20 gives
    // jg_rksl 20, or 0 with separate receipts.
    database().exec(db::Statement(
        QString(
            "insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, pl_note, "
            "ck_sn, pl_flag, a_name, jg_rksl) select ?, g_sn, pl_gsn, pl_sl, pl_dj, pl_cb, pl_zsl, pl_zcb, "
            "pl_note, ck_sn, pl_flag, ?, %1 from jxc_scjgdpltmp where a_name=? order by id")
            .arg(separate ? "0" : "pl_zsl"),
        {number, operatorName(), workKey()}));
    // Must follow both copies, which read the staging rows; inside the same transaction, the rows
    // are not cleared unless the copies are kept.
    business::clearOperatorTemp();
    tx.commit();
}

void deleteProductLine(qlonglong lineId) {
    db::Transaction tx(database());
    const db::ResultSet line =
        database().select(db::Statement("select gl_djh, g_sn from jxc_scjgdlb where id=?", {lineId}));
    // A line already gone is no error; nothing has been written by then.
    if (line.isEmpty()) return;
    const QString number = line.textAt(0, 0);
    // A line of an order that another program checked meanwhile belongs to its posting.
    business::requirePendingIfSaved(*business::documentKind("JG"), number);
    database().exec(db::Statement("delete from jxc_scjgdlb where id=?", {lineId}));
    // Takes all material rows of the product in the order. This relies on a product having one
    // line per order, which the picker's condition aims at.
    database().exec(
        db::Statement("delete from jxc_scjgdpl where gl_djh=? and g_sn=?", {number, line.textAt(0, 1)}));
    // An order without lines is not kept: with its last line the header goes too, provided it is
    // still pending.
    if (database()
            .select(db::Statement("select id from jxc_scjgdlb where gl_djh=? limit 1", {number}))
            .isEmpty())
        database().exec(db::Statement("delete from jxc_scjgd where gl_djh=? and jg_status=0", {number}));
    tx.commit();
}

// Looks only at lines with pl_flag '2', whose own goods are drawn from the warehouse. Returns the
// question for the first short line by id, or an empty text when none is short.
QString rawMaterialShortage(const QString& number, const QString& warehouse) {
    const db::ResultSet lines = database().select(db::Statement(
        "select l.g_sn, g.g_name, l.jg_sl, coalesce((select kc_sl from jxc_kcsp k where k.g_sn=l.g_sn and "
        "k.ck_sn=? order by k.id limit 1), 0) from jxc_scjgdlb l left join jxc_goods g on g.g_sn=l.g_sn "
        "where "
        "l.gl_djh=? and l.pl_flag='2' order by l.id",
        {warehouse, number}));
    for (int r = 0; r < lines.recordCount(); ++r) {
        // A missing stock row counts as 0, and a stock equal to the line's quantity is enough: 5
        // in stock covers a line of 5, 4 does not.
        if (lines.valueAt(r, 3).toDouble() < lines.valueAt(r, 2).toDouble()) {
            const QString name = schema::getValue(
                db::Statement("select ck_name from jxc_ckxx where ck_sn=? order by id limit 1", {warehouse}));
            return "配料：" + lines.textAt(r, 0) + "(" + lines.textAt(r, 1) + ")" + " " + "\r\n\r\n" +
                   " 在 [" + name + "]中 库存不足，不足以生产，" + "\r\n\r\n" +
                   "继续生产库存将变为负数，是否继续生产？";
        }
    }
    return QString();
}

} // namespace production
