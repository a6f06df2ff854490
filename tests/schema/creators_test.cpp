/*
 * Checks the tables that the creators build: their columns against the declared layouts, their
 * default rows, and what running a creator again or having it fail does to a table that already
 * holds data. The CreatorTest cases work on the database that the fixture supplies and read it
 * mainly through getValue and the shared QuerySelect, so each openSelect replaces the result that
 * earlier checks were reading. The last two tests run without the fixture: one opens a copy of the
 * shipped database on connections of its own, the other asks the layouts for text lengths.
 */
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/os/installsettings.h"
#include "schema/creator.h"
#include "schema/creators.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"
#include "support/fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace schema;
using testing_support::DatabaseTest;

namespace {

class CreatorTest : public DatabaseTest {
protected:
    // The table name goes into the SQL text because a bound parameter can stand for a value but
    // not for a table.
    int rows(const QString& table) { return getValue(QString("select count(*) from %1").arg(table)).toInt(); }
};

TEST_F(CreatorTest, EveryTableHasItsLayoutInOrder) {
    // An exact count, so adding or removing a layout means changing this number too.
    EXPECT_EQ(tableLayouts().size(), 187u);
    for (const TableLayout& layout : tableLayouts()) {
        const auto columns = connection().tableColumns(layout.name);
        // A layout leaves out id, so the table has one column more than its layout. A mismatch
        // stops the test here, before the indexing below could run past the end.
        ASSERT_EQ(columns.size(), qsizetype(layout.columns.size() + 1)) << layout.name;
        EXPECT_EQ(columns[0].name, "id");
        for (size_t i = 0; i < layout.columns.size(); ++i) {
            EXPECT_EQ(columns[i + 1].name, layout.columns[i].name) << layout.name;
            EXPECT_EQ(columns[i + 1].declaredType, storageType(layout.columns[i].type)) << layout.name;
        }
    }
    // One table is spelled out by hand, because the loop above would still pass if a layout and
    // its table changed together.
    const auto admin = connection().tableColumns("jxc_admin");
    const QStringList expected = {"id", "a_sn", "a_name", "r_sn", "a_zreoje", "a_pwd", "a_fdmc"};
    QStringList names;
    for (const auto& c : admin)
        names << c.name;
    EXPECT_EQ(names, expected);
}

TEST_F(CreatorTest, SystemTablesHoldTheirDefaultRows) {
    openSelect("select a_sn, a_name, r_sn, a_pwd, a_zreoje from jxc_admin");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.text("a_sn"), "100001");
    EXPECT_EQ(F_DataModule->QuerySelect.text("a_name"), "admin");
    EXPECT_EQ(F_DataModule->QuerySelect.text("r_sn"), "100001");
    // Empty text and NULL are different stored values; the two checks together demand a password
    // that is present and empty.
    EXPECT_FALSE(F_DataModule->QuerySelect.value("a_pwd").isNull());
    EXPECT_EQ(F_DataModule->QuerySelect.text("a_pwd"), "");
    EXPECT_EQ(F_DataModule->QuerySelect.text("a_zreoje"), "0");

    openSelect("select * from jxc_role");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.text("r_name"), "系统管理员");
    for (const char* module : {"cggl", "xsgl", "scjg", "scjh", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"})
        EXPECT_EQ(F_DataModule->QuerySelect.text(module), QString(60, '1')) << module;

    // A count of 0 still proves that the table exists, since counting a missing table is an error.
    const std::pair<const char*, int> counts[] = {{"jxc_bbgl", 231}, {"jxc_import", 56}, {"jxc_mryt", 16},
                                                  {"jxc_skin", 1},   {"jxc_company", 1}, {"jxc_fd", 1},
                                                  {"jxc_tmdy", 1},   {"jxc_txdisp", 1},  {"jxc_log", 0},
                                                  {"jxc_backup", 0}, {"jxc_bqjl", 0},    {"jxc_tx", 0}};
    for (const auto& [table, count] : counts)
        EXPECT_EQ(rows(table), count) << table;

    // Joining two columns lets one getValue check both; a NULL in either makes the whole result
    // NULL, which reads as empty text and fails.
    EXPECT_EQ(getValue("select b_name || '|' || b_file from jxc_bbgl where b_sn = '100001'"),
              "采购进货单|cgjh.fr3");
    EXPECT_EQ(getValue("select b_name || '|' || b_file from jxc_bbgl where b_sn = '900012'"),
              "生产计划查询配料明细表|scjhplmxb.fr3");
    // The table has 231 rows, so id 231 here fits numbering from 1 without gaps.
    EXPECT_EQ(getValue("select id from jxc_bbgl where b_sn = '900012'"), "231");
    EXPECT_EQ(getValue("select count(*) from jxc_import where i_tablename = 'jxc_goods'"), "20");
    EXPECT_EQ(getValue("select count(*) from jxc_mryt where mr_state = '0' and mr_rq = '2011-1-1'"), "16");
    EXPECT_EQ(getValue("select fd_name from jxc_fd"), "Halvik旗舰店");
    EXPECT_EQ(getValue("select c_jc from jxc_company"), "Halvik软件");
    EXPECT_EQ(getValue("select tm_title || '|' || tm_foot from jxc_tmdy"), "Halvik软件标题|Halvik软件脚注");
    // Two columns side by side, 1 from t_mryt and 0 from t_sjtx, not the number ten.
    EXPECT_EQ(getValue("select t_mryt || t_sjtx from jxc_txdisp"), "10");
}

TEST_F(CreatorTest, SettingsTableHoldsOneRowOfDefaultsWithEmptyTextNotNull) {
    createJxcXtcs();
    openSelect("select * from jxc_xtcs");
    // This is a reference to the shared query, so another openSelect in this test would change
    // what row reads.
    db::Query& row = F_DataModule->QuerySelect;
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.text("id"), "1");
    for (const char* column : {"cs_ts", "cs_employdate", "cs_mchid", "cs_key"}) {
        EXPECT_FALSE(row.value(column).isNull()) << column;
        EXPECT_EQ(row.text(column), "") << column;
    }
    // Booleans read back as the words True and False, capitalised, and numbers as plain decimal
    // text.
    const std::pair<const char*, const char*> values[] = {
        {"cs_xgdj", "True"}, {"cs_ysdh", "False"}, {"cs_cbjs", "2"},
        {"cs_xsws", "2"},    {"cs_xsjgts", "1"},   {"cs_activatets", "1"},
        {"cs_posfkws", "2"}, {"cs_tax", "0"},      {"cs_poshooktoday", "True"}};
    for (const auto& [column, text] : values)
        EXPECT_EQ(row.text(column), text) << column;
    // Every column but id holds a value.
    for (int c = 0; c < row.data().columnCount(); ++c)
        EXPECT_FALSE(row.data().value(c).isNull()) << row.data().columns()[c].name.toStdString();
}

TEST_F(CreatorTest, RunningACreatorAgainRestoresItsDefaultsNumberedFromOne) {
    // One row is added and the default one removed, so the creator has to both discard leftovers
    // and put back what is missing.
    execSQL("insert into jxc_role (r_sn, r_name) values ('100002', '收银员')");
    execSQL("delete from jxc_role where r_sn = '100001'");
    // The second run starts from a table that already holds the default row; inserting without
    // clearing first would leave two rows.
    createJxcRole();
    createJxcRole();
    openSelect("select id, r_sn from jxc_role");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.text("id"), "1");
    EXPECT_EQ(F_DataModule->QuerySelect.text("r_sn"), "100001");

    // A creator must also work when its table is absent. Sixteen rows with ids from 1 to 16 then
    // leave no room for a gap.
    dropTableIfExists("jxc_mryt");
    createJxcMryt();
    EXPECT_EQ(rows("jxc_mryt"), 16);
    EXPECT_EQ(getValue("select min(id) || '-' || max(id) from jxc_mryt"), "1-16");
    EXPECT_TRUE(messages_.shown().isEmpty());
}

// Refuses inserts into one table, so that a creator fails after its drop and creation.
db::Connection::StatementObserver refuseInsertInto(const QString& table) {
    // The lambda keeps its own copy of the name because it outlives this call. The space after the
    // name stops a longer table name with the same beginning from matching, and the comparison is
    // case-sensitive, so it relies on the creators writing the statement in lower case.
    return [table](const db::Statement& statement) {
        if (statement.sql.startsWith("insert into " + table + " "))
            throw db::DbError(db::DbError::Kind::Statement, "not authorized", statement.sql);
    };
}

TEST_F(CreatorTest, ACreatorThatFailsLeavesItsTableAsItWas) {
    // The extra row tells an untouched table from a rebuilt one, which would hold the default skin
    // alone.
    execSQL("insert into jxc_skin (skin_name, a_name) values ('Black', 'clerk')");
    QString refused = "jxc_skin";
    connection().observeStatements(refuseInsertInto(refused));
    EXPECT_THROW(createJxcSkin(), db::DbError);
    connection().observeStatements({});
    // Depth 0 shows that the failed creator ended its transaction instead of leaving it open for
    // the statements that follow.
    EXPECT_EQ(connection().transactionDepth(), 0);
    const db::ResultSet skins = connection().select("select skin_name from jxc_skin order by id");
    QStringList names;
    for (int row = 0; row < skins.recordCount(); ++row)
        names << skins.textAt(row, 0);
    EXPECT_EQ(names.join(','), "iMaginary,Black") << "the failed creator's drop was rolled back";
}

TEST(ShippedDatabase, OpensOnlyWithThePasswordAndHoldsTheSystemTables) {
    const QString shipped = SHIPPED_DATABASE;
    ASSERT_TRUE(QFile::exists(shipped));
    // The test opens a copy, so the shipped file stays as it is; the temporary folder is deleted
    // with its contents when dir goes out of scope.
    QTemporaryDir dir;
    const QString copy = dir.path() + "/jxc.mdb";
    ASSERT_TRUE(QFile::copy(shipped, copy));
    db::Connection without;
    EXPECT_THROW(without.open(copy, QString()), db::DbError);
    db::Connection with;
    with.open(copy, os::InstallSettings::defaultDatabasePassword);
    for (const TableLayout& layout : tableLayouts())
        EXPECT_TRUE(with.tableExists(layout.name)) << layout.name;
    EXPECT_EQ(with.select("select count(*) from jxc_bbgl").text(0), "231");
    EXPECT_EQ(with.select("select cs_employdate from jxc_xtcs").text(0), "");
}

// A result of 0 covers several cases alike: a numeric column, a text column without a length, an
// unknown column and an unknown table. The upper-case call shows that names match regardless of
// case.
TEST(TextLengthTest, TextColumnsGiveTheirLengthOthersNone) {
    EXPECT_EQ(schema::textLength("jxc_company", "c_name"), 32);
    EXPECT_EQ(schema::textLength("JXC_COMPANY", "C_ADDRESS"), 128);
    EXPECT_EQ(schema::textLength("jxc_admin", "a_sn"), 8);
    EXPECT_EQ(schema::textLength("jxc_admin", "a_zreoje"), 0); // numeric
    EXPECT_EQ(schema::textLength("jxc_tx", "tx_note"), 0);     // text
    EXPECT_EQ(schema::textLength("jxc_company", "c_nowhere"), 0);
    EXPECT_EQ(schema::textLength("jxc_nowhere", "c_name"), 0);
}

} // namespace
