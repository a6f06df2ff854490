/*
 * Builds the SQL text and bound values of the outsourcing lists and totals; nothing is run here,
 * each public function returns a db::Statement. Most functions gather filters in a Conditions,
 * write the select into a StatementText and attach the conditions with where(), which has to
 * happen where the clause belongs in the text so that values keep the order of their placeholders.
 * The aliases are a shared contract: w is an order row, m an order material, t an adjustment line,
 * h its header, g and p goods. A condition on an alias works only where that alias is joined.
 */
#include "outsourcing/outsourcingquery.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"

namespace outsourcing {

namespace {

using forms::Conditions;

// A goods row joined by its code (the first of the code).
QString goodsJoin(const QString& alias, const QString& code) {
    // Picking min(id) joins at most one goods row per code. If a code were stored under ids 7 and
    // 12, only 7 would join, so rows are not doubled and sums stay right. The left join keeps a
    // row whose code is unknown, with null names. Both arguments are pasted into the SQL as text,
    // so pass an alias and a column, not a value typed by the user.
    return QString(" left join jxc_goods %1 on %1.id=(select min(id) from jxc_goods where g_sn=%2)")
        .arg(alias, code);
}

// A null flag fails the comparison and falls into the else branch, so it reads as not received.
const char* const statusText = "case when w.wf_flag='1' then '已收货' else '未收货' end as wfsh";

using Sql = forms::StatementText;

// Checked order rows of the period with the processor, number and department filters.
Conditions orderConditions(const OutsourcingFilter& f, bool withNumberAndDepartment = true) {
    // Callers must have jxc_wfjgd in the query as w. The status condition is unconditional, the
    // others depend on the filter.
    Conditions c;
    c.add("w.wf_status=1");
    // The start date alone switches the period on. Without a valid one the end date is ignored as
    // well and the list is not limited in time.
    if (f.begin.isValid()) c.period("w.wf_fdrq", f.begin, f.end);
    c.code("w.ghs_sn", f.processor);
    if (withNumberAndDepartment) {
        c.keyword({"w.gl_djh"}, f.orderNumber);
        c.code("w.de_sn", f.department);
    }
    return c;
}

// Checked adjustment lines of the period (t the line, h its header).
Conditions adjustmentConditions(const OutsourcingFilter& f, bool withProcessor = true) {
    // Status, date and processor sit on the adjustment header, so a query over the lines has to
    // join h before it can use these conditions.
    Conditions c;
    c.add("h.wt_status=1");
    if (f.begin.isValid()) c.period("h.wt_rq", f.begin, f.end);
    // The detail of one material and the statistics pass false here. The statistics then add the
    // processor themselves, in the totals only.
    if (withProcessor) c.code("h.ghs_sn", f.processor);
    return c;
}

// An order number covers several products, so a material row needs both number and product to find
// its order row. The join is an inner one: a material without an order row drops out.
const char* const orderOfMaterial = " join jxc_wfjgd w on w.gl_djh=m.gl_djh and w.g_sn=m.g_sn";
const char* const headerOfLine = " join jxc_wftzd h on h.gl_djh=t.gl_djh";
// The order product row an adjustment line belongs to.
const char* const orderOfLine = " join jxc_wfjgd w on w.gl_djh=t.gl_djh2 and w.g_sn=t.g_sn";

} // namespace

db::Statement productMaterials(const QString& orderNumber, const QString& product) {
    // The column names of the union come from its first half, so the second half must list its
    // columns in the same order; its bare '调整配料' and 2 become pl_type and sort_key. The order
    // number and product are bound twice because each half has its own pair of placeholders. The
    // exists test checks the header's status without joining it, so a line cannot be repeated by
    // the lookup.
    return db::Statement(
        "select x.* from (select m.id, m.pl_gsn, g.g_name, g.gg_name, g.dw_name, g.color_name, m.pl_sl, "
        "m.pl_cb, m.pl_zsl, m.pl_zcb, '原始配料' as pl_type, 1 as sort_key from jxc_wfjgdpl m" +
            goodsJoin("g", "m.pl_gsn") +
            " where m.gl_djh=? and m.g_sn=? union all select t.id, t.pl_gsn, g.g_name, g.gg_name, g.dw_name, "
            "g.color_name, t.pl_sl, t.pl_cb, t.pl_zsl, t.pl_zcb, '调整配料', 2 from jxc_wftzdpl t" +
            goodsJoin("g", "t.pl_gsn") +
            " where t.gl_djh2=? and t.g_sn=? and exists (select 1 from jxc_wftzd h where h.gl_djh=t.gl_djh "
            "and "
            "h.wt_status=1)) x order by x.sort_key, x.id",
        {orderNumber, product, orderNumber, product});
}

// ---- 外发加工情况 ----

db::Statement orderRows(const OutsourcingFilter& f) {
    Conditions c = orderConditions(f);
    // The keyword looks into goods columns, so this clause relies on the goods join written below
    // under the alias g.
    c.keyword({"g.g_name", "g.g_jm", "w.g_sn", "g.gg_name"}, f.keyword);
    Sql sql;
    sql << "select w.id, w.wf_fdrq, w.gl_djh, w.g_sn, g.g_name, g.gg_name, g.dw_name, g.color_name, w.wf_sl, "
           "w.wf_shsl, w.wf_dj, w.wf_yfje, w.wf_sfje, " +
               QString(statusText) +
               ", d.de_name, w.wf_wcrq, s.ghs_name, w.wf_zzdh, w.wf_checker, w.wf_chkrq, u.u_name, w.a_name, "
               "w.wf_note from jxc_wfjgd w" +
               goodsJoin("g", "w.g_sn") +
               " left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where ghs_sn=w.ghs_sn) left "
               "join "
               "jxc_dept d on d.id=(select min(id) from jxc_dept where de_sn=w.de_sn) left join jxc_user u "
               "on "
               "u.id=(select min(id) from jxc_user where u_sn=w.u_sn)";
    // Newest numbers come first, while the rows inside one order keep the sequence of their ids.
    sql.where(c) << " order by w.gl_djh desc, w.id";
    return sql.statement();
}

db::Statement sentMaterialTotals(const OutsourcingFilter& f) {
    // The filter is copied so that the caller's one stays untouched. The department is emptied
    // because the adjustment half has no department condition to match it.
    OutsourcingFilter byProcessor = f;
    byProcessor.department.clear();
    Conditions materials = orderConditions(byProcessor);
    Conditions lines = adjustmentConditions(f);
    // The keyword is applied outside the grouped subquery, where the goods names are joined. It
    // therefore picks whole materials and cannot change their sums.
    Conditions named;
    named.keyword({"g.g_name", "g.g_jm", "a.pl_gsn"}, f.keyword);
    Sql sql;
    // Original and adjusted quantities are put under each other and then summed per material: 10
    // from an order and 3 from an adjustment give one row with zsl 13. With a plain union, two
    // equal movements would collapse into one and the sum would be short.
    sql << "select a.pl_gsn, g.g_name, g.gg_name, g.dw_name, g.color_name, a.zsl, a.zcb, g.g_kc from (select "
           "x.pl_gsn, sum(x.pl_zsl) as zsl, sum(x.pl_zcb) as zcb from (select m.pl_gsn, m.pl_zsl, m.pl_zcb "
           "from "
           "jxc_wfjgdpl m" +
               QString(orderOfMaterial);
    // Three where() calls follow one another: order materials, adjustment lines, then the keyword.
    // Their order matches the placeholders from left to right in the finished text.
    sql.where(materials) << " union all select t.pl_gsn, t.pl_zsl, t.pl_zcb from jxc_wftzdpl t" +
                                QString(headerOfLine);
    sql.where(lines) << ") x group by x.pl_gsn) a" + goodsJoin("g", "a.pl_gsn");
    sql.where(named) << " order by a.pl_gsn";
    return sql.statement();
}

db::Statement sentMaterialRows(const OutsourcingFilter& f, const QString& material) {
    // Only the period is carried over into a fresh filter, so these rows cover the material for
    // each processor and order number in that period.
    OutsourcingFilter period;
    period.begin = f.begin;
    period.end = f.end;
    Conditions materials = orderConditions(period);
    materials.add("m.pl_gsn=?", {material});
    Conditions lines = adjustmentConditions(period, false);
    lines.add("t.pl_gsn=?", {material});
    Sql sql;
    // The aliases rq, checker, chkrq, pl_type and sort_key are set in this first half and name the
    // columns of both.
    sql << "select x.* from (select m.gl_djh, w.wf_fdrq as rq, m.pl_gsn, m.pl_zsl, m.pl_zcb, u.u_name, "
           "c.ck_name, "
           "w.wf_checker as checker, w.wf_chkrq as chkrq, m.a_name, '原始配料' as pl_type, 1 as sort_key, "
           "m.id "
           "from jxc_wfjgdpl m" +
               QString(orderOfMaterial) +
               " left join jxc_user u on u.id=(select min(id) from jxc_user where u_sn=w.u_sn) left join "
               "jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where ck_sn=m.ck_sn)";
    // The adjustment half takes date, checker and handler from the header. The warehouse is the
    // line's own, and the header's only when the line has null; an empty string counts as a value
    // and does not fall back.
    sql.where(materials)
        << " union all select t.gl_djh, h.wt_rq, t.pl_gsn, t.pl_zsl, t.pl_zcb, u.u_name, "
           "c.ck_name, h.wt_checker, h.wt_chkrq, t.a_name, '调整配料', 2, t.id from jxc_wftzdpl t" +
               QString(headerOfLine) +
               " left join jxc_user u on u.id=(select min(id) from jxc_user where u_sn=h.u_sn) "
               "left join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where "
               "ck_sn=coalesce(t.ck_sn, h.ck_sn))";
    // The ids come from two tables and may coincide, so sort_key has to come first; the id only
    // orders rows within one half.
    sql.where(lines) << ") x order by x.sort_key, x.id";
    return sql.statement();
}

db::Statement orderMaterialRows(const OutsourcingFilter& f) {
    Conditions c = orderConditions(f);
    // The keyword searches the material (g), not the product made from it (p).
    c.keyword({"g.g_name", "g.g_jm", "m.pl_gsn", "g.gg_name"}, f.keyword);
    Sql sql;
    // One row per material, so the product's figures repeat: an order of 100 pieces with three
    // materials shows wf_sl 100 three times. Adding up that column would give 300.
    sql << "select m.id, m.gl_djh, w.wf_fdrq, s.ghs_name, w.g_sn, p.g_name as product_name, w.wf_sl, "
           "w.wf_shsl, "
           "m.pl_gsn, g.g_name, g.gg_name, g.dw_name, m.pl_zsl, m.pl_zcb, c.ck_name, d.de_name, "
           "w.wf_checker, "
           "w.wf_chkrq, u.u_name, m.a_name from jxc_wfjgdpl m" +
               QString(orderOfMaterial) + goodsJoin("g", "m.pl_gsn") + goodsJoin("p", "w.g_sn") +
               " left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where ghs_sn=w.ghs_sn) left "
               "join "
               "jxc_dept d on d.id=(select min(id) from jxc_dept where de_sn=w.de_sn) left join jxc_user u "
               "on "
               "u.id=(select min(id) from jxc_user where u_sn=w.u_sn) left join jxc_ckxx c on c.id=(select "
               "min(id) from jxc_ckxx where ck_sn=m.ck_sn)";
    sql.where(c) << " order by m.id desc";
    return sql.statement();
}

// ---- 外发收货情况 ----

db::Statement receiptRows(const OutsourcingFilter& f) {
    // These conditions start from the receipt r, with its own status and date; processor and
    // department are known only through the order w.
    Conditions c;
    c.add("r.ws_status=1");
    if (f.begin.isValid()) c.period("r.ws_shrq", f.begin, f.end);
    c.keyword({"g.g_name", "g.g_jm", "r.g_sn", "g.gg_name"}, f.keyword);
    // The warehouse restriction tests the receipt's own warehouse column, not one of the order.
    forms::restrictToOperatorWarehouses(c, "r.ck_sn");
    // The order is left joined, so a receipt without one is listed with null order columns. Once a
    // processor or department is chosen, those nulls fail the test and the receipt disappears from
    // the list.
    c.code("w.ghs_sn", f.processor);
    c.keyword({"r.gl_djh2"}, f.orderNumber);
    c.code("w.de_sn", f.department);
    Sql sql;
    // The order row is looked up by min(id) for number and product, so a receipt yields one row
    // even when the order holds that product more than once.
    sql << "select r.id, r.gl_djh, r.ws_shrq, r.g_sn, g.g_name, r.ws_sl, r.ws_dj, r.ws_yfje, r.ws_sfje, "
           "s.ghs_name, r.gl_djh2, c.ck_name, d.de_name, r.ws_checker, r.ws_chkrq, r.a_name, u.u_name, "
           "r.ws_note "
           "from jxc_wfshd r left join jxc_wfjgd w on w.id=(select min(id) from jxc_wfjgd where "
           "gl_djh=r.gl_djh2 and g_sn=r.g_sn)" +
               goodsJoin("g", "r.g_sn") +
               " left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where ghs_sn=w.ghs_sn) left "
               "join "
               "jxc_dept d on d.id=(select min(id) from jxc_dept where de_sn=w.de_sn) left join jxc_ckxx c "
               "on "
               "c.id=(select min(id) from jxc_ckxx where ck_sn=r.ck_sn) left join jxc_user u on u.id=(select "
               "min(id) from jxc_user where u_sn=r.u_sn)";
    sql.where(c) << " order by r.gl_djh desc, r.id";
    return sql.statement();
}

namespace {

// Missing quantities count as 0: 100 ordered with null received leaves 100 open. The value turns
// negative when more came in than was ordered, such as 100 against 120 giving -20. The expression
// has no outer brackets, so wrap it before using it in a larger one.
const char* const openQuantity = "coalesce(w.wf_sl, 0)-coalesce(w.wf_shsl, 0)";

} // namespace

db::Statement openTotals(const OutsourcingFilter& f) {
    Conditions c = orderConditions(f);
    // Unequal, not smaller, so over-received rows stay in too. The test works on order rows before
    // grouping. With rows of 100 ordered and 100 received, and 50 ordered and 20 received, the
    // group shows 30 open, 20 received and 50 ordered; with allOrders it shows 30, 120 and 150.
    if (!f.allOrders) c.add("coalesce(w.wf_sl, 0)<>coalesce(w.wf_shsl, 0)");
    Conditions named;
    named.keyword({"g.g_name", "g.g_jm", "a.g_sn", "g.gg_name"}, f.keyword);
    Sql sql;
    sql << "select a.ghs_sn, s.ghs_name, a.de_sn, d.de_name, a.g_sn, g.g_name, a.dsl, a.yssl, a.wfsl, "
           "g.dw_name, "
           "g.gg_name, g.color_name from (select w.ghs_sn, w.de_sn, w.g_sn, sum(" +
               QString(openQuantity) +
               ") as dsl, sum(coalesce(w.wf_shsl, 0)) as yssl, sum(coalesce(w.wf_sl, 0)) as wfsl from "
               "jxc_wfjgd w";
    // Rows are grouped by processor, department and product together, and openRowsOf needs these
    // same three codes to find the rows behind a total.
    sql.where(c)
        << " group by w.ghs_sn, w.de_sn, w.g_sn) a" + goodsJoin("g", "a.g_sn") +
               " left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where ghs_sn=a.ghs_sn) "
               "left join jxc_dept d on d.id=(select min(id) from jxc_dept where de_sn=a.de_sn)";
    sql.where(named) << " order by a.g_sn desc, a.ghs_sn, a.de_sn";
    return sql.statement();
}

namespace {

// Shared by openRowsOf and openRows so that both return the same columns. The text stops right
// after the joins, ready for a where clause on w or g.
QString openColumns() {
    return "select w.id, w.gl_djh, w.wf_fdrq, w.wf_wcrq, w.g_sn, g.g_name, " + QString(openQuantity) +
           " as dsl, w.wf_shsl, w.wf_sl, g.gg_name, g.dw_name, g.color_name, s.ghs_name, d.de_name, "
           "u.u_name, "
           "w.a_name, w.wf_note from jxc_wfjgd w" +
           goodsJoin("g", "w.g_sn") +
           " left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where ghs_sn=w.ghs_sn) left join "
           "jxc_dept d on d.id=(select min(id) from jxc_dept where de_sn=w.de_sn) left join jxc_user u on "
           "u.id=(select min(id) from jxc_user where u_sn=w.u_sn)";
}

} // namespace

db::Statement openRowsOf(const OutsourcingFilter& f, const QString& processor, const QString& department,
                         const QString& product) {
    // The three codes passed in replace the filter's processor and department; besides them only
    // the period and, further down, the keyword are taken over.
    OutsourcingFilter period;
    period.begin = f.begin;
    period.end = f.end;
    Conditions c = orderConditions(period);
    // Only open rows, whatever the check box says.
    c.add("coalesce(w.wf_sl, 0)<>coalesce(w.wf_shsl, 0)");
    // A group without processor or department has null there, and null never equals a bound value.
    // coalesce turns it into an empty string, so an empty argument finds those rows. The product
    // has no such treatment and must be a real code.
    c.add("coalesce(w.ghs_sn, '')=? and coalesce(w.de_sn, '')=? and w.g_sn=?",
          {processor, department, product});
    c.keyword({"g.g_name", "g.g_jm", "w.g_sn", "g.gg_name"}, f.keyword);
    Sql sql;
    sql << openColumns();
    sql.where(c) << " order by w.id desc";
    return sql.statement();
}

db::Statement openRows(const OutsourcingFilter& f) {
    Conditions c = orderConditions(f);
    if (!f.allOrders) c.add("coalesce(w.wf_sl, 0)<>coalesce(w.wf_shsl, 0)");
    // Here the keyword may also match the order number, which the totals cannot offer because they
    // merge several orders.
    c.keyword({"w.gl_djh", "g.g_name", "g.g_jm", "w.g_sn", "g.gg_name"}, f.keyword);
    Sql sql;
    sql << openColumns();
    sql.where(c) << " order by w.id desc";
    return sql.statement();
}

// ---- 材料调整情况 ----

db::Statement adjustmentRows(const OutsourcingFilter& f) {
    // The list is one row per header, so just the period and processor apply; keyword, department
    // and order number are not used.
    Conditions c = adjustmentConditions(f);
    forms::restrictToOperatorWarehouses(c, "h.ck_sn");
    Sql sql;
    sql << "select h.id, h.gl_djh, h.wt_rq, c.ck_name, s.ghs_name, h.wt_checker, h.wt_chkrq, u.u_name, "
           "h.a_name, "
           "h.wt_note from jxc_wftzd h left join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where "
           "ck_sn=h.ck_sn) left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where "
           "ghs_sn=h.ghs_sn) "
           "left join jxc_user u on u.id=(select min(id) from jxc_user where u_sn=h.u_sn)";
    sql.where(c) << " order by h.gl_djh desc, h.id";
    return sql.statement();
}

db::Statement adjustmentLines(const QString& number) {
    // The number alone selects the lines; neither period nor header status is tested here. The
    // goods table is joined twice, as g for the material and as p for the product it goes into.
    return db::Statement("select t.id, t.g_sn, p.g_name as product_name, t.pl_gsn, g.g_name, g.gg_name, "
                         "g.dw_name, t.pl_zsl, t.pl_zcb, t.gl_djh2 from jxc_wftzdpl t" +
                             goodsJoin("g", "t.pl_gsn") + goodsJoin("p", "t.g_sn") +
                             " where t.gl_djh=? order by t.id",
                         {number});
}

db::Statement adjustmentTotals(const OutsourcingFilter& f) {
    // These conditions go into the inner select and limit the lines being summed, while the
    // keyword below acts on the finished groups.
    Conditions c = adjustmentConditions(f);
    forms::restrictToOperatorWarehouses(c, "h.ck_sn");
    Conditions named;
    named.keyword({"g.g_name", "g.g_jm", "a.pl_gsn", "g.gg_name"}, f.keyword);
    Sql sql;
    // The group is the pair of product and material. Lines of 4 and 6 of a material for one
    // product and 5 for another give two rows, 10 and 5, not a single 15.
    sql << "select a.g_sn, p.g_name as product_name, a.pl_gsn, g.g_name, g.gg_name, g.dw_name, g.color_name, "
           "a.zsl, a.zcb from (select t.g_sn, t.pl_gsn, sum(t.pl_zsl) as zsl, sum(t.pl_zcb) as zcb from "
           "jxc_wftzdpl t" +
               QString(headerOfLine);
    sql.where(c) << " group by t.g_sn, t.pl_gsn) a" + goodsJoin("g", "a.pl_gsn") + goodsJoin("p", "a.g_sn");
    sql.where(named) << " order by a.g_sn, a.pl_gsn";
    return sql.statement();
}

db::Statement adjustmentLinesOfMaterial(const OutsourcingFilter& f, const QString& material) {
    OutsourcingFilter period;
    period.begin = f.begin;
    period.end = f.end;
    // The detail takes no product, so it lists the material's lines for each product in the
    // period, whichever processor the header names.
    Conditions c = adjustmentConditions(period, false);
    c.add("t.pl_gsn=?", {material});
    Sql sql;
    sql << "select t.id, t.gl_djh, h.wt_rq, t.pl_zsl, t.pl_zcb, c.ck_name, t.a_name, t.gl_djh2, "
           "h.wt_checker, "
           "h.wt_chkrq from jxc_wftzdpl t" +
               QString(headerOfLine) +
               " left join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where ck_sn=coalesce(t.ck_sn, "
               "h.ck_sn))";
    sql.where(c) << " order by t.id";
    return sql.statement();
}

db::Statement adjustmentDetails(const OutsourcingFilter& f) {
    Conditions c = adjustmentConditions(f);
    c.keyword({"g.g_name", "g.g_jm", "t.pl_gsn", "g.gg_name"}, f.keyword);
    // The restriction tests the header's warehouse, and the warehouse name below is joined from
    // the same column, so what is shown agrees with what was filtered.
    forms::restrictToOperatorWarehouses(c, "h.ck_sn");
    Sql sql;
    sql << "select t.id, t.gl_djh, h.wt_rq, t.g_sn, p.g_name as product_name, t.pl_gsn, g.g_name, g.gg_name, "
           "g.dw_name, t.pl_zsl, t.pl_zcb, c.ck_name, s.ghs_name, u.u_name, t.a_name, t.gl_djh2, "
           "h.wt_checker, "
           "h.wt_chkrq from jxc_wftzdpl t" +
               QString(headerOfLine) + goodsJoin("g", "t.pl_gsn") + goodsJoin("p", "t.g_sn") +
               " left join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where ck_sn=h.ck_sn) left join "
               "jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where ghs_sn=h.ghs_sn) left join jxc_user "
               "u "
               "on u.id=(select min(id) from jxc_user where u_sn=h.u_sn)";
    sql.where(c) << " order by t.id desc";
    return sql.statement();
}

// ---- statistics ----

db::Statement productTotals(const OutsourcingFilter& f, bool byProcessor) {
    // Department and order number are emptied in a copy, while the processor still narrows the
    // result in both groupings.
    OutsourcingFilter byPeriod = f;
    byPeriod.department.clear();
    byPeriod.orderNumber.clear();
    const Conditions c = orderConditions(byPeriod);
    // The grouping column is one of two fixed names, which is why it can be concatenated into the
    // SQL. The select, the group by, the name join and the sort must agree on it.
    const QString group = byProcessor ? "ghs_sn" : "de_sn";
    Sql sql;
    // sum() skips nulls but returns null when a group has nothing else, so unlike in openTotals a
    // total here can be null and not 0.
    sql << "select a." + group + " as group_sn, " +
               (byProcessor ? QString("s.ghs_name as group_name") : QString("d.de_name as group_name")) +
               ", a.g_sn, g.g_name, g.gg_name, g.dw_name, a.sl, a.yfje, a.sfje, a.shsl from (select w." +
               group +
               ", w.g_sn, sum(w.wf_sl) as sl, sum(w.wf_yfje) as yfje, sum(w.wf_sfje) as sfje, sum(w.wf_shsl) "
               "as "
               "shsl from jxc_wfjgd w";
    sql.where(c) << " group by w." + group + ", w.g_sn) a" + goodsJoin("g", "a.g_sn") +
                        (byProcessor
                             ? QString(" left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx "
                                       "where ghs_sn=a.ghs_sn)")
                             : QString(" left join jxc_dept d on d.id=(select min(id) from jxc_dept "
                                       "where de_sn=a.de_sn)")) +
                        " order by a." + group + " desc, a.g_sn";
    return sql.statement();
}

db::Statement productRowsOf(const OutsourcingFilter& f, bool byProcessor, const QString& group,
                            const QString& product) {
    OutsourcingFilter period;
    period.begin = f.begin;
    period.end = f.end;
    Conditions c = orderConditions(period);
    // Only the column name is filled in by arg(); the values stay bound. For a processor the text
    // becomes coalesce(w.ghs_sn, '')=? and w.g_sn=?, and an empty group finds rows whose code is
    // null.
    c.add(QString("coalesce(w.%1, '')=? and w.g_sn=?").arg(byProcessor ? "ghs_sn" : "de_sn"),
          {group, product});
    Sql sql;
    sql << "select w.id, w.gl_djh, w.wf_fdrq, d.de_name, w.wf_wcrq, w.wf_sl, w.wf_dj, w.wf_yfje, w.wf_sfje, "
           "w.wf_shsl, s.ghs_name, u.u_name, " +
               QString(statusText) +
               ", w.a_name, w.wf_note from jxc_wfjgd w left join jxc_ghsxx s on s.id=(select min(id) from "
               "jxc_ghsxx where ghs_sn=w.ghs_sn) left join jxc_dept d on d.id=(select min(id) from jxc_dept "
               "where de_sn=w.de_sn) left join jxc_user u on u.id=(select min(id) from jxc_user where "
               "u_sn=w.u_sn)";
    sql.where(c) << " order by w.id desc";
    return sql.statement();
}

namespace {

// The material source rows of the statistics: the materials of checked orders of the period
// (the order's processor filtered) and the lines of checked adjustments of the period whose
// order is checked (the adjustment's own processor filtered), each with the order's department
// and processor. Columns: group_sn, pl_gsn, pl_zsl, pl_zcb and the detail's columns.
void materialSource(Sql& sql, const OutsourcingFilter& f, bool byProcessor, const QString& group,
                    const QString& material, bool detail) {
    // The text is appended in the middle of the caller's statement: the caller opens the bracket
    // before and closes it after. The closing where() therefore has to come last here.
    Conditions materials;
    materials.add("w.wf_status=1");
    if (f.begin.isValid()) materials.period("w.wf_fdrq", f.begin, f.end);
    Conditions lines = adjustmentConditions(f, false);
    // The lines' conditions name w as well, so this half must join orderOfLine. That inner join
    // drops lines whose order row does not exist.
    lines.add("w.wf_status=1");
    const QString key = byProcessor ? "ghs_sn" : "de_sn";
    if (detail) {
        // A detail is pinned to one group and one material instead of the processor filter. The
        // key is read from the order in both halves, as in the totals, so a line is found under
        // the group it was counted in.
        materials.add("coalesce(w." + key + ", '')=? and m.pl_gsn=?", {group, material});
        lines.add("coalesce(w." + key + ", '')=? and t.pl_gsn=?", {group, material});
    } else {
        materials.code("w.ghs_sn", f.processor);
        lines.code("h.ghs_sn", f.processor);
    }
    // The two detail lists are matched by position in the union, eleven columns each. A column
    // added to one needs its partner at the same place in the other.
    const QString detailOfMaterial =
        detail ? QString(", m.gl_djh, w.wf_fdrq as rq, w.g_sn, m.a_name, w.ghs_sn as ghs, w.u_sn as handler, "
                         "m.ck_sn "
                         "as warehouse, w.de_sn as dept, '原始配料' as pl_type, 1 as sort_key, m.id")
               : QString();
    // Processor and handler come from the adjustment header but the department from the order, as
    // in the group key by department.
    const QString detailOfLine =
        detail
            ? QString(", t.gl_djh, h.wt_rq, t.g_sn, t.a_name, h.ghs_sn, h.u_sn, coalesce(t.ck_sn, h.ck_sn), "
                      "w.de_sn, '调整配料', 2, t.id")
            : QString();
    sql << "select w." + key + " as group_sn, m.pl_gsn, m.pl_zsl, m.pl_zcb" + detailOfMaterial +
               " from jxc_wfjgdpl m" + orderOfMaterial;
    sql.where(materials) << " union all select w." + key + ", t.pl_gsn, t.pl_zsl, t.pl_zcb" + detailOfLine +
                                " from jxc_wftzdpl t" + headerOfLine + orderOfLine;
    sql.where(lines);
}

} // namespace

db::Statement materialTotals(const OutsourcingFilter& f, bool byProcessor) {
    Sql sql;
    sql << "select a.group_sn, " +
               (byProcessor ? QString("s.ghs_name as group_name") : QString("d.de_name as group_name")) +
               ", a.pl_gsn, g.g_name, g.gg_name, g.dw_name, g.color_name, a.zsl, a.zcb from (select "
               "x.group_sn, "
               "x.pl_gsn, sum(x.pl_zsl) as zsl, sum(x.pl_zcb) as zcb from (";
    // Group and material are left empty because materialSource reads them only for a detail.
    materialSource(sql, f, byProcessor, QString(), QString(), false);
    sql << ") x group by x.group_sn, x.pl_gsn) a" + goodsJoin("g", "a.pl_gsn") +
               (byProcessor ? QString(" left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where "
                                      "ghs_sn=a.group_sn)")
                            : QString(" left join jxc_dept d on d.id=(select min(id) from jxc_dept where "
                                      "de_sn=a.group_sn)")) +
               " order by a.group_sn, a.pl_gsn";
    return sql.statement();
}

db::Statement materialRowsOf(const OutsourcingFilter& f, bool byProcessor, const QString& group,
                             const QString& material) {
    Sql sql;
    sql << "select x.gl_djh, x.rq, d.de_name, x.g_sn, p.g_name as product_name, p.gg_name as product_gg, "
           "p.dw_name as product_dw, x.pl_zsl, x.pl_zcb, x.a_name, s.ghs_name, c.ck_name, u.u_name, "
           "x.pl_type "
           "from (";
    materialSource(sql, f, byProcessor, group, material, true);
    // Names are joined outside the union on its neutral columns ghs, dept, warehouse and handler,
    // so one set of joins serves both kinds of rows.
    sql << ") x" + goodsJoin("p", "x.g_sn") +
               " left join jxc_ghsxx s on s.id=(select min(id) from jxc_ghsxx where ghs_sn=x.ghs) left join "
               "jxc_dept d on d.id=(select min(id) from jxc_dept where de_sn=x.dept) left join jxc_ckxx c on "
               "c.id=(select min(id) from jxc_ckxx where ck_sn=x.warehouse) left join jxc_user u on "
               "u.id=(select "
               "min(id) from jxc_user where u_sn=x.handler) order by x.sort_key, x.id";
    return sql.statement();
}

} // namespace outsourcing
