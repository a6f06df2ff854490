/*
 * Builds the SQL text and the bound values behind the supplier and customer account views; running
 * the statement is left to the caller, except for the closing balance, which is read at once.
 * Apart from that balance and the lines of one document, the views collect conditions, add the
 * operator's warehouse limit and set them behind a select head. The conditions name the ledger as
 * g and a document as h, so each head must use those aliases. Values are bound by position, so
 * text and values have to grow in the same order. The lost-customer analysis also writes work rows
 * before it returns its statement.
 */
#include "finance/currentaccounts.h"

#include "business/datareset.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace finance {

using forms::Conditions;

namespace {

// Work rows of the lost-customer analysis carry this mark, so that the operator's staged lines
// of a document in the same table are never touched.
constexpr const char* lostMark = "TF_WlzwKh";

QString cleaned(const QString& text) {
    return business::cleanInput(text.trimmed());
}

// The head of one side's document select and its texts.
struct DocumentSource {
    // The members are filled by position in documentsOf and returnsOf, so a new one has to go to
    // the same place in all four lists. An empty column name means the source has none, and a
    // constant takes its place.
    QString table, number, partner, date, due, paid, discount, back, note, status, checker, checked;
    QString kindText, sort;
    QString freight, packing, freightMode; // empty on returns
    QString orderNumber, delivery;         // sales only
};

// Sales for a customer, purchases for a supplier. Purchases name no order number or delivery date,
// and documentSelect asks for those two on the customer side only.
DocumentSource documentsOf(const StatementSide& side) {
    if (side.customer)
        return {"jxc_lsxsd", "gl_djh",     "kh_sn",      "ls_xsrq",    "ls_yfje",   "ls_sfje",
                "ls_yhje",   "ls_hkje",    "ls_note",    "ls_status",  "ls_checker", "ls_chkrq",
                "商品销售付款", "1",          "ls_yf",      "ls_bzf",     "ls_yffs",   "ls_fdmc",
                "ls_ckrq"};
    return {"jxc_jhd", "j_sn",    "ghs_sn",    "j_jhrq",   "j_yfje",   "j_sfje", "j_yhje",
            "j_hkje",  "j_note",  "j_status",  "j_checker", "j_chkrq", "进货支付", "1",
            "j_yf",    "j_bzf",   "j_yffs",    "",          ""};
}

// Returns carry the sort key 2, which puts them behind the documents of the same date. They name
// no discount column, so the open amount leaves it out and yhje is 0.0.
DocumentSource returnsOf(const StatementSide& side) {
    if (side.customer)
        return {"jxc_xsthd", "gl_djh",   "kh_sn",    "th_xsrq", "th_yfje", "th_sfje", "",
                "th_hkje",   "th_note",  "th_status", "th_checker", "th_chkrq", "销售退货支出", "2",
                "",          "",         "",         "",        ""};
    return {"jxc_thd", "gl_djh",  "ghs_sn",    "th_thrq",    "th_yfje",  "th_sfje", "",
            "th_hkje", "th_note", "th_status", "th_checker", "th_chkrq", "退货还款", "2",
            "",        "",        "",          "",           ""};
}

// An amount the other half of the union has: a real, as the engines would not type a bare 0 alike.
QString orZero(const QString& column) {
    return column.isEmpty() ? "0.0" : "h." + column;
}
// The text counterpart of orZero: the empty literal holds the column's place, as both halves of a
// union need the same number of columns.
QString orEmpty(const QString& column) {
    return column.isEmpty() ? "''" : "h." + column;
}

// One half of the document union, with its conditions bound.
db::Statement documentSelect(const StatementSide& side, const DocumentSource& s, const AccountFilter& filter) {
    // The freight aliases follow the side and not the source, so the returns, which have no
    // freight columns, still give the same names as the documents.
    const QString freightNames = side.customer ? "ls_yf, ls_bzf, ls_yffs" : "j_yf, j_bzf, j_yffs";
    const QStringList freightAs = freightNames.split(", ");
    // What stands open is due less paid, discount and back, each null counted as 0: 100 due, 60
    // paid, 5 discount and 10 back leave 25.
    QString open = QString("coalesce(h.%1,0)-coalesce(h.%2,0)").arg(s.due, s.paid);
    if (!s.discount.isEmpty()) open += QString("-coalesce(h.%1,0)").arg(s.discount);
    open += QString("-coalesce(h.%1,0)").arg(s.back);
    // Two arg calls with nine texts each: the first fills %1 to %9, the second %10 to %18. The
    // number of a marker decides and not its place in the text, so inserting a value means
    // renumbering the later ones.
    QString head =
        QString("select h.%1 as djh, h.%2 as %13, h.ck_sn, h.%3 as rq, h.%4 as yfje, h.%5 as sfje, %6 as wfje, "
                "%7 as yhje, '%8' as %14, h.u_sn, h.%9 as dnote, h.a_name, p.%15, p.%16 as %17, u.u_name, "
                "c.ck_name, '%10' as dsort, h.%11 as checker, h.%12 as chkrq, h.%18 as hkje")
            .arg(s.number, s.partner, s.date, s.due, s.paid, open, orZero(s.discount), s.kindText, s.note)
            .arg(s.sort, s.checker, s.checked, side.code(), side.customer ? "fktype" : "zflx", side.name(),
                 side.customer ? "kh_jm" : "ghs_jm", side.customer ? "kh_jm" : "ghs_jm", s.back);
    head += QString(", %1 as %2, %3 as %4, %5 as %6")
                .arg(orZero(s.freight), freightAs[0], orZero(s.packing), freightAs[1], orEmpty(s.freightMode),
                     freightAs[2]);
    // The test is on the side, so customer returns add these columns too, as empty texts. Testing
    // the source instead would give the two halves of the union different widths.
    if (side.customer) head += QString(", %1 as ls_fdmc, %2 as ckrq").arg(orEmpty(s.orderNumber), orEmpty(s.delivery));
    // Left joins keep a document in the list when its partner, user or warehouse row is gone; the
    // names are then null.
    head += QString(" from %1 h left join %2 p on p.%3 = h.%4 left join jxc_user u on u.u_sn = h.u_sn "
                    "left join jxc_ckxx c on c.ck_sn = h.ck_sn")
                .arg(s.table, side.table(), side.code(), s.partner);
    Conditions where;
    where.add("h." + s.status + " = 1");
    where.period("h." + s.date, filter.begin, filter.end);
    if (!filter.partnerCode.isEmpty()) where.add("h." + s.partner + " = ?", {filter.partnerCode});
    // A sale is found by its own number or its order number, a return or purchase by its own
    // number alone, because only the sales source names an order number.
    QStringList numberColumns{"h." + s.number};
    if (!s.orderNumber.isEmpty()) numberColumns << "h." + s.orderNumber;
    where.keyword(numberColumns, cleaned(filter.number));
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where.statement(head);
}

// Text and values are added together, so the values of the first half stay in front of those of
// the second, as their question marks do.
void append(db::Statement& select, const db::Statement& part) {
    select.sql += part.sql;
    for (const QVariant& value : part.values)
        select.bind(value);
}

// The customers or suppliers of a stock-ledger row whose code, mnemonic or name contains the text.
void partnerText(Conditions& where, const QString& rowPartner, const StatementSide& side, const QString& text) {
    const QString typed = cleaned(text);
    // Without a typed text no condition is added, so ledger rows whose partner no longer has a row
    // in the partner table are kept.
    if (typed.isEmpty()) return;
    // The inner conditions become the text of a subselect and their values are handed on with it.
    // A subselect spares the caller a join to the partner table and cannot multiply ledger rows,
    // which would falsify the sums.
    Conditions inner;
    inner.keyword({"q." + side.code(), "q." + QString(side.customer ? "kh_jm" : "ghs_jm"), "q." + side.name()},
                  typed);
    where.add(QString("%1 in (select q.%2 from %3 q where %4)").arg(rowPartner, side.code(), side.table(), inner.text()),
              inner.values());
}

void goodsText(Conditions& where, const QString& text, const QStringList& columns) {
    where.keyword(columns, cleaned(text));
}

// The goods views take no side from their caller; these constants give partnerText the table and
// columns to search for each of them.
const StatementSide supplierSide{false};
const StatementSide customerSide{true};

// Profit as a percentage of the amount: 25 on 200 gives 12.5. A null or zero amount gives 0
// instead of a division by zero, and 100.0 keeps the calculation in reals.
QString ratio(const QString& profit, const QString& amount) {
    return QString("case when coalesce(%2,0) = 0 then 0 else round(%1 * 100.0 / %2, 2) end").arg(profit, amount);
}

// Needs the ledger under the alias g and a grouping in the caller's statement. The profit and
// amounts are summed as the rows hold them, so the signs of return rows count.
QString ledgerFigures() {
    return "sum(g.gl_sl) as xssl, sum(g.gl_je) as je, sum(g.gl_taxje) as taxje, sum(g.gl_zje) as xsje, "
           "sum(g.gl_lr) as xslr";
}

} // namespace

db::Statement accountDocuments(const StatementSide& side, const AccountFilter& filter) {
    // The union is wrapped in an outer select so that the sorting can use the aliases, which both
    // halves share although their real columns differ.
    db::Statement select("select * from (");
    append(select, documentSelect(side, documentsOf(side), filter));
    select.sql += " union all ";
    append(select, documentSelect(side, returnsOf(side), filter));
    // Only date and number turn round. The key dsort stays ascending both ways, so on one date the
    // documents come before the returns even in the descending list.
    select.sql +=
        filter.descending ? ") docs order by rq desc, dsort, djh desc" : ") docs order by rq, dsort, djh";
    return select;
}

// Works on the purchases or sales only, not on the returns, which have no freight columns.
db::Statement accountFreight(const StatementSide& side, const AccountFilter& filter) {
    const DocumentSource s = documentsOf(side);
    // The quantity is summed in a subselect for each document. Joining the lines would repeat the
    // header amounts: a freight of 50 on a document with three lines would count as 150.
    const QString lines = side.customer ? "(select sum(l.ls_sl) from jxc_lsxssp l where l.gl_djh = h.gl_djh)"
                                        : "(select sum(l.jh_sl) from jxc_jhsp l where l.j_sn = h.j_sn)";
    Conditions where;
    where.add("h." + s.status + " = 1");
    where.period("h." + s.date, filter.begin, filter.end);
    where.add(QString("(h.%1 > 0 or h.%2 > 0)").arg(s.freight, s.packing));
    if (!filter.partnerCode.isEmpty()) where.add("h." + s.partner + " = ?", {filter.partnerCode});
    // Here the filter's number text is matched against the partner, not the document, so it goes
    // to the columns of the joined table p.
    const QString typed = cleaned(filter.number);
    if (!typed.isEmpty())
        where.keyword({"p." + side.code(), "p." + QString(side.customer ? "kh_jm" : "ghs_jm"), "p." + side.name()},
                      typed);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    // The subselect for the quantity holds no question mark, so the bound values are those of the
    // conditions alone and keep their order.
    return where.statement(
        QString("select h.%1 as %2, p.%3, h.%4, sum(h.%5) as yfje, sum(h.%6) as sfje, sum(h.%7) as yhje, "
                "sum(h.%8) as yf, sum(h.%9) as bzf, sum(coalesce(%10,0)) as sl from %11 h left join %12 p on "
                "p.%2 = h.%1")
            .arg(s.partner, side.code(), side.name(), s.freightMode, s.due, s.paid, s.discount, s.freight, s.packing)
            .arg(lines, s.table, side.table()),
        QString(" group by h.%1, p.%2, h.%3 order by h.%1").arg(s.partner, side.name(), s.freightMode));
}

// On the customer side only rows flagged 'xt' change sign: a gl_sl of -3 gives an sl of 3, while
// g.* still shows -3. The supplier side adds neither sl nor zje.
db::Statement accountDocumentLines(const StatementSide& side, const QString& number) {
    if (side.customer)
        return db::Statement(
            "select g.*, case when g.gl_flag = 'xt' then -g.gl_sl else g.gl_sl end as sl, case when g.gl_flag = "
            "'xt' then -g.gl_zje else g.gl_zje end as zje from jxc_goodslist g where g.gl_djh = ? order by g.id",
            {number});
    return db::Statement("select g.* from jxc_goodslist g where g.gl_djh = ? order by g.id", {number});
}

double accountClosingBalance(const StatementSide& side, const QString& partnerCode, const QDate& end) {
    const QString date = end.toString("yyyy-MM-dd");
    db::ResultSet rows;
    // For all partners the inner select finds the last balance of each partner and the outer one
    // adds them: 100 and -30 give 70. The date is bound first because the inner select's question
    // mark stands first in the text.
    if (partnerCode.isEmpty())
        rows = schema::database().select(db::Statement(
            "select sum((select b.k_ljje from jxc_ysyfk b where b.k_type = k.k_type and b.k_ghskh = k.k_ghskh "
            "and b.k_rq <= ? order by b.k_rq desc, b.id desc limit 1)) from (select distinct k_type, k_ghskh "
            "from jxc_ysyfk where k_type = ? and k_rq <= ?) k",
            {date, side.type(), date}));
    else
        rows = schema::database().select(
            db::Statement("select k_ljje from jxc_ysyfk where k_type = ? and k_ghskh = ? and k_rq <= ? order by "
                          "k_rq desc, id desc limit 1",
                          {side.type(), partnerCode, date}));
    // A single partner without a ledger row gives no row at all, while the sum over no partners
    // gives one row holding null; both end as 0.
    return rows.isEmpty() ? 0 : rows.valueAt(0, 0).toDouble();
}

// Names, stock and the searched texts come from the goods table, and the inner join on g_jy = 0
// drops ledger rows of other goods. The flow reads the ledger alone, so its rows need not add up
// to these sums.
db::Statement suppliedGoodsSummary(const GoodsFilter& filter) {
    Conditions where;
    where.add("g.gl_flag in ('cj', 'ct')");
    where.period("g.gl_kdrq", filter.begin, filter.end);
    partnerText(where, "g.ghs_sn", supplierSide, filter.partnerText);
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    where.add("g.g_sn <> '00000000'");
    goodsText(where, filter.goodsText, {"s.g_name", "s.g_jm", "s.g_sn"});
    return where.statement(
        "select s.g_sn, s.g_name, s.g_jm, s.dw_name, s.gg_name, s.color_name, s.g_sccs, s.g_bz, s.g_kc, "
        "sum(g.gl_sl) as sl, sum(g.gl_zje) as zje, sum(g.gl_je) as je, sum(g.gl_taxje) as taxje, "
        "max(g.gl_kdrq) "
        "as rq from jxc_goodslist g inner join jxc_goods s on s.g_sn = g.g_sn and s.g_jy = 0",
        " group by s.g_sn, s.g_name, s.g_jm, s.dw_name, s.gg_name, s.color_name, s.g_sccs, s.g_bz, s.g_kc "
        "order by "
        "s.g_sn");
}

db::Statement suppliedGoodsFlow(const GoodsFilter& filter) {
    Conditions where;
    where.add("g.gl_flag in ('cj', 'ct')");
    where.period("g.gl_kdrq", filter.begin, filter.end);
    partnerText(where, "g.ghs_sn", supplierSide, filter.partnerText);
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    goodsText(where, filter.goodsText, {"g.g_name", "g.g_jm", "g.g_sn"});
    return where.statement("select g.* from jxc_goodslist g", " order by g.id");
}

// The supplier is looked up through the goods row, s.ghs_sn, since on sales and return rows the
// ledger's own ghs_sn holds the customer.
db::Statement supplierGoodsSalesSummary(const GoodsFilter& filter) {
    Conditions where;
    where.add("g.gl_flag in ('xs', 'xt')");
    where.period("g.gl_kdrq", filter.begin, filter.end);
    partnerText(where, "s.ghs_sn", supplierSide, filter.partnerText);
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    goodsText(where, filter.goodsText, {"s.g_name", "s.g_jm", "s.g_sn"});
    // Grouping is by goods code alone, so max picks one value for each descriptive column and
    // keeps the stock from being added up per row. The ratio is taken from the sums: profits of 10
    // on 100 and 0 on 300 give 2.5, not the average 5.
    return where.statement(
        "select g.g_sn, max(g.g_name) as gname, max(g.dw_name) as dwname, max(g.gg_name) as ggname, "
        "max(g.color_name) as colorname, " +
            ledgerFigures() + ", " + ratio("sum(g.gl_lr)", "sum(g.gl_je)") +
            " as lrl, max(p.ghs_name) as ghsname, max(p.ghs_jm) as ghsjm, max(s.g_sccs) as gsccs, max(s.g_bz) as "
            "gbz, max(s.g_kc) as gkc from jxc_goodslist g inner join jxc_goods s on s.g_sn = g.g_sn left join "
            "jxc_ghsxx p on p.ghs_sn = s.ghs_sn",
        " group by g.g_sn order by g.g_sn");
}

db::Statement supplierGoodsSalesFlow(const GoodsFilter& filter) {
    Conditions where;
    where.add("g.gl_flag in ('xs', 'xt')");
    where.period("g.gl_kdrq", filter.begin, filter.end);
    const QString typed = cleaned(filter.partnerText);
    // With a text typed, goods whose supplier row is missing drop out, as their joined columns are
    // null; without one the left join keeps them.
    if (!typed.isEmpty()) where.keyword({"p.ghs_name", "p.ghs_jm"}, typed);
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    goodsText(where, filter.goodsText, {"s.g_name", "s.g_jm", "s.g_sn"});
    return where.statement("select g.*, p.ghs_jm, " + ratio("g.gl_lr", "g.gl_je") +
                               " as lrl from jxc_goodslist g inner join jxc_goods s on s.g_sn = g.g_sn left join "
                               "jxc_ghsxx p on p.ghs_sn = s.ghs_sn",
                           " order by g.gl_kdrq desc");
}

namespace {

// The customer's rows of sales and returns in the period, of the customers the text matches.
Conditions consumptionRows(const GoodsFilter& filter) {
    // Shared by the summary and the flow so that both select the same ledger rows. It refers to g
    // only, so either head can use it with or without further joins.
    Conditions where;
    where.add("g.gl_flag in ('xs', 'xt')");
    where.period("g.gl_kdrq", filter.begin, filter.end);
    partnerText(where, "g.ghs_sn", customerSide, filter.partnerText);
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    goodsText(where, filter.goodsText, {"g.g_sn", "g.g_name", "g.g_jm"});
    return where;
}

} // namespace

// The inner join leaves out ledger rows whose goods no longer exist, though the flow still lists
// them. Sorting by min(s.id) gives the order in which the goods stand in their table.
db::Statement consumptionSummary(const GoodsFilter& filter) {
    return consumptionRows(filter).statement(
        "select s.g_sn, s.g_name, s.dw_name, s.g_kc, s.gg_name, s.color_name, s.g_sccs, s.g_bz, s.g_jm, "
        "sum(g.gl_sl) as sl, sum(g.gl_zje) as zje, sum(g.gl_je) as je, sum(g.gl_taxje) as taxje from "
        "jxc_goodslist g inner join jxc_goods s on s.g_sn = g.g_sn",
        " group by s.g_sn, s.g_name, s.dw_name, s.g_kc, s.gg_name, s.color_name, s.g_sccs, s.g_bz, s.g_jm "
        "order "
        "by min(s.id)");
}

// The goods code must match exactly. The customer table is joined only for its mnemonic, as the
// name searched is the one on the ledger row, and the left join keeps rows whose customer is gone.
db::Statement consumptionOfGoods(const GoodsFilter& filter, const QString& goodsCode) {
    Conditions where;
    where.add("g.gl_flag in ('xs', 'xt')");
    where.add("g.g_sn = ?", {goodsCode});
    where.period("g.gl_kdrq", filter.begin, filter.end);
    where.keyword({"g.gl_djh", "g.ghs_name", "k.kh_jm"}, cleaned(filter.partnerText));
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    goodsText(where, filter.goodsText, {"g.g_sn", "g.g_name", "g.g_jm"});
    return where.statement("select g.* from jxc_goodslist g left join jxc_khxx k on k.kh_sn = g.ghs_sn",
                           " order by g.id");
}

db::Statement consumptionFlow(const GoodsFilter& filter) {
    return consumptionRows(filter).statement(
        "select g.*, g.gl_lr as lr, " + ratio("g.gl_lr", "g.gl_je") + " as lrl from jxc_goodslist g", " order by g.id");
}

// Returns are left out, so they do not reduce a month's figures. The first seven characters of the
// date form the group, 2024-03-15 counting to 2024-03, and sorting that text also sorts by time.
db::Statement consumptionByMonth(const GoodsFilter& filter) {
    Conditions where;
    where.add("g.gl_flag = 'xs'");
    where.period("g.gl_kdrq", filter.begin, filter.end);
    where.keyword({"g.ghs_name", "k.kh_jm"}, cleaned(filter.partnerText));
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    return where.statement("select substr(g.gl_kdrq, 1, 7) as yf, sum(g.gl_sl) as xssl, sum(g.gl_zje) as xsje, "
                           "sum(g.gl_lr) as xslr from jxc_goodslist g left join jxc_khxx k on k.kh_sn = g.ghs_sn",
                           " group by substr(g.gl_kdrq, 1, 7) order by yf desc");
}

namespace {

// The common base of the type and region views, so a total and the customers behind it rest on the
// same ledger rows.
Conditions analysisRows(const QDate& begin, const QDate& end) {
    Conditions where;
    where.add("g.gl_flag in ('xs', 'xt')");
    where.period("g.gl_kdrq", begin, end);
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    return where;
}

// Null and empty regions share one label. The same expression has to stand in the select and in
// the group by, or the two kinds of missing region would form separate groups.
const QString regionOf = "case when coalesce(k.z_name, '') = '' then '无地区' else k.z_name end";

} // namespace

// Both joins are inner, so customers without a valid type appear in no group, and the figures can
// add up to less than those by region.
db::Statement consumptionByType(const QDate& begin, const QDate& end, const QString& typeText) {
    Conditions where = analysisRows(begin, end);
    where.keyword({"t.kt_name"}, typeText.trimmed());
    return where.statement("select t.kt_name as khtype, " + ledgerFigures() +
                               " from jxc_goodslist g inner join jxc_khxx k on k.kh_sn = g.ghs_sn inner join "
                               "jxc_khtype t on t.kt_sn = k.kt_sn",
                           " group by t.kt_name order by t.kt_name");
}

db::Statement customersOfType(const QDate& begin, const QDate& end, const QString& type) {
    Conditions where = analysisRows(begin, end);
    where.add("t.kt_name = ?", {type});
    return where.statement("select k.kh_name, " + ledgerFigures() +
                               " from jxc_goodslist g inner join jxc_khxx k on k.kh_sn = g.ghs_sn inner join "
                               "jxc_khtype t on t.kt_sn = k.kt_sn",
                           " group by k.kh_name order by k.kh_name");
}

db::Statement consumptionByRegion(const QDate& begin, const QDate& end, const QString& regionText) {
    Conditions where = analysisRows(begin, end);
    where.keyword({"k.z_name"}, regionText.trimmed());
    return where.statement("select " + regionOf + " as khtype, " + ledgerFigures() +
                               " from jxc_goodslist g inner join jxc_khxx k on k.kh_sn = g.ghs_sn",
                           " group by " + regionOf + " order by khtype");
}

// The label for a missing region comes from regionOf and is not a stored name, so it is turned
// back into an empty text for the comparison with the column.
db::Statement customersOfRegion(const QDate& begin, const QDate& end, const QString& region) {
    Conditions where = analysisRows(begin, end);
    where.add("coalesce(k.z_name, '') = ?", {region == "无地区" ? QString() : region});
    return where.statement("select k.kh_name, " + ledgerFigures() +
                               " from jxc_goodslist g inner join jxc_khxx k on k.kh_sn = g.ghs_sn",
                           " group by k.kh_name order by k.kh_name");
}

// The returned statement reads the work rows when it is run. Another call under the same key
// before that replaces them, and the first statement then shows the customers of the second call.
db::Statement lostCustomers(int days, const QDate& today) {
    db::Connection& db = schema::database();
    const QString workKey = business::workRowsKey();
    // Exactly `days` days back is still a customer; the cut-off is compared as date text.
    const QString cutoff = today.addDays(-days).toString("yyyy-MM-dd");
    {
        // Clearing, filling and thinning out belong together: the commit is reached only when all
        // three have gone through.
        db::Transaction tx(db);
        db.exec(
            db::Statement("delete from jxc_tempspxf where a_name = ? and t_ddh = ?", {workKey, lostMark}));
        // In these rows ghs_sn holds the customer and g_sn the date of the latest sale or return,
        // not a goods code.
        db.exec(
            db::Statement("insert into jxc_tempspxf (ghs_sn, a_name, g_sn, t_ddh) select ghs_sn, ?, "
                          "max(gl_kdrq), ? from jxc_goodslist where gl_flag in ('xs', 'xt') group by ghs_sn",
                          {workKey, lostMark}));
        // Removes those still buying. With today 2024-05-31 and 30 days the cut-off is 2024-05-01:
        // a latest date of 2024-05-01 is removed here, 2024-04-30 stays as lost.
        db.exec(db::Statement(
            "delete from jxc_tempspxf where a_name = ? and t_ddh = ? and substr(g_sn, 1, 10) >= ?",
            {workKey, lostMark, cutoff}));
        tx.commit();
    }
    // The ledger is summed per customer in one pass before the customers are joined, so that the
    // list does not search the ledger once per lost customer.
    Conditions where;
    where.add("g.gl_flag in ('xs', 'xt')");
    where.add("g.ghs_sn in (select w.ghs_sn from jxc_tempspxf w where w.a_name = ? and w.t_ddh = ?)",
              {workKey, lostMark});
    // The limit applies to the totals only, as the latest date was taken over all warehouses. A
    // lost customer without rows in the operator's warehouses has no sums and so is not listed.
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    db::Statement sums = where.statement("select g.ghs_sn, sum(g.gl_sl) as xssl, sum(g.gl_zje) as xsje, "
                                         "sum(g.gl_lr) as xslr from jxc_goodslist g",
                                         " group by g.ghs_sn");
    // The wrapping adds no question marks, so the values already bound still fit. Customers
    // missing from jxc_khxx drop out, those without a type stay.
    sums.sql = "select k.*, t.kt_name, s.xssl, s.xsje, s.xslr from (" + sums.sql +
               ") s inner join jxc_khxx k on k.kh_sn = s.ghs_sn left join jxc_khtype t on t.kt_sn = k.kt_sn "
               "order by k.kh_sn";
    return sums;
}

// Takes one exact customer code and no period; newest first means the highest ledger id, not the
// latest date.
db::Statement customerHistory(const QString& customerCode) {
    Conditions where;
    where.add("g.gl_flag in ('xs', 'xt')");
    where.add("g.ghs_sn = ?", {customerCode});
    forms::restrictToOperatorWarehouses(where, "g.ck_sn");
    return where.statement("select g.* from jxc_goodslist g", " order by g.id desc");
}

} // namespace finance
