/*
 * Builds the queries for a salesman's documents and goods, and works out sales commission. The
 * document and goods functions only return statements with their bound values for the caller to
 * run. The commission summary works in two steps: buildCommissionSummary writes rows to the work
 * table under a key, and commissionSummary reads them by the same key, so the build must come
 * first. The commission detail needs no work rows, since it computes each line directly from the
 * ledgers. Summary and detail state the commission rules separately, so a change to a rule has to
 * be made in both.
 */
#include "statistics/salesmanstatistics.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace statistics {

using forms::Conditions;

namespace {

// Gives SQL text for a percentage with two decimals: a profit of 30 on an amount of 120 gives 25.
// A zero amount gives 0 instead of a division by zero. The arguments go in without brackets, so
// each must be a single column or function call; a difference such as a - b would need brackets of
// its own.
QString margin(const QString& profit, const QString& amount) {
    return QString("case when %2 = 0 then 0 else round(%1 * 100 / %2, 2) end").arg(profit, amount);
}

// Compares the whole text, and an empty text adds no condition. The value is bound, but the column
// name becomes part of the SQL and must therefore come from the code.
void textEquals(Conditions& where, const QString& column, const QString& text) {
    if (!text.isEmpty()) where.add(column + " = ?", {text});
}

// The sales and return rows of the period of the operator's warehouses, of the salesman.
Conditions salesRows(const SalesmanFilter& f) {
    Conditions where;
    where.add("l.gl_flag in ('xs', 'xt')");
    where.period("l.gl_kdrq", f.begin, f.end);
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    // The ledger row is matched by the salesman's name here, whereas the commission queries filter
    // by his code.
    textEquals(where, "l.u_name", f.salesman);
    return where;
}

// One group of the documents: the ledger rows of the documents of a header table.
QString documentGroup(const QString& header, const QString& prefix, const QString& kind, const QString& flag,
                      Conditions& rows) {
    // The header's amounts repeat on each ledger row of the document, so they are taken with max:
    // an amount of 100 over three goods lines stays 100, where sum would give 300. Only the profit
    // is really summed, and the margin sets it against the header's amount. The text of the row
    // conditions holds placeholders, so the caller must supply their values once for each group it
    // builds.
    return QString("select l.gl_djh as djh, max(l.ghs_sn) as khsn, max(l.ghs_name) as khname, max(l.gl_kdrq) as rq, "
                   "max(h.%1yfje) as yfje, max(h.%1sfje) as sfje, sum(l.gl_lr) as lr, %2 as lrl, '%3' as fktype, "
                   "max(l.u_name) as uname, max(h.%1note) as dnote, max(l.a_name) as aname, max(c.ck_name) as ckname "
                   "from jxc_goodslist l join %4 h on h.gl_djh = l.gl_djh join jxc_ckxx c on c.ck_sn = h.ck_sn "
                   "where l.gl_flag = '%5'%6 group by l.gl_djh")
        .arg(prefix, margin("sum(l.gl_lr)", QString("max(h.%1yfje)").arg(prefix)), kind, header, flag, rows.andText());
}

// Every select put behind this text must give thirteen values in this order, ending with the work
// key in a_name. For commissions g_sn holds the salesman's code, hz_txt1 his name, hz_txt2 and
// hz_flag the rule, hz_ckzje the commission and hz_glkczje the rate.
const char* const columns = "insert into jxc_jxchz (g_sn, hz_txt1, hz_txt2, hz_flag, hz_kc, hz_kczje, hz_rksl, "
                            "hz_rkzje, hz_cksl, hz_ckzje, hz_glkc, hz_glkczje, a_name) ";

// Holds references to the key and the filter, so it must not outlive them; buildCommissionSummary
// uses it only within its own call.
struct Commission {
    const QString& workKey;
    const CommissionFilter& filter;

    // Relies on the caller's query joining jxc_user under the alias u.
    Conditions common(const QString& date, const QString& warehouse) const {
        Conditions where;
        where.period(date, filter.begin, filter.end);
        where.code("u.u_sn", filter.salesmanCode);
        // An empty column name means that the source has no warehouse, and then no restriction
        // applies.
        if (!warehouse.isEmpty()) forms::restrictToOperatorWarehouses(where, warehouse);
        return where;
    }
    // Inserts one row per salesman: the select list's figures in the column order after hz_flag.
    void insert(const QString& text, const QString& flag, const QString& figures, const QString& from,
                Conditions where) const {
        // The placeholders run text, flag, work key and then the conditions, and the values are
        // passed in that order. The figures stand between flag and key, so they must not hold a
        // placeholder of their own. A salesman without matching rows gets no row, because of the
        // grouping.
        const QString head = QString(columns) + "select u.u_sn, max(u.u_name), ?, ?, " + figures + ", ? " + from;
        schema::database().exec(where.statement(head, " group by u.u_sn", {text, flag, workKey}));
    }
    // Collects the sources as interim rows flagged '101', several per salesman, then condenses
    // them into one row '1001' for the commission and one row '1002' for the debt.
    // buildCommissionSummary removes the interim rows afterwards.
    void salesAmount() const {
        // %1 is the amount due and %2 the amount received, and only the latter earns. With 1000
        // due, 800 received and a rate of 5, the commission is 800 * 5 * 0.01 = 40.
        const QString figures = "%1, %2, 0, 0, 0, %2 * max(u.u_tc) * 0.01, 0, max(u.u_tc)";
        const QString rule = "u.u_tcfs = 0 and u.u_tc > 0";
        const QString text = "业务员按销售额提成";
        // What the customers' ledger says of checked sales and returns and of receivable entries
        // and receipts.
        for (const auto& [header, status] : {std::pair<QString, QString>{"jxc_lsxsd", "ls_status"},
                                             std::pair<QString, QString>{"jxc_xsthd", "th_status"}}) {
            // The join to the header keeps the entries of this document type, and supplies the
            // checked status and the warehouse, which are read from the header.
            Conditions where = common("k.k_rq", "h.ck_sn");
            where.add("k.k_type = 'kh' and h." + status + " = 1 and " + rule);
            insert(text, "101", figures.arg("sum(k.k_yfje)", "sum(k.k_sfje)"),
                   "from jxc_ysyfk k join " + header + " h on h.gl_djh = k.gl_djh join jxc_user u on u.u_sn = k.u_sn",
                   where);
        }
        // These entries are read without a document header, so there is no warehouse to restrict
        // by.
        Conditions entries = common("k.k_rq", QString());
        entries.add("k.k_type = 'kh' and k.k_djlx in ('YS', 'SK') and " + rule);
        insert(text, "101", figures.arg("sum(k.k_yfje)", "sum(k.k_sfje)"),
               "from jxc_ysyfk k join jxc_user u on u.u_sn = k.u_sn", entries);
        // Goods with a commission of their own earn none here: their sales come off, their
        // returns go back on.
        Conditions sold = common("h.ls_xsrq", "h.ck_sn");
        // The same sum is taken off due and received, which lowers the commission but leaves the
        // debt alone. If 300 of the 800 received fell on such goods, 500 remain and earn 25, while
        // 700 - 500 is still a debt of 200. Gift lines are left out of the deduction.
        sold.add("h.ls_status = 1 and coalesce(g.g_tclb, 0) <> 0 and coalesce(l.t_zp, '') <> '赠品' and " + rule);
        insert(text, "101", figures.arg("-sum(l.ls_zje)", "-sum(l.ls_zje)"),
               "from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh = l.gl_djh join jxc_goods g on g.g_sn = l.g_sn "
               "join jxc_user u on u.u_sn = h.u_sn",
               sold);
        // The sign is the reverse of the sales above, because a returned piece must no longer
        // reduce the base.
        Conditions returned = common("h.th_xsrq", "h.ck_sn");
        returned.add("h.th_status = 1 and coalesce(g.g_tclb, 0) <> 0 and " + rule);
        insert(text, "101", figures.arg("sum(l.th_zje)", "sum(l.th_zje)"),
               "from jxc_xsthsp l join jxc_xsthd h on h.gl_djh = l.gl_djh join jxc_goods g on g.g_sn = l.g_sn "
               "join jxc_user u on u.u_sn = h.u_sn",
               returned);
        // Adds up the interim rows of each salesman. The rate is the same on all of them, so max
        // simply picks it, and the flag condition keeps finished rows out of the sums.
        db::Connection& db = schema::database();
        db.exec(
            db::Statement(QString(columns) +
                              "select g_sn, max(hz_txt1), ?, '1001', sum(hz_kc), sum(hz_kczje), 0, 0, 0, "
                              "sum(hz_ckzje), 0, max(hz_glkczje), a_name from jxc_jxchz where a_name = ? and "
                              "hz_flag = '101' group by g_sn, a_name",
                          {text, workKey}));
        // Writes due less received as a negative amount with its negative commission. A debt of
        // 200 at a rate of 5 gives -200 and -10.
        db.exec(db::Statement(
            QString(columns) +
                "select g_sn, max(hz_txt1), ?, '1002', 0, -(sum(hz_kc) - sum(hz_kczje)), 0, 0, 0, "
                "-(sum(hz_kc) - sum(hz_kczje)) * max(hz_glkczje) * 0.01, 0, max(hz_glkczje), a_name "
                "from jxc_jxchz where a_name = ? and hz_flag = '101' group by g_sn, a_name",
            {"业务员按销售额提成欠款", workKey}));
    }
    // The rules over the ledger rows, in one pass over the period's rows: the salesman by profit
    // (goods without a commission of their own) and the goods' own rules, per piece, by amount
    // and by profit (classes 1 to 3). One row per salesman and rule.
    void ledgerRules(bool byProfit, const QList<int>& goodsClasses) const {
        // The salesman by profit: sales and returns above the minimum unit profit, and the sales
        // rows of document discounts and gifts, which lower the profit in full. A row may be both
        // and then counts in both.
        const QString salesman = "u.u_tcfs = 1 and u.u_tc > 0 and coalesce(g.g_tclb, 0) = 0";
        // The row counts only if price less cost is above the salesman's minimum, with a missing
        // minimum read as 0. The comparison is strict, so a unit profit equal to the minimum earns
        // nothing. Inside this method the name hides the margin function.
        const QString margin =
            "l.gl_flag in ('xs', 'xt') and " + salesman + " and l.gl_dj - l.gl_cbj > coalesce(u.u_zdlr, 0)";
        const QString discount =
            "l.gl_flag = 'xs' and " + salesman + " and (l.g_sn = '00000000' or l.g_name like '%(赠品)')";
        // The two conditions are summed apart, and not joined with "or", so that a row meeting
        // both enters twice.
        const QString profit = QString("sum(case when %1 then l.gl_lr else 0 end) + sum(case when %2 then "
                                       "l.gl_lr else 0 end)")
                                   .arg(margin, discount);
        // Only the part above the minimum earns. Two pieces sold at 50 with a cost of 30 and a
        // minimum of 5 give (50 - 30 - 5) * 2 = 30. A discount row with a profit of -8 enters
        // whole and leaves 22, which earns 2.2 at a rate of 10.
        const QString commissionable =
            QString(
                "sum(case when %1 then (l.gl_dj - l.gl_cbj - coalesce(u.u_zdlr, 0)) * l.gl_sl else 0 end) + "
                "sum(case when %2 then l.gl_lr else 0 end)")
                .arg(margin, discount);
        // Limits the pass to rows that at least one requested rule takes. Each call asks for the
        // profit rule, for goods classes or for both, so the list is never empty.
        QStringList rows;
        if (byProfit)
            rows << "(" + margin + ")"
                 << "(" + discount + ")";
        QStringList classes;
        for (int goodsClass : goodsClasses)
            classes << QString::number(goodsClass);
        // The class numbers are integers given by the code, so they can stand in the SQL unbound.
        if (!classes.isEmpty())
            rows << QString("(l.gl_flag in ('xs', 'xt') and g.g_tclb in (%1))").arg(classes.join(", "));
        // The figures by rule: 0 the salesman by profit, else the goods' class.
        const QString rule = "coalesce(g.g_tclb, 0)";
        // The query groups by salesman and class, so each "case" has a single outcome within a
        // group. The ten values follow the column order from hz_txt2 to hz_glkczje. The goods'
        // rate g_tc stays inside the sum because the goods of a group may differ: 3 pieces at 2
        // and 4 pieces at 1.5 give 12. The last branch can only mean class 3, since the row
        // conditions let no other class through.
        const QString figures =
            QString("case %1 when 0 then '业务员按利润提成' when 1 then '商品按件提成' "
                    "when 2 then '商品按金额提成' else '商品按利润提成' end, "
                    "case %1 when 0 then '2001' when 1 then '3001' when 2 then '4001' else '5001' end, "
                    "case %1 when 2 then sum(l.gl_zje) else 0 end, "
                    "case %1 when 2 then sum(l.gl_zje) else 0 end, "
                    "case %1 when 0 then %2 when 3 then sum(l.gl_lr) else 0 end, "
                    "case %1 when 0 then %3 when 3 then sum(l.gl_lr) else 0 end, "
                    "case %1 when 1 then sum(l.gl_sl) else 0 end, "
                    "case %1 when 0 then (%3) * max(u.u_tc) * 0.01 when 1 then sum(l.gl_sl * g.g_tc) "
                    "when 2 then sum(l.gl_zje * g.g_tc) * 0.01 else sum(l.gl_lr * g.g_tc) * 0.01 end, "
                    "case %1 when 0 then max(coalesce(u.u_zdlr, 0)) else 0 end, "
                    "case %1 when 0 then max(u.u_tc) else 0 end")
                .arg(rule, profit, commissionable);
        // The join conditions belong to the "where" here; without them every ledger row would be
        // paired with every goods and every salesman.
        Conditions where = common("l.gl_kdrq", "l.ck_sn");
        where.add("g.g_sn = l.g_sn and u.u_name = l.u_name");
        where.add(rows.join(" or "));
        // The cross joins fix the order: the ledger rows once, each with its goods and its
        // salesman. With the salesmen first the engine walks the ledger once per salesman.
        schema::database().exec(
            where.statement(QString(columns) + "select u.u_sn, max(u.u_name), " + figures +
                                ", ? from jxc_goodslist l cross join jxc_goods g cross join jxc_user u",
                            " group by u.u_sn, " + rule, {workKey}));
    }
};

} // namespace

// Joins the sales and the return documents into one list and filters the finished groups, newest
// first.
db::Statement salesmanDocuments(const SalesmanFilter& f) {
    Conditions rows;
    rows.period("l.gl_kdrq", f.begin, f.end);
    forms::restrictToOperatorWarehouses(rows, "h.ck_sn");
    // Period and warehouse are applied inside both halves, so rows outside them are dropped before
    // the grouping.
    const QString head = "select * from (" + documentGroup("jxc_lsxsd", "ls_", "销售付款", "xs", rows) + " union all " +
                         documentGroup("jxc_xsthd", "th_", "退货支出", "xt", rows) + ") d";
    // The same conditions appear in both halves, so their values are needed twice, ahead of those
    // of the outer conditions.
    QVariantList values = rows.values();
    values << rows.values();
    Conditions where;
    where.period("d.rq", f.begin, f.end);
    // Salesman, customer and warehouse name are aggregates of the group and can be compared only
    // out here, once the documents are formed.
    textEquals(where, "d.uname", f.salesman);
    where.code("d.khsn", f.customerCode);
    textEquals(where, "d.ckname", f.warehouseName);
    // The kind is compared with the first two characters of the document number, so "XS" keeps the
    // numbers beginning with XS.
    if (!f.kind.isEmpty()) where.add("substr(d.djh, 1, 2) = ?", {f.kind});
    return where.statement(head, " order by d.rq desc, d.djh desc", values);
}

// The goods are joined from the left, so a line whose goods record is gone still shows, with empty
// names.
db::Statement salesmanDocumentLines(const QString& number) {
    QString sql = "select l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.gl_sl as sl, l.gl_dj as dj, "
                  "l.gl_zje as zje, l.gl_tax as tax, l.gl_je as je, l.gl_taxdj as taxdj, l.gl_taxje as taxje, "
                  "l.gl_cbj as cbj, l.gl_zcb as zcb from jxc_goodslist l left join jxc_goods g on g.g_sn = l.g_sn "
                  "where l.gl_djh = ?";
    // For numbers beginning with KF, in either letter case, the statement stays valid and has the
    // same columns but returns no lines.
    if (number.left(2).toUpper() == "KF") sql += " and 0 = 1";
    return db::Statement(sql + " order by l.id", {number});
}

// Applies the period, the warehouses and the salesman only; customer, kind, warehouse name and
// keyword have no effect here. Names and the stock figure g_kc come from the goods record and are
// picked with max, as only the ledger figures may be summed. Ledger rows without a goods record
// drop out.
db::Statement salesmanGoodsSummary(const SalesmanFilter& f) {
    return salesRows(f).statement(
        "select g.g_sn, max(g.g_name) as g_name, max(g.dw_name) as dw_name, max(g.gg_name) as gg_name, "
        "max(g.color_name) as color_name, max(g.g_sccs) as g_sccs, max(g.g_bz) as g_bz, max(g.g_kc) as g_kc, "
        "sum(l.gl_sl) as sl, sum(l.gl_zje) as zje, sum(l.gl_lr) as lr, sum(l.gl_je) as je, sum(l.gl_taxje) as "
        "taxje from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn",
        " group by g.g_sn order by g.g_sn");
}

// Ends with a comma, so whoever uses it must add at least one more column; both users add the
// margin lrl.
const char* const rowColumns =
    "select l.id, l.gl_djh, l.gl_kdrq, l.gl_flag, l.g_sn, l.g_name, l.dw_name, l.gg_name, l.color_name, l.gl_cbj, "
    "l.gl_dj, l.gl_sl, l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_zje, l.gl_lr, l.ghs_sn, l.ghs_name, "
    "l.u_name, l.ck_name, ";

// Lists the rows behind one goods of the summary, by document and then by ledger id. The code is
// always compared, so an empty code does not mean all goods.
db::Statement salesmanGoodsRows(const SalesmanFilter& f, const QString& goodsCode) {
    Conditions where = salesRows(f);
    where.add("l.g_sn = ?", {goodsCode});
    return where.statement(QString(rowColumns) + margin("l.gl_lr", "l.gl_je") + " as lrl from jxc_goodslist l",
                           " order by l.gl_djh, l.id");
}

db::Statement salesmanGoodsDetail(const SalesmanFilter& f) {
    Conditions where = salesRows(f);
    where.code("l.ghs_sn", f.customerCode);
    textEquals(where, "l.ck_name", f.warehouseName);
    // The filter holds the kind in capitals and the ledger its flag in small letters, so "XT" is
    // bound as 'xt'. Other values add no condition.
    if (f.kind == "XS" || f.kind == "XT") where.add("l.gl_flag = ?", {f.kind.toLower()});
    where.keyword({"l.g_sn", "l.g_jm", "l.g_name"}, f.keyword);
    return where.statement(QString(rowColumns) + margin("l.gl_lr", "l.gl_je") + " as lrl from jxc_goodslist l",
                           " order by l.gl_kdrq desc, l.gl_djh");
}

// Replaces the rows of this key and leaves those of other keys alone. Deleting, computing and
// tidying up share one transaction that is committed last, so the interim rows do not belong to
// the committed result.
void buildCommissionSummary(const CommissionFilter& filter, const QString& workKey) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(db::Statement("delete from jxc_jxchz where a_name = ?", {workKey}));
    const Commission run{workKey, filter};
    const int rule = filter.rule;
    // Rule 0 runs everything, 1 is the sales amount, 2 the salesman's profit, and 3 to 5 are the
    // goods classes 1 to 3. Rule 4, for example, becomes class 2, the commission by amount. Other
    // numbers only clear the old rows.
    if (rule == 0 || rule == 1) run.salesAmount();
    if (rule == 0)
        run.ledgerRules(true, {1, 2, 3});
    else if (rule == 2)
        run.ledgerRules(true, {});
    else if (rule >= 3 && rule <= 5)
        run.ledgerRules(false, {rule - 2});
    // Besides the interim rows, debt rows with a commission of 0 go too, so a salesman whose
    // customers owe nothing shows no debt line.
    db.exec(db::Statement(
        "delete from jxc_jxchz where a_name = ? and (hz_flag in ('101', '201') or (hz_flag = '1002' "
        "and hz_ckzje = 0))",
        {workKey}));
    tx.commit();
}

// Since g_sn holds the salesman's code, each salesman's rows stand together, in the order of the
// rule codes.
db::Statement commissionSummary(const QString& workKey) {
    return db::Statement(
        "select g_sn, hz_txt1, hz_txt2, hz_flag, hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, "
        "hz_ckzje, hz_glkc, hz_glkczje from jxc_jxchz where a_name = ? order by g_sn, hz_flag",
        {workKey});
}

db::Statement commissionDetail(const CommissionFilter& filter) {
    // Every part gives the same columns; what a part does not fill is empty or 0.
    struct Part {
        // Same numbering as the filter's rule, 1 to 5; several parts may share a number.
        int rule;
        QString select; // the columns after u_sn, u_name
        QString from;
        QString condition;
        // The column that the period is compared with.
        QString date;
        // Empty for a source without a warehouse. In the loop below an empty value under rule 1
        // also triggers the debt line.
        QString warehouse;
    };
    // The parts are joined by "union all", which matches columns by position. Both templates must
    // therefore keep the same columns in the same order, and a new column has to go into the debt
    // select below as well.
    const QString ledger = "'%1' as tcfs, '%2' as dsort, l.g_sn, l.g_name, l.dw_name, l.gg_name, l.color_name, "
                           "l.gl_djh, l.gl_kdrq, l.ghs_sn, l.ghs_name, l.gl_sl, l.gl_taxdj, %3 as gl_zje, %4 as gl_lr, "
                           "l.gl_cbj, l.gl_zcb, %5 as u_tc, %6 as u_zdlr, %7 as tcje";
    const QString ledgerFrom = "from jxc_goodslist l join jxc_user u on u.u_name = l.u_name join jxc_goods g on "
                               "g.g_sn = l.g_sn";
    const QString money = "'%1' as tcfs, '%2' as dsort, '' as g_sn, '' as g_name, '' as dw_name, '' as gg_name, "
                          "'' as color_name, k.gl_djh, k.k_rq as gl_kdrq, k.k_ghskh as ghs_sn, p.kh_name as ghs_name, "
                          "0 as gl_sl, 0 as gl_taxdj, %3 as gl_zje, 0 as gl_lr, 0 as gl_cbj, 0 as gl_zcb, u.u_tc, "
                          "u.u_zdlr, %4 as tcje";
    const QString salesRule = "u.u_tcfs = 0 and u.u_tc > 0";
    const QString profitRule = "u.u_tcfs = 1 and u.u_tc > 0 and coalesce(g.g_tclb, 0) = 0";
    // Despite the name this covers the whole line: the unit profit above the minimum, times the
    // quantity. It is also what the profit column shows for these lines, in place of the ledger's
    // own profit.
    const QString unitProfit = "(l.gl_dj - l.gl_cbj - coalesce(u.u_zdlr, 0)) * l.gl_sl";
    QList<Part> parts;
    // One part for sales and one for returns. The commission follows the amount received, so
    // entries with nothing received are left out.
    for (const auto& [header, customer] : {std::pair<QString, QString>{"jxc_lsxsd", "h.kh_sn"},
                                           std::pair<QString, QString>{"jxc_xsthd", "h.kh_sn"}})
        parts << Part{1,
                      money.arg("业务员按销售额提成", "1001", "k.k_sfje", "k.k_sfje * u.u_tc * 0.01"),
                      "from jxc_ysyfk k join jxc_user u on u.u_sn = k.u_sn join " + header +
                          " h on h.gl_djh = k.gl_djh and " + customer +
                          " = k.k_ghskh left join jxc_khxx p on p.kh_sn = k.k_ghskh",
                      "k.k_type = 'kh' and k.k_sfje <> 0 and " + salesRule,
                      "k.k_rq",
                      "h.ck_sn"};
    // Receipts are not joined to a sales or return header, so no warehouse restriction applies.
    parts << Part{1,
                  money.arg("业务员按销售额提成", "1001", "k.k_sfje - k.k_yfje", "k.k_sfje * u.u_tc * 0.01"),
                  "from jxc_ysyfk k join jxc_user u on u.u_sn = k.u_sn left join jxc_khxx p on p.kh_sn = k.k_ghskh",
                  "k.k_type = 'kh' and k.k_djlx = 'SK' and " + salesRule,
                  "k.k_rq",
                  QString()};
    // One part covers sales and returns, because returns stand in the ledger with negative
    // amounts. At a rate of 5 a sale of 300 gives -15, and a return of -100 gives 5 back.
    parts << Part{1,
                  ledger.arg("业务员按销售额提成-扣除商品提成", "1001", "-l.gl_zje", "l.gl_lr", "u.u_tc", "u.u_zdlr",
                             "-l.gl_zje * u.u_tc * 0.01"),
                  ledgerFrom,
                  "l.gl_flag in ('xs', 'xt') and l.gl_zje <> 0 and coalesce(g.g_tclb, 0) <> 0 and " + salesRule,
                  "l.gl_kdrq",
                  "l.ck_sn"};
    parts << Part{2,
                  ledger.arg("业务员按利润提成", "2001", "l.gl_zje", unitProfit, "u.u_tc", "u.u_zdlr",
                             unitProfit + " * u.u_tc * 0.01"),
                  ledgerFrom,
                  "l.gl_flag in ('xs', 'xt') and l.gl_dj - l.gl_cbj > coalesce(u.u_zdlr, 0) and " + profitRule,
                  "l.gl_kdrq",
                  "l.ck_sn"};
    // Discount and gift rows enter with their whole profit and without the minimum. A row that
    // also passes the condition of the part above is listed twice, just as the summary counts it
    // twice.
    parts << Part{2,
                  ledger.arg("业务员按利润提成", "2001", "l.gl_zje", "l.gl_lr", "u.u_tc", "u.u_zdlr",
                             "l.gl_lr * u.u_tc * 0.01"),
                  ledgerFrom,
                  "l.gl_flag = 'xs' and (l.g_sn = '00000000' or l.g_name like '%(赠品)') and " + profitRule,
                  "l.gl_kdrq",
                  "l.ck_sn"};
    // From here on the goods' own rate g_tc takes the place of the salesman's, and his minimum is
    // shown as 0. Three pieces at 2 each earn 6.
    parts << Part{3,
                  ledger.arg("商品按件提成", "3001", "l.gl_zje", "0", "g.g_tc", "0", "l.gl_sl * g.g_tc"),
                  ledgerFrom,
                  "l.gl_flag in ('xs', 'xt') and g.g_tclb = 1",
                  "l.gl_kdrq",
                  "l.ck_sn"};
    // The rate is a percentage of the line's amount here: 200 at 5 earns 10.
    parts << Part{4,
                  ledger.arg("商品按金额提成", "4001", "l.gl_zje", "0", "g.g_tc", "0", "l.gl_zje * g.g_tc * 0.01"),
                  ledgerFrom,
                  "l.gl_flag in ('xs', 'xt') and g.g_tclb = 2",
                  "l.gl_kdrq",
                  "l.ck_sn"};
    // The whole ledger profit earns, with no minimum taken off.
    parts << Part{5,
                  ledger.arg("商品按利润提成", "5001", "l.gl_zje", "l.gl_lr", "g.g_tc", "0", "l.gl_lr * g.g_tc * 0.01"),
                  ledgerFrom,
                  "l.gl_flag in ('xs', 'xt') and g.g_tclb = 3",
                  "l.gl_kdrq",
                  "l.ck_sn"};

    // Both lists grow together: the values must be added in the order in which their placeholders
    // appear in the joined text.
    QStringList selects;
    QVariantList values;
    for (const Part& part : parts) {
        if (filter.rule != 0 && filter.rule != part.rule) continue;
        Conditions where;
        where.add(part.condition);
        where.period(part.date, filter.begin, filter.end);
        where.code("u.u_sn", filter.salesmanCode);
        if (!part.warehouse.isEmpty()) forms::restrictToOperatorWarehouses(where, part.warehouse);
        selects << "select u.u_sn, u.u_name, " + part.select + " " + part.from + where.where();
        values << where.values();
        // What the customers still owe, once per salesman of the rule, dated the period's start.
        if (part.rule == 1 && part.warehouse.isEmpty()) {
            // Repeats the rule's conditions without the header joins, so all of the salesman's
            // customer entries in the period count.
            Conditions owed;
            owed.add("k.k_type = 'kh' and " + salesRule);
            owed.period("k.k_rq", filter.begin, filter.end);
            owed.code("u.u_sn", filter.salesmanCode);
            // These columns have no names, which works because a union takes its names from the
            // first select, and this one always follows the part just added.
            selects << "select u.u_sn, max(u.u_name), '业务员按销售额提成欠款', '1002', '', '', '', '', '', '', ?, '', "
                       "'', 0, 0, -(sum(k.k_yfje) - sum(k.k_sfje)), 0, 0, 0, max(u.u_tc), max(u.u_zdlr), "
                       "-(sum(k.k_yfje) - sum(k.k_sfje)) * max(u.u_tc) * 0.01 from jxc_ysyfk k join jxc_user u on "
                       "u.u_sn = k.u_sn" +
                           owed.where() + " group by u.u_sn";
            // The date's placeholder stands in the select list, ahead of the conditions, so its
            // value has to come first.
            values << forms::periodStart(filter.begin) << owed.values();
        }
    }
    if (selects.isEmpty()) selects << "select '' as u_sn where 0 = 1";
    // Within a salesman the lines follow the rule codes, which puts the debt line '1002' right
    // after the lines of '1001'.
    return db::Statement("select * from (" + selects.join(" union all ") +
                             ") d order by d.u_sn, d.dsort, d.gl_kdrq desc",
                         values);
}

} // namespace statistics
