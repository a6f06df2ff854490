/*
 * Computes the financial statements from the ledger tables and hands them over in two ways. The
 * build functions replace the work rows of a key in jxc_tempspxf inside one transaction, and
 * workRows reads them back. All of them fill the same set of rows, so building one statement or
 * pie discards the one before it under that key. The rows come back sorted by code, so the codes
 * alone fix the layout and rows may be inserted in any order. The remaining queries are returned
 * as statements for the caller to run.
 */
#include "statistics/financialstatements.h"

#include "business/openingrows.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QStringList>

namespace statistics {

namespace {

// The statements' work rows share jxc_tempspxf with the lines the document forms stage there
// under the same key; this mark keeps the two apart, so that a statement neither lists nor
// deletes a document's unsaved lines.
constexpr const char* statementMark = "TF_Cwbb";

db::Connection& conn() {
    return schema::database();
}

// Takes the first column of the first row. A query that finds no row counts as 0, which
// accountBalance relies on for an account without a checked row up to the day.
double number(const db::Statement& statement) {
    const db::ResultSet rows = conn().select(statement);
    return rows.isEmpty() ? 0.0 : rows.valueAt(0, 0).toDouble();
}

// The build functions call this after opening their transaction, so the old rows go and the new
// ones arrive in the same commit.
void clearRows(const QString& workKey) {
    conn().exec(
        db::Statement("delete from jxc_tempspxf where a_name = ? and t_ddh = ?", {workKey, statementMark}));
}

// The mark goes into t_ddh because clearRows and workRows both filter on it: a row written without
// it would be neither shown nor deleted. The balance sheet and the pies have no period amount and
// pass 0 for it.
void addRow(const QString& code, const QString& label, double period, double total, const QString& workKey) {
    conn().exec(db::Statement(
        "insert into jxc_tempspxf (g_sn, ts_note, ts_dj, ts_zje, a_name, t_ddh) values (?, ?, ?, ?, ?, ?)",
        {code, label, period, total, workKey, statementMark}));
}

// A condition on a date text column for the period, or none for all dates.
struct Period {
    // A default Period covers all dates, and start and end are then not read.
    bool whole = true;
    QString start{};
    QString end{};
    // Begins with " and ", so the query must already have a condition in its where clause. Each
    // use adds two placeholders, to be matched by values() at the same position in the bound list;
    // for all dates both are empty. The column name goes into the SQL text itself, so it must come
    // from code, not from input.
    QString on(const QString& column) const {
        return whole ? QString() : QString(" and %1 >= ? and %1 <= ?").arg(column);
    }
    QVariantList values() const { return whole ? QVariantList{} : QVariantList{start, end}; }
};

// Uses the same document kinds as the "销售收入" branch of statementLines; change both together, or
// the listed rows no longer explain the amount.
double salesIncome(const Period& p) {
    return number(db::Statement(
        "select coalesce(sum(k_yfje), 0) from jxc_ysyfk where k_djlx in ('XS', 'XT', 'YS')" + p.on("k_rq"),
        p.values()));
}
// Must keep the same gl_flag kinds and date column as the "销售成本" branch of statementLines.
double costOfSales(const Period& p) {
    return number(db::Statement(
        "select coalesce(sum(gl_zcb), 0) from jxc_goodslist where gl_flag in ('xs', 'xt')" + p.on("gl_kdrq"),
        p.values()));
}
// The amount comes from supplier ledger rows whose document number begins with WS, whereas
// statementLines lists the receipts themselves from jxc_wfshd.
double outsourcingCost(const Period& p) {
    return number(db::Statement(
        "select coalesce(sum(k_yfje), 0) from jxc_ysyfk where k_type = 'ghs' and gl_djh like 'WS%'" +
            p.on("k_rq"),
        p.values()));
}
// Income (sign 1) or expense (sign -1) per category, in the order of the grouped query.
QList<QPair<QString, double>> categories(const QString& kind, double sign, const Period& p) {
    // The kind is bound before the period's values because its placeholder comes first in the
    // text. A category without rows in the period is missing from the result instead of appearing
    // with 0.
    const db::ResultSet rows =
        conn().select(db::Statement("select fy_lx, coalesce(sum(fy_je), 0) from jxc_yyfy where fy_sc = ?" +
                                        p.on("fy_rq") + " group by fy_lx",
                                    QVariantList{kind} + p.values()));
    QList<QPair<QString, double>> result;
    // With sign -1 a stored sum of -80 becomes 80, so expenses are shown as positive amounts and
    // can be subtracted in the profit.
    for (int r = 0; r < rows.recordCount(); ++r)
        result.append({rows.textAt(r, 0), sign * rows.valueAt(r, 1).toDouble()});
    return result;
}

// A category that has rows over all dates but none in the period is not in the list and gets 0.
double periodAmountOf(const QList<QPair<QString, double>>& rows, const QString& category) {
    for (const auto& [name, amount] : rows)
        if (name == category) return amount;
    return 0;
}

// The running balance after the last row of each partner of a kind up to the end of a day.
double latestBalances(const QString& type, const QString& end) {
    // The inner query picks one balance per partner, the latest by date and then by id, and the
    // outer one adds them up. A partner with balances 100 and later 70 and another with 40 give
    // 110. Type and day are bound twice: first for the balance lookup, then for the list of
    // partners.
    return number(db::Statement(
        "select coalesce(sum((select y.k_ljje from jxc_ysyfk y where y.k_ghskh = p.k_ghskh and y.k_type = ? "
        "and y.k_rq <= ? order by y.k_rq desc, y.id desc limit 1)), 0) from (select distinct k_ghskh from "
        "jxc_ysyfk where k_type = ? and k_rq <= ?) p",
        {type, end, type, end}));
}

// The journal keeps a running balance, so the last checked row up to the day is the balance itself
// and nothing is summed. The id decides between rows of the same date.
double accountBalance(const QString& account, const QString& end) {
    return number(
        db::Statement("select xj_ljje from jxc_xjyh where xj_kmmc = ? and xj_chk = '1' and xj_rq <= ? "
                      "order by xj_rq desc, id desc limit 1",
                      {account, end}));
}

// Pads the index with zeros so that codes sort correctly as text: ("104", 1, 3) gives 104001 and
// ("1021", 12, 3) gives 1021012. The width is a minimum, so a longer index is not cut.
QString numbered(const QString& prefix, int index, int width) {
    return prefix + QString("%1").arg(index, width, 10, QChar('0'));
}

} // namespace

// Customers fill ysje and suppliers yfje, with 0 in the other column. The union matches columns by
// position, so both selects must keep the same order. Partners with a zero balance or a set forbid
// flag are left out.
db::Statement partnerBalances(const QString& keyword) {
    forms::Conditions customers, suppliers;
    customers.keyword({"kh_sn", "kh_name", "kh_jm"}, keyword, forms::Match::Prefix);
    suppliers.keyword({"ghs_sn", "ghs_name", "ghs_jm"}, keyword, forms::Match::Prefix);
    // The values must follow the order of the placeholders in the union: customers first, then
    // suppliers.
    QVariantList values = customers.values();
    values += suppliers.values();
    return db::Statement(
        "select * from (select kh_sn as dwsn, kh_name as dwname, kh_jm as jm, kh_lwje as ysje, 0 as yfje, "
        "'客户' as dwlx from jxc_khxx where kh_lwje <> 0 and coalesce(kh_forbid, 0) = 0" +
            customers.andText() +
            " union all select ghs_sn, ghs_name, ghs_jm, 0, ghs_lwje, '供货商' from jxc_ghsxx where ghs_lwje "
            "<> 0 "
            "and coalesce(ghs_forbid, 0) = 0" +
            suppliers.andText() + ") partners order by dwlx, dwsn",
        values);
}

db::Statement partnerLines(bool supplier, const QString& partner, const QDate& begin, const QDate& end,
                           OwedFilter filter) {
    forms::Conditions where;
    where.add("y.k_type = ? and y.k_ghskh = ?", {supplier ? "ghs" : "kh", partner});
    // The year-end close's opening row carries a balance, nothing owed or paid in the period.
    where.add("coalesce(y.k_djlx, '') <> ?", {QString(business::openingRowKind)});
    where.period("y.k_rq", begin, end);
    // Owing tests for a difference other than 0, so a row paid beyond its amount is listed too.
    // OwedFilter::All adds no condition.
    if (filter == OwedFilter::Owing) where.add("y.k_yfje - y.k_sfje <> 0");
    if (filter == OwedFilter::Settled) where.add("y.k_yfje - y.k_sfje = 0");
    return where.statement(
        "select y.k_rq as rq, y.gl_djh as djh, y.k_djtxt as zflx, y.k_yfje as yfje, "
        "y.k_sfje as sfje, y.k_yfje - y.k_sfje as wfje, y.a_name, u.u_name, y.k_note as dnote "
        "from jxc_ysyfk y left join jxc_user u on u.u_sn = y.u_sn",
        " order by y.k_rq desc, y.id desc");
}

// Each figure is computed twice, over all dates and for the period, and both go into the same row.
// Detail rows get six-digit codes under their group, so 102101 sorts after 102 and before 200.
void buildOperatingStatement(const QDate& begin, const QDate& end, const QString& workKey) {
    const Period all;
    const Period period{false, forms::periodStart(begin), forms::periodEnd(end)};
    db::Transaction tx(conn());
    clearRows(workKey);
    const auto incomes = categories("收入", 1, all);
    const auto incomesNow = categories("收入", 1, period);
    const auto expenses = categories("费用", -1, all);
    const auto expensesNow = categories("费用", -1, period);
    double otherIncome = 0, otherIncomeNow = 0, otherCost = 0, otherCostNow = 0;
    // Loops over the categories of all dates, which include those of the period, so the period
    // total misses none. The index starts at 101: the first category gets 102101. The code follows
    // the position in the query result and does not identify a category permanently.
    for (int i = 0; i < incomes.size(); ++i) {
        const double now = periodAmountOf(incomesNow, incomes[i].first);
        addRow(numbered("102", 101 + i, 3), "    " + incomes[i].first, now, incomes[i].second, workKey);
        otherIncome += incomes[i].second;
        otherIncomeNow += now;
    }
    for (int i = 0; i < expenses.size(); ++i) {
        const double now = periodAmountOf(expensesNow, expenses[i].first);
        addRow(numbered("202", 101 + i, 3), "    " + expenses[i].first, now, expenses[i].second, workKey);
        otherCost += expenses[i].second;
        otherCostNow += now;
    }
    const double sales = salesIncome(all), salesNow = salesIncome(period);
    const double cost = costOfSales(all), costNow = costOfSales(period);
    const double outsourced = outsourcingCost(all), outsourcedNow = outsourcingCost(period);
    addRow("100", "[收入类]", salesNow + otherIncomeNow, sales + otherIncome, workKey);
    addRow("101", "  销售收入", salesNow, sales, workKey);
    addRow("102", "  其他收入", otherIncomeNow, otherIncome, workKey);
    // Expenses are already positive here. With sales 1000, other income 50, cost 600, other costs
    // 100 and outsourcing 30, row 100 holds 1050, row 200 holds 730 and row 300 holds 320.
    addRow("200", "[支出类]", costNow + otherCostNow + outsourcedNow, cost + otherCost + outsourced, workKey);
    addRow("201", "  销售成本", costNow, cost, workKey);
    addRow("202", "  其他费用", otherCostNow, otherCost, workKey);
    // The test looks at the amount over all dates, so the row also appears with 0 for a period
    // without outsourcing.
    if (outsourced != 0) addRow("203", "  外发加工费用", outsourcedNow, outsourced, workKey);
    addRow("300", "[总利润]", salesNow + otherIncomeNow - (costNow + otherCostNow + outsourcedNow),
           sales + otherIncome - (cost + otherCost + outsourced), workKey);
    tx.commit();
}

// The label is compared first and the code serves only to recognise category rows. The fixed
// labels must equal those written by buildOperatingStatement without their leading blanks;
// renaming one there means renaming it here.
db::Statement statementLines(const QString& label, const QString& code, const QDate& begin,
                             const QDate& end) {
    const QVariantList period{forms::periodStart(begin), forms::periodEnd(end)};
    if (label == "销售收入")
        return db::Statement("select y.k_rq as rq, y.k_djtxt as lx, y.k_yfje as je, y.gl_djh, u.u_name, "
                             "y.k_note as dnote from jxc_ysyfk y left join jxc_user u on u.u_sn = y.u_sn "
                             "where y.k_djlx in ('XS', 'XT', 'YS') and y.k_rq >= ? and y.k_rq <= ? "
                             "order by y.id desc",
                             period);
    if (label == "销售成本")
        return db::Statement(
            "select gl_kdrq as rq, '销售或顾客退货' as lx, gl_zcb as je, gl_djh, u_name, "
            "gl_note as dnote from jxc_goodslist where gl_flag in ('xs', 'xt') and gl_kdrq >= ? "
            "and gl_kdrq <= ? order by id desc",
            period);
    // Shared by the group rows and the single categories. The text ends with "and ", so a further
    // condition has to follow, and its value is bound after the two dates.
    const QString costs = "select f.fy_rq as rq, f.fy_lx as lx, f.fy_je as je, f.gl_djh, u.u_name, "
                          "f.fy_note as dnote from jxc_yyfy f left join jxc_user u on u.u_sn = f.u_sn "
                          "where f.fy_rq >= ? and f.fy_rq <= ? and ";
    if (label == "其他收入" || label == "其他费用")
        return db::Statement(costs + "f.fy_sc = ? order by f.fy_rq desc",
                             period + QVariantList{label == "其他收入" ? "收入" : "费用"});
    if (label == "外发加工费用")
        return db::Statement(
            "select w.ws_shrq as rq, '外发收货单' as lx, w.ws_yfje as je, w.gl_djh, u.u_name, "
            "w.ws_note as dnote from jxc_wfshd w left join jxc_user u on u.u_sn = w.u_sn "
            "where w.ws_status = 1 and w.ws_shrq >= ? and w.ws_shrq <= ? order by w.ws_shrq desc",
            period);
    // Six characters separate a category such as 102101 from its group row 102. The label is then
    // the category name as stored in fy_lx.
    if (code.size() == 6 && (code.startsWith("102") || code.startsWith("202")))
        return db::Statement(costs + "f.fy_lx = ? order by f.fy_rq desc", period + QVariantList{label});
    return db::Statement();
}

// The day limits fixed assets, cash, banks, receivables and payables, but not the stock, whose
// query has no date condition.
void buildBalanceSheet(const QDate& date, const QString& workKey) {
    const QString end = forms::periodEnd(date);
    db::Transaction tx(conn());
    clearRows(workKey);
    const double stock = number(db::Statement("select coalesce(sum(kc_sl * kc_cbj), 0) from jxc_kcsp"));
    const double assets =
        number(db::Statement("select coalesce(sum(zc_je), 0) from jxc_gdzc where zc_rq <= ?", {end}));
    const double cash = accountBalance("现金", end);
    // Uses the same checked flag and day as accountBalance, so each account listed here has a row
    // to take its balance from. Cash is excluded because it has its own row 103 and would
    // otherwise be counted twice.
    const db::ResultSet accounts = conn().select(
        db::Statement("select distinct xj_kmmc from jxc_xjyh where xj_kmmc <> '现金' and xj_chk = '1' and "
                      "xj_rq <= ? order by xj_kmmc",
                      {end}));
    double banks = 0;
    // The accounts get 104001, 104002 and so on, which places them below the bank total 104 and
    // above 109.
    for (int r = 0; r < accounts.recordCount(); ++r) {
        const double balance = accountBalance(accounts.textAt(r, 0), end);
        addRow(numbered("104", r + 1, 3), "    " + accounts.textAt(r, 0), 0, balance, workKey);
        banks += balance;
    }
    const double receivable = latestBalances("kh", end);
    const double payable = latestBalances("ghs", end);
    addRow("100", "[资产合计]", 0, stock + assets + cash + banks + receivable, workKey);
    addRow("101", "  库存商品总值", 0, stock, workKey);
    addRow("102", "  固定资产总值", 0, assets, workKey);
    addRow("103", "  现金", 0, cash, workKey);
    addRow("104", "  全部银行合计", 0, banks, workKey);
    addRow("109", "  应收款合计", 0, receivable, workKey);
    addRow("200", "[负债合计]", 0, payable, workKey);
    addRow("201", "  应付款合计", 0, payable, workKey);
    tx.commit();
}

// Writes only the slices, with no group or total row. Sales are summed here from the sales and
// return documents, not from the ledger that salesIncome reads.
void buildIncomePie(const QString& workKey) {
    db::Transaction tx(conn());
    clearRows(workKey);
    const double sales = number("select (select coalesce(sum(ls_yfje), 0) from jxc_lsxsd) + "
                                "(select coalesce(sum(th_yfje), 0) from jxc_xsthd)");
    addRow("101", "销售收入", 0, sales, workKey);
    const auto incomes = categories("收入", 1, Period{});
    for (int i = 0; i < incomes.size(); ++i)
        addRow(numbered("1021", i + 1, 3), incomes[i].first, 0, incomes[i].second, workKey);
    tx.commit();
}

void buildExpensePie(const QString& workKey) {
    db::Transaction tx(conn());
    clearRows(workKey);
    // Cost is derived as amount less profit: an amount of 500 with a profit of 120 gives 380.
    const double cost =
        number("select coalesce(sum(gl_zje - gl_lr), 0) from jxc_goodslist where gl_flag in ('xs', 'xt')");
    addRow("201", "销售成本", 0, cost, workKey);
    const auto expenses = categories("费用", -1, Period{});
    for (int i = 0; i < expenses.size(); ++i)
        addRow(numbered("2021", i + 1, 3), expenses[i].first, 0, expenses[i].second, workKey);
    tx.commit();
}

// The first seven characters of a date are its month, "2024-03-15" giving "2024-03", and such
// texts compare in calendar order. A month without rows is absent from the result. The inner join
// drops rows whose warehouse is not in jxc_ckxx.
db::Statement monthlyProfit(const QString& beginMonth, const QString& endMonth) {
    return db::Statement(
        "select substr(l.gl_kdrq, 1, 7) as yf, sum(l.gl_lr) as je from jxc_goodslist l "
        "join jxc_ckxx c on c.ck_sn = l.ck_sn where l.gl_flag in ('xs', 'xt') and "
        "substr(l.gl_kdrq, 1, 7) >= ? and substr(l.gl_kdrq, 1, 7) <= ? group by yf order by yf",
        {beginMonth, endMonth});
}

// The sum is negated, as in categories, to make expenses positive. Months without expenses yield
// no row.
db::Statement monthlyExpenses(const QString& beginMonth, const QString& endMonth) {
    return db::Statement(
        "select substr(fy_rq, 1, 7) as yf, -sum(fy_je) as je from jxc_yyfy where fy_sc = '费用' "
        "and substr(fy_rq, 1, 7) >= ? and substr(fy_rq, 1, 7) <= ? group by yf order by yf",
        {beginMonth, endMonth});
}

db::Statement workRows(const QString& workKey) {
    return db::Statement(
        "select g_sn, ts_note, ts_dj, ts_zje from jxc_tempspxf where a_name = ? and t_ddh = ? order by g_sn",
        {workKey, statementMark});
}

// Gives callers outside this unit access to clearRows, without filling anything in afterwards.
void clearStatementRows(const QString& workKey) {
    clearRows(workKey);
}

} // namespace statistics
