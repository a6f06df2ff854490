/*
 * Checks the builder that collects query conditions as SQL text with placeholders and, beside it,
 * the values to bind. Conditions are joined in the order of the calls, and the values must follow
 * that same order, since placeholders are matched by position.
 */
#include "forms/conditions.h"

#include <gtest/gtest.h>

namespace {

using forms::Conditions;
using forms::Match;

TEST(Conditions, KeywordsAreBoundAndEscapedNeverSpliced) {
    struct Case {
        Match match;
        QString keyword;
        QString sql;
        QVariantList values;
    };
    // The first keyword is trimmed, lowered and escaped: " 50%_Off' " becomes 50\%\_off' between
    // two wildcards, once for each field. The quote needs no escape because it travels as a value.
    // An exact match compares without wildcards, and a keyword of blanks adds no condition.
    const QList<Case> cases = {
        {Match::Contains,
         " 50%_Off' ",
         "(lower(g_sn) like ? escape '\\' or lower(g_name) like ? escape '\\')",
         {"%50\\%\\_off'%", "%50\\%\\_off'%"}},
        {Match::Prefix,
         "A\\b",
         "(lower(g_sn) like ? escape '\\' or lower(g_name) like ? escape '\\')",
         {"a\\\\b%", "a\\\\b%"}},
        {Match::Exact, "x'y", "(g_sn=? or g_name=?)", {"x'y", "x'y"}},
        {Match::Contains, "   ", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        Conditions where;
        where.keyword({"g_sn", "g_name"}, c.keyword, c.match);
        EXPECT_EQ(where.text(), c.sql);
        EXPECT_EQ(where.values(), c.values);
    }
}

TEST(Conditions, PeriodCodesAndMonthsCombineInOrder) {
    Conditions where;
    where.add("h.bs_status=1")
        .period("h.bs_bsrq", QDate(2026, 3, 1), QDate(2026, 3, 1))
        .code("h.ck_sn", "-1") // the all-item: no condition
        .code("h.u_sn", "")
        .code("h.ck_sn", "100002")
        .month("h.bs_bsrq", 2026, 4);
    // Dates are compared as text, so the upper bound gets 23:59:59; with the bare date, a row
    // stamped later on 2026-03-01 would be missed.
    const db::Statement statement = where.statement("select * from jxc_bsd h", " order by h.gl_djh");
    EXPECT_EQ(statement.sql,
              "select * from jxc_bsd h where (h.bs_status=1) and (h.bs_bsrq>=? and h.bs_bsrq<=?) "
              "and (h.ck_sn=?) and (substr(h.bs_bsrq, 1, 7)=?) order by h.gl_djh");
    EXPECT_EQ(statement.values, QVariantList({"2026-03-01", "2026-03-01 23:59:59", "100002", "2026-04"}));
    EXPECT_TRUE(Conditions().where().isEmpty());
}

} // namespace
