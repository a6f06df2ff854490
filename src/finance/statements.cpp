/*
 * Builds the SQL text and bound values for the account statements, decides whether money may still
 * be booked against a document, and has ledger balances recomputed. The two statement builders do
 * not execute what they build; they return a db::Statement for the caller to run. Both extend one
 * string with shared fragments that rely on fixed aliases, p for the partner table of the chosen
 * side and y for the ledger rows. Placeholders are positional, so each value must be bound in the
 * order its question mark takes in the finished text.
 */
#include "finance/statements.h"

#include "business/combos.h"
#include "business/ledgers.h"
#include "business/refusal.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace finance {

namespace {

// Decides more than a filter on u_sn. k_ljje runs over the partner's rows whoever handled them, so
// the detail's opening row and the summary's partners without movement are added only when no
// single handler is chosen.
bool allHandlers(const StatementFilter& filter) {
    return filter.handler.isEmpty() || filter.handler == "-1";
}

QString keywordOf(const StatementFilter& filter) {
    return business::cleanInput(filter.keyword.trimmed());
}

// The partner's columns each row carries.
QString partnerColumns(const StatementSide& side) {
    return side.customer ? "p.kh_name, p.kh_tele, p.kh_address" : "p.ghs_name";
}

// The id of the partner's latest row before the start: latest date, then highest id.
QString latestBefore(const QString& partnerColumn) {
    // Holds two placeholders, the ledger type and then the start date, to be bound in that order.
    // The comparison is strict: a row dated exactly on the start is not the opening. With rows on
    // 04-28 (id 7) and 04-30 (ids 9 and 12) and a start of 05-01, it yields 12; with no earlier
    // row it yields null.
    return QString("(select b.id from jxc_ysyfk b where b.k_type = ? and b.k_ghskh = %1 and b.k_rq < ? "
                   "order by b.k_rq desc, b.id desc limit 1)")
        .arg(partnerColumn);
}

// Appends conditions that begin with "and", so the statement must already have a where clause and
// a partner table aliased p. The binding may add values of its own, so call this exactly where its
// text belongs among the placeholders.
void addPartnerSet(db::Statement& select, const StatementSide& side) {
    select.sql += QString(" and p.%1 = 0").arg(side.forbidden());
    if (business::warehouseBindingApplies()) business::addWarehouseBinding(select, "p.ck_sn");
}

void addConditions(db::Statement& select, const forms::Conditions& conditions) {
    select.sql += conditions.andText();
    for (const QVariant& value : conditions.values())
        select.bind(value);
}

QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

} // namespace

db::Statement statementDetail(const StatementSide& side, const StatementFilter& filter) {
    const QString start = dateText(filter.begin);
    // The rows are ordered outside the union, where each name is one column.
    db::Statement select("select * from (");
    // The opening branch comes first in the union and supplies the column names that the outer
    // order by uses. Its inner join on the latest earlier row means a partner without one gets no
    // opening line at all, not a line of 0.
    if (allHandlers(filter)) {
        select.sql +=
            QString("select p.%1 as k_ghskh, %2, '' as gl_djh, ? as k_rq, ? as k_fkfs, ? as k_djlx, "
                    "? as k_djtxt, o.k_ljje as k_qcje, 0 as k_yfje, 0 as k_sfje, 0 as k_yhje, "
                    "o.k_ljje as k_ljje, '' as u_name, '' as k_note, '' as gl_djh2, 1 as sortkey, "
                    "0 as id from %3 p inner join jxc_ysyfk o on o.id = %4 where 1 = 1")
                .arg(side.code(), partnerColumns(side), side.table(), latestBefore("p." + side.code()));
        // This assignment replaces the whole value list, so it has to precede every bind. The
        // first four values fill the selected date and three texts, and the last two belong to
        // latestBefore in the join.
        select.values = {start, side.openingText(), side.openingText(), side.openingText(), side.type(),
                         start};
        addPartnerSet(select, side);
        forms::Conditions opening;
        if (!filter.partner.isEmpty()) opening.add("p." + side.code() + " = ?", {filter.partner});
        if (filter.hideZero) opening.add("o.k_ljje <> 0");
        addConditions(select, opening);
        select.sql += " union all ";
    }
    select.sql +=
        QString("select y.k_ghskh, %1, y.gl_djh, y.k_rq, y.k_fkfs, y.k_djlx, y.k_djtxt, y.k_qcje, "
                "y.k_yfje, y.k_sfje, y.k_yhje, y.k_ljje, u.u_name, y.k_note, y.gl_djh2, 2 as sortkey, "
                "y.id from jxc_ysyfk y inner join %2 p on p.%3 = y.k_ghskh inner join jxc_user u on "
                "u.u_sn = y.u_sn where y.k_type = ?")
            .arg(partnerColumns(side), side.table(), side.code());
    select.bind(side.type());
    addPartnerSet(select, side);
    forms::Conditions period;
    period.period("y.k_rq", filter.begin, filter.end);
    if (!allHandlers(filter)) period.add("y.u_sn = ?", {filter.handler});
    if (!filter.partner.isEmpty()) period.add("y.k_ghskh = ?", {filter.partner});
    period.keyword({"y.gl_djh", "y.k_note"}, keywordOf(filter));
    // Tests the partner's balance at the end of the period, not the k_ljje of the row itself, so
    // the period rows of one partner stay or go together. A partner that ends at 0 loses them even
    // if 150 stood open in between.
    if (filter.hideZero)
        period.add(
            "(select z.k_ljje from jxc_ysyfk z where z.k_type = ? and z.k_ghskh = y.k_ghskh and z.k_rq <= ? "
            "order by z.k_rq desc, z.id desc limit 1) <> 0",
            {side.type(), forms::periodEnd(filter.end)});
    addConditions(select, period);
    // The opening row carries the start date and sortkey 1, so it precedes a ledger row with the
    // same k_rq, which has sortkey 2. The id then settles the order of ledger rows with equal
    // dates.
    select.sql += ") t order by k_ghskh, k_rq, sortkey, id";
    return select;
}

db::Statement statementSummary(const StatementSide& side, const StatementFilter& filter) {
    const QString start = dateText(filter.begin);
    const QString names = side.customer ? "kh_name, kh_tele, kh_address" : "ghs_name";
    // The opening balance: the latest row before the start; with a handler chosen, the last row
    // (of any handler) on the latest date before the start on which that handler has a row.
    QString opening;
    QVariantList openingValues;
    if (allHandlers(filter)) {
        opening = "(select o.k_ljje from jxc_ysyfk o where o.id = " + latestBefore("y.k_ghskh") + ")";
        openingValues = {side.type(), start};
    } else {
        opening =
            "(select o.k_ljje from jxc_ysyfk o where o.k_type = ? and o.k_ghskh = y.k_ghskh and o.k_rq = "
            "(select max(q.k_rq) from jxc_ysyfk q where q.k_type = ? and q.k_ghskh = y.k_ghskh and "
            "q.u_sn = ? and q.k_rq < ?) order by o.id desc limit 1)";
        openingValues = {side.type(), side.type(), filter.handler, start};
    }
    // The opening balance sits in the select list, ahead of the where clause, so its values start
    // the list and the side's type is bound after them. A partner without an earlier row gets 0
    // through coalesce, since a null would make wfje null too.
    db::Statement inner(QString("select y.k_ghskh, %1, coalesce(%2, 0) as qcje, sum(y.k_yfje) as yfje, "
                                "sum(y.k_sfje) as sfje from jxc_ysyfk y inner join %3 p on p.%4 = y.k_ghskh "
                                "where y.k_type = ?")
                            .arg(partnerColumns(side), opening, side.table(), side.code()),
                        openingValues);
    inner.bind(side.type());
    addPartnerSet(inner, side);
    forms::Conditions period;
    period.period("y.k_rq", filter.begin, filter.end);
    if (!allHandlers(filter)) period.add("y.u_sn = ?", {filter.handler});
    if (!filter.partner.isEmpty()) period.add("y.k_ghskh = ?", {filter.partner});
    period.keyword({"y.gl_djh", "y.k_note"}, keywordOf(filter));
    addConditions(inner, period);
    inner.sql += QString(" group by y.k_ghskh, %1").arg(partnerColumns(side));

    // The outer select lets wfje and the zero test use the inner aliases. With an opening of 200,
    // 500 due in the period and 300 paid, wfje is 500 + 200 - 300 = 400.
    db::Statement select(
        QString("select k_ghskh, %1, qcje, yfje, sfje, yfje + qcje - sfje as wfje from (").arg(names) +
            inner.sql + ") t",
        inner.values);
    if (filter.hideZero) select.sql += " where yfje + qcje - sfje <> 0";

    if (filter.allPartners && allHandlers(filter)) {
        // Partners with rows before the period and none within it.
        select.sql +=
            QString(" union all select p.%1, %2, o.k_ljje, 0, 0, o.k_ljje from %3 p inner join "
                    "jxc_ysyfk o on o.id = %4 where not exists (select 1 from jxc_ysyfk w where "
                    "w.k_type = ? and w.k_ghskh = p.%1 and w.k_rq >= ? and w.k_rq <= ?)")
                .arg(side.code(), partnerColumns(side), side.table(), latestBefore("p." + side.code()));
        // The first two values serve latestBefore, the other three the not exists test. Nothing
        // moved for these partners in the period, so the opening balance is also what remains
        // open.
        select.values << side.type() << start << side.type() << forms::periodStart(filter.begin)
                      << forms::periodEnd(filter.end);
        // Under the binding the operator's partners, as the detail lists them; without it every
        // partner, whatever warehouse it is bound to.
        if (business::warehouseBindingApplies()) {
            select.sql += QString(" and p.%1 = 0").arg(side.forbidden());
            business::addWarehouseBinding(select, "p.ck_sn");
        }
        if (!filter.partner.isEmpty()) {
            select.sql += " and p." + side.code() + " = ?";
            select.bind(filter.partner);
        }
        if (filter.hideZero) select.sql += " and o.k_ljje <> 0";
    }
    select.sql += " order by 1";
    return select;
}

QString documentMoneyRefusal(const StatementSide& side, const QString& number, double due, double paid) {
    const QString sale = side.customer ? "XS" : "CJ";
    const QString ret = side.customer ? "XT" : "CT";
    if (!number.startsWith(sale) && !number.startsWith(ret))
        return side.customer ? "只能对销售单或退货单进行收款！" : "只能对采购单或采购退货单进行付款！";
    const QString settled = side.customer ? "该单据不欠款，不需要收款！" : "该单据不欠款，不需要付款！";
    db::Statement open;
    if (number.startsWith(sale))
        open = side.customer
                   ? db::Statement("select ls_yfje - ls_sfje - coalesce(ls_yhje, 0) - coalesce(ls_hkje, 0) "
                                   "from jxc_lsxsd where gl_djh = ?",
                                   {number})
                   : db::Statement("select j_yfje - j_sfje - coalesce(j_yhje, 0) - coalesce(j_hkje, 0) "
                                   "from jxc_jhd where j_sn = ?",
                                   {number});
    else
        open =
            db::Statement(QString("select th_yfje - th_sfje - coalesce(th_hkje, 0) from %1 where gl_djh = ?")
                              .arg(side.customer ? "jxc_xsthd" : "jxc_thd"),
                          {number});
    const QString found = schema::getValue(open);
    // An empty result counts as 0, which both branches below refuse as settled, so a number that
    // finds no document cannot be booked against.
    const double outstanding = found.isEmpty() ? 0 : found.toDouble();
    // A sale owes while something stays open above 0; a return, stored negated, while below 0.
    if (number.startsWith(sale)) {
        // Both the caller's amounts and the stored document must still show a debt. A sale of 100
        // with 30 paid and 10 discount leaves 60 and passes. The small tolerance keeps rounding
        // noise in a double from counting as a debt.
        if (paid >= due || outstanding <= 0.0000005) return settled;
    } else {
        // The comparisons are mirrored for negated amounts: a return of -50 with -20 paid leaves
        // -30 and passes, while -50 against -50 is refused.
        if (paid <= due || outstanding >= -0.0000005) return settled;
    }
    return QString();
}

void recalcStatement(const StatementSide& side, const QString& partner, const QString& date) {
    db::Transaction tx(schema::database());
    db::Statement select(QString("select %1 from %2").arg(side.code(), side.table()));
    if (!partner.isEmpty()) {
        select.sql += QString(" where %1 = ?").arg(side.code());
        select.bind(partner);
    }
    select.sql += " order by id";
    const db::ResultSet partners = schema::database().select(select);
    for (int row = 0; row < partners.recordCount(); ++row)
        business::recalcLedger(partners.textAt(row, 0), side.type(), date, business::Recompute::Repair);
    // Reached only after the loop has gone through the last partner, so an exception on the way
    // leaves the commit undone.
    tx.commit();
}

} // namespace finance
