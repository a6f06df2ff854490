/*
 * Builds the SQL and bound values for the three views of the purchase and return query, without
 * running anything. The document view unites two selects, one over purchase headers and one over
 * return headers. The goods views read the stock ledger instead and start from one shared set of
 * conditions, so that kind, period, warehouse, operator and class mean the same in each. The lines
 * under a summary row and the detail list also share their select and order. A last function
 * decides from amounts alone whether a payment is still needed.
 */
#include "purchasing/purchasequery.h"

#include "business/session.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"

namespace purchasing {

namespace {

// The numbers of the checked documents with something still owed.
const char* const owedNumbers =
    "select j_sn from jxc_jhd where j_status=1 and j_yfje-j_sfje-j_yhje-j_hkje>0 union "
    "select gl_djh from jxc_thd where th_status=1 and th_yfje-th_sfje-th_hkje>0";

// Starts with a blank because it is appended directly to a column name; ascending is SQL's default
// and needs no word.
QString direction(const PurchaseQueryFilter& filter) {
    return filter.descending ? " desc" : "";
}

// The ledger rows of the query: the kind, the period, the warehouses, the filters and the class.
forms::Conditions ledgerConditions(const PurchaseQueryFilter& filter) {
    // The conditions name the aliases l for the ledger and, with a class filter, g for the goods,
    // so a statement using them must join both under these names.
    forms::Conditions where;
    if (filter.kind == "cj" || filter.kind == "ct")
        where.add("l.gl_flag=?", {filter.kind});
    else
        where.add("l.gl_flag in ('cj', 'ct')");
    // Asked for the documents still owed, the goods views show those documents' rows.
    if (filter.kind == "qk") where.add(QString("l.gl_djh in (%1)").arg(owedNumbers));
    where.period(filter.byCheckDate ? "l.gl_chkrq" : "l.gl_kdrq", filter.from, filter.to);
    // The operator's own warehouse restriction is added whether or not the filter names a
    // warehouse, so choosing one cannot replace it.
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    where.code("l.ck_sn", filter.warehouse);
    if (!filter.operatorName.isEmpty()) where.add("l.a_name=?", {filter.operatorName});
    // A prefix match takes in the subclasses: "01" also finds goods classed "0102".
    if (!filter.classPrefix.isEmpty()) where.keyword({"g.gc_sn"}, filter.classPrefix, forms::Match::Prefix);
    return where;
}

// Shared by the document's rows and the ledger views, so their leading columns agree. A select
// using this list must provide the aliases l, g, gc and c.
const char* const ledgerColumns =
    "l.id, l.gl_flag, l.gl_kdrq, l.gl_djh, l.g_sn, g.g_name, l.gl_dj, l.gl_dzl, l.gl_sl, l.gl_je, l.gl_tax, "
    "l.gl_taxdj, l.gl_taxje, l.gl_zje, l.dw_name, g.gg_name, g.color_name, gc.gc_name, l.ck_sn, c.ck_name, "
    "l.gl_checker, l.gl_chkrq, l.u_name, l.a_name, l.ghs_sn, l.ghs_name, l.gl_bz, l.gl_note";

} // namespace

// The parts must keep the same columns in the same order, since union all matches them by
// position. The return part fills purchase-only columns with 0 or '' and repeats the aliases,
// because for "ct" it stands alone and its own names reach the outer select.
db::Statement purchaseBillsStatement(const PurchaseQueryFilter& filter) {
    const QString date = filter.byCheckDate ? "chkrq" : "rq";
    // Each part carries the conditions, so that its own date index serves the period.
    const auto part = [&](bool purchases) {
        forms::Conditions where;
        if (purchases) {
            where.add("h.j_status=1");
            where.period(filter.byCheckDate ? "h.j_chkrq" : "h.j_jhrq", filter.from, filter.to);
            // The unpaid rest is the amount due less what was paid, discounted and paid later: 100
            // due with 60, 10 and 20 leaves 10, so the document is listed. The same expression is
            // shown as wfje.
            if (filter.kind == "qk") where.add("h.j_yfje-h.j_sfje-h.j_yhje-h.j_hkje>0");
            where.keyword({"h.ghs_sn", "s.ghs_name", "s.ghs_jm", "h.j_sn", "h.j_sn2", "h.j_note"},
                          filter.keyword);
        } else {
            where.add("h.th_status=1");
            where.period(filter.byCheckDate ? "h.th_chkrq" : "h.th_thrq", filter.from, filter.to);
            if (filter.kind == "qk") where.add("h.th_yfje-h.th_sfje-h.th_hkje>0");
            where.keyword({"h.ghs_sn", "s.ghs_name", "s.ghs_jm", "h.gl_djh", "h.th_note"}, filter.keyword);
        }
        forms::restrictToOperatorWarehouses(where, "h.ck_sn");
        where.code("h.ck_sn", filter.warehouse);
        if (!filter.operatorName.isEmpty()) where.add("h.a_name=?", {filter.operatorName});
        const QString joins = " left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_user u on "
                              "u.u_sn=h.u_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn";
        if (purchases)
            return where.statement(
                "select h.j_sn as djh, h.j_jhrq as rq, h.ghs_sn, s.ghs_name, s.ghs_jm, h.ck_sn, c.ck_name, "
                "h.j_yfje as yfje, h.j_sfje as sfje, h.j_yfje-h.j_sfje-h.j_yhje-h.j_hkje as wfje, "
                "h.j_hkje as hkje, h.j_yhje as yhje, '采购进货' as gtype, h.j_yf, h.j_bzf, h.j_yffs, "
                "h.ht_sn, "
                "h.j_checker as checker, h.j_chkrq as chkrq, h.u_sn, u.u_name, h.a_name, h.j_sn2, "
                "h.j_note as dnote, '1' as dsort, h.j_th from jxc_jhd h" +
                joins);
        return where.statement(
            "select h.gl_djh as djh, h.th_thrq as rq, h.ghs_sn, s.ghs_name, s.ghs_jm, h.ck_sn, c.ck_name, "
            "h.th_yfje as yfje, h.th_sfje as sfje, h.th_yfje-h.th_sfje-h.th_hkje as wfje, h.th_hkje as hkje, "
            "0 as yhje, '采购退货' as gtype, 0 as j_yf, 0 as j_bzf, '' as j_yffs, '' as ht_sn, "
            "h.th_checker as checker, h.th_chkrq as chkrq, h.u_sn, u.u_name, h.a_name, '' as j_sn2, "
            "h.th_note as dnote, '2' as dsort, 0 as j_th from jxc_thd h" +
            joins);
    };
    db::Statement select;
    if (filter.kind != "ct") select = part(true);
    if (filter.kind != "cj") {
        const db::Statement returns = part(false);
        if (select.sql.isEmpty()) {
            select = returns;
        } else {
            select.sql += " union all " + returns.sql;
            // Placeholders are bound by position, so the values of the returns must follow those
            // of the purchases, just as their SQL does.
            select.values << returns.values;
        }
    }
    const QString order = direction(filter);
    // The outer select lets one order apply to both parts by their aliases. dsort takes no
    // direction, so on equal dates purchases ('1') stand before returns ('2') even when dates and
    // numbers descend. The three-argument arg replaces in one pass and does not search the
    // inserted SQL for further place markers.
    select.sql =
        QString("select * from (%1) d order by d.%2%3, d.dsort, d.djh%3").arg(select.sql, date, order);
    return select;
}

// Neither the filter nor the period applies here: a document is shown with all its rows. The left
// joins keep a row even if its goods, class or warehouse record is gone.
db::Statement billLedgerRowsStatement(const QString& number) {
    return db::Statement(QString("select %1 from jxc_goodslist l left join jxc_goods g on g.g_sn=l.g_sn left "
                                 "join jxc_goodsclass gc on gc.gc_sn=g.gc_sn left join jxc_ckxx c on "
                                 "c.ck_sn=l.ck_sn where l.gl_djh=? order by l.id")
                             .arg(ledgerColumns),
                         {number});
}

// The inner joins leave out ledger rows whose goods, supplier or warehouse has no record. Every
// plain column selected is also in the group by, so each goods record gives one row.
db::Statement purchaseSummaryStatement(const PurchaseQueryFilter& filter) {
    forms::Conditions where = ledgerConditions(filter);
    where.keyword({"l.gl_djh", "s.ghs_name", "s.ghs_jm", "s.ghs_sn", "l.gl_note"}, filter.keyword);
    return where.statement(
        "select g.id, g.g_sn, g.g_name, g.dw_name, sum(l.gl_sl) as gl_sl, sum(l.gl_je) as gl_je, "
        "sum(l.gl_taxje) as gl_taxje, sum(l.gl_zje) as gl_zje, g.g_kc, g.gg_name, g.color_name, gc.gc_name, "
        "g.g_bz, g.g_sccs from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_ghsxx s on "
        "s.ghs_sn=l.ghs_sn join jxc_ckxx c on c.ck_sn=l.ck_sn left join jxc_goodsclass gc on "
        "gc.gc_sn=g.gc_sn",
        " group by g.id, g.g_sn, g.g_name, g.dw_name, g.g_kc, g.gg_name, g.color_name, gc.gc_name, g.g_bz, "
        "g.g_sccs order by g.id");
}

namespace {

// The test for 'cj' belongs to the join, not to the where clause: return rows then stay in the
// result with a null j_sn2, whereas in the where clause it would drop them.
db::Statement ledgerRows(const forms::Conditions& where, const PurchaseQueryFilter& filter) {
    const QString order = direction(filter);
    const QString date = filter.byCheckDate ? "l.gl_chkrq" : "l.gl_kdrq";
    return where.statement(
        QString(
            "select %1, h.j_sn2 from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn left join "
            "jxc_goodsclass gc on gc.gc_sn=g.gc_sn join jxc_ckxx c on c.ck_sn=l.ck_sn left join jxc_jhd h on "
            "h.j_sn=l.gl_djh and l.gl_flag='cj'")
            .arg(ledgerColumns),
        QString(" order by %1%2, l.gl_flag, l.gl_djh%2, l.id%2").arg(date, order));
}

} // namespace

// Expects the same filter that produced the summary. The exists condition stands in for the
// summary's inner join on suppliers, so rows without a supplier record are left out of both;
// ledgerRows itself has no supplier alias.
db::Statement purchaseSummaryLinesStatement(const PurchaseQueryFilter& filter, const QString& goods) {
    forms::Conditions where = ledgerConditions(filter);
    where.add("l.g_sn=?", {goods});
    where.add("exists (select 1 from jxc_ghsxx s where s.ghs_sn=l.ghs_sn)");
    where.keyword({"l.gl_djh", "l.ghs_name", "l.gl_note"}, filter.keyword);
    return ledgerRows(where, filter);
}

// Unlike the summary, this keeps rows whose supplier record is missing, but it leaves out rows
// with a null or empty document number.
db::Statement purchaseDetailsStatement(const PurchaseQueryFilter& filter) {
    forms::Conditions where = ledgerConditions(filter);
    where.add("coalesce(l.gl_djh, '')<>''");
    where.keyword({"l.gl_djh", "l.ghs_name", "l.gl_note"}, filter.keyword);
    return ledgerRows(where, filter);
}

bool paymentNotNeeded(const QString& number, double due, double paid, double discount, double paidLater) {
    // Sums of doubles can miss the exact amount by a tiny fraction; the tolerance keeps such a
    // remainder from counting as an open debt.
    const double epsilon = 0.0000005;
    if (number.startsWith("CT")) return paid + paidLater <= due + epsilon;
    // For example, 100 due with 60 paid, 10 discount and 30 paid later reaches 100, so no payment
    // is needed; with 20 paid later the sum is 90 and one is.
    return paid + discount + paidLater >= due - epsilon;
}

} // namespace purchasing
