/*
 * Builds one select for the monthly cost table from three grouped subqueries: month totals t,
 * purchases p and sales s. They meet on the month text, and t leads, so ledger months without
 * totals do not appear. Each subquery has its own conditions, whose values are bound separately.
 */
#include "inventory/stockcost.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"

namespace inventory {

namespace {

// The ledger sums of the movement kinds by month, in the warehouses that count.
QString movementSums(const char* flags, const char* quantity, const char* amount, const char* tax,
                     const char* total, const char* extra) {
    // The text stops inside the where clause; the caller appends its further conditions and the
    // group by. Substr cuts "2024-03-15" to "2024-03", the form js_rq is matched in.
    return QString("select substr(g.gl_kdrq, 1, 7) as rq, sum(g.gl_sl) as %1, sum(g.gl_je) as %2, "
                   "sum(g.gl_taxje) as %3, sum(g.gl_zje) as %4%5 from jxc_goodslist g "
                   "inner join jxc_ckxx c on c.ck_sn=g.ck_sn where g.gl_flag in (%6)")
        .arg(quantity, amount, tax, total, extra, flags);
}

forms::Conditions warehouseConditions(const QString& column, const QString& warehouse) {
    forms::Conditions where;
    where.code(column, warehouse);
    forms::restrictToOperatorWarehouses(where, column);
    return where;
}

} // namespace

db::Statement stockCostStatement(const QString& begin, const QString& end, const QString& warehouse,
                                 const QString& warehouseName) {
    forms::Conditions totals = warehouseConditions("j.ck_sn", warehouse);
    // Months compare as text, which follows the calendar because year and month have fixed widths.
    totals.add("j.js_rq>=? and j.js_rq<=?", {begin, end});
    forms::Conditions purchases = warehouseConditions("g.ck_sn", warehouse);
    purchases.months("g.gl_kdrq", begin, end);
    forms::Conditions sales = warehouseConditions("g.ck_sn", warehouse);
    sales.months("g.gl_kdrq", begin, end);

    // The left joins keep a month without purchases or sales, with null in those columns. The
    // warehouse name is bound first because its placeholder stands in the select list.
    db::Statement select(
        "select t.js_rq, ? as ckname, t.sl, t.zje, p.cgsl, p.cgje3, p.cgtaxje3, p.cgje, s.xssl, s.xsje3, "
        "s.xstaxje3, s.xsje, s.xslr, s.xscb from (select j.js_rq, sum(j.js_sl) as sl, round(sum(j.js_zje), "
        "2) "
        "as zje from jxc_kcjs j inner join jxc_ckxx c on c.ck_sn=j.ck_sn where " +
            totals.text() + " group by j.js_rq) t left join (" +
            movementSums("'cj', 'ct'", "cgsl", "cgje3", "cgtaxje3", "cgje", "") + purchases.andText() +
            " group by substr(g.gl_kdrq, 1, 7)) p on p.rq=t.js_rq left join (" +
            movementSums("'xs', 'xt'", "xssl", "xsje3", "xstaxje3", "xsje",
                         ", sum(g.gl_lr) as xslr, sum(g.gl_zcb) as xscb") +
            sales.andText() + " group by substr(g.gl_kdrq, 1, 7)) s on s.rq=t.js_rq order by t.js_rq desc",
        {warehouseName});
    // Totals, purchases, sales: the order in which their conditions stand in the text.
    for (const QVariant& value : totals.values())
        select.bind(value);
    for (const QVariant& value : purchases.values())
        select.bind(value);
    for (const QVariant& value : sales.values())
        select.bind(value);
    return select;
}

} // namespace inventory
