/*
 * Builds the SQL text and bound values for the production query: orders, consumption, departments,
 * receipts, requisitions and wages. Each function turns the filters into Conditions, places them
 * in one select or in both branches of a union and returns the statement. The summaries group
 * rows, and companions that take a goods, cost, department or warehouse list what lies behind one
 * group. The fragments share short aliases, so each works only where its alias is joined. Values
 * bind by position, so conditions must be attached in the order their text appears.
 */
#include "outsourcing/cpjgcxquery.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/like.h"

namespace outsourcing {

namespace {

using forms::Conditions;
using Sql = forms::StatementText;

// Two costs read back from rows are the same cost when they agree to the stored six places.
const char* const sameCost = "<0.0000005";

// A record joined by its code (the first of the code).
QString byCode(const QString& table, const QString& alias, const QString& codeColumn, const QString& code) {
    // The subquery yields at most one id, so a code entered twice does not double the joined rows,
    // and an unknown or null code leaves the joined columns null. codeColumn is bare and belongs
    // to the inner table. The code must carry its alias, because a bare g_sn would bind to the
    // inner table too and compare the column with itself.
    return QString(" left join %1 %2 on %2.id=(select min(id) from %1 where %3=%4)")
        .arg(table, alias, codeColumn, code);
}
QString goodsOf(const QString& alias, const QString& code) {
    return byCode("jxc_goods", alias, "g_sn", code);
}
QString departmentOf(const QString& code) {
    return byCode("jxc_dept", "d", "de_sn", code);
}
QString warehouseOf(const QString& code) {
    return byCode("jxc_ckxx", "c", "ck_sn", code);
}
QString handlerOf(const QString& code) {
    return byCode("jxc_user", "u", "u_sn", code);
}
QString classOf(const QString& goodsAlias) {
    // The class code is read from the goods record, so goodsOf with the same alias has to be
    // joined before this.
    return byCode("jxc_goodsclass", "gc", "gc_sn", goodsAlias + ".gc_sn");
}
// The names a processing order's header lends its rows.
QString headerNames() {
    // Expects h in the from clause and takes the aliases d and u, so a query using it cannot also
    // join departmentOf or handlerOf.
    return departmentOf("h.de_sn") + handlerOf("h.u_sn");
}

// pl_flag has opposite senses in the two order tables: '1' is a produced line but a consumed
// material, while '2' is a consumed, decomposed line but a produced output. Queries of production
// therefore unite l '1' with m '2', and queries of consumption unite m '1' with l '2'.
const char* const linesOfOrders = " from jxc_scjgdlb l join jxc_scjgd h on h.gl_djh=l.gl_djh";
const char* const materialsOfOrders = " from jxc_scjgdpl m join jxc_scjgd h on h.gl_djh=m.gl_djh";
// The product line a material row belongs to: the document's line of the row's goods.
const char* const ownLine = " left join jxc_scjgdlb o on o.id=(select min(id) from jxc_scjgdlb where "
                            "gl_djh=m.gl_djh and g_sn=m.g_sn)";
// The outputs of a decomposed line l.
const char* const outputsOfLine =
    " join jxc_scjgdpl x on x.gl_djh=l.gl_djh and x.g_sn=l.g_sn and x.pl_flag='2'";

QStringList goodsColumns(const QString& alias) {
    return {alias + ".g_sn", alias + ".g_name", alias + ".g_jm", alias + ".gg_name"};
}

// Checked processing orders of the period, the handler and the department.
Conditions orderConditions(const ProductionFilter& f) {
    // The keyword is left out because it needs a joined goods alias; callers add it where one
    // exists. An invalid begin date drops the whole period, the end date included.
    Conditions c;
    c.add("h.jg_status=1");
    if (f.begin.isValid()) c.period("h.jg_scrq", f.begin, f.end);
    c.code("h.u_sn", f.handler);
    c.code("h.de_sn", f.department);
    return c;
}
Conditions restricted(Conditions c, const QString& warehouseColumn) {
    // c is a copy, so the same order conditions can be restricted twice by different columns, as
    // producedBills does with h.ck_sn and m.ck_sn.
    forms::restrictToOperatorWarehouses(c, warehouseColumn);
    return c;
}
ProductionFilter periodOnly(const ProductionFilter& f) {
    // Starting from an empty filter rather than clearing fields means that a field added to
    // ProductionFilter later has no effect here until it is copied.
    ProductionFilter period;
    period.begin = f.begin;
    period.end = f.end;
    return period;
}

void addClass(Conditions& c, const QString& goodsColumn, const QString& classCode) {
    // An empty class adds neither text nor a bound value. Otherwise the code matches as a prefix,
    // so class 01 also takes in 0102.
    if (classCode.isEmpty()) return;
    c.add(goodsColumn + " in (select g_sn from jxc_goods where gc_sn like ? escape '\\')",
          {db::likeStartsWith(classCode)});
}

} // namespace

// ---- goods produced ----

db::Statement producedTotals(const ProductionFilter& f) {
    // c goes into both branches before grouping, while named works on the grouped rows, because g
    // is joined only there. Goods without a stock record in jxc_kcsp are left out.
    Conditions c = orderConditions(f);
    Conditions named;
    named.add("exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn)");
    named.keyword(goodsColumns("g"), f.keyword);
    Sql sql;
    // Each branch groups by goods and unit cost, so a goods made at two costs gives two rows: 10
    // at 2.5 and 4 at 3 show totals of 25 and 12. kcsl sums the goods' stock records without
    // regard to warehouse and repeats on both rows.
    sql << "select a.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, (select sum(k.kc_sl) from "
           "jxc_kcsp k where k.g_sn=a.g_sn) as kcsl, a.jgsl, a.jg_cb, a.jgsl*a.jg_cb as zcb from (select "
           "l.g_sn, "
           "l.jg_cb, sum(l.jg_sl) as jgsl" +
               QString(linesOfOrders) + " where l.pl_flag='1'";
    // The branch already has its where, so c is appended with also. The columns of the second
    // select must keep the order of the first, whose names the outer query uses.
    sql.also(c) << " group by l.g_sn, l.jg_cb union all select m.pl_gsn, m.pl_cb, sum(m.pl_zsl)" +
                       QString(materialsOfOrders) + " where m.pl_flag='2'";
    sql.also(c) << " group by m.pl_gsn, m.pl_cb) a" + goodsOf("g", "a.g_sn");
    // The values bind as c, c, named, which is the order of the placeholders in the text.
    sql.where(named) << " order by a.g_sn";
    return sql.statement();
}

// Lists the order rows behind one row of producedTotals; goods and unit cost together identify
// that row.
db::Statement producedRowsOf(const ProductionFilter& f, const QString& goods, double unitCost) {
    ProductionFilter narrowed = f;
    narrowed.keyword.clear();
    const Conditions c = restricted(orderConditions(narrowed), "h.ck_sn");
    // The goods and the cost bind before the conditions of the period.
    Conditions first;
    // The cost arrives as a double, so an exact comparison could miss it. Against a stored
    // 2.333333, a difference in the tenth decimal still matches, while 2.333334 is 0.000001 away
    // and does not. A null cost matches nothing.
    first.add("l.pl_flag='1' and l.g_sn=? and abs(l.jg_cb-?)" + QString(sameCost), {goods, unitCost});
    Conditions second;
    second.add("m.pl_flag='2' and m.pl_gsn=? and abs(m.pl_cb-?)" + QString(sameCost), {goods, unitCost});
    Sql out;
    out << "select y.* from (select l.id, h.jg_scrq, l.gl_djh, l.g_sn, d.de_name, l.jg_sl, l.jg_cb, "
           "l.jg_zcb, "
           "c.ck_name, h.jg_checker, h.jg_chkrq, u.u_name, h.jg_note, '生产增加' as dnote" +
               QString(linesOfOrders) + headerNames() + warehouseOf("h.ck_sn");
    out.where(first).also(c)
        << " union all select m.id, h.jg_scrq, m.gl_djh, m.pl_gsn, d.de_name, m.pl_zsl, "
           "m.pl_cb, m.pl_zcb, c.ck_name, h.jg_checker, h.jg_chkrq, u.u_name, h.jg_note, "
           "'生产增加'" +
               QString(materialsOfOrders) + headerNames() + warehouseOf("h.ck_sn");
    // Wrapping the union as y lets one order by cover both branches, using the column names of the
    // first select.
    out.where(second).also(c) << ") y order by y.g_sn, y.jg_scrq, y.gl_djh";
    return out.statement();
}

db::Statement producedBills(const ProductionFilter& f, bool scrappedOnly) {
    const Conditions c = orderConditions(f);
    // Lines are restricted by the warehouse of the order's header, outputs by the warehouse on
    // their own row, so the two branches need separate conditions.
    Conditions lines = restricted(c, "h.ck_sn");
    lines.add("l.pl_flag='1'");
    lines.keyword(goodsColumns("g"), f.keyword);
    if (scrappedOnly) lines.add("coalesce(l.jg_bfsl, 0)>0");
    Conditions outputs = restricted(c, "m.ck_sn");
    outputs.add("m.pl_flag='2'");
    outputs.keyword(goodsColumns("g"), f.keyword);
    // An output takes its scrapped quantity from the decomposed line o, so all outputs of a line
    // pass this test once any of that line is scrapped.
    if (scrappedOnly) outputs.add("coalesce(o.jg_bfsl, 0)>0");
    Sql sql;
    sql << "select y.* from (select l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.dw_name, g.color_name, "
           "l.jg_sl, coalesce(l.jg_bfsl, 0) as jg_bfsl, l.jg_cb, l.jg_zcb, l.jg_zzdh, h.jg_scrq, h.jg_note, "
           "h.jg_checker, h.jg_chkrq, c.ck_name, u.u_name, d.de_name, l.pl_flag" +
               QString(linesOfOrders) + goodsOf("g", "l.g_sn") + headerNames() + warehouseOf("h.ck_sn");
    // The scrapped output is the line's scrapped quantity times the output per unit: 2 units
    // scrapped at 3 per unit show 6, and an output whose line is not found shows 0. The empty text
    // fills the place of jg_zzdh so that the columns of the union line up.
    sql.where(lines) << " union all select m.id, m.gl_djh, m.pl_gsn, g.g_name, g.gg_name, g.dw_name, "
                        "g.color_name, m.pl_zsl, coalesce(o.jg_bfsl, 0)*m.pl_sl, m.pl_cb, m.pl_zcb, '', "
                        "h.jg_scrq, h.jg_note, h.jg_checker, h.jg_chkrq, c.ck_name, u.u_name, d.de_name, "
                        "m.pl_flag" +
                            QString(materialsOfOrders) + ownLine + goodsOf("g", "m.pl_gsn") + headerNames() +
                            warehouseOf("m.ck_sn");
    sql.where(outputs) << ") y order by y.gl_djh desc, y.g_sn";
    return sql.statement();
}

db::Statement billMaterials(const QString& number, const QString& product, const QString& flag) {
    Sql sql;
    // For a decomposed order the goods consumed are its own '2' lines, so product is ignored and
    // the lines are found by the number alone. This branch also requires the order to be checked.
    if (flag == "2") {
        Conditions c = restricted(Conditions(), "h.ck_sn");
        c.add("l.gl_djh=? and l.pl_flag='2' and h.jg_status=1", {number});
        // The columns are renamed to those of the material query below, so both results can be
        // read alike. A line has one quantity, which fills both pl_sl and pl_zsl.
        sql << "select l.id, l.g_sn as pl_gsn, g.g_name, c.ck_name, l.jg_cb as pl_dj, l.jg_sl as pl_sl, "
               "l.jg_sl "
               "as pl_zsl, l.jg_zcb as pl_zcb, k.kc_sl, g.dw_name, g.gg_name, g.color_name" +
                   QString(linesOfOrders) +
                   " join jxc_kcsp k on k.id=(select min(id) from jxc_kcsp where g_sn=l.g_sn and "
                   "ck_sn=h.ck_sn)" +
                   goodsOf("g", "l.g_sn") + warehouseOf("h.ck_sn");
        sql.where(c) << " order by l.g_sn, l.id";
        return sql.statement();
    }
    Conditions c = restricted(Conditions(), "m.ck_sn");
    c.add("m.gl_djh=? and m.g_sn=? and m.pl_flag='1'", {number, product});
    // The stock record is an inner join, so a material without one in its warehouse is not listed.
    // Taking min(id) keeps a goods recorded twice in a warehouse from doubling the row.
    sql << "select m.id, m.pl_gsn, g.g_name, c.ck_name, m.pl_dj, m.pl_sl, m.pl_zsl, m.pl_zcb, k.kc_sl, "
           "g.dw_name, g.gg_name, g.color_name from jxc_scjgdpl m join jxc_kcsp k on k.id=(select min(id) "
           "from "
           "jxc_kcsp where g_sn=m.pl_gsn and ck_sn=m.ck_sn)" +
               goodsOf("g", "m.pl_gsn") + warehouseOf("m.ck_sn");
    sql.where(c) << " order by m.pl_gsn, m.id";
    return sql.statement();
}

// ---- goods consumed ----

db::Statement consumedTotals(const ProductionFilter& f) {
    // Department and handler do not narrow this view; only the period reaches the order
    // conditions, and the keyword is applied to the grouped rows through named.
    ProductionFilter period = periodOnly(f);
    const Conditions c = orderConditions(period);
    Conditions materials = restricted(c, "m.ck_sn");
    materials.add("m.pl_flag='1'");
    Conditions lines = restricted(c, "h.ck_sn");
    lines.add("l.pl_flag='2'");
    Conditions named;
    named.keyword(goodsColumns("g"), f.keyword);
    Sql sql;
    // Material, unit price and warehouse form the key of a row, and consumedRowsOf needs all three
    // to find it again. A material used at two prices in one warehouse gives two rows with the
    // same kc_sl.
    sql << "select a.pl_gsn, g.g_name, g.dw_name, g.gg_name, g.color_name, k.kc_sl, a.pl_dj, a.ck_sn, "
           "a.plsl, "
           "a.zsl, a.pl_dj*a.zsl as zcb from (select m.pl_gsn, m.pl_dj, m.ck_sn, sum(m.pl_sl) as plsl, "
           "sum(m.pl_zsl) as zsl" +
               QString(materialsOfOrders);
    // A decomposed line is itself the goods consumed, so its quantity fills both sums, its unit
    // cost serves as the price and the header gives the warehouse.
    sql.where(materials) << " group by m.pl_gsn, m.pl_dj, m.ck_sn union all select l.g_sn, l.jg_cb, h.ck_sn, "
                            "sum(l.jg_sl), sum(l.jg_sl)" +
                                QString(linesOfOrders);
    sql.where(lines) << " group by l.g_sn, l.jg_cb, h.ck_sn) a join jxc_kcsp k on k.id=(select min(id) from "
                        "jxc_kcsp where g_sn=a.pl_gsn and ck_sn=a.ck_sn)" +
                            goodsOf("g", "a.pl_gsn");
    sql.where(named) << " order by a.pl_gsn";
    return sql.statement();
}

// Shows the orders behind one row of consumedTotals. As there, only the period is taken from the
// filters; the rest of the selection is the key in the arguments.
db::Statement consumedRowsOf(const ProductionFilter& f, const QString& material, double unitCost,
                             const QString& warehouse) {
    const Conditions c = orderConditions(periodOnly(f));
    Conditions materials;
    materials.add("m.pl_flag='1' and m.pl_gsn=? and abs(m.pl_dj-?)" + QString(sameCost) + " and m.ck_sn=?",
                  {material, unitCost, warehouse});
    Conditions lines;
    lines.add("l.pl_flag='2' and l.g_sn=? and abs(l.jg_cb-?)" + QString(sameCost) + " and h.ck_sn=?",
              {material, unitCost, warehouse});
    Sql sql;
    sql << "select y.* from (select m.id, h.jg_scrq, m.gl_djh, m.g_sn, p.g_name as product_name, d.de_name, "
           "'配料消耗' as dnote, m.pl_sl, m.pl_zsl, m.pl_dj, m.pl_zcb, c.ck_name, u.u_name, m.a_name, "
           "m.pl_note" +
               QString(materialsOfOrders) + goodsOf("p", "m.g_sn") + headerNames() + warehouseOf("m.ck_sn");
    // The second branch joins a decomposed line to its outputs, so the line appears once per
    // output with its whole quantity: 10 split into two outputs shows 10 twice. It takes x.id
    // because l.id would repeat. A line without outputs does not appear, since the join is an
    // inner one.
    sql.where(materials).also(c)
        << " union all select x.id, h.jg_scrq, l.gl_djh, x.pl_gsn, p.g_name, d.de_name, "
           "'配料消耗', l.jg_sl, l.jg_sl, l.jg_cb, l.jg_zcb, c.ck_name, u.u_name, "
           "l.a_name, x.pl_note" +
               QString(linesOfOrders) + outputsOfLine + goodsOf("p", "x.pl_gsn") + headerNames() +
               warehouseOf("h.ck_sn");
    sql.where(lines).also(c) << ") y order by y.product_name, y.gl_djh, y.id";
    return sql.statement();
}

db::Statement consumedDetails(const ProductionFilter& f) {
    // c is copied by each call of restricted, so the keyword and flag added to one branch do not
    // reach the other.
    const Conditions c = orderConditions(periodOnly(f));
    Conditions materials = restricted(c, "m.ck_sn");
    materials.add("m.pl_flag='1'");
    materials.keyword(goodsColumns("g"), f.keyword);
    Conditions lines = restricted(c, "h.ck_sn");
    lines.add("l.pl_flag='2'");
    lines.keyword(goodsColumns("g"), f.keyword);
    Sql sql;
    // In both branches g is the goods consumed, so the keyword finds materials rather than
    // products. Here g_sn is the product and pl_gsn the material.
    sql << "select y.* from (select m.id, h.jg_scrq, m.gl_djh, m.g_sn, m.pl_gsn, g.g_name, d.de_name, "
           "'配料消耗' as dnote, m.pl_sl, m.pl_dj, m.pl_zsl, m.pl_zcb, c.ck_name, u.u_name, m.a_name, "
           "h.jg_note, "
           "m.pl_note" +
               QString(materialsOfOrders) + goodsOf("g", "m.pl_gsn") + headerNames() + warehouseOf("m.ck_sn");
    // For a decomposed line the output x.pl_gsn takes the product's place and the line's goods the
    // material's. The quantity per unit is given as 0, and jg_sl is the total.
    sql.where(materials) << " union all select x.id, h.jg_scrq, l.gl_djh, x.pl_gsn, l.g_sn, g.g_name, "
                            "d.de_name, '配料消耗', 0, l.jg_cb, l.jg_sl, l.jg_zcb, c.ck_name, u.u_name, "
                            "l.a_name, h.jg_note, x.pl_note" +
                                QString(linesOfOrders) + outputsOfLine + goodsOf("g", "l.g_sn") +
                                headerNames() + warehouseOf("h.ck_sn");
    sql.where(lines) << ") y order by y.g_sn, y.gl_djh, y.id";
    return sql.statement();
}

// ---- by department ----

namespace {

// Every goods' quantity over all checked product lines and material rows of all time.
const char* const cumulative =
    " left join (select q.g_sn, sum(q.sl) as ljsl from (select l.g_sn, l.jg_sl as sl from jxc_scjgdlb l join "
    "jxc_scjgd h on h.gl_djh=l.gl_djh where h.jg_status=1 union all select m.pl_gsn, m.pl_zsl from "
    "jxc_scjgdpl "
    "m join jxc_scjgd h on h.gl_djh=m.gl_djh where h.jg_status=1) q group by q.g_sn) t on t.g_sn=a.g_sn";

// Shared by the department views and the wages. The handler is dropped, so choosing one does not
// narrow them.
ProductionFilter byDepartment(const ProductionFilter& f) {
    ProductionFilter period = periodOnly(f);
    period.department = f.department;
    return period;
}

} // namespace

db::Statement departmentStatistics(const ProductionFilter& f) {
    const Conditions c = orderConditions(byDepartment(f));
    Sql sql;
    // The two branches label their rows by opposite values of pl_flag, '1' for a produced line and
    // '2' for a produced output. A goods that a department makes in one order and uses up as a
    // material in another therefore gives two rows.
    sql << "select a.de_sn, d.de_name, a.g_sn, g.g_name, g.g_lx, a.plflag, g.gg_name, g.dw_name, a.zsl, "
           "a.zcb, "
           "a.bfsl, coalesce(t.ljsl, 0) as ljsl from (select h.de_sn, l.g_sn, sum(l.jg_sl) as zsl, "
           "sum(l.jg_zcb) as zcb, sum(coalesce(l.jg_bfsl, 0)) as bfsl, case when max(l.pl_flag)='1' then "
           "'生产增加' else '配料消耗' end as plflag" +
               QString(linesOfOrders);
    sql.where(c)
        << " group by h.de_sn, l.g_sn union all select h.de_sn, m.pl_gsn, sum(m.pl_zsl), sum(m.pl_zcb), "
           "sum(coalesce(o.jg_bfsl, 0)*m.pl_sl), case when max(m.pl_flag)='2' then '生产增加' else "
           "'配料消耗' end" +
               QString(materialsOfOrders) + ownLine;
    // The cumulative join needs the derived table to be called a and to have g_sn. It holds no
    // placeholders, so it does not disturb the binding order, and its figure ignores the period
    // and department, being the same for a goods in each department.
    sql.where(c) << " group by h.de_sn, m.pl_gsn) a" + QString(cumulative) + departmentOf("a.de_sn") +
                        goodsOf("g", "a.g_sn") + " order by d.de_name, g.g_lx, a.g_sn, a.plflag";
    return sql.statement();
}

db::Statement departmentProducts(const ProductionFilter& f) {
    const Conditions c = orderConditions(byDepartment(f));
    Sql sql;
    sql << "select a.de_sn, d.de_name, a.g_sn, g.g_name, g.gg_name, g.dw_name, g.color_name, a.zsl, a.bfsl, "
           "a.zcb from (select h.de_sn, l.g_sn, sum(l.jg_sl) as zsl, sum(l.jg_zcb) as zcb, "
           "sum(coalesce(l.jg_bfsl, 0)) as bfsl" +
               QString(linesOfOrders) + " where l.pl_flag='1'";
    // Outputs of decomposed lines count as products here. Their scrapped quantity is worked out
    // from the line as in producedBills: 2 scrapped at 3 per unit add 6.
    sql.also(c)
        << " group by h.de_sn, l.g_sn union all select h.de_sn, m.pl_gsn, sum(m.pl_zsl), sum(m.pl_zcb), "
           "sum(coalesce(o.jg_bfsl, 0)*m.pl_sl)" +
               QString(materialsOfOrders) + ownLine + " where m.pl_flag='2'";
    sql.also(c) << " group by h.de_sn, m.pl_gsn) a" + departmentOf("a.de_sn") + goodsOf("g", "a.g_sn") +
                       " order by a.de_sn, a.g_sn";
    return sql.statement();
}

db::Statement departmentProductRows(const ProductionFilter& f, const QString& department,
                                    const QString& goods) {
    Conditions c;
    // Orders without a department have a null code, which no equality would match; through
    // coalesce an empty argument finds them.
    c.add("coalesce(h.de_sn, '')=? and l.g_sn=?", {department, goods});
    // periodOnly removes the department of the filters, because the argument already fixes it.
    const Conditions period = restricted(orderConditions(periodOnly(f)), "h.ck_sn");
    Sql sql;
    sql << "select l.id, l.gl_djh, h.jg_scrq, l.g_sn, l.jg_sl, coalesce(l.jg_bfsl, 0) as jg_bfsl, l.jg_zcb, "
           "c.ck_name, u.u_name, l.a_name, h.jg_note" +
               QString(linesOfOrders) + handlerOf("h.u_sn") + warehouseOf("h.ck_sn");
    sql.where(c).also(period) << " order by l.id desc";
    return sql.statement();
}

db::Statement departmentMaterials(const ProductionFilter& f) {
    const Conditions c = orderConditions(byDepartment(f));
    Sql sql;
    sql << "select a.de_sn, d.de_name, a.pl_gsn, g.g_name, g.gg_name, g.dw_name, g.color_name, a.zsl, a.zcb "
           "from (select h.de_sn, m.pl_gsn, sum(m.pl_zsl) as zsl, sum(m.pl_zcb) as zcb" +
               QString(materialsOfOrders) + " where m.pl_flag='1'";
    // The decomposed lines are added as consumed goods; their g_sn falls under the name pl_gsn
    // given by the first select.
    sql.also(c)
        << " group by h.de_sn, m.pl_gsn union all select h.de_sn, l.g_sn, sum(l.jg_sl), sum(l.jg_zcb)" +
               QString(linesOfOrders) + " where l.pl_flag='2'";
    sql.also(c) << " group by h.de_sn, l.g_sn) a" + departmentOf("a.de_sn") + goodsOf("g", "a.pl_gsn") +
                       " order by a.de_sn, a.pl_gsn";
    return sql.statement();
}

db::Statement departmentMaterialRows(const ProductionFilter& f, const QString& department,
                                     const QString& material) {
    // c holds only what both branches share about the header. The warehouse restriction goes into
    // each branch's own conditions, since the column is m.ck_sn in one and h.ck_sn in the other.
    const Conditions c = orderConditions(periodOnly(f));
    Conditions materials = restricted(Conditions(), "m.ck_sn");
    materials.add("m.pl_flag='1' and m.pl_gsn=? and coalesce(h.de_sn, '')=?", {material, department});
    Conditions lines = restricted(Conditions(), "h.ck_sn");
    lines.add("l.pl_flag='2' and l.g_sn=? and coalesce(h.de_sn, '')=?", {material, department});
    Sql sql;
    // p is the goods on the other side of the consumption: the product a material went into or, in
    // the second branch, an output of the decomposed line. As in consumedRowsOf, that line repeats
    // for each output.
    sql << "select y.* from (select m.id, m.gl_djh, h.jg_scrq, m.g_sn, p.g_name, p.gg_name, p.dw_name, "
           "m.pl_zsl, m.pl_zcb, c.ck_name, u.u_name, h.a_name, h.jg_note" +
               QString(materialsOfOrders) + goodsOf("p", "m.g_sn") + handlerOf("h.u_sn") +
               warehouseOf("m.ck_sn");
    sql.where(materials).also(c)
        << " union all select x.id, l.gl_djh, h.jg_scrq, x.pl_gsn, p.g_name, p.gg_name, "
           "p.dw_name, l.jg_sl, l.jg_zcb, c.ck_name, u.u_name, h.a_name, h.jg_note" +
               QString(linesOfOrders) + outputsOfLine + goodsOf("p", "x.pl_gsn") + handlerOf("h.u_sn") +
               warehouseOf("h.ck_sn");
    sql.where(lines).also(c) << ") y order by y.g_sn desc, y.gl_djh, y.id";
    return sql.statement();
}

// ---- production receipts and returns ----

namespace {

// Checked receipts and returns (r the header) of the period, the kind, the department and the
// advanced filters, in the operator's warehouses.
Conditions receiptConditions(const ProductionFilter& f, const QString& goodsColumn) {
    Conditions c;
    c.add("r.sc_status=1");
    if (f.begin.isValid()) c.period("r.sc_rq", f.begin, f.end);
    // The kind arrives as text, "1" for receipts and "-1" for returns, and is bound as a number.
    // An empty kind takes both.
    if (!f.kind.isEmpty()) c.add("r.sc_flag=?", {f.kind.toInt()});
    c.code("r.de_sn", f.department);
    c.code("r.ck_sn", f.warehouse);
    c.code("r.a_name", f.operatorName);
    c.code("r.u_sn", f.handler);
    addClass(c, goodsColumn, f.goodsClass);
    forms::restrictToOperatorWarehouses(c, "r.ck_sn");
    return c;
}

// A factor for quantities and amounts, taken from the line and, where that is null, from the
// header. With 1 for receipts and -1 for returns, 10 received and 3 returned sum to 7. It needs
// the aliases s and r.
const char* const receiptSign = "coalesce(s.sc_flag, r.sc_flag)";
const char* const receiptLinesOfDocuments = " from jxc_scrksp s join jxc_scrkd r on r.gl_djh=s.gl_djh";

// The stock-ledger rows (l) of the flags, with the advanced filters on the row.
Conditions ledgerConditions(const ProductionFilter& f, const QStringList& flags) {
    Conditions c;
    QStringList marks;
    QVariantList values;
    // Each flag gets its own placeholder, so two flags give in (?, ?). The list must not be empty,
    // because in () is not standard SQL.
    for (const QString& flag : flags) {
        marks << "?";
        values << flag;
    }
    c.add("l.gl_flag in (" + marks.join(", ") + ")", values);
    if (f.begin.isValid()) c.period("l.gl_kdrq", f.begin, f.end);
    // For these flags the ledger row holds the department in ghs_sn.
    c.code("l.ghs_sn", f.department);
    c.code("l.ck_sn", f.warehouse);
    c.code("l.a_name", f.operatorName);
    // The ledger is searched by the handler's name, so the code is first translated through
    // jxc_user, taking the lowest id if the code occurs twice. Both an empty code and "-1" mean no
    // restriction.
    if (!f.handler.isEmpty() && f.handler != "-1")
        c.add("l.u_name=(select u_name from jxc_user where u_sn=? order by id limit 1)", {f.handler});
    addClass(c, "l.g_sn", f.goodsClass);
    c.keyword({"l.g_sn", "l.g_name", "l.g_jm", "l.gg_name"}, f.keyword);
    forms::restrictToOperatorWarehouses(c, "l.ck_sn");
    return c;
}

QString ledgerColumns(const QString& note) {
    // note is a complete SQL expression with its column alias and is pasted in as text, not bound.
    // The result ends after the joins, so the caller continues with where. The goods record is
    // joined only to reach the class; the names come from the ledger row.
    return "select l.id, l.gl_djh, l.gl_kdrq, l.g_sn, l.g_name, l.dw_name, l.gg_name, l.color_name, " + note +
           ", l.gl_dj, l.gl_sl, l.gl_zje, l.ghs_name, l.ck_name, gc.gc_name, l.gl_checker, l.gl_chkrq, "
           "l.u_name, l.a_name, l.gl_note from jxc_goodslist l" +
           goodsOf("g", "l.g_sn") + classOf("g");
}

} // namespace

db::Statement receiptBills(const ProductionFilter& f) {
    Conditions c = receiptConditions(f, QString());
    if (!f.goodsClass.isEmpty())
        c.add("exists (select 1 from jxc_scrksp s join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=r.gl_djh "
              "and g.gc_sn like ? escape '\\')",
              {db::likeStartsWith(f.goodsClass)});
    // In the list of documents the keyword searches the document number, not the goods as in the
    // totals.
    c.keyword({"r.gl_djh"}, f.keyword);
    Sql sql;
    // The quantity comes from a subquery on the document's lines, so the header stays one row
    // however many lines it has. The amount is read from the header instead of being summed.
    sql << "select r.id, r.gl_djh, r.sc_rq, case when r.sc_flag=1 then '入库单' else '退库单' end as scnote, "
           "(select sum(" +
               QString(receiptSign) +
               "*s.sc_sl) from jxc_scrksp s where s.gl_djh=r.gl_djh) as zsl, r.sc_sfje as zje, d.de_name, "
               "c.ck_name, r.sc_checker, r.sc_chkrq, u.u_name, r.a_name, r.sc_note from jxc_scrkd r" +
               departmentOf("r.de_sn") + warehouseOf("r.ck_sn") + handlerOf("r.u_sn");
    sql.where(c) << " order by r.gl_djh desc, r.id";
    return sql.statement();
}

db::Statement receiptLines(const QString& number) {
    // Quantities and amounts are shown as stored, without the sign that the totals apply.
    return db::Statement("select s.id, s.g_sn, g.g_name, g.gg_name, g.dw_name, s.sc_dj, s.sc_sl, s.sc_zje, "
                         "s.sc_bz from jxc_scrksp s" +
                             goodsOf("g", "s.g_sn") + " where s.gl_djh=? order by s.id",
                         {number});
}

db::Statement receiptTotals(const ProductionFilter& f) {
    const Conditions c = receiptConditions(f, "s.g_sn");
    Conditions named;
    named.keyword(goodsColumns("g"), f.keyword);
    Sql sql;
    // The class filter and the document filters act inside, before grouping, while the keyword
    // acts outside on the joined goods. A department's receipts and returns of a goods meet in one
    // row.
    sql << "select a.de_sn, d.de_name, a.g_sn, g.g_name, gc.gc_name, g.dw_name, g.gg_name, g.color_name, "
           "a.zsl, "
           "a.zje from (select r.de_sn, s.g_sn, sum(" +
               QString(receiptSign) + "*s.sc_sl) as zsl, sum(" + receiptSign + "*s.sc_zje) as zje" +
               receiptLinesOfDocuments;
    sql.where(c) << " group by r.de_sn, s.g_sn) a" + goodsOf("g", "a.g_sn") + classOf("g") +
                        departmentOf("a.de_sn");
    sql.where(named) << " order by a.de_sn, a.g_sn";
    return sql.statement();
}

db::Statement receiptRowsOf(const ProductionFilter& f, const QString& department, const QString& goods) {
    ProductionFilter others = f;
    // The row's own department replaces the one in the filters. Kind, warehouse, operator, handler
    // and class stay, so the rows come from the same selection as the total.
    others.department.clear();
    others.keyword.clear();
    Conditions c;
    c.add("coalesce(r.de_sn, '')=? and s.g_sn=?", {department, goods});
    Sql sql;
    sql << "select s.id, s.gl_djh, r.sc_rq, s.sc_dj, " + QString(receiptSign) + "*s.sc_sl as scsl, " +
               receiptSign +
               "*s.sc_zje as sczje, d.de_name, c.ck_name, gc.gc_name, r.sc_checker, r.sc_chkrq, u.u_name, "
               "r.a_name, r.sc_note" +
               receiptLinesOfDocuments + goodsOf("g", "s.g_sn") + classOf("g") + departmentOf("r.de_sn") +
               warehouseOf("r.ck_sn") + handlerOf("r.u_sn");
    // The department and goods come first in the text and so bind before the receipt conditions.
    sql.where(c).also(receiptConditions(others, "s.g_sn")) << " order by s.id";
    return sql.statement();
}

db::Statement receiptLedger(const ProductionFilter& f) {
    // ledgerConditions does not look at the kind, so it is turned into ledger flags here. With
    // neither "1" nor "-1" both flags stay.
    QStringList flags{"sc", "st"};
    if (f.kind == "1") flags = {"sc"};
    if (f.kind == "-1") flags = {"st"};
    Sql sql;
    sql << ledgerColumns("case when l.gl_flag='sc' then '入库单' else '退库单' end as scnote");
    sql.where(ledgerConditions(f, flags)) << " order by l.id desc";
    return sql.statement();
}

// ---- requisitions, returns and scraps ----

namespace {

Conditions requisitionConditions(const ProductionFilter& f, const QString& goodsColumn) {
    Conditions c;
    c.add("y.ly_status=1");
    if (f.begin.isValid()) c.period("y.ly_rq", f.begin, f.end);
    // The kind is recognised by the first letters of the document number: "LY" keeps the numbers
    // that begin with LY. requisitionBills derives its label from the same two letters.
    c.keyword({"y.gl_djh"}, f.kind, forms::Match::Prefix);
    c.code("y.de_sn", f.department);
    c.code("y.ck_sn", f.warehouse);
    c.code("y.a_name", f.operatorName);
    c.code("y.u_sn", f.handler);
    addClass(c, goodsColumn, f.goodsClass);
    forms::restrictToOperatorWarehouses(c, "y.ck_sn");
    return c;
}

// Works like receiptSign, with the line's flag before the header's, and needs the aliases s and y.
const char* const requisitionSign = "coalesce(s.ly_flag, y.ly_flag)";
const char* const requisitionLinesOfDocuments = " from jxc_bmlysp s join jxc_bmlyd y on y.gl_djh=s.gl_djh";

} // namespace

db::Statement requisitionBills(const ProductionFilter& f) {
    Conditions c = requisitionConditions(f, QString());
    if (!f.goodsClass.isEmpty())
        c.add("exists (select 1 from jxc_bmlysp s join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=y.gl_djh "
              "and g.gc_sn like ? escape '\\')",
              {db::likeStartsWith(f.goodsClass)});
    c.keyword({"y.gl_djh"}, f.keyword);
    Sql sql;
    // A number with any other prefix gets an empty label and still appears when no kind is chosen.
    sql << "select y.id, y.gl_djh, y.ly_rq, case substr(y.gl_djh, 1, 2) when 'LY' then '领用单' when 'LT' "
           "then "
           "'退回单' when 'LF' then '报废单' else '' end as lynote, (select sum(" +
               QString(requisitionSign) +
               "*s.ly_sl) from jxc_bmlysp s where s.gl_djh=y.gl_djh) as zsl, y.ly_zje, d.de_name, c.ck_name, "
               "y.ly_checker, y.ly_chkrq, u.u_name, y.a_name, y.ly_note from jxc_bmlyd y" +
               departmentOf("y.de_sn") + warehouseOf("y.ck_sn") + handlerOf("y.u_sn");
    sql.where(c) << " order by y.gl_djh desc, y.id";
    return sql.statement();
}

db::Statement requisitionLines(const QString& number) {
    return db::Statement(
        "select s.id, s.g_sn, g.g_name, g.gg_name, g.color_name, g.dw_name, s.ly_dj, s.ly_sl, "
        "s.ly_zje, s.t_ph from jxc_bmlysp s" +
            goodsOf("g", "s.g_sn") + " where s.gl_djh=? order by s.id",
        {number});
}

db::Statement requisitionTotals(const ProductionFilter& f) {
    const Conditions c = requisitionConditions(f, "s.g_sn");
    Conditions named;
    // Unlike the receipt totals, the keyword is not compared with gg_name here.
    named.keyword({"g.g_sn", "g.g_name", "g.g_jm"}, f.keyword);
    Sql sql;
    sql << "select a.de_sn, d.de_name, a.g_sn, g.g_name, gc.gc_name, g.dw_name, g.gg_name, g.color_name, "
           "a.zsl, "
           "a.zje from (select y.de_sn, s.g_sn, sum(" +
               QString(requisitionSign) + "*s.ly_sl) as zsl, sum(" + requisitionSign + "*s.ly_zje) as zje" +
               requisitionLinesOfDocuments;
    sql.where(c) << " group by y.de_sn, s.g_sn) a" + goodsOf("g", "a.g_sn") + classOf("g") +
                        departmentOf("a.de_sn");
    sql.where(named) << " order by a.de_sn, a.g_sn";
    return sql.statement();
}

db::Statement requisitionRowsOf(const ProductionFilter& f, const QString& department, const QString& goods) {
    // The focused row gives the department, so the filter's own is cleared; the remaining document
    // filters, the kind among them, still apply.
    ProductionFilter others = f;
    others.department.clear();
    others.keyword.clear();
    Conditions c;
    c.add("coalesce(y.de_sn, '')=? and s.g_sn=?", {department, goods});
    Sql sql;
    sql << "select s.id, s.gl_djh, y.ly_rq, c.ck_name, d.de_name, s.ly_dj, s.ly_sl, s.ly_zje, y.ly_checker, "
           "y.ly_chkrq, gc.gc_name, u.u_name, y.a_name, s.t_ph" +
               QString(requisitionLinesOfDocuments) + goodsOf("g", "s.g_sn") + classOf("g") +
               departmentOf("y.de_sn") + warehouseOf("y.ck_sn") + handlerOf("y.u_sn");
    sql.where(c).also(requisitionConditions(others, "s.g_sn")) << " order by s.id";
    return sql.statement();
}

db::Statement requisitionLedger(const ProductionFilter& f) {
    QStringList flags{"ly", "lt", "lf"};
    // The ledger flags are the document prefixes in lower case, so "LT" becomes lt. An empty kind
    // keeps all three.
    if (!f.kind.isEmpty()) flags = {f.kind.toLower()};
    Sql sql;
    sql << ledgerColumns(
        "case l.gl_flag when 'ly' then '领用单' when 'lt' then '退回单' else '报废单' end as "
        "lynote");
    sql.where(ledgerConditions(f, flags)) << " order by l.id desc";
    return sql.statement();
}

// ---- piece wages ----

namespace {

Conditions wageConditions(const ProductionFilter& f) {
    Conditions c = orderConditions(byDepartment(f));
    // Needs g joined on the line's goods. A null rate counts as 0, so goods without a piece rate
    // drop out. pl_flag is not tested, so produced and decomposed lines both earn wages.
    c.add("coalesce(g.g_rgf, 0)>0");
    c.keyword({"g.g_sn", "g.g_jm", "g.g_name"}, f.keyword);
    return c;
}

} // namespace

db::Statement wageDetails(const ProductionFilter& f) {
    Sql sql;
    // The rate is read from the goods record, not from the order, so changing it also changes the
    // wages shown for past periods. A rate of 1.5 on 20 pieces gives 30.
    sql << "select l.id, l.gl_djh, h.jg_scrq, l.g_sn, g.g_name, g.gg_name, g.g_rgf, l.jg_sl, g.g_rgf*l.jg_sl "
           "as "
           "zjgf, d.de_name, u.u_name, l.a_name" +
               QString(linesOfOrders) + goodsOf("g", "l.g_sn") + headerNames();
    sql.where(wageConditions(f)) << " order by h.de_sn, h.jg_scrq, l.id";
    return sql.statement();
}

db::Statement wageTotals(const ProductionFilter& f) {
    Sql sql;
    // g is joined inside because both the conditions and the wage sum need the rate, and again
    // outside for the names; the two do not clash, since the inner alias is not visible outside
    // the derived table.
    sql << "select a.de_sn, d.de_name, a.g_sn, g.g_name, g.gg_name, g.g_rgf, a.zsl, a.zcb from (select "
           "h.de_sn, "
           "l.g_sn, sum(l.jg_sl) as zsl, sum(l.jg_sl*g.g_rgf) as zcb" +
               QString(linesOfOrders) + goodsOf("g", "l.g_sn");
    sql.where(wageConditions(f)) << " group by h.de_sn, l.g_sn) a" + goodsOf("g", "a.g_sn") +
                                        departmentOf("a.de_sn") + " order by a.de_sn, a.g_sn";
    return sql.statement();
}

} // namespace outsourcing
