/*
 * Checks the routines that create all tables, clear business data, reset all data and remove an
 * operator's temporary rows. Most tests fill the database through seed(), run one routine and
 * compare the tables with their content before or with the default rows of the schema. Three table
 * lists carry the expectations: business tables, partner tables and keptByBoth, which together
 * must cover the whole catalogue. Further tests make a routine fail late to prove that it rolls
 * back, and check the key that separates the temporary rows of operators and programs.
 */
#include "business/datareset.h"
#include "business/numbering.h"
#include "business/session.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"
#include "support/fixture.h"

#include <QSet>
#include <functional>

using namespace business;
using schema::execSQL;
using schema::getValue;
using testing_support::DatabaseTest;

namespace {

// The tables that neither clean-up touches.
const QStringList keptByBoth = {"jxc_skin", "jxc_goodsclass", "jxc_goods",    "jxc_color", "jxc_dw",
                                "jxc_ggxh", "jxc_ckxx",       "jxc_user",     "jxc_admin", "jxc_company",
                                "jxc_hyfl", "jxc_hyjbxx",     "jxc_posprint", "jxc_gnb",   "jxc_posfont",
                                "jxc_role", "jxc_mryt",       "jxc_xtcs"};

class DataResetTest : public DatabaseTest {
protected:
    int rows(const QString& table) { return getValue(QString("select count(*) from %1").arg(table)).toInt(); }

    // Every row of every table as text, to tell whether anything changed.
    QStringList snapshot() {
        // The table names go into the list as well, so a table that vanished or appeared shows up
        // even when it holds no rows. Sorting by the first column keeps two snapshots comparable.
        QStringList all;
        for (const QString& table : connection().tableNames()) {
            const db::ResultSet set = connection().select(QString("select * from %1 order by 1").arg(table));
            all << table;
            for (int row = 0; row < set.recordCount(); ++row) {
                QStringList values;
                for (int column = 0; column < set.columnCount(); ++column)
                    values << set.textAt(row, column);
                all << values.join("|");
            }
        }
        return all;
    }

    // Business data and master data of every kind the routines treat differently.
    void seed() {
        // Each row serves a later check. The goods, for example, carry stock 12 and supplier
        // 100002, so that resetting both is visible, and a row is deleted from jxc_bbgl to show
        // that defaults return and not just that extra rows go.
        const char* statements[] = {
            "insert into jxc_goods (g_sn, g_name, g_kc, ghs_sn) values ('10000001', '螺丝', 12, '100002')",
            "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', "
            "'100001', 12, "
            "12, 1.5, 3)",
            "insert into jxc_goodslist (g_sn, ck_sn) values ('10000001', '100001')",
            "insert into jxc_jhd (j_sn, ghs_sn) values ('CJ20240101001', '100002')",
            "insert into jxc_jhsp (j_sn, g_sn) values ('CJ20240101001', '10000001')",
            "insert into jxc_log (log_note, a_name) values ('登录', 'admin')",
            "insert into jxc_ysyfk (gl_djh, k_type) values ('CJ20240101001', 'ghs')",
            "insert into jxc_xjyh (xj_kmmc, xj_je, xj_chk) values ('现金', -5, '1')",
            "delete from jxc_bbgl where b_sn = '100001'",
            "insert into jxc_ghsxx (ghs_sn, ghs_name) values ('100002', '五金厂')",
            "insert into jxc_khxx (kh_sn, kh_name) values ('100002', '老王')",
            "insert into jxc_khtype (kt_sn, kt_name) values ('1006', '六级')",
            "insert into jxc_zone (z_sn, z_name) values ('100004', '海外')",
            "insert into jxc_hyxx (hy_sn, hy_name) values ('100002', '会员甲')",
            "insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', 'clerk', '100001')",
            "insert into jxc_ckxx (ck_sn, ck_name) values ('100003', '门店仓库')",
            "insert into jxc_color (color_sn, color_name) values ('100003', '绿色')",
            "update jxc_xtcs set cs_employdate = '2020-01-01'",
        };
        for (const char* statement : statements)
            execSQL(statement);
    }

    // Keyed by table, so a comparison does not depend on the order of the list. The id column is
    // part of the text: a kept row that was deleted and inserted again under a new id would count
    // as changed.
    QHash<QString, QString> contentsOf(const QStringList& tables) {
        QHash<QString, QString> contents;
        for (const QString& table : tables) {
            const db::ResultSet set = connection().select(QString("select * from %1 order by id").arg(table));
            QStringList texts;
            for (int row = 0; row < set.recordCount(); ++row)
                for (int column = 0; column < set.columnCount(); ++column)
                    texts << set.textAt(row, column);
            contents.insert(table, texts.join("|"));
        }
        return contents;
    }

    // Compares row counts only; tests that care about the content of the default rows query it
    // themselves.
    void expectOnlyDefaultRows(const QStringList& tables) {
        for (const QString& table : tables)
            EXPECT_EQ(rows(table), int(schema::defaultRowsOf(table).size())) << table.toStdString();
    }
};

TEST_F(DataResetTest, TheTableListsSplitTheCatalogueAsTheCleanUpsKeepIt) {
    QSet<QString> catalogue;
    for (const schema::TableLayout& layout : schema::tableLayouts())
        catalogue.insert(layout.name);
    // Stops the test here if the catalogue has changed size, because the list sizes below add up
    // to this number: 162 + 7 + 18 = 187. A new table must be put into one of the three lists.
    ASSERT_EQ(catalogue.size(), 187);

    EXPECT_EQ(businessDataTables().size(), 162);
    EXPECT_EQ(partnerDataTables().size(), 7);
    EXPECT_EQ(keptByBoth.size(), 18);
    QSet<QString> seen;
    for (const QStringList* list : {&businessDataTables(), &partnerDataTables(), &keptByBoth})
        for (const QString& table : *list) {
            EXPECT_TRUE(catalogue.contains(table)) << table.toStdString();
            EXPECT_FALSE(seen.contains(table)) << table.toStdString() << " is listed twice";
            seen.insert(table);
        }
    // No name twice and none outside the catalogue was checked in the loop; equality adds that no
    // table was forgotten.
    EXPECT_EQ(seen, catalogue);
    EXPECT_EQ(businessDataTables().first(), "jxc_goodstmp");
    EXPECT_EQ(businessDataTables().last(), "jxc_xshhd");
    // Joining the names pins their order as well as the members.
    EXPECT_EQ(partnerDataTables().join(","),
              "jxc_kcsp,jxc_ghsxx,jxc_ghstype,jxc_zone,jxc_khxx,jxc_khtype,jxc_hyxx");
}

TEST_F(DataResetTest, CreateAllTablesOnAnEmptyFileGivesANewDatabase) {
    // The fixture's own database is closed first, and the connection then opens a file that does
    // not exist yet. The assertion on the empty table list makes sure that the routine really
    // starts from nothing.
    connection().close();
    connection().open(path("data/empty.mdb"), QString(), db::Connection::OpenMode::CreateIfMissing);
    ASSERT_TRUE(connection().tableNames().isEmpty());
    createAllTables();
    EXPECT_EQ(connection().transactionDepth(), 0);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        EXPECT_TRUE(connection().tableExists(layout.name)) << layout.name;
    // In SQL, joining text with NULL gives NULL, so this match also shows that a_pwd is stored as
    // an empty string and not as NULL.
    EXPECT_EQ(getValue("select a_sn || '|' || a_name || '|' || a_pwd from jxc_admin"), "100001|admin|");
    EXPECT_EQ(getValue("select count(*) from jxc_xtcs where cs_employdate = ''"), "1");
    EXPECT_EQ(getValue("select g_sn from jxc_goods"), "00000000");
    EXPECT_EQ(rows("jxc_kdgs"), 23);
    EXPECT_EQ(rows("jxc_gnb"), 11);
    EXPECT_EQ(rows("jxc_xjyh"), 3);
}

TEST_F(DataResetTest, CreateAllTablesBringsAUsedDatabaseBackToItsDefaults) {
    seed();
    createAllTables();
    // Covers both directions: seeded rows must be gone, and the row that seed() deleted from
    // jxc_bbgl must be back.
    for (const schema::TableLayout& layout : schema::tableLayouts())
        EXPECT_EQ(rows(layout.name), int(schema::defaultRowsOf(layout.name).size())) << layout.name;
    EXPECT_EQ(getValue("select a_name from jxc_admin"), "admin") << "the only operator is the built-in one";
    EXPECT_EQ(getValue("select cs_employdate from jxc_xtcs"), "") << "the next login runs every upgrade step";
}

TEST_F(DataResetTest, ClearBusinessDataEmptiesDocumentsAndLedgersAndKeepsMasterDataAndPartners) {
    seed();
    QStringList kept = keptByBoth + partnerDataTables();
    kept.removeAll("jxc_goods"); // its stock and supplier are reset, checked below
    // Listed among the partner tables, so its row survives this routine, but its quantities and
    // cost are set to zero and the texts would differ.
    kept.removeAll("jxc_kcsp");
    // Taken after seed() and before the routine, so the seeded partners, the second operator and
    // the third warehouse are part of what must survive.
    const auto before = contentsOf(kept);

    clearBusinessData();

    EXPECT_EQ(contentsOf(kept), before);
    expectOnlyDefaultRows(businessDataTables());
    EXPECT_EQ(rows("jxc_bbgl"), 231) << "settings-like tables come back with their defaults";
    EXPECT_EQ(rows("jxc_goods"), 2);
    // Both the built-in goods and the seeded one must match. The seeded row falls from stock 12 to
    // 0 and from supplier 100002 to the built-in 100001, although supplier 100002 itself is kept.
    EXPECT_EQ(getValue("select count(*) from jxc_goods where g_kc = 0 and ghs_sn = '100001'"), "2");
    EXPECT_EQ(getValue("select g_name from jxc_goods where g_sn = '10000001'"), "螺丝");
    // The stock ledger is gone, so the per-warehouse stock it stood for is zero.
    EXPECT_EQ(
        getValue(
            "select count(*) from jxc_kcsp where kc_sl = 0 and kc_zsl = 0 and kc_cbj = 0 and kc_xssl = 0"),
        "1");
    EXPECT_EQ(getValue("select ghs_name from jxc_ghsxx where ghs_sn = '100002'"), "五金厂");
    EXPECT_EQ(getValue("select kh_name from jxc_khxx where kh_sn = '100002'"), "老王");
    EXPECT_EQ(connection().transactionDepth(), 0);
}

TEST_F(DataResetTest, ResetAllDataAlsoEmptiesPartnersStockAndMembersButKeepsGoodsAndOperators) {
    seed();
    QStringList kept = keptByBoth;
    // The goods rows stay, but they are left out of the exact comparison and only counted below.
    kept.removeAll("jxc_goods");
    const auto before = contentsOf(kept);

    resetAllData();

    EXPECT_EQ(contentsOf(kept), before);
    expectOnlyDefaultRows(businessDataTables());
    expectOnlyDefaultRows(partnerDataTables());
    // group_concat puts the codes of all rows into one string, so equality with a single code
    // proves that the seeded 100002 is gone and that nothing else is left.
    EXPECT_EQ(getValue("select group_concat(ghs_sn) from jxc_ghsxx"), "100001");
    EXPECT_EQ(getValue("select group_concat(kh_sn) from jxc_khxx"), "100001");
    EXPECT_EQ(getValue("select group_concat(hy_sn) from jxc_hyxx"), "100001");
    // These counts include the seeded rows: goods 10000001, the operator clerk and warehouse
    // 100003 are still there beside the defaults.
    EXPECT_EQ(rows("jxc_goods"), 2);
    EXPECT_EQ(rows("jxc_admin"), 2);
    EXPECT_EQ(rows("jxc_ckxx"), 3);
}

// Refuses inserts into one table, so that a routine fails late, after most of its steps.
db::Connection::StatementObserver refuseInsertInto(const QString& table) {
    // The table name is captured by value, because the observer is called long after this function
    // has returned.
    return [table](const db::Statement& statement) {
        // The space after the name keeps a longer table name with the same beginning from
        // matching.
        if (statement.sql.startsWith("insert into " + table + " "))
            throw db::DbError(db::DbError::Kind::Statement, "not authorized", statement.sql);
    };
}

TEST_F(DataResetTest, ARoutineThatFailsPartWayLeavesTheDatabaseAsItWas) {
    struct Case {
        const char* routine;
        std::function<void()> run;
        QString refusedTable; // a table with default rows late in the routine's order
    };
    // The refused table must receive an insert during the routine, or nothing would throw. For
    // resetAllData it is jxc_hyxx, the last of the partner tables, so the business tables do not
    // hide a failure in the partner part.
    const Case cases[] = {
        {"createAllTables", createAllTables, "jxc_poscs"},
        {"clearBusinessData", clearBusinessData, "jxc_poscs"},
        {"resetAllData", resetAllData, "jxc_hyxx"},
    };
    seed();
    // One snapshot serves the three cases: each failed run must restore the seeded state, which is
    // then the starting point of the next.
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        QString refused = c.refusedTable;
        connection().observeStatements(refuseInsertInto(refused));
        EXPECT_THROW(c.run(), db::DbError) << c.routine;
        connection().observeStatements({});
        // A depth of zero shows that the failed routine closed its transaction; the snapshot then
        // shows that it was rolled back and not committed.
        EXPECT_EQ(connection().transactionDepth(), 0) << c.routine;
        EXPECT_EQ(snapshot(), before) << c.routine;
    }
}

TEST_F(DataResetTest, ClearOperatorTempDeletesOnlyTheOperatorsStagedRows) {
    // Each program's rows stay apart: alice works at a second workstation too.
    const QString here = holdOwnerKey();
    const QString there = "6f1c2a9e-0b7d-4c55-9e21-3d8f0a1b2c3d";
    // Alice's key for this program appears twice, so each table gets four rows. Clearing removes
    // those two and leaves two: bob's, and alice's from the other program.
    const QStringList keys = {workRowsKeyOf("alice", here), workRowsKeyOf("bob", here),
                              workRowsKeyOf("alice", there), workRowsKeyOf("alice", here)};
    for (const QString& table : operatorTempTables())
        for (const QString& key : keys)
            execSQL(db::Statement(QString("insert into %1 (a_name) values (?)").arg(table), {key}));
    // Carries the very key being cleared, but its table is not in operatorTempTables(), so the row
    // must remain.
    execSQL(db::Statement("insert into jxc_jxchz (a_name) values (?)", {keys[0]}));

    // workRowsKey() takes the operator from the session, so the name must be set before clearing.
    // The session is reset afterwards so that it does not leak into other tests.
    session().a_name = "alice";
    EXPECT_EQ(workRowsKey(), workRowsKeyOf("alice", here));
    clearOperatorTemp();
    resetSession();

    EXPECT_EQ(operatorTempTables().join(","), "jxc_tempspxf,jxc_scjgdpltmp,jxc_tempspxf2");
    for (const QString& table : operatorTempTables()) {
        const QString count = QString("select count(*) from %1 where a_name=?").arg(table);
        EXPECT_EQ(getValue(db::Statement(count, {workRowsKeyOf("bob", here)})), "1") << table.toStdString();
        EXPECT_EQ(getValue(db::Statement(count, {workRowsKeyOf("alice", there)})), "1")
            << table.toStdString() << ": the operator's other program keeps its rows";
        EXPECT_EQ(rows(table), 2) << table.toStdString();
    }
    EXPECT_EQ(rows("jxc_jxchz"), 1) << "other working tables are the forms' own business";
    EXPECT_TRUE(messages_.shown().isEmpty());
}

// The key tells operators and programs apart and fits the column (varchar(32), which the server
// enforces) whatever the name; a program's rows are found by its prefix.
TEST_F(DataResetTest, TheWorkingRowKeyFitsTheColumnAndTellsProgramsApart) {
    // The name alone already fills the 32 characters of the column, so a key that simply joined
    // name and program would be too long.
    const QString longName = QString(32, QChar(0x5f20));
    const QString here = holdOwnerKey();
    const QString there = "6f1c2a9e-0b7d-4c55-9e21-3d8f0a1b2c3d";
    QSet<QString> keys;
    // Includes two names that differ only in case and an empty one. Four names times two programs
    // must give eight distinct keys, as the set size confirms below.
    for (const QString& name : {QString("admin"), QString("Admin"), longName, QString()})
        for (const QString& program : {here, there}) {
            const QString key = workRowsKeyOf(name, program);
            EXPECT_LE(key.size(), 32) << key.toStdString();
            EXPECT_TRUE(key.startsWith(workRowsPrefix(program))) << key.toStdString();
            keys.insert(key);
        }
    EXPECT_EQ(keys.size(), 8);
    EXPECT_NE(workRowsPrefix(here), workRowsPrefix(there));
    execSQL(db::Statement("insert into jxc_tempspxf2 (a_name, g_sn) values (?, 'A')",
                          {workRowsKeyOf(longName, here)}));
    // Reading the key back unchanged shows that the column did not cut it off; a shortened key
    // would no longer match its owner's rows.
    EXPECT_EQ(getValue("select a_name from jxc_tempspxf2"), workRowsKeyOf(longName, here));
}

} // namespace
