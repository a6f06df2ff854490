/*
 * Builds the SQL of the production plan query and reads and writes the technical requirement of a
 * manufacturing order. Apart from lineNeeds, the list statements start from planConditions and add
 * their own joins, so the aliases (p plan, l sales line, pl need, m material, g product, k stock)
 * are a contract between the shared fragments and the conditions. The order functions share
 * orderConditions instead, and only the two technical requirement functions run their statements
 * themselves.
 */
#include "outsourcing/planquery.h"

#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace outsourcing {

namespace {

using forms::Conditions;

// Picks the lowest id among goods rows with the same code, so a duplicate code cannot multiply the
// joined rows and inflate the sums. Both arguments enter the SQL as plain text.
QString goodsJoin(const QString& alias, const QString& code) {
    return QString(" left join jxc_goods %1 on %1.id=(select min(id) from jxc_goods where g_sn=%2)")
        .arg(alias, code);
}

// With 10 ordered and 6 delivered, 3 cancelled gives 10 > 9 and the line is open; 4 cancelled
// gives 10 > 10 and it is history. The outer parentheses let planConditions negate the whole test
// with a leading "not ".
const char* const openLine =
    "(l.ls_sl > coalesce(l.ls_cksl, 0) + coalesce(l.ls_qxsl, 0) and coalesce(l.ls_dhbz, 0) = 0)";

// Plan p with its sales line l, in the period, open or history, for the customer.
Conditions planConditions(const PlanFilter& f) {
    Conditions c;
    c.add(f.history ? QString("not ") + openLine : QString(openLine));
    if (f.begin.isValid()) c.period("p.jg_rq", f.begin, f.end);
    c.code("p.kh_sn", f.customer);
    return c;
}

// A need pl with its plan p and its own sales line l.
const char* const needOfLine =
    " from jxc_planpl pl join jxc_plan p on p.gl_djh=pl.gl_djh"
    " join jxc_lsxssp l on l.gl_djh=pl.gl_djh and l.g_sn=pl.g_sn and l.id2=pl.pl_cb";
// The stock row of the need's material in its warehouse: needs without one drop out.
const char* const stockOfNeed = " join jxc_kcsp k on k.g_sn=pl.pl_gsn and k.ck_sn=pl.ck_sn";
const char* const namesOfPlan =
    " left join jxc_khxx c on c.kh_sn=p.kh_sn left join jxc_user u on u.u_sn=p.u_sn";
const char* const warehouseOfNeed = " left join jxc_ckxx ck on ck.ck_sn=pl.ck_sn";

const QStringList productKeyColumns{"l.gl_djh", "p.jg_ddh", "g.g_sn", "g.g_name", "g.g_jm"};

} // namespace

// The coalesce sits inside the sum so that a line with no delivered quantity still counts: 10
// ordered with 4 delivered and 5 ordered with null give wjsl 6 + 5 = 11.
db::Statement plannedProducts(const PlanFilter& f) {
    Conditions c = planConditions(f);
    c.keyword(productKeyColumns, f.keyword);
    return c.statement(
        "select l.g_sn, g.g_name, sum(l.ls_sl) as jgsl, sum(l.ls_cksl) as jhsl, "
        "sum(l.ls_sl - coalesce(l.ls_cksl, 0)) as wjsl, g.dw_name, g.gg_name, g.color_name, "
        "g.g_sccs from jxc_plan p join jxc_lsxssp l on l.gl_djh=p.gl_djh" +
            goodsJoin("g", "l.g_sn"),
        " group by l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs order by l.g_sn");
}

db::Statement productNeeds(const PlanFilter& f, const QString& product) {
    Conditions c = planConditions(f);
    c.add("pl.g_sn=?", {product});
    c.keyword({"pl.gl_djh", "p.jg_ddh"}, f.keyword);
    return c.statement(
        QString("select pl.id, c.kh_name, pl.gl_djh, p.jg_ddh, pl.pl_gsn, m.g_name, pl.pl_zsl, "
                "k.kc_sl, ck.ck_name, u.u_name") +
            needOfLine + stockOfNeed + goodsJoin("m", "pl.pl_gsn") + warehouseOfNeed + namesOfPlan,
        " order by pl.id");
}

db::Statement plannedLines(const PlanFilter& f) {
    Conditions c = planConditions(f);
    c.keyword(productKeyColumns, f.keyword);
    return c.statement(
        "select l.id, l.id2, p.kh_sn, c.kh_name, l.gl_djh, p.jg_ddh, l.g_sn, g.g_name, l.dw_name, "
        "l.ls_sl, l.ls_cksl, p.jg_rq, l.t_yjrq, l.t_jhrq, u.u_name, p.a_name, p.jg_note, p.jg_jsyq "
        "from jxc_plan p join jxc_lsxssp l on l.gl_djh=p.gl_djh" +
            goodsJoin("g", "l.g_sn") + namesOfPlan,
        " order by l.gl_djh desc, l.g_sn");
}

// Takes gl_djh, g_sn and id2 of a plannedLines row; id2 is what the needs hold in pl_cb. The key
// is bound as a number, and text that is no number becomes 0.
db::Statement lineNeeds(const QString& salesNumber, const QString& product, const QString& lineKey) {
    return db::Statement(
        QString("select pl.id, pl.pl_gsn, m.g_name, pl.pl_zsl, k.kc_sl, ck.ck_name, m.dw_name, "
                "m.gg_name, pl.pl_note from jxc_planpl pl") +
            stockOfNeed + goodsJoin("m", "pl.pl_gsn") + warehouseOfNeed +
            " where pl.gl_djh=? and pl.g_sn=? and pl.pl_cb=? order by pl.id",
        {salesNumber, product, lineKey.toDouble()});
}

// Stock is joined to each need and so repeats within a group; max takes the figure once where a
// sum would multiply it. Needs of 5 and 7 against a stock of 100 give plsl 12 and kc_sl 100, not
// 200.
db::Statement materialNeeds(const PlanFilter& f) {
    Conditions c = planConditions(f);
    if (f.keywordKind == MaterialKeyword::MaterialClass)
        c.keyword({"m.gc_sn", "gc.gc_name"}, f.keyword);
    else
        c.keyword(productKeyColumns, f.keyword);
    // A need of 10 with 4 in pl_dj counts as 6 on open lines and as 10 in history.
    const QString need = f.history ? "sum(pl.pl_zsl)" : "sum(pl.pl_zsl - coalesce(pl.pl_dj, 0))";
    return c.statement(
        "select pl.pl_gsn, pl.ck_sn, m.g_name, m.gg_name, gc.gc_name, m.dw_name, " + need +
            " as plsl, max(k.kc_sl) as kc_sl, ck.ck_name, m.g_sccs, m.g_bz" + needOfLine + stockOfNeed +
            goodsJoin("m", "pl.pl_gsn") + goodsJoin("g", "pl.g_sn") +
            " left join jxc_goodsclass gc on gc.gc_sn=m.gc_sn" + warehouseOfNeed,
        " group by pl.pl_gsn, pl.ck_sn, m.g_name, m.gg_name, gc.gc_name, m.dw_name, ck.ck_name, "
        "m.g_sccs, m.g_bz order by pl.pl_gsn, pl.ck_sn");
}

// Stock is not joined here, so a need whose material has no stock row in its warehouse is listed
// as well.
db::Statement needsOfMaterial(const PlanFilter& f, const QString& material) {
    Conditions c = planConditions(f);
    c.add("pl.pl_gsn=?", {material});
    c.keyword({"pl.gl_djh", "p.jg_ddh"}, f.keyword);
    return c.statement(QString("select pl.id, pl.gl_djh, p.jg_ddh, p.jg_rq, p.jg_jhrq, c.kh_name, pl.g_sn, "
                               "g.g_name, pl.pl_zsl, pl.pl_dj, ck.ck_name, u.u_name, p.a_name, p.jg_note") +
                           needOfLine + goodsJoin("g", "pl.g_sn") + warehouseOfNeed + namesOfPlan,
                       " order by pl.id");
}

// Each name must be an output column of the inner select in needRows, which accepts a sort field
// only if it is listed here.
const QStringList& needRowColumns() {
    static const QStringList columns{"gl_djh", "jg_ddh",  "jg_rq",  "jg_jhrq", "kh_name",
                                     "gname",  "pl_gsn",  "g_name", "gc_name", "pl_zsl",
                                     "pl_dj",  "ck_name", "u_name", "pl_note"};
    return columns;
}

// The select is wrapped as x so that the order can use output names such as gname. Sorting by
// pl_zsl descending gives "order by x.pl_zsl desc, x.id", where the id settles ties; an unlisted
// name falls back to document, product and id.
db::Statement needRows(const PlanFilter& f, const QString& sortField, bool descending) {
    Conditions c = planConditions(f);
    c.keyword({"l.gl_djh", "p.jg_ddh", "pl.pl_gsn", "m.g_name", "m.g_jm", "m.gc_sn", "gc.gc_name"},
              f.keyword);
    // The field is one of the list's own output names, never text from elsewhere.
    const QString order = needRowColumns().contains(sortField)
                              ? QString(" order by x.%1%2, x.id").arg(sortField, descending ? " desc" : "")
                              : QString(" order by x.gl_djh desc, x.g_sn, x.id");
    const db::Statement inner = c.statement(
        QString(
            "select pl.id, pl.gl_djh, p.jg_ddh, p.jg_rq, p.jg_jhrq, c.kh_name, pl.g_sn, g.g_name as gname, "
            "pl.pl_gsn, m.g_name, gc.gc_name, pl.pl_zsl, pl.pl_dj, ck.ck_name, u.u_name, pl.pl_note") +
        needOfLine + goodsJoin("m", "pl.pl_gsn") + goodsJoin("g", "pl.g_sn") +
        " left join jxc_goodsclass gc on gc.gc_sn=m.gc_sn" + warehouseOfNeed + namesOfPlan);
    return db::Statement("select x.* from (" + inner.sql + ") x" + order, inner.values);
}

namespace {

// The plans of the order as a condition on plan p.
Conditions orderConditions(const PlanOrder& order) {
    Conditions c;
    // Without a number the sales document has to limit the match, or all unnumbered plans would be
    // taken for one order. Null and empty text count alike.
    if (order.manufacturingOrder.isEmpty())
        c.add("p.gl_djh=? and coalesce(p.jg_ddh, '')=''", {order.salesNumber});
    else
        c.add("p.jg_ddh=?", {order.manufacturingOrder});
    return c;
}

} // namespace

// g_dw keeps the goods unit apart from the line's own dw_name, which l.* already brings.
db::Statement orderLines(const PlanOrder& order) {
    return orderConditions(order).statement(
        "select l.*, g.g_name, g.dw_name as g_dw, g.gg_name, g.g_bz, p.jg_ddh, p.jg_jhrq from jxc_lsxssp l "
        "join jxc_plan p on p.gl_djh=l.gl_djh" +
            goodsJoin("g", "l.g_sn"),
        " order by l.id");
}

db::Statement orderHeader(const PlanOrder& order) {
    return orderConditions(order).statement(
        "select p.*, u.u_name from jxc_plan p left join jxc_user u on u.u_sn=p.u_sn",
        " order by p.id limit 1");
}

// The plan with the lowest id speaks for the whole order; when there is no plan, the three texts
// are empty.
TechnicalRequirement technicalRequirementOf(const PlanOrder& order) {
    const db::ResultSet row = schema::database().select(orderHeader(order));
    if (row.isEmpty()) return {};
    return {row.text("jg_ddbh"), row.text("jg_khbh"), row.text("jg_jsyq")};
}

void saveTechnicalRequirement(const PlanOrder& order, const TechnicalRequirement& values) {
    const QString orderNumber = business::cleanInput(values.orderNumber.trimmed());
    const QString customerNumber = business::cleanInput(values.customerNumber.trimmed());
    const QString requirement = business::cleanInput(values.requirement.trimmed());
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const Conditions plans = orderConditions(order);
    // The conditions are written for alias p, hence the subselect of ids. The three new texts
    // precede the condition values because their placeholders come first.
    db.exec(db::Statement("update jxc_plan set jg_ddbh=?, jg_khbh=?, jg_jsyq=? where id in (select p.id from "
                          "jxc_plan p where " +
                              plans.text() + ")",
                          QVariantList{orderNumber, customerNumber, requirement} + plans.values()));
    db.exec(
        db::Statement("update jxc_planpd set jg_ddbh=? where gl_djh=?", {orderNumber, order.salesNumber}));
    tx.commit();
}

} // namespace outsourcing
