/*
 * Builds the SQL of the sales query views from one filter and holds a few document rules beside
 * them. The document list unites checked sales and returns from their header tables. The summary,
 * its lines and the details read the stock ledger through one shared set of conditions, so they
 * differ only in their keyword columns and grouping. These builders return their statements
 * unexecuted, and the placeholders of each must stay in the order of its values. At the end, one
 * function reads a sale's return mark and another copies a sale's lines to a return, both on the
 * shared database.
 */
#include "sales/salesquery.h"

#include "business/session.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "schema/datamodule.h"

#include <QStringList>
#include <cmath>

namespace sales {

namespace {

// The numbers of the checked documents with something still owed.
const char* const owedNumbers =
    "select gl_djh from jxc_lsxsd where ls_status=1 and ls_yfje-ls_sfje-ls_yhje-ls_hkje>0 union "
    "select gl_djh from jxc_xsthd where th_status=1 and th_yfje-th_sfje-th_hkje>0";

// The suffix carries its own leading space so that it can follow a column name directly. Ascending
// gives an empty text, since that is SQL's default order.
QString direction(const SalesQueryFilter& filter) {
    return filter.descending ? " desc" : "";
}

// A kind other than "xs" or "xt", so also the empty one and "qk", takes both flags. Ledger rows
// with other flags stay out in either case.
void addKindFlag(forms::Conditions& where, const QString& kind) {
    if (kind == "xs" || kind == "xt")
        where.add("l.gl_flag=?", {kind});
    else
        where.add("l.gl_flag in ('xs', 'xt')");
}

// The ledger rows of the goods views: the kind, the period, the warehouses, the filters and the
// class.
forms::Conditions ledgerConditions(const SalesQueryFilter& filter) {
    // The conditions use the aliases l for the ledger and g for the goods, so a statement built on
    // them must define both. Values are bound in the order the conditions are added, and callers
    // add their own after these.
    forms::Conditions where;
    addKindFlag(where, filter.kind);
    // Asked for the documents still owed, the goods views show those documents' rows.
    if (filter.kind == "qk") where.add(QString("l.gl_djh in (%1)").arg(owedNumbers));
    where.period(filter.byCheckDate ? "l.gl_chkrq" : "l.gl_kdrq", filter.from, filter.to);
    // This limit is added beside the chosen warehouse, not instead of it, so the filter alone
    // cannot widen what the operator sees.
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    where.code("l.ck_sn", filter.warehouse);
    if (!filter.operatorName.isEmpty()) where.add("l.a_name=?", {filter.operatorName});
    // A prefix match takes the subclasses too: "01" finds goods of class "01" as well as "0102".
    if (!filter.classPrefix.isEmpty()) where.keyword({"g.gc_sn"}, filter.classPrefix, forms::Match::Prefix);
    return where;
}

// The profit rate lrl is a percentage of the amount: a profit of 20 on an amount of 80 gives 25.
// The case guards the division, so a row with amount 0 shows 0.
const char* const ledgerColumns =
    "l.id, l.gl_flag, l.gl_kdrq, l.gl_djh, l.gl_fdmc, l.g_sn, g.g_name, l.gl_cbj, g.g_lsj, l.gl_dj, "
    "l.gl_dzl, l.gl_dj*l.gl_dzl as sj, l.gl_sl, l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, "
    "l.gl_zje, l.gl_lr as lr, case when l.gl_je=0 then 0 else l.gl_lr*100/l.gl_je end as lrl, l.dw_name, "
    "g.gg_name, g.color_name, gc.gc_name, l.ck_sn, c.ck_name, l.t_ddh, l.gl_checker, l.gl_chkrq, "
    "l.u_name, l.a_name, l.ghs_sn, k.kh_name, l.gl_bz, l.gl_note";

// Goods and customer are inner joins, so a ledger row whose goods or customer record is gone drops
// out of the views. Class and warehouse are only looked up for their names and may be missing.
const char* const ledgerJoins =
    " from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_khxx k on k.kh_sn=l.ghs_sn left join "
    "jxc_goodsclass gc on gc.gc_sn=g.gc_sn left join jxc_ckxx c on c.ck_sn=l.ck_sn";

// The sales header is joined for xs rows only, which leaves gl_djh2 null on returns. The direction
// applies to date, number and id but not to the flag, so within one date xs rows come before xt
// rows either way.
db::Statement ledgerRows(const forms::Conditions& where, const SalesQueryFilter& filter) {
    const QString order = direction(filter);
    const QString date = filter.byCheckDate ? "l.gl_chkrq" : "l.gl_kdrq";
    return where.statement(
        QString("select %1, h.gl_djh2, k.kh_lxr, k.kh_address, k.kh_tele%2 left join jxc_lsxsd h on "
                "h.gl_djh=l.gl_djh and l.gl_flag='xs'")
            .arg(QString(ledgerColumns), QString(ledgerJoins)),
        QString(" order by %1%2, l.gl_flag, l.gl_djh%2, l.id%2").arg(date, order));
}

} // namespace

// Builds a part for sales, a part for returns or both, then wraps the result in an outer select
// that sorts it. The kind "qk" keeps both parts and narrows each to a remainder above 0.
db::Statement salesBillsStatement(const SalesQueryFilter& filter) {
    const QString date = filter.byCheckDate ? "chkrq" : "rq";
    // Each part carries the conditions, so that its own date index serves the period.
    const auto part = [&](bool sales) {
        forms::Conditions where;
        if (sales) {
            where.add("h.ls_status=1");
            where.period(filter.byCheckDate ? "h.ls_chkrq" : "h.ls_xsrq", filter.from, filter.to);
            if (filter.kind == "qk") where.add("h.ls_yfje-h.ls_sfje-h.ls_yhje-h.ls_hkje>0");
            where.keyword({"h.kh_sn", "k.kh_name", "k.kh_jm", "h.gl_djh", "h.ls_note", "h.ls_fdmc"},
                          filter.keyword);
        } else {
            where.add("h.th_status=1");
            where.period(filter.byCheckDate ? "h.th_chkrq" : "h.th_xsrq", filter.from, filter.to);
            if (filter.kind == "qk") where.add("h.th_yfje-h.th_sfje-h.th_hkje>0");
            where.keyword({"h.kh_sn", "k.kh_name", "k.kh_jm", "h.gl_djh", "h.th_note"}, filter.keyword);
        }
        forms::restrictToOperatorWarehouses(where, "h.ck_sn");
        where.code("h.ck_sn", filter.warehouse);
        if (!filter.operatorName.isEmpty()) where.add("h.a_name=?", {filter.operatorName});
        // Left joins keep a document in the list when its customer, user or warehouse record is
        // missing.
        const QString joins = " left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_user u on "
                              "u.u_sn=h.u_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn";
        if (sales)
            return where.statement(
                "select h.gl_djh, h.ls_fdmc, h.ls_xsrq as rq, h.kh_sn, k.kh_name, k.kh_jm, h.ck_sn, "
                "c.ck_name, "
                "h.ls_yfje as yfje, h.ls_sfje as sfje, h.ls_yfje-h.ls_sfje-h.ls_yhje-h.ls_hkje as wfje, "
                "h.ls_hkje as hkje, h.ls_yhje as yhje, h.ls_yf, h.ls_bzf, h.ls_yffs, h.ls_ckrq as ckrq, "
                "h.ht_sn, '商品销售' as gtype, h.ls_checker as checker, h.ls_chkrq as chkrq, h.u_sn, "
                "u.u_name, h.a_name, h.gl_djh2, h.ls_note as dnote, '1' as dsort, h.ls_th from jxc_lsxsd h" +
                joins);
        // A union matches columns by position, so this list must keep the order and number of the
        // sales columns, with 0 or an empty text where a return has no such column. The aliases
        // matter as well: when only returns are asked for, this part alone names the columns that
        // the outer order uses.
        return where.statement(
            "select h.gl_djh, '' as ls_fdmc, h.th_xsrq as rq, h.kh_sn, k.kh_name, k.kh_jm, h.ck_sn, "
            "c.ck_name, "
            "h.th_yfje as yfje, h.th_sfje as sfje, h.th_yfje-h.th_sfje-h.th_hkje as wfje, h.th_hkje as hkje, "
            "0 as yhje, 0 as ls_yf, 0 as ls_bzf, '' as ls_yffs, '' as ckrq, '' as ht_sn, '顾客退货' as "
            "gtype, "
            "h.th_checker as checker, h.th_chkrq as chkrq, h.u_sn, u.u_name, h.a_name, '' as gl_djh2, "
            "h.th_note as dnote, '2' as dsort, 0 as ls_th from jxc_xsthd h" +
            joins);
    };
    db::Statement select;
    if (filter.kind != "xt") select = part(true);
    if (filter.kind != "xs") {
        const db::Statement returns = part(false);
        if (select.sql.isEmpty()) {
            select = returns;
        } else {
            // The values follow the order of the SQL parts: first those of the sales, then those
            // of the returns. "union all" also spares a comparison of rows that dsort already
            // tells apart.
            select.sql += " union all " + returns.sql;
            select.values << returns.values;
        }
    }
    const QString order = direction(filter);
    // Within one date dsort puts sales before returns in both directions, and the number then
    // settles the order of the rest.
    select.sql =
        QString("select * from (%1) d order by d.%2%3, d.dsort, d.gl_djh%3").arg(select.sql, date, order);
    return select;
}

// The customer join is turned into a left join here, so a document opened by its number shows its
// rows even when the customer record is missing.
db::Statement salesBillLedgerRowsStatement(const QString& number) {
    return db::Statement(QString("select %1%2 where l.gl_djh=? order by l.id")
                             .arg(ledgerColumns)
                             .arg(QString(ledgerJoins).replace(" join jxc_khxx", " left join jxc_khxx")),
                         {number});
}

// The customer is joined for the keyword condition only. Each plain column of the select must also
// stand in the group by, so a column added to one belongs in the other.
db::Statement salesSummaryStatement(const SalesQueryFilter& filter) {
    forms::Conditions where = ledgerConditions(filter);
    where.keyword({"l.gl_djh", "k.kh_name", "k.kh_jm", "k.kh_sn", "l.gl_note", "l.gl_fdmc"}, filter.keyword);
    return where.statement(
        "select g.id, g.g_sn, g.g_name, gc.gc_name, g.dw_name, sum(l.gl_sl) as sl, sum(l.gl_je) as je, "
        "sum(l.gl_taxje) as taxje, sum(l.gl_zje) as zje, g.g_kc, g.gg_name, g.color_name, g.g_sccs, g.g_bz "
        "from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_khxx k on k.kh_sn=l.ghs_sn left "
        "join "
        "jxc_goodsclass gc on gc.gc_sn=g.gc_sn",
        " group by g.id, g.g_sn, g.g_name, gc.gc_name, g.dw_name, g.g_kc, g.gg_name, g.color_name, g.g_sccs, "
        "g.g_bz order by g.id");
}

// The keyword columns must match those of the summary; otherwise the lines listed for a goods
// would no longer add up to its summary row.
db::Statement salesSummaryLinesStatement(const SalesQueryFilter& filter, const QString& goods) {
    forms::Conditions where = ledgerConditions(filter);
    where.add("l.g_sn=?", {goods});
    where.keyword({"l.gl_djh", "k.kh_name", "k.kh_jm", "k.kh_sn", "l.gl_note", "l.gl_fdmc"}, filter.keyword);
    return ledgerRows(where, filter);
}

// The keyword is matched against fewer columns than in the summary: the customer's code and kh_jm
// are not searched, so the same keyword can find fewer rows here.
db::Statement salesDetailsStatement(const SalesQueryFilter& filter) {
    forms::Conditions where = ledgerConditions(filter);
    where.keyword({"l.gl_djh", "k.kh_name", "l.gl_note", "l.gl_fdmc"}, filter.keyword);
    return ledgerRows(where, filter);
}

db::Statement salesChartStatement(const SalesQueryFilter& filter) {
    forms::Conditions where;
    // An empty kind asks for both flags, whatever kind the filter holds.
    addKindFlag(where, QString());
    where.period("l.gl_kdrq", filter.from, filter.to);
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    where.keyword({"l.gl_djh", "l.ghs_sn", "k.kh_jm", "k.kh_name", "l.gl_fdmc"}, filter.keyword);
    // The first ten characters of the date form the day: "2024-05-01 08:30:00" counts under
    // "2024-05-01".
    return where.statement("select substr(l.gl_kdrq, 1, 10) as rq, sum(l.gl_sl) as xssl, sum(l.gl_zje) as "
                           "xsje, sum(l.gl_lr) as xslr from jxc_goodslist l left join jxc_khxx k on "
                           "k.kh_sn=l.ghs_sn",
                           " group by substr(l.gl_kdrq, 1, 10) order by substr(l.gl_kdrq, 1, 10)");
}

// Dates are compared as text. The start can be compared directly, as "2024-05-01 08:30" sorts
// after "2024-05-01", but the end needs the cut to ten characters or the last day's timed rows
// would be lost. For the profit, 3 pieces sold for 45 at a g_jj of 10 give 15; a null g_jj counts
// as 0.
db::Statement goodsChartStatement(const QDate& from, const QDate& to, const QString& goods) {
    return db::Statement(
        "select substr(h.ls_xsrq, 1, 10) as rq, sum(s.ls_sl) as xssl, sum(s.ls_zje) as xsje, "
        "sum(s.ls_zje-s.ls_sl*coalesce(g.g_jj, 0)) as xslr from jxc_lsxssp s join jxc_lsxsd h on "
        "h.gl_djh=s.gl_djh join jxc_goods g on g.g_sn=s.g_sn where s.g_sn=? and h.ls_xsrq>=? and "
        "substr(h.ls_xsrq, 1, 10)<=? group by substr(h.ls_xsrq, 1, 10) order by substr(h.ls_xsrq, 1, 10)",
        {goods, from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd")});
}

db::Statement chartGoodsStatement(const QString& text, const QString& orderColumn, bool descending) {
    // The order comes from the panel's own columns only.
    static const QStringList goodsColumns{"g_sn",       "g_name", "dw_name", "gg_name",
                                          "color_name", "g_sccs", "g_bz"};
    // A column name cannot be bound as a value, so it is concatenated only after it was found in
    // the list. An unknown or empty name falls back to the id.
    QString order = "g.id";
    if (orderColumn == "gc_name")
        order = "gc.gc_name";
    else if (goodsColumns.contains(orderColumn))
        order = "g." + orderColumn;
    forms::Conditions where;
    where.add("g.g_sn<>'00000000'");
    where.keyword({"g.g_jm", "g.g_name", "g.g_sn"}, text.trimmed().toUpper());
    return where.statement(
        "select g.g_sn, g.g_name, gc.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, "
        "g.g_bz from jxc_goods g left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn",
        " order by " + order + (descending ? " desc" : ""));
}

// For a sale, magnitudes are compared: 60 received, 10 discount and 30 collected settle a due of
// 100. An XT number is compared with signs and without the discount: for a due of -100, -60
// received still leaves a receipt open, while a further -40 collected closes it. The epsilon
// absorbs floating-point remainders.
bool receiptNotNeeded(const QString& number, double due, double received, double discount, double collected) {
    const double epsilon = 0.0000005;
    if (number.startsWith("XT")) return received + collected <= due + epsilon;
    return std::abs(due) <= std::abs(received + discount + collected) + epsilon;
}

// The prefix is tested first, so a number of another kind is refused without a database read. The
// mark is accepted as "1" or as "True" in any case.
QString wholeSaleReturnRefusal(const QString& number) {
    if (!number.startsWith("XS")) return "单据" + number + "不能退货，只有“XS”开头的单据才能退货！";
    const QString returned = schema::getValue(
        db::Statement("select ls_th from jxc_lsxsd where gl_djh=? order by id limit 1", {number}));
    if (returned == "1" || returned.compare("True", Qt::CaseInsensitive) == 0)
        return "该单据已经进行过整单退货，不能重复退货！";
    return QString();
}

// Source and target columns are paired by position, so both lists must change together. The new
// lines carry the session's operator, not the one on the sale's lines.
int copySalesLinesToReturn(const QString& sale, const QString& returnNumber) {
    db::Connection& db = schema::database();
    db.exec(db::Statement(
        "insert into jxc_xsthsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_dzl, th_zje, th_je, th_tax, "
        "th_taxdj, "
        "th_taxje, th_zsl, th_lsj, th_cbj, th_zcb, th_bz, dw_name, g_sptm, g_zhxs) select ?, ?, g_sn, ls_dj, "
        "ls_sl, ls_dzl, ls_zje, ls_je, ls_tax, ls_taxdj, ls_taxje, ls_zsl, ls_lsj, ls_cbj, ls_zcb, ls_bz, "
        "dw_name, g_sptm, g_zhxs from jxc_lsxssp where gl_djh=? order by id",
        {returnNumber, business::session().a_name, sale}));
    // The count belongs to the insert just made; another statement in between would change it.
    return db.changes();
}

} // namespace sales
