/*
 * Builds the SQL for purchase and sales statistics over the goods ledger jxc_goodslist and the
 * purchase documents, and returns it as statements for the caller to run. A filter is first turned
 * into Conditions, which are then combined with shared column lists, a shared from clause and a
 * grouping. Detail and summary views that share a condition builder therefore cover the same rows.
 * The pieces are tied together only by table aliases such as l for the ledger and g for the goods,
 * so a condition may be used only with a from clause that joins its alias.
 */
#include "statistics/goodsstatistics.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"

#include <QStringList>

namespace statistics {

using forms::Conditions;
using forms::Match;

namespace {

// These are the ledger row's own goods columns, so a keyword matches the texts stored with the row
// and not those in jxc_goods.
const QStringList goodsKeywordColumns{"l.g_sn", "l.g_jm", "l.g_name", "l.gg_name"};

// The margin of a row or of a group: profit × 100 over the amount, 0 when the amount is 0.
QString rowMargin(const QString& profit, const QString& amount) {
    // A profit of 25 on an amount of 200 gives 12.5. The amount is inserted twice, once for the
    // zero test that prevents a division by zero and once as the divisor.
    return QString("case when %2 = 0 then 0 else round(%1 * 100 / %2, 2) end").arg(profit, amount);
}
// Divides the sums instead of averaging the rows' margins: profits of 10 on 100 and 90 on 300 give
// 100 on 400, so 25, where the average of the two margins would be 20.
QString groupMargin(const QString& profit, const QString& amount) {
    return rowMargin("sum(" + profit + ")", "sum(" + amount + ")");
}

// The dates of a period without a time part: the ledger's dates carry none.
void datePeriod(Conditions& where, const QString& column, const QDate& begin, const QDate& end) {
    where.add(column + " >= ? and " + column + " <= ?",
              {begin.toString("yyyy-MM-dd"), end.toString("yyyy-MM-dd")});
}

// A prefix match, so choosing a class also takes the classes whose codes begin with it: 01
// includes 0102.
void goodsClass(Conditions& where, const QString& column, const QString& code) {
    where.keyword({column}, code, Match::Prefix);
}

// An empty text means the filter is not set and adds no condition.
void textEquals(Conditions& where, const QString& column, const QString& text) {
    if (!text.isEmpty()) where.add(column + " = ?", {text});
}

// ---- purchases ----

const char* const purchaseFrom = " from jxc_goodslist l"
                                 " join jxc_goods g on g.g_sn = l.g_sn"
                                 " join jxc_ghsxx s on s.ghs_sn = l.ghs_sn";

// Columns come from the ledger alias l alone, although purchaseFrom also joins goods and
// suppliers. Those two are inner joins, so a ledger row whose goods or supplier code has no master
// record is not listed.
const char* const purchaseColumns =
    "select l.id, l.gl_djh, l.gl_kdrq, l.gl_flag, l.g_sn, l.g_name, l.g_jm, l.gg_name, l.color_name, "
    "l.dw_name, l.ghs_sn, l.ghs_name, l.ck_sn, l.ck_name, l.u_name, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, "
    "l.gl_taxdj, l.gl_taxje, l.gl_zje";

// Meant for grouping by l.g_sn. max() picks a single text per goods code where the ledger rows
// differ, for example after a renaming; the sums add purchases and returns with the signs they are
// stored with.
const char* const goodsSums =
    "select l.g_sn, max(l.g_name) as gname, max(l.dw_name) as dwname, max(l.gg_name) as ggname, "
    "max(l.color_name) as colorname, max(l.ghs_name) as ghsname, sum(l.gl_sl) as sl, sum(l.gl_zje) as zje, "
    "sum(l.gl_je) as je, sum(l.gl_taxje) as taxje";

// The rows of both purchase kinds in the period, of the operator's warehouses, in the class.
Conditions purchaseRows(const QDate& begin, const QDate& end, const QString& classCode) {
    // Base of both purchase filters. It refers to g.gc_sn, so the statement must join jxc_goods as
    // g, which purchaseFrom does.
    Conditions where;
    where.add("l.gl_flag in ('cj', 'ct')");
    datePeriod(where, "l.gl_kdrq", begin, end);
    goodsClass(where, "g.gc_sn", classCode);
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    return where;
}

Conditions purchaseConditions(const PurchaseFilter& f) {
    Conditions where = purchaseRows(f.begin, f.end, f.goodsClass);
    where.keyword(goodsKeywordColumns, f.keyword);
    // A chosen supplier code takes precedence and the typed text is then ignored. The text search
    // needs the supplier alias s from purchaseFrom.
    if (!f.supplierCode.isEmpty())
        where.code("l.ghs_sn", f.supplierCode);
    else
        where.keyword({"s.ghs_sn", "s.ghs_jm", "s.ghs_name"}, f.supplierText);
    textEquals(where, "l.u_name", f.handler);
    // Narrows the two kinds already allowed by purchaseRows to one; an empty kind keeps both.
    textEquals(where, "l.gl_flag", f.kind);
    where.code("l.ck_sn", f.warehouse);
    return where;
}

// Starts from the purchase rows without a goods class and leaves out ledger rows that have no
// document number.
Conditions handlerConditions(const HandlerPurchaseFilter& f) {
    Conditions where = purchaseRows(f.begin, f.end, QString());
    where.add("coalesce(l.gl_djh, '') <> ''");
    // Both handler filters apply together when both are set, so two different names give an empty
    // result.
    textEquals(where, "l.u_name", f.stripHandler);
    textEquals(where, "l.u_name", f.dialogHandler);
    where.code("l.ghs_sn", f.supplierCode);
    textEquals(where, "l.gl_flag", f.kind);
    where.code("l.ck_sn", f.warehouse);
    return where;
}

// ---- sales ----

const char* const salesRowColumns =
    "select l.id, l.gl_djh, l.gl_kdrq, l.gl_flag, l.ghs_sn, l.ghs_name, l.g_sn, l.g_name, l.dw_name, "
    "l.gg_name, l.color_name, l.gl_cbj, l.gl_dj, l.gl_sl, l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, "
    "l.gl_taxje, l.gl_zje, l.gl_lr, l.u_name, l.ck_sn, l.ck_name, ";

// Joins only the goods. Callers append further joins to this text, before the conditions supply
// the where clause.
const char* const salesFrom = " from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn";

// Ends with the group margin as lrl, computed from profit over gl_je, not over gl_zje. It contains
// aggregates only, so it must be combined with a group by whenever plain columns are selected
// beside it.
QString salesSums() {
    return "sum(l.gl_sl) as sl, sum(l.gl_zcb) as zcb, sum(l.gl_zje) as zje, sum(l.gl_lr) as lr, "
           "sum(l.gl_je) as je, sum(l.gl_taxje) as taxje, " +
           groupMargin("l.gl_lr", "l.gl_je") + " as lrl";
}

// The detail, summary and class views of sales all use these conditions.
Conditions salesConditions(const SalesFilter& f) {
    Conditions where;
    where.add("l.gl_flag in ('xs', 'xt')");
    datePeriod(where, "l.gl_kdrq", f.begin, f.end);
    goodsClass(where, "g.gc_sn", f.goodsClass);
    where.keyword(goodsKeywordColumns, f.keyword);
    // This warehouse name and the dialog's one below are combined with "and": if both are set and
    // differ, no row remains.
    textEquals(where, "l.ck_name", f.warehouseName);
    where.code("l.ghs_sn", f.customerCode);
    textEquals(where, "l.ck_name", f.dialogWarehouseName);
    textEquals(where, "l.u_name", f.handler);
    textEquals(where, "l.gl_flag", f.kind);
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    return where;
}

// The rows of the given kinds in the period and the class, of the operator's warehouses.
Conditions partnerRows(const PartnerSalesFilter& f, const QString& kinds) {
    // The kinds are inserted into the SQL as a ready list with its quotes and not bound, so only
    // constants from the code may be passed. The partner, region and type of the filter are not
    // applied here; callers add what they need.
    Conditions where;
    where.add("l.gl_flag in (" + kinds + ")");
    datePeriod(where, "l.gl_kdrq", f.begin, f.end);
    goodsClass(where, "g.gc_sn", f.goodsClass);
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    return where;
}

// Quoted list items without parentheses, so that they fit inside "in (...)" and can be joined with
// a comma, as salesBySupplier does.
const char* const purchaseKinds = "'cj', 'ct'";
const char* const salesKinds = "'xs', 'xt'";

// Region and type are tested on the customer alias k, so these conditions work only together with
// customerFrom.
Conditions customerConditions(const PartnerSalesFilter& f) {
    Conditions where = partnerRows(f, salesKinds);
    where.code("l.ghs_sn", f.partnerCode);
    textEquals(where, "k.z_name", f.region);
    textEquals(where, "k.kt_sn", f.type);
    return where;
}

// On sales rows l.ghs_sn holds the customer's code, hence the join to kh_sn. Being an inner join,
// it drops sales whose customer has no record in jxc_khxx.
const char* const customerFrom = " from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn"
                                 " join jxc_khxx k on k.kh_sn = l.ghs_sn";

// Ends with a comma because callers append the margin column directly after it.
const char* const partnerSums = "sum(l.gl_sl) as xssl, sum(l.gl_je) as je, sum(l.gl_taxje) as taxje, "
                                "sum(l.gl_zcb) as zcb, sum(l.gl_zje) as xsje, sum(l.gl_lr) as xslr, ";

} // namespace

// ---- purchases ----

db::Statement purchaseDetail(const PurchaseFilter& filter) {
    return purchaseConditions(filter).statement(QString(purchaseColumns) + purchaseFrom,
                                                " order by l.gl_kdrq desc, l.id desc");
}

db::Statement purchaseSummary(const PurchaseFilter& filter) {
    return purchaseConditions(filter).statement(QString(goodsSums) + purchaseFrom,
                                                " group by l.g_sn order by l.g_sn");
}

// Applies only the period and the class from the filter, plus the operator's warehouses; keyword,
// supplier, handler, kind and warehouse have no effect here. The left join keeps goods whose class
// has no record, with an empty class name.
db::Statement purchaseByClass(const PurchaseFilter& filter) {
    return purchaseRows(filter.begin, filter.end, filter.goodsClass)
        .statement(QString("select g.gc_sn, max(c.gc_name) as gcname, sum(l.gl_sl) as sl, sum(l.gl_zje) as "
                           "zje, sum(l.gl_je) as je, sum(l.gl_taxje) as taxje") +
                       purchaseFrom + " left join jxc_goodsclass c on c.gc_sn = g.gc_sn",
                   " group by g.gc_sn order by g.gc_sn");
}

// Puts purchase documents and returns with status 1 into one list and filters it from outside. The
// first select names the columns, and the union pairs them by position, so both selects must stay
// in the same order; the shared names text helps to keep them so.
db::Statement handlerPurchaseDocuments(const HandlerPurchaseFilter& f) {
    const QString joins = " left join jxc_ghsxx s on s.ghs_sn = h.ghs_sn"
                          " left join jxc_user u on u.u_sn = h.u_sn"
                          " left join jxc_ckxx c on c.ck_sn = h.ck_sn";
    const QString names = ", h.ghs_sn, h.ck_sn, h.u_sn, h.a_name, s.ghs_name, s.ghs_jm, u.u_name, c.ck_name";
    const QString head =
        "select * from (select h.j_sn as djh, h.j_jhrq as rq, h.j_yfje as yfje, h.j_sfje as sfje, "
        "'采购进货' as zflx, h.j_note as dnote" +
        names + " from jxc_jhd h" + joins +
        " where h.j_status = 1 union all select h.gl_djh, h.th_thrq, h.th_yfje, h.th_sfje, '采购退货', h.th_note" +
        names + " from jxc_thd h" + joins + " where h.th_status = 1) d";
    // The conditions address the outer alias d, so each applies to both document types at once.
    Conditions where;
    datePeriod(where, "d.rq", f.begin, f.end);
    textEquals(where, "d.u_name", f.stripHandler);
    textEquals(where, "d.u_name", f.dialogHandler);
    where.code("d.ghs_sn", f.supplierCode);
    // The documents have no kind column, so the kind is compared with the first two letters of the
    // number: "ct" becomes "CT" and matches numbers that begin with CT.
    if (!f.kind.isEmpty()) where.add("substr(d.djh, 1, 2) = ?", {f.kind.toUpper()});
    where.code("d.ck_sn", f.warehouse);
    forms::restrictToOperatorWarehouses(where, "d.ck_sn");
    return where.statement(head, " order by d.rq desc, d.djh desc");
}

// The first two letters of the number decide where the lines are. CT leads to jxc_thsp with the
// key gl_djh and columns such as th_sl, anything else to jxc_jhsp with j_sn and jh_sl.
db::Statement handlerPurchaseDocumentLines(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    const bool isReturn = prefix == "CT";
    const QString table = isReturn ? "jxc_thsp" : "jxc_jhsp";
    const QString key = isReturn ? "gl_djh" : "j_sn";
    const QString p = isReturn ? "th_" : "jh_";
    // The aliases give both tables the same result columns, so the caller need not know the
    // document type. Table and column names come from the fixed choices above, while the number
    // itself is bound.
    QString sql = QString("select l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.%1sl as sl, l.%1dj as "
                          "dj, l.%1zje as zje, l.%1tax as tax, l.%1je as je, l.%1taxdj as taxdj, l.%1taxje as "
                          "taxje from %2 l left join jxc_goods g on g.g_sn = l.g_sn where l.%3 = ?")
                      .arg(p, table, key);
    // Only purchases and their returns have lines here.
    if (prefix != "CJ" && !isReturn) sql += " and 0 = 1";
    // For any other prefix the added false condition yields no rows but leaves the columns as they
    // are.
    return db::Statement(sql + " order by l.id", {number});
}

// Runs oldest first, unlike purchaseDetail, which starts with the newest row.
db::Statement handlerPurchaseGoods(const HandlerPurchaseFilter& filter) {
    return handlerConditions(filter).statement(QString(purchaseColumns) + purchaseFrom,
                                               " order by l.gl_kdrq, l.id");
}

db::Statement handlerPurchaseGoodsSummary(const HandlerPurchaseFilter& filter) {
    return handlerConditions(filter).statement(QString(goodsSums) + purchaseFrom,
                                               " group by l.g_sn order by l.g_sn");
}

// ---- sales ----

db::Statement salesDetail(const SalesFilter& filter) {
    return salesConditions(filter).statement(
        QString(salesRowColumns) + rowMargin("l.gl_lr", "l.gl_je") + " as lrl" + salesFrom,
        " order by l.gl_kdrq desc, l.id desc");
}

db::Statement salesSummary(const SalesFilter& filter) {
    // The supplier is taken from the goods record, because l.ghs_sn holds the customer on sales
    // rows. The left join keeps goods without a known supplier.
    return salesConditions(filter).statement(
        "select l.g_sn, max(l.g_name) as gname, max(s.ghs_name) as ghsname, " + salesSums() + salesFrom +
            " left join jxc_ghsxx s on s.ghs_sn = g.ghs_sn",
        " group by l.g_sn order by l.g_sn");
}

db::Statement salesByClass(const SalesFilter& filter) {
    // Unlike purchaseByClass, this view honours the whole sales filter.
    return salesConditions(filter).statement(
        "select g.gc_sn, max(c.gc_name) as gcname, " + salesSums() + salesFrom +
            " left join jxc_goodsclass c on c.gc_sn = g.gc_sn",
        " group by g.gc_sn order by g.gc_sn");
}

// The inner query sums the ledger per supplier of the goods, and the outer one joins the result to
// the supplier list. Suppliers without movement in the period therefore still appear, with zeros.
db::Statement salesBySupplier(const PartnerSalesFilter& f) {
    // Purchases and sales of the period in one pass, each side summed from its own rows.
    const Conditions rows = partnerRows(f, QString(purchaseKinds) + ", " + salesKinds);
    // Code, region and type restrict the outer supplier list and not the summed rows, so they stay
    // separate from the ledger conditions.
    Conditions suppliers;
    suppliers.code("s.ghs_sn", f.partnerCode);
    textEquals(suppliers, "s.z_name", f.region);
    textEquals(suppliers, "s.gt_name", f.type);
    // Used inside "case when" without an else: rows of the other side become null and are skipped
    // by sum. A supplier with only one side gets null for the other, which coalesce turns into 0.
    const QString bought = QString("l.gl_flag in (%1)").arg(purchaseKinds);
    const QString sold = QString("l.gl_flag in (%1)").arg(salesKinds);
    // rowMargin serves here as a general percentage too: xswcl is the quantity sold against the
    // quantity bought, so 30 sold of 40 bought gives 75.
    const QString head =
        "select s.ghs_sn, s.ghs_name, coalesce(t.jhsl, 0) as jhsl, coalesce(t.jhje, 0) as jhje, "
        "coalesce(t.xssl, 0) as xssl, coalesce(t.xsje, 0) as xsje, " +
        rowMargin("coalesce(t.xssl, 0)", "coalesce(t.jhsl, 0)") + " as xswcl, coalesce(t.xslr, 0) as xslr, " +
        rowMargin("coalesce(t.xslr, 0)", "coalesce(t.xsje, 0)") +
        " as lrl from jxc_ghsxx s left join (select g.ghs_sn, sum(case when " + bought +
        " then l.gl_sl end) as jhsl, sum(case when " + bought +
        " then l.gl_zje end) as jhje, sum(case when " + sold + " then l.gl_sl end) as xssl, sum(case when " +
        sold + " then l.gl_zje end) as xsje, sum(case when " + sold + " then l.gl_lr end) as xslr" +
        salesFrom + rows.where() + " group by g.ghs_sn) t on t.ghs_sn = s.ghs_sn";
    // The ledger values are handed over separately because their placeholders stand in the
    // subquery, ahead of those in the outer where clause. Bound in the other order, dates and
    // supplier codes would change places.
    return suppliers.statement(head, " order by s.ghs_sn", rows.values());
}

// The ledger rows behind one line of salesBySupplier, so it covers the same four kinds and finds
// the supplier through the goods record, g.ghs_sn.
db::Statement supplierLedgerRows(const PartnerSalesFilter& f, const QString& supplierCode) {
    Conditions where = partnerRows(f, "'xs', 'xt', 'cj', 'ct'");
    where.add("g.ghs_sn = ?", {supplierCode});
    return where.statement(QString(salesRowColumns) + rowMargin("l.gl_lr", "l.gl_je") + " as lrl" + salesFrom,
                           " order by l.gl_kdrq desc, l.id desc");
}

// Groups by the customer code alone; if the ledger holds several names for it, max() picks one, so
// a renamed customer still gets a single line.
db::Statement salesByCustomer(const PartnerSalesFilter& f) {
    return customerConditions(f).statement("select l.ghs_sn as kh_sn, max(l.ghs_name) as khname, " +
                                               QString(partnerSums) + groupMargin("l.gl_lr", "l.gl_je") +
                                               " as lrl" + customerFrom,
                                           " group by l.ghs_sn order by l.ghs_sn");
}

// The customer comes from the argument. The filter contributes only the period and the goods
// class; its partner, region and type are not read, which is why salesFrom is enough without the
// customer table.
db::Statement customerLedgerRows(const PartnerSalesFilter& f, const QString& customerCode) {
    Conditions where = partnerRows(f, salesKinds);
    where.add("l.ghs_sn = ?", {customerCode});
    return where.statement(QString(salesRowColumns) + rowMargin("l.gl_lr", "l.gl_je") + " as lrl" + salesFrom,
                           " order by l.gl_kdrq desc, l.id desc");
}

// Breaks one customer's sales down by goods. The supplier is joined with an inner join, so only
// goods whose supplier has a record in jxc_ghsxx are listed.
db::Statement customerGoods(const PartnerSalesFilter& f, const QString& customerCode) {
    Conditions where = partnerRows(f, salesKinds);
    where.add("l.ghs_sn = ?", {customerCode});
    return where.statement("select l.g_sn, max(l.g_name) as gname, max(s.ghs_name) as ghsname, " +
                               QString(partnerSums) + groupMargin("l.gl_lr", "l.gl_je") + " as lrl" + salesFrom +
                               " join jxc_ghsxx s on s.ghs_sn = g.ghs_sn",
                           " group by l.g_sn order by l.g_sn");
}

// One row per pair of customer and class: a customer who bought from two classes gets two rows,
// and their sums together make up the customer's line in salesByCustomer.
db::Statement salesByCustomerAndClass(const PartnerSalesFilter& f) {
    return customerConditions(f).statement(
        "select l.ghs_sn as kh_sn, g.gc_sn, max(l.ghs_name) as khname, max(c.gc_name) as gcname, " +
            QString(partnerSums) + groupMargin("l.gl_lr", "l.gl_je") + " as lrl" + customerFrom +
            " left join jxc_goodsclass c on c.gc_sn = g.gc_sn",
        " group by l.ghs_sn, g.gc_sn order by l.ghs_sn, g.gc_sn");
}

} // namespace statistics
