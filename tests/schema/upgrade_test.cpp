#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "platform/os/installsettings.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
#include "schema/tablelayouts.h"
#include "schema/upgrade.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>

using namespace schema;
using testing_support::DatabaseTest;

namespace {

using Layout = QMap<QString, QMap<QString, QString>>; // table -> column -> declared type
using Contents = QMap<QString, QStringList>;          // table -> its rows as text, in id order

class UpgradeTest : public DatabaseTest {
protected:
    UpgradeContext context() const {
        return {"张三", [](const QString& text) { return "PY" + text; }};
    }
    void upgrade() { upgradeDatabase(context()); }
    QString stamp() { return getValue("select cs_employdate from jxc_xtcs"); }
    void setStamp(const QString& value) {
        execSQL(db::Statement("update jxc_xtcs set cs_employdate = ?", {value}));
    }
    QString value(const QString& sql) { return getValue(sql); }
    bool has(const QString& table, const QString& column) { return connection().columnExists(table, column); }

    static Layout currentLayout() {
        Layout layout;
        for (const TableLayout& table : tableLayouts()) {
            auto& columns = layout[table.name];
            columns.insert("id", "integer");
            for (const ColumnDef& column : table.columns)
                columns.insert(column.name, storageType(column.type));
        }
        return layout;
    }
    Layout storedLayout() {
        Layout layout;
        for (const QString& table : connection().tableNames()) {
            auto& columns = layout[table];
            for (const auto& column : connection().tableColumns(table))
                columns.insert(column.name, column.declaredType);
        }
        return layout;
    }

    // The differences between the stored layout and the current one, readable when a test fails.
    std::string layoutDifferences() {
        const Layout stored = storedLayout(), current = currentLayout();
        QStringList differences;
        for (auto table = current.cbegin(); table != current.cend(); ++table) {
            if (!stored.contains(table.key())) {
                differences << table.key() + " missing";
                continue;
            }
            const auto& columns = stored[table.key()];
            for (auto column = table.value().cbegin(); column != table.value().cend(); ++column)
                if (columns.value(column.key()) != column.value())
                    differences << table.key() + "." + column.key() + ": " +
                                       columns.value(column.key(), "missing") + " instead of " +
                                       column.value();
            for (auto column = columns.cbegin(); column != columns.cend(); ++column)
                if (!table.value().contains(column.key()))
                    differences << table.key() + "." + column.key() + " extra";
        }
        for (auto table = stored.cbegin(); table != stored.cend(); ++table)
            if (!current.contains(table.key()) && table.key() != "sqlite_sequence")
                differences << table.key() + " extra";
        return differences.join("\n").toStdString();
    }

    // Every row of every table, columns by name, so a layout rebuilt in another column order
    // still compares; the stamp is left out.
    Contents contents() {
        Contents all;
        for (const QString& table : connection().tableNames()) {
            if (table == "sqlite_sequence") continue;
            db::ResultSet rows = connection().select(QString("select * from %1 order by id").arg(table));
            for (rows.first(); !rows.eof(); rows.next()) {
                QStringList cells;
                for (int c = 0; c < rows.columnCount(); ++c)
                    if (rows.columns()[c].name != "cs_employdate")
                        cells << rows.columns()[c].name + "=" + rows.text(c);
                cells.sort();
                all[table] << cells.join("|");
            }
        }
        return all;
    }

    // Rebuilds a table without some columns, the way an older release created it.
    void dropColumns(const QString& table, const QSet<QString>& dropped) {
        QStringList definitions = {"id integer primary key autoincrement"}, names = {"id"};
        for (const auto& column : connection().tableColumns(table)) {
            if (column.name == "id" || dropped.contains(column.name)) continue;
            definitions << column.name + " " + column.declaredType;
            names << column.name;
        }
        connection().execScript(QString("alter table %1 rename to old_%1; create table %1 (%2); "
                                        "insert into %1 (%3) select %3 from old_%1; drop table old_%1")
                                    .arg(table, definitions.join(", "), names.join(", ")));
    }

    // The oldest layout the steps know: every table a step creates before anything adds to it is
    // missing, and every column added before a table's first re-creation is missing. The
    // settings table stays, since the stamp lives there.
    void makeOldestLayout() {
        QMap<QString, QSet<QString>> droppedColumns;
        QSet<QString> droppedTables, created;
        for (const UpgradeLayoutChange& change : upgradeLayoutChanges()) {
            if (created.contains(change.table)) continue;
            if (change.kind == UpgradeLayoutChange::Kind::CreateTable) {
                created.insert(change.table);
                if (!droppedColumns.contains(change.table) && change.table != "jxc_xtcs")
                    droppedTables.insert(change.table);
            } else {
                droppedColumns[change.table].insert(change.column);
            }
        }
        for (const QString& table : droppedTables)
            dropTableIfExists(table);
        for (auto it = droppedColumns.cbegin(); it != droppedColumns.cend(); ++it)
            dropColumns(it.key(), it.value());
        // Settings columns that a later step adds; the re-created settings row gets them.
        dropColumns("jxc_xtcs", {"cs_ht", "cs_rgf"});
    }

    void insert(const QString& table, const QVariantMap& row) {
        QStringList marks;
        for (int i = 0; i < row.size(); ++i)
            marks << "?";
        execSQL(db::Statement(
            QString("insert into %1 (%2) values (%3)").arg(table, row.keys().join(", "), marks.join(", ")),
            row.values()));
    }

    void insertOldBusinessRows() {
        insert("jxc_goods", {{"g_sn", "G1"},
                             {"g_name", "螺丝"},
                             {"g_jm", "LS"},
                             {"dw_name", "个"},
                             {"g_sptm", "6901"},
                             {"g_pjjj", 2.5},
                             {"g_sj", 4.0}});
        insert("jxc_ckxx", {{"ck_sn", "C1"}, {"ck_name", "主仓库"}});
        insert("jxc_kcsp", {{"g_sn", "G1"}, {"ck_sn", "C1"}, {"kc_sl", 10.0}, {"kc_cbj", 2.5}});
        insert("jxc_jhd", {{"j_sn", "JH1"},
                           {"ghs_sn", "S1"},
                           {"ck_sn", "C1"},
                           {"j_jhrq", "2013-09-01"},
                           {"j_yfje", 100.0},
                           {"j_sfje", 100.0},
                           {"j_yhje", 5.0},
                           {"a_name", "李四"}});
        insert("jxc_jhsp",
               {{"j_sn", "JH1"}, {"g_sn", "G1"}, {"jh_dj", 2.5}, {"jh_sl", 40.0}, {"jh_zje", 100.0}});
        insert("jxc_lsxsd", {{"gl_djh", "XS1"},
                             {"kh_sn", "K1"},
                             {"ls_xsrq", "2013-09-02 10:11:12"},
                             {"ls_yfje", 50.0},
                             {"ls_sfje", 50.0},
                             {"ls_yhje", 0.0},
                             {"a_name", "李四"}});
        insert("jxc_lsxssp", {{"gl_djh", "XS1"},
                              {"g_sn", "G1"},
                              {"ls_dj", 5.0},
                              {"ls_sl", 10.0},
                              {"ls_zje", 50.0},
                              {"t_ph", "P1"},
                              {"t_scrq", "2013-08-01"}});
        insert("jxc_goodslist", {{"gl_flag", "jh"},
                                 {"gl_djh", "JH1"},
                                 {"gl_kdrq", "2013-09-01 08:00:00"},
                                 {"g_sn", "G1"},
                                 {"gl_dj", 2.5},
                                 {"gl_sl", 40.0},
                                 {"gl_zje", 100.0},
                                 {"a_name", "李四"}});
        insert("jxc_ysyfk", {{"gl_djh", "JH1"},
                             {"k_rq", "2013-09-01"},
                             {"k_djlx", "YF"},
                             {"k_yfje", 100.0},
                             {"a_name", "李四"}});
        insert("jxc_ysyfk",
               {{"gl_djh", "QC1"}, {"k_rq", "2013-09-01"}, {"k_djlx", "QC"}, {"a_name", "李四"}});
        insert("jxc_zone", {{"z_sn", "Z1"}, {"z_name", " 华东 "}});
        execSQL("update jxc_xtcs set cs_xsws = 4");
    }
};

TEST_F(UpgradeTest, OldestLayoutBecomesCurrentKeepingAndConvertingItsRows) {
    makeOldestLayout();
    ASSERT_FALSE(has("jxc_jhd", "j_checker"));
    ASSERT_FALSE(connection().tableExists("jxc_kdgs"));
    insertOldBusinessRows();
    setStamp("");

    upgrade();

    EXPECT_EQ(layoutDifferences(), "");
    EXPECT_EQ(stamp(), "2016-08-11");
    EXPECT_EQ(stamp(), latestUpgradeDate());

    // Documents are checked by the operator who entered them; the discount joined the amount due.
    openSelect("select * from jxc_jhd");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.text("j_status"), "1");
    EXPECT_EQ(F_DataModule->QuerySelect.text("j_checker"), "李四");
    EXPECT_EQ(F_DataModule->QuerySelect.text("j_chkrq"), "2013-09-01");
    EXPECT_EQ(F_DataModule->QuerySelect.text("j_kmmc"), "现金");
    EXPECT_EQ(F_DataModule->QuerySelect.text("j_yfje"), "105");
    EXPECT_EQ(F_DataModule->QuerySelect.text("j_fpje"), "0");
    EXPECT_EQ(value("select ls_chkrq from jxc_lsxsd"), "2013-09-02");

    // Lines: amounts split, own id as link, unit and barcode from the goods.
    openSelect("select * from jxc_jhsp");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.text("jh_je"), "100");
    EXPECT_EQ(F_DataModule->QuerySelect.text("jh_rksl"), "40");
    EXPECT_EQ(F_DataModule->QuerySelect.text("id2"), F_DataModule->QuerySelect.text("id"));
    EXPECT_EQ(F_DataModule->QuerySelect.text("dw_name"), "个");
    EXPECT_EQ(F_DataModule->QuerySelect.text("g_sptm"), "6901");
    const QString purchaseLineId = F_DataModule->QuerySelect.text("id");
    EXPECT_EQ(value("select ls_cbj from jxc_lsxssp"), "2.5");
    EXPECT_EQ(value("select ls_zcb from jxc_lsxssp"), "25");
    EXPECT_EQ(value("select t_ddh from jxc_lsxssp"), "P1");
    EXPECT_EQ(value("select ls_dhbz from jxc_lsxssp"), "1");

    // The old ledger row is marked and linked; one opening row per stock row follows it.
    openSelect("select * from jxc_goodslist where g_sn = 'G1' order by id");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 2);
    EXPECT_EQ(F_DataModule->QuerySelect.text("gl_note"), "[-前期数据-]");
    EXPECT_EQ(F_DataModule->QuerySelect.text("gl_checker"), "李四");
    EXPECT_EQ(F_DataModule->QuerySelect.text("id2"), purchaseLineId);
    F_DataModule->QuerySelect.next();
    EXPECT_EQ(F_DataModule->QuerySelect.text("gl_flag"), "qc");
    EXPECT_EQ(F_DataModule->QuerySelect.text("gl_kdrq"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(F_DataModule->QuerySelect.text("a_name"), "张三");
    EXPECT_EQ(F_DataModule->QuerySelect.text("gl_sl"), "10");
    EXPECT_EQ(F_DataModule->QuerySelect.text("gl_zje"), "25");
    EXPECT_EQ(F_DataModule->QuerySelect.text("ck_name"), "主仓库");
    EXPECT_EQ(F_DataModule->QuerySelect.text("ghs_name"), "期初结转");

    // Payable records move to the per-document ledger, checked.
    openSelect("select * from jxc_ysyfk_dj");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.text("gl_djh"), "JH1");
    EXPECT_EQ(F_DataModule->QuerySelect.text("k_checker"), "李四");
    EXPECT_EQ(F_DataModule->QuerySelect.text("k_chkrq"), "2013-09-01");
    EXPECT_EQ(value("select count(*) from jxc_ysyfk"), "2");

    EXPECT_EQ(value("select z_jm from jxc_zone where z_sn = 'Z1'"), "PY华东");
    EXPECT_EQ(value("select count(*) from jxc_fylx where fy_lx in ('运费', '包装费')"), "2");
    // The settings row is carried into the re-created table; the columns it lacked get defaults.
    EXPECT_EQ(value("select count(*) from jxc_xtcs"), "1");
    EXPECT_EQ(value("select cs_xsws from jxc_xtcs"), "4");
    EXPECT_EQ(value("select cs_ht from jxc_xtcs"), "False");
    EXPECT_EQ(value("select count(*) from jxc_kdgs"), QString::number(defaultRowsOf("jxc_kdgs").size()));

    // Cleared stamp, second run: every step finds its work done and changes nothing.
    const Contents before = contents();
    setStamp("");
    upgrade();
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(stamp(), "2016-08-11");
}

// A database made by the creators, with rows entered before its first login: every step runs,
// and no row is lost, changed or doubled.
TEST_F(UpgradeTest, FreshDatabaseWithRowsIsLeftAsItIs) {
    insert("jxc_kdgs", {{"kg_sn", "9001"}, {"kg_name", "自家快递"}});
    insert("jxc_htgl", {{"ht_sn", "HT1"}, {"gl_djh", "JH1"}});
    insert("jxc_ftpcs", {{"ftp_ip", "10.0.0.9"}, {"ftp_user", "files"}});
    insert("jxc_import", {{"i_tablename", "jxc_goods"}, {"i_fieldid", "g_extra"}, {"i_fieldname", "备用"}});
    insert("jxc_jxchz", {{"a_name", "admin"}});
    insert("jxc_khjhsptmp", {{"gl_djh", "KJ1"}});
    insert(
        "jxc_role",
        {{"r_sn", "200001"}, {"r_name", "采购员"}, {"cggl", QString(60, '1')}, {"xsgl", QString(60, '0')}});
    execSQL("update jxc_role set scjg = '0101' where r_sn = '100001'");
    insert("jxc_jhd",
           {{"j_sn", "JH1"}, {"j_status", 1}, {"j_yfje", 95.0}, {"j_sfje", 95.0}, {"j_yhje", 5.0}});
    insert("jxc_lsxsd",
           {{"gl_djh", "XS1"}, {"ls_status", 1}, {"ls_yfje", 40.0}, {"ls_sfje", 40.0}, {"ls_yhje", 2.0}});
    insert("jxc_khjh", {{"gl_djh", "KJ1"}, {"jh_flag", "th"}});
    insert("jxc_yyfy", {{"fy_sc", "费用"}, {"fy_flag", "2"}});
    insert("jxc_rkd", {{"gl_djh", "RK1"}, {"ghs_sn", ""}});
    insert("jxc_rksp", {{"gl_djh", "RK1"}, {"j_sn", "JH1"}, {"g_sn", "G1"}});
    insert("jxc_planpl", {{"gl_djh", "PL1"}, {"pl_dj", 1.5}, {"pl_zcb", 3.0}});
    execSQL("delete from jxc_kdgs where id = (select min(id) from jxc_kdgs where kg_sn <> '9001')");
    execSQL("update jxc_xtcs set cs_xsws = 3");
    ASSERT_EQ(stamp(), "");
    const Contents before = contents();
    const Layout layout = storedLayout();

    upgrade();

    EXPECT_EQ(stamp(), "2016-08-11");
    EXPECT_TRUE(storedLayout() == layout);
    Contents after = contents();
    // The one default express company that was deleted comes back; nothing else differs.
    if (!defaultRowsOf("jxc_kdgs").empty()) {
        ASSERT_EQ(after["jxc_kdgs"].size(), before["jxc_kdgs"].size() + 1);
        after["jxc_kdgs"].removeLast();
    }
    EXPECT_EQ(after, before);

    upgrade();
    setStamp("");
    upgrade();
    Contents again = contents();
    if (!defaultRowsOf("jxc_kdgs").empty()) again["jxc_kdgs"].removeLast();
    EXPECT_EQ(again, before);
}

TEST_F(UpgradeTest, ShippedDatabaseKeepsItsLayoutAndRows) {
    dataModule_->ADOConn.close();
    QFile::remove(path("data/jxc.mdb"));
    ASSERT_TRUE(QFile::copy(SHIPPED_DATABASE, path("data/jxc.mdb")));
    QFile::setPermissions(path("data/jxc.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    os::InstallSettings::setDatabasePassword(os::InstallSettings::defaultDatabasePassword);
    connectDatabase("jxc.mdb");
    const Contents before = contents();

    upgrade();

    EXPECT_EQ(layoutDifferences(), "");
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(stamp(), "2016-08-11");
}

TEST_F(UpgradeTest, ReCreatedTablesContinueTheirIdNumbering) {
    insert("jxc_htgl", {{"ht_sn", "HT1"}});
    insert("jxc_htgl", {{"ht_sn", "HT2"}});
    execSQL("delete from jxc_htgl where ht_sn = 'HT2'");
    setStamp("2014-02-17");
    upgrade();
    insert("jxc_htgl", {{"ht_sn", "HT3"}});
    EXPECT_EQ(value("select id from jxc_htgl where ht_sn = 'HT3'"), "3");
}

// A failing step leaves nothing, keeps the stamp of the step before and runs again next time.
TEST_F(UpgradeTest, FailedStepIsUndoneUnstampedAndRetried) {
    dropColumns("jxc_lsxssp", {"ls_qxsl"});
    dropColumns("jxc_goods", {"g_rgf"});
    dropTableIfExists("jxc_bmlysp");
    setStamp("2015-02-18");

    EXPECT_THROW(upgrade(), db::DbError);
    EXPECT_EQ(stamp(), "2015-02-18");
    EXPECT_FALSE(has("jxc_goods", "g_rgf"));
    EXPECT_FALSE(has("jxc_lsxssp", "ls_qxsl"));

    createTable("jxc_bmlysp");
    upgrade();
    EXPECT_EQ(stamp(), "2016-08-11");
    EXPECT_TRUE(has("jxc_lsxssp", "ls_qxsl"));
    EXPECT_TRUE(has("jxc_goods", "g_rgf"));
    EXPECT_EQ(value("select count(*) from jxc_goods where g_rgf is null"), "0");
}

// The stamp a database starts with decides which steps run; it is compared as text.
TEST_F(UpgradeTest, StampSelectsTheSteps) {
    const struct {
        const char* stamp;
        bool notesAdded;    // the first step dated 2015-05-05
        bool lineNoteAdded; // the step dated 2015-05-04
        bool tillKindAdded; // the step dated 2015-02-25
        const char* stampAfter;
    } cases[] = {
        {"2016-08-11", false, false, false, "2016-08-11"},
        {"2099-01-01", false, false, false, "2099-01-01"},
        {"abc", false, false, false, "abc"},
        {"2015-05-04", true, false, false, "2016-08-11"},
        {"2015-02-24", true, true, true, "2016-08-11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        TearDown();
        SetUp();
        dropColumns("jxc_scrksp", {"sc_bz"});
        dropColumns("jxc_jhsp", {"jh_bz"});
        dropColumns("jxc_posprint", {"pp_kd"});
        setStamp(c.stamp);
        upgrade();
        EXPECT_EQ(has("jxc_scrksp", "sc_bz"), c.notesAdded);
        EXPECT_EQ(has("jxc_jhsp", "jh_bz"), c.lineNoteAdded);
        EXPECT_EQ(has("jxc_posprint", "pp_kd"), c.tillKindAdded);
        EXPECT_EQ(stamp(), c.stampAfter);
    }
}

TEST_F(UpgradeTest, FailingTolerantGroupEndsOnlyTheGroup) {
    dropTableIfExists("jxc_khjh");
    dropColumns("jxc_fpdjb", {"fp_kprq"});
    setStamp("2016-07-17");
    upgrade();
    EXPECT_FALSE(connection().tableExists("jxc_khjh"));
    EXPECT_TRUE(has("jxc_fpdjb", "fp_kprq"));
    EXPECT_EQ(stamp(), "2016-08-11");
}

TEST_F(UpgradeTest, TheReceiptListPrintsOnItsOwnTemplate) {
    EXPECT_EQ(value("select b_file from jxc_bbgl where b_sn = '400010'"), "ysksk.fr3");
    execSQL("update jxc_bbgl set b_file = 'yskdj.fr3' where b_sn = '400010'");
    setStamp("2016-08-09");
    upgrade();
    EXPECT_EQ(value("select b_file from jxc_bbgl where b_sn = '400010'"), "ysksk.fr3");
    EXPECT_EQ(value("select b_file from jxc_bbgl where b_sn = '400009'"), "yskdj.fr3");
}

TEST_F(UpgradeTest, SettingsTableWithoutStampColumnCannotBeUpgraded) {
    dropColumns("jxc_xtcs", {"cs_employdate"});
    EXPECT_THROW(upgrade(), db::DbError);
}

TEST_F(UpgradeTest, CopyUnitNamesFillsLinesOfKnownGoods) {
    insert("jxc_goods", {{"g_sn", "G1"}, {"dw_name", "箱"}, {"g_sptm", "6902"}});
    insert("jxc_dbsp", {{"g_sn", "G1"}, {"dw_name", ""}});
    insert("jxc_dbsp", {{"g_sn", "NONE"}, {"dw_name", "件"}, {"g_sptm", "1"}});
    copyUnitNames("jxc_dbsp");
    EXPECT_EQ(value("select dw_name || '/' || g_sptm from jxc_dbsp where g_sn = 'G1'"), "箱/6902");
    EXPECT_EQ(value("select dw_name || '/' || g_sptm from jxc_dbsp where g_sn = 'NONE'"), "件/1");
    EXPECT_THROW(copyUnitNames("jxc_dbsp; drop table jxc_goods"), db::DbError);
    EXPECT_THROW(copyUnitNames("jxc_xtcs"), db::DbError);
}

// A database made before an index was listed gets it at the next upgrade run, even with every
// dated step done; a table still short of the index's column is left alone.
TEST_F(UpgradeTest, MissingIndexesAreCreatedWhateverTheStamp) {
    auto indexExists = [&](const QString& name) { return connection().indexExists(name); };
    ASSERT_TRUE(indexExists("ix_goods_code"));
    execSQL("drop index ix_goods_code");
    execSQL("drop index ix_ckxx_code");
    execSQL("drop index ix_goods_barcode4"); // an index of an expression over the bar code
    // The till's number and shift look-ups came later; a name index of before is replaced.
    execSQL("drop index ix_posxssp_bill");
    execSQL("drop index ix_posxsd_cashier");
    execSQL("drop index ix_goods_namedigits");
    execSQL("create index ix_goods_namelength on jxc_goods (length(g_name), g_name)");
    execSQL("drop table jxc_goodsdw");
    execSQL("create table jxc_goodsdw (id integer primary key autoincrement, dw_name nvarchar(64))");
    setStamp(latestUpgradeDate());

    upgrade();
    EXPECT_TRUE(indexExists("ix_goods_code"));
    EXPECT_TRUE(indexExists("ix_ckxx_code"));
    EXPECT_TRUE(indexExists("ix_goods_barcode4"));
    EXPECT_TRUE(indexExists("ix_posxssp_bill"));
    EXPECT_TRUE(indexExists("ix_posxsd_cashier"));
    EXPECT_TRUE(indexExists("ix_goods_namedigits"));
    EXPECT_FALSE(indexExists("ix_goods_namelength"));
    EXPECT_FALSE(indexExists("ix_goodsdw_goods"));
    EXPECT_EQ(stamp(), latestUpgradeDate());
}

// A database of a release before the numbers were guarded gets one header a number where its
// rows allow it; a table holding two returns under one number keeps working without the guard
// (the upgrade does not fail) and gets it at the first run after the pair is gone.
TEST_F(UpgradeTest, NumberGuardsComeWhereNoNumberHasTwoHeaders) {
    auto indexExists = [&](const QString& name) { return connection().indexExists(name); };
    ASSERT_TRUE(indexExists("ux_xsthd_number"));
    for (const char* guard : {"ux_xsthd_number", "ux_crk_number", "ux_khjh_number"})
        execSQL(QString("drop index %1").arg(guard));
    execSQL("insert into jxc_xsthd (gl_djh, th_status) values ('XT24030610001', 1), ('XT24030610001', 1)");
    execSQL("insert into jxc_crk (gl_djh, crk_flag) values ('RK24030610001', 'r'), ('RK24030610002', 'r')");
    setStamp(latestUpgradeDate());

    upgrade();
    EXPECT_FALSE(indexExists("ux_xsthd_number"));
    EXPECT_TRUE(indexExists("ux_crk_number"));
    EXPECT_TRUE(indexExists("ux_khjh_number"));
    EXPECT_EQ(getValue("select count(*) from jxc_xsthd"), "2");
    EXPECT_THROW(execSQL("insert into jxc_crk (gl_djh, crk_flag) values ('RK24030610002', 'c')"),
                 db::DbError);

    execSQL("delete from jxc_xsthd where id = (select max(id) from jxc_xsthd)");
    upgrade();
    EXPECT_TRUE(indexExists("ux_xsthd_number"));
    EXPECT_THROW(execSQL("insert into jxc_xsthd (gl_djh, th_status) values ('XT24030610001', 0)"),
                 db::DbError);
}

// A server database of a release before the ledgers kept room in their pages gets it at the next
// upgrade run, whatever the stamp; a table given more room by hand keeps it, and a second run
// finds nothing to do. The file keeps no room: nothing to do there either.
TEST_F(UpgradeTest, LedgersOfAnEarlierServerDatabaseGetRoomInTheirPages) {
    const auto options = [&](const QString& table) {
        return value(QString("select coalesce(array_to_string(reloptions, ','), '') from pg_class where "
                             "relname = '%1' and relnamespace = cast(current_schema() as regnamespace)")
                         .arg(table));
    };
    QStringList earlier;
    if (testing_support::onServer()) {
        ASSERT_EQ(options("jxc_xjyh"), "fillfactor=50") << "a new table keeps its room";
        for (auto room = pageRooms().begin(); room != pageRooms().end(); ++room) {
            execSQL(QString("alter table %1 reset (fillfactor)").arg(room.key()));
            earlier << room.key();
        }
        execSQL("alter table jxc_goodslist set (fillfactor = 70)");
        earlier.removeOne("jxc_goodslist");
        earlier.sort();
    }
    EXPECT_EQ(connection().tablesShortOfPageRoom(pageRooms()), earlier);
    setStamp(latestUpgradeDate());

    for (int run = 0; run < 2; ++run) {
        upgrade();
        EXPECT_EQ(connection().tablesShortOfPageRoom(pageRooms()), QStringList()) << "run " << run;
        if (!testing_support::onServer()) continue;
        EXPECT_EQ(options("jxc_xjyh"), "fillfactor=50") << "run " << run;
        EXPECT_EQ(options("jxc_ysyfk"), "fillfactor=80") << "run " << run;
        EXPECT_EQ(options("jxc_fpdjb"), "fillfactor=80") << "run " << run;
        EXPECT_EQ(options("jxc_goodslist"), "fillfactor=70") << "run " << run;
        EXPECT_EQ(options("jxc_goods"), "") << "run " << run;
    }
    EXPECT_EQ(stamp(), latestUpgradeDate());
}

// A database of a release before holds named their program: its holds keep their rows and gain
// the column, and the programs' table is made.
TEST_F(UpgradeTest, HoldsOfAnOlderReleaseGainTheirProgramColumnAndTable) {
    dropColumns("jxc_numberhold", {"hold_owner"});
    dropTableIfExists("jxc_numberowner");
    execSQL("insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time) values ('XS24030610001', 'w', "
            "'admin', '2024-03-06 08:00:00')");
    setStamp(latestUpgradeDate());

    upgrade();
    EXPECT_TRUE(has("jxc_numberhold", "hold_owner"));
    EXPECT_TRUE(connection().tableExists("jxc_numberowner"));
    EXPECT_TRUE(has("jxc_numberowner", "ow_beat"));
    EXPECT_EQ(value("select gl_djh || '|' || coalesce(hold_owner, '') from jxc_numberhold"),
              "XS24030610001|");
}

// A database from before the hand-over kept the dated cash records it counted: each such record
// is taken as counted by its cashier's first hand-over whose days take in its date.
TEST_F(UpgradeTest, DatedCashRecordsOfEarlierHandOversAreKeptAsCounted) {
    dropColumns("jxc_crk", {"jb_id"});
    execSQL("insert into jxc_poshb (jb_begintime, jb_endtime, a_name) values ('2016-08-01 08:00:00', "
            "'2016-08-01 12:00:00', 'A'), ('2016-08-01 12:00:00', '2016-08-01 18:00:00', 'A'), "
            "('2016-08-01 08:00:00', '2016-08-01 18:00:00', 'B')");
    execSQL("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values ('RK1', '2016-08-01', 1, "
            "'r', 'A'), ('RK2', '2016-08-02', 1, 'r', 'A'), ('RK3', '2016-08-01 09:00:00', 1, 'r', 'A'), "
            "('RK4', '2016-08-01', 1, 'r', 'B')");
    setStamp(latestUpgradeDate());

    upgrade();
    ASSERT_TRUE(has("jxc_crk", "jb_id"));
    EXPECT_EQ(value("select group_concat(gl_djh || ':' || coalesce(jb_id, 0), ',') from (select gl_djh, "
                    "jb_id from jxc_crk order by id) r"),
              "RK1:1,RK2:0,RK3:0,RK4:3");
    EXPECT_EQ(stamp(), latestUpgradeDate());
}

} // namespace

// The whole run is one transaction: a step that fails late undoes the steps before it as well,
// so no program ever meets half an upgrade.
TEST_F(UpgradeTest, AFailureLateInTheRunLeavesTheDatabaseAsItWasBeforeTheLogin) {
    dropColumns("jxc_lsxssp", {"ls_qxsl"});
    dropColumns("jxc_importchk", {"a_name"});
    setStamp("2015-02-18");
    // The very last step's stamp cannot be written.
    failChanges("update", "jxc_xtcs", latestUpgradeDate());
    EXPECT_THROW(upgrade(), db::DbError);
    stopFailing();
    EXPECT_EQ(connection().transactionDepth(), 0);
    EXPECT_EQ(stamp(), "2015-02-18");
    EXPECT_FALSE(has("jxc_lsxssp", "ls_qxsl"));
    EXPECT_FALSE(has("jxc_importchk", "a_name"));

    upgrade();
    EXPECT_EQ(stamp(), latestUpgradeDate());
    EXPECT_TRUE(has("jxc_lsxssp", "ls_qxsl"));
    EXPECT_TRUE(has("jxc_importchk", "a_name"));
}

// The second program: it logs in (the login's upgrade) while the first program's upgrade holds
// the writer lock, and reports what it changed itself.
TEST(UpgradeSecondProgram, LogsInWhileAnotherUpgrades) {
    const QString folder = qEnvironmentVariable("UPGRADE_SECOND_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "run by UpgradeTest.ASecondProgramLoggingInMeanwhileWaitsAndChangesNothing";
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    int changes = 0;
    dataModule.ADOConn.observeStatements([&changes](const db::Statement& statement) {
        const QString head = statement.sql.trimmed().section(' ', 0, 0).toLower();
        if (QStringList{"insert", "update", "delete", "alter", "create", "drop"}.contains(head)) ++changes;
    });
    const QString out = qEnvironmentVariable("UPGRADE_SECOND_OUT");
    QFile started(out + ".started");
    ASSERT_TRUE(started.open(QIODevice::WriteOnly));
    started.close();
    QString outcome;
    try {
        upgradeDatabase({"李四", [](const QString& text) { return text; }});
        outcome = "upgraded";
    } catch (const std::exception& error) {
        outcome = QString::fromUtf8(error.what());
    }
    dataModule.ADOConn.observeStatements({});
    const QString stamp = getValue("select cs_employdate from jxc_xtcs");
    QFile result(out + ".part");
    ASSERT_TRUE(result.open(QIODevice::WriteOnly | QIODevice::Text));
    result.write(QString("%1\n%2\n%3\n").arg(outcome).arg(changes).arg(stamp).toUtf8());
    result.close();
    ASSERT_TRUE(QFile::rename(out + ".part", out));
}

TEST_F(UpgradeTest, ASecondProgramLoggingInMeanwhileWaitsAndChangesNothing) {
    dropColumns("jxc_importchk", {"a_name"});
    setStamp("2016-08-10");
    const QString out = path("second.txt");
    QProcess second;
    {
        // The first program's upgrade has the database to itself while the second one logs in.
        db::Transaction first(connection());
        db::takeAdministrationLock(connection());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("UPGRADE_SECOND_FOLDER", folder_->path());
        environment.insert("UPGRADE_SECOND_OUT", out);
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.setStandardOutputFile(QProcess::nullDevice());
        second.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=UpgradeSecondProgram.LogsInWhileAnotherUpgrades"});
        ASSERT_TRUE(second.waitForStarted());
        QElapsedTimer waiting;
        waiting.start();
        while (!QFile::exists(out + ".started") && waiting.elapsed() < 30000 &&
               second.state() == QProcess::Running)
            QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(out + ".started"));
        // Long enough for the second program to have read the stamp and to wait for the lock.
        QThread::msleep(700);
        upgrade();
        first.commit();
    }
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(result.readAll()).split('\n');
    ASSERT_GE(lines.size(), 3);
    // It waited for the first upgrade and found the database upgraded: it ran no step itself.
    EXPECT_EQ(lines[0], "upgraded");
    EXPECT_EQ(lines[1], "0");
    EXPECT_EQ(lines[2], latestUpgradeDate());
    EXPECT_TRUE(has("jxc_importchk", "a_name"));
}
