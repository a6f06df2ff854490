/*
 * Builds the SQL behind the sales rankings; nothing is run here, each function hands back a
 * statement with its bound values. Every ranking starts from rows(), which fixes the ledger kinds,
 * the period and the operator's warehouses, and then adds its own conditions before grouping. The
 * shared column texts name the ledger table as l, so a query that uses them must keep that alias.
 */
#include "statistics/salesranking.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/like.h"

namespace statistics {

using forms::Conditions;
using forms::Match;

namespace {

// Taken from the sums of the group, not averaged over its rows: a profit of 25 on an amount of 200
// gives 12.5. Where sales and returns cancel out to 0 the result is 0 instead of a division by
// zero.
const char* const margin = "case when sum(l.gl_je) = 0 then 0 else round(sum(l.gl_lr) * 100 / sum(l.gl_je), 2) end";
const char* const sums = "sum(l.gl_sl) as xssl, sum(l.gl_zje) as xsje, sum(l.gl_lr) as xslr, sum(l.gl_je) as je, "
                         "sum(l.gl_taxje) as taxje";

// The rows of the kinds in the period, of the operator's warehouses.
Conditions rows(const RankingFilter& f, const char* kinds) {
    // kinds goes into the SQL text unbound, so it must be a quoted list written in the code, never
    // typed input.
    Conditions where;
    where.add(QString("l.gl_flag in (%1)").arg(kinds));
    where.period("l.gl_kdrq", f.begin, f.end);
    forms::restrictToOperatorWarehouses(where, "l.ck_sn");
    return where;
}

void listedGoods(Conditions& where) {
    where.add("coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000'");
}

db::Statement goodsRanking(const RankingFilter& f, bool byClass) {
    Conditions where = rows(f, "'xs', 'xt'");
    where.code("l.ck_sn", f.warehouse);
    listedGoods(where);
    where.keyword({"g.g_sn", "g.g_jm", "g.g_name", "g.gg_name"}, f.key);
    // A prefix match, so class 01 also takes in 0102. The basic ranking ignores goodsClass.
    if (byClass) where.keyword({"g.gc_sn"}, f.goodsClass, Match::Prefix);
    // The inner join drops ledger rows without a goods record, while the left join keeps goods
    // without a class record, with no gc_name.
    const QString head = QString("select l.g_sn, max(g.g_name) as g_name, %1max(g.g_kc) as g_kc, %2, %3 as lrl "
                                 "from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn%4")
                             .arg(byClass ? "max(c.gc_name) as gc_name, " : "", sums, margin,
                                  byClass ? " left join jxc_goodsclass c on c.gc_sn = g.gc_sn" : "");
    return where.statement(head, " group by l.g_sn order by xssl desc, l.g_sn");
}

} // namespace

db::Statement basicRanking(const RankingFilter& filter) {
    return goodsRanking(filter, false);
}

db::Statement classRanking(const RankingFilter& filter) {
    return goodsRanking(filter, true);
}

db::Statement goodsByCustomer(const RankingFilter& f, CustomerGrouping grouping) {
    Conditions where = rows(f, "'xs', 'xt'");
    const QString key = f.key.trimmed();
    // A condition that is never true keeps the statement valid, with its usual columns but no
    // rows.
    if (key.isEmpty())
        where.add("0 = 1");
    else
        where.add("l.g_sn = ? or l.g_name = ? or lower(l.gg_name) like ? escape '\\'",
                  {key, key, db::likeContains(db::lowerAscii(key))});
    switch (grouping) {
    case CustomerGrouping::Type:
    case CustomerGrouping::Region: {
        // Either column comes back as kt_name, so the caller reads both groupings alike. Ledger
        // rows whose ghs_sn is not in jxc_khxx fall out through the join.
        const QString column = grouping == CustomerGrouping::Type ? "k.kt_name" : "k.z_name";
        return where.statement(QString("select %1 as kt_name, sum(l.gl_sl) as xssl, sum(l.gl_zje) as xsje, "
                                       "sum(l.gl_je) as je, sum(l.gl_taxje) as taxje from jxc_goodslist l "
                                       "join jxc_khxx k on k.kh_sn = l.ghs_sn")
                                   .arg(column),
                               QString(" group by %1 order by xssl desc, %1").arg(column));
    }
    case CustomerGrouping::Customer:
        break;
    }
    // Grouped by the name on the ledger row, so customers who share a name share one line.
    return where.statement(
        QString("select l.ghs_name as khname, %1, %2 as lrl from jxc_goodslist l").arg(sums, margin),
        " group by l.ghs_name order by xssl desc, l.ghs_name");
}

db::Statement customerRanking(const RankingFilter& f) {
    Conditions where = rows(f, "'xs', 'xt'");
    where.keyword({"l.g_sn", "l.g_jm", "l.g_name", "l.gg_name"}, f.key);
    // Grouped by both codes, so customers with the same name stay apart here; max() only picks a
    // text to show.
    return where.statement(QString("select max(l.g_sn) as gsn, max(l.g_name) as gname, max(l.ghs_name) as "
                                   "khname, %1, %2 as lrl from jxc_goodslist l")
                               .arg(sums, margin),
                           " group by l.g_sn, l.ghs_sn order by xssl desc, gsn");
}

db::Statement slowSellers(const RankingFilter& f) {
    // One pass over the period's purchase and sales rows; a goods item is listed when it has rows
    // of both sides. The sums leave out the other side's rows (no else), so a side whose rows carry
    // no quantity stays empty as a sum of its own rows would.
    Conditions where = rows(f, "'cj', 'ct', 'xs', 'xt'");
    where.keyword({"l.g_sn", "l.g_jm", "l.g_name", "l.gg_name"}, f.key);
    where.code("l.ck_sn", f.warehouse);
    const QString sides =
        "select l.g_sn, sum(case when l.gl_flag in ('cj', 'ct') then l.gl_sl end) as cgsl, "
        "sum(case when l.gl_flag in ('xs', 'xt') then l.gl_sl end) as xssl from jxc_goodslist l" +
        where.where() +
        " group by l.g_sn having count(case when l.gl_flag in ('cj', 'ct') then 1 end) > 0 and "
        "count(case when l.gl_flag in ('xs', 'xt') then 1 end) > 0";
    // With 80 bought, 20 in stock and 50 sold, zzbl is 50 * 100 / (80 + 20) = 50. The placeholders
    // all lie in the inner select, so where.values() fits as it is.
    return db::Statement(
        "select g.g_sn, g.g_name, t.cgsl, t.xssl, coalesce(g.g_kc, 0) as g_kc, case when t.cgsl + "
        "coalesce(g.g_kc, 0) = 0 then 0 else round(t.xssl * 100 / (t.cgsl + coalesce(g.g_kc, 0)), 2) end as "
        "zzbl "
        "from (" +
            sides +
            ") t join jxc_goods g on g.g_sn = t.g_sn "
            "where coalesce(g.g_jy, 0) = 0 and g.g_sn <> '00000000' order by zzbl, g.g_sn",
        where.values());
}

} // namespace statistics
