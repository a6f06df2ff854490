/*
 * Tests how a right is read from a role's text of 0s and 1s, one digit for each position, and how
 * log rows get their operator. The fixture replaces roles, operators and warehouses with a small
 * known set, and the tests then vary the session through logIn and the global parameter cs_cgyh.
 * hasRight judges the operator in the session and, when cs_cgyh is "1", also wants the number
 * listed in a warehouse. hasRightOf finds an operator by name and ignores those lists.
 */
#include "business/oplog.h"
#include "business/rights.h"
#include "platform/db/error.h"
#include "support/servicestesting.h"

#include <QDateTime>

using namespace business;

namespace {

class RightsTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Cleared first, so that role 100009 and operator 100003 in the cases below really do not
        // exist.
        exec("delete from jxc_role");
        exec("delete from jxc_admin");
        exec("delete from jxc_ckxx");
        // Holds every position up to 64; the test that asks for position 40 depends on a text at
        // least that long.
        const QString all(64, '1');
        exec("insert into jxc_role (r_sn, cggl, xsgl, qtcz) values ('100001', ?, ?, ?)", {all, all, all});
        // Role 100002: purchasing rights 1 and 3; sixteen settings rights, the last one held.
        exec("insert into jxc_role (r_sn, cggl, xsgl, qtcz) values ('100002', '1010', '', "
             "'0000000000000001')");
        // Number 10000 is the beginning of 100001 and 100002, so a plain substring search in a
        // warehouse list would wrongly find li. He shares zhang's role, which leaves the list as
        // the one difference between them.
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100001', 'admin', '100001'), "
             "('100002', 'zhang', '100002'), ('10000', 'li', '100002')");
        exec("insert into jxc_ckxx (ck_sn, ck_asn) values ('100001', '100001,100002,')");
    }
};

TEST_F(RightsTest, ByPositionWithAndWithoutTheWarehouseRestriction) {
    struct Case {
        const char* number;
        const char* role;
        const char* restriction; // cs_cgyh
        const char* module;
        int position;
        bool expected;
    };
    const Case cases[] = {
        {"100002", "100002", "0", "cggl", 1, true},
        {"100002", "100002", "0", "cggl", 2, false},
        {"100002", "100002", "0", "cggl", 3, true},
        {"100002", "100002", "0", "cggl", 5, false}, // beyond the text
        {"100002", "100002", "0", "cggl", 0, false}, // positions count from 1
        {"100002", "100002", "0", "xsgl", 1, false}, // empty text
        {"100002", "100002", "0", "qtcz", 16, true},
        {"100002", "100002", "0", "qtcz", 17, false},
        {"100002", "100002", "1", "cggl", 1, true},  // listed in a warehouse
        {"10000", "100002", "0", "cggl", 1, true},   // the lists play no part
        {"10000", "100002", "1", "cggl", 1, false},  // "10000" is no item of "100001,100002,"
        {"100003", "100002", "1", "cggl", 1, false}, // listed nowhere
        {"100003", "100001", "1", "cggl", 1, true},  // the administrator role is never restricted
        {"100003", "100009", "0", "cggl", 1, false}, // a role that does not exist
    };
    // Number, role and restriction are set anew for each case because they are global. The name
    // "someone" belongs to no operator in the table, so the answers cannot come from the name.
    for (const Case& c : cases) {
        logIn(c.number, "someone", c.role);
        systemParams().cs_cgyh = c.restriction;
        EXPECT_EQ(hasRight(c.module, c.position), c.expected)
            << c.number << " " << c.role << " " << c.restriction << " " << c.module << c.position;
    }
}

TEST_F(RightsTest, WarehouseListWithoutTrailingCommaAndEmptyNumber) {
    // Here the number looked for is the last item, with no comma after it. Operator 100005 has no
    // row in jxc_admin; the role given at login is enough.
    exec("update jxc_ckxx set ck_asn = '100001,100005'");
    systemParams().cs_cgyh = "1";
    logIn("100005", "wang", "100002");
    EXPECT_TRUE(hasRight("cggl", 1));
    // An empty number does not match the empty item after a trailing comma.
    exec("update jxc_ckxx set ck_asn = '100001,'");
    logIn("", "nobody", "100002");
    EXPECT_FALSE(hasRight("cggl", 1));
    // A number with LIKE wildcards matches only itself.
    logIn("1%", "pattern", "100002");
    // As a LIKE pattern, 1% would match the list "100001,", so a true answer here would mean the
    // number had been used as a pattern.
    EXPECT_FALSE(hasRight("cggl", 1));
}

TEST_F(RightsTest, OfANamedOperator) {
    // Switched on so that the answer for li below shows hasRightOf passing over the restriction;
    // hasRight refuses the same operator under it.
    systemParams().cs_cgyh = "1";
    EXPECT_TRUE(hasRightOf("cggl", 3, "zhang"));
    EXPECT_FALSE(hasRightOf("cggl", 2, "zhang"));
    // Without the warehouse restriction: li is listed nowhere.
    EXPECT_TRUE(hasRightOf("cggl", 1, "li"));
    EXPECT_TRUE(hasRightOf("xsgl", 40, "admin"));
    // An unknown name is answered with false, whereas an unknown module throws.
    EXPECT_FALSE(hasRightOf("cggl", 1, "nobody"));
}

TEST_F(RightsTest, UnknownModulesFail) {
    // A module that does not exist must not be answered with false, or a misspelt name would look
    // like a right the operator lacks.
    EXPECT_THROW(hasRight("r_name", 1), db::DbError);
    EXPECT_THROW(hasRightOf("cggl from jxc_admin --", 1, "admin"), db::DbError);
}

TEST_F(RightsTest, EachLogCallWritesOneRowUnderTheOperatorsNameOfThatMoment) {
    exec("delete from jxc_log");
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    // No logIn has happened in this test yet, so the first row carries admin, the operator of the
    // base fixture.
    writeLog(QString::fromUtf8("登录系统"));
    logIn("100002", "zhang", "100002");
    writeLog("O'Neil; drop table jxc_log");
    // Sorted by id because both rows can fall within the same second and log_time could not tell
    // them apart.
    const db::ResultSet rows =
        connection().select("select log_time, a_name, log_note from jxc_log order by id");
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.textAt(0, 1), "admin");
    EXPECT_EQ(rows.textAt(0, 2), QString::fromUtf8("登录系统"));
    EXPECT_EQ(rows.textAt(1, 1), "zhang");
    EXPECT_EQ(rows.textAt(1, 2), "O'Neil; drop table jxc_log");
    const QString time = rows.textAt(0, 0);
    EXPECT_TRUE(QDateTime::fromString(time, "yyyy-MM-dd hh:mm:ss").isValid()) << time.toStdString();
    // Compared as text, which works because the format runs from year to second with leading
    // zeros. Equal is allowed, since both times are cut to whole seconds.
    EXPECT_GE(time, before);
}

} // namespace
