/*
 * Checks the rows that a newly made account database starts with: how many each table holds, what
 * the built-in records say, and that creators run again bring the same rows back. The
 * DefaultRowsTest cases read the fixture's database with getValue, columnOf or openSelect. The
 * last one fills the shared QuerySelect, so each call replaces the result read before it. The
 * catalogue of account sets is a separate database, built in a file of its own. The two Shipped
 * tests work on copies of the delivered files, which therefore stay as they are.
 */
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/os/installsettings.h"
#include "schema/accountsetcatalog.h"
#include "schema/creator.h"
#include "schema/creators.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"
#include "support/fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using namespace schema;
using testing_support::DatabaseTest;

namespace {

class DefaultRowsTest : public DatabaseTest {
protected:
    // The table name is put into the SQL as text, because a name cannot be bound as a parameter.
    // Callers pass names written in this file or taken from tableLayouts().
    int rows(const QString& table) { return getValue(QString("select count(*) from %1").arg(table)).toInt(); }
    // One column of a table's rows in id order, joined by "|".
    QString columnOf(const QString& table, const QString& column) {
        // The column also goes in as text, so an expression works as well: "fy_lx || fy_fx" gives
        // 费用0 for a row holding 费用 and 0.
        const db::ResultSet set =
            connection().select(QString("select %1 from %2 order by id").arg(column, table));
        QStringList texts;
        // A table without rows gives an empty string, the same as a single row whose text is
        // empty.
        for (int row = 0; row < set.recordCount(); ++row)
            texts << set.textAt(row, 0);
        return texts.join("|");
    }
};

TEST_F(DefaultRowsTest, TheTablesWithDefaultRowsHoldThemAndAllOthersStartEmpty) {
    // A table that gains default rows needs an entry here, otherwise the second loop expects it to
    // be empty and fails. A table that gains or loses a default row needs its number changed.
    const std::pair<const char*, int> counts[] = {
        {"jxc_goodsclass", 2}, {"jxc_goods", 1}, {"jxc_color", 2},   {"jxc_dw", 2},     {"jxc_ggxh", 2},
        {"jxc_ckxx", 2},       {"jxc_ghsxx", 1}, {"jxc_ghstype", 3}, {"jxc_zone", 3},   {"jxc_khxx", 1},
        {"jxc_khtype", 6},     {"jxc_user", 1},  {"jxc_fkfs", 2},    {"jxc_yhzh", 3},   {"jxc_fylx", 4},
        {"jxc_ghsjsfs", 4},    {"jxc_dept", 5},  {"jxc_kdgs", 23},   {"jxc_hjxx", 1},   {"jxc_xjyh", 3},
        {"jxc_hyfl", 2},       {"jxc_hyzdy", 6}, {"jxc_hyxx", 1},    {"jxc_hyyh", 1},   {"jxc_jfsz", 1},
        {"jxc_posprint", 1},   {"jxc_gnb", 11},  {"jxc_posfont", 1}, {"jxc_poscs", 1},  {"jxc_skin", 1},
        {"jxc_import", 56},    {"jxc_admin", 1}, {"jxc_company", 1}, {"jxc_bbgl", 231}, {"jxc_fd", 1},
        {"jxc_tmdy", 1},       {"jxc_role", 1},  {"jxc_mryt", 16},   {"jxc_xtcs", 1},   {"jxc_txdisp", 1},
    };
    QSet<QString> withRows;
    for (const auto& [table, count] : counts) {
        withRows.insert(table);
        EXPECT_EQ(rows(table), count) << table;
    }
    // Going through the layouts instead of a second list means that a newly added table is
    // expected to be empty without any change here.
    for (const TableLayout& layout : tableLayouts()) {
        if (!withRows.contains(layout.name)) {
            EXPECT_EQ(rows(layout.name), 0) << layout.name;
        }
    }
}

TEST_F(DefaultRowsTest, TheReservedGoodsIsDisabledInTheDefaultClassWithZeroStockAndPrices) {
    openSelect("select * from jxc_goods");
    // This is a reference to the shared query, not a copy of its result: another openSelect before
    // the last use of goods would change what it reads.
    const db::Query& goods = F_DataModule->QuerySelect;
    ASSERT_EQ(goods.recordCount(), 1);
    // gc_cid 2 is the class whose name is looked up near the end of the test, 默认类别. The values are
    // compared as text, so flags read "True" or "False" and amounts "0".
    const std::pair<const char*, const char*> values[] = {
        {"g_sn", "00000000"}, {"g_name", "优惠商品"},
        {"g_jm", "YHSP"},     {"g_jy", "True"},
        {"g_dzll", "1"},      {"ghs_sn", "100001"},
        {"gc_cid", "2"},      {"g_kc", "0"},
        {"g_jj", "0"},        {"g_sj", "0"},
        {"g_pjjj", "0"},      {"g_lsj", "0"},
        {"g_tjsp", "False"},  {"g_iszp", "False"},
        {"g_tclb", "0"},      {"g_bz", "在销售或进货有优惠时,平衡商品总额!"},
    };
    for (const auto& [column, text] : values)
        EXPECT_EQ(goods.text(column), text) << column;
    // An empty text and NULL differ in SQL: a condition such as g_sptm = '' finds the first and
    // not the second. Checking isNull as well as the text tells them apart.
    for (const char* column :
         {"g_sccs", "g_sptm", "gc_sn", "dw_name", "gg_name", "color_name", "g_lx", "hj_name"}) {
        EXPECT_FALSE(goods.value(column).isNull()) << column;
        EXPECT_EQ(goods.text(column), "") << column;
    }
    // Unlike the columns above, these start without a value, so a default of 0 or an empty text
    // would fail here.
    for (const char* column : {"g_zbq", "g_ks", "g_js", "g_clxs", "g_tcje", "g_bzq", "bl"})
        EXPECT_TRUE(goods.value(column).isNull()) << column;
    EXPECT_EQ(getValue("select gc_name from jxc_goodsclass where gc_cid = 2"), "默认类别");
    // The expected "0|" is gc_pid 0, the separator and an empty gc_sn. Were gc_sn NULL, the whole
    // concatenation would be NULL.
    EXPECT_EQ(getValue("select gc_pid || '|' || gc_sn from jxc_goodsclass where gc_name = '所有类别'"), "0|");
}

TEST_F(DefaultRowsTest, AmountColumnsDivideAsDecimalsEvenWhenWrittenAsWholeNumbers) {
    // The reserved goods has g_dzll 1. Whole-number division would make 1 / 4 into 0, so 0.25
    // shows that the stored value counts as a decimal.
    EXPECT_EQ(getValue("select g_dzll / 4 from jxc_goods"), "0.25");
    // The 7 is bound as a whole number on purpose: divided by 2 it would give 3 if the column kept
    // it so, and gives 3.5 when the column holds decimals.
    execSQL(db::Statement("update jxc_khxx set kh_lwje = ? where kh_sn = '100001'", {7}));
    EXPECT_EQ(getValue("select kh_lwje / 2 from jxc_khxx"), "3.5");
    // The default behind this is 999999, an odd number, so halving it leaves a fraction that
    // whole-number division would drop.
    EXPECT_EQ(getValue("select hl_jfsx / 2 from jxc_hyfl where hl_sn = '100002'"), "499999.5");
}

TEST_F(DefaultRowsTest, TheBuiltInRecordsHoldTheirValues) {
    // One cell to check: where picks the record, column the value, and text is what getValue must
    // return for it.
    struct Case {
        const char* table;
        const char* where;
        const char* column;
        const char* text;
    };
    // Lists of users end with a comma even when they hold a single entry, as in "100001,". A ck_sn
    // of -1 goes with the name 所有仓库 in the supplier's row and is not the number of a warehouse,
    // since those are 100001 and 100002.
    const Case cases[] = {
        {"jxc_ckxx", "ck_sn = '100001'", "ck_default", "True"},
        {"jxc_ckxx", "ck_sn = '100001'", "ck_aname", "admin,"},
        {"jxc_ckxx", "ck_sn = '100001'", "ck_asn", "100001,"},
        {"jxc_ckxx", "ck_sn = '100001'", "ck_name", "主仓库"},
        {"jxc_ckxx", "ck_sn = '100002'", "ck_default", "False"},
        {"jxc_ckxx", "ck_sn = '100002'", "ck_pos", "False"},
        {"jxc_ckxx", "ck_sn = '100002'", "ck_note", "各种配料"},
        {"jxc_ghsxx", "ghs_sn = '100001'", "ghs_name", "普通供货商"},
        {"jxc_ghsxx", "ghs_sn = '100001'", "ghs_default", "True"},
        {"jxc_ghsxx", "ghs_sn = '100001'", "ghs_lwje", "0"},
        {"jxc_ghsxx", "ghs_sn = '100001'", "ck_sn", "-1"},
        {"jxc_ghsxx", "ghs_sn = '100001'", "ck_name", "所有仓库"},
        {"jxc_khxx", "kh_sn = '100001'", "kh_name", "普通客户"},
        {"jxc_khxx", "kh_sn = '100001'", "kh_default", "True"},
        {"jxc_khxx", "kh_sn = '100001'", "kt_sn", "1000"},
        {"jxc_khxx", "kh_sn = '100001'", "kt_name", "零售客户"},
        {"jxc_khxx", "kh_sn = '100001'", "kh_usn", "100001,"},
        {"jxc_khxx", "kh_sn = '100001'", "kh_uname", "默认员工,"},
        {"jxc_user", "u_sn = '100001'", "u_name", "默认员工"},
        {"jxc_user", "u_sn = '100001'", "u_cg", "True"},
        {"jxc_user", "u_sn = '100001'", "u_jy", "False"},
        {"jxc_user", "u_sn = '100001'", "u_tctxt", "按销售额提成"},
        {"jxc_user", "u_sn = '100001'", "ck_sn", "-1"},
        {"jxc_dept", "de_sn = '100001'", "de_name", "默认部门"},
        {"jxc_hjxx", "hj_sn = '100001'", "hj_name", "默认库位"},
        {"jxc_hjxx", "hj_sn = '100001'", "hj_flag", "1"},
        {"jxc_color", "color_sn = '100002'", "color_jm", "MKE B"},
        {"jxc_fkfs", "fk_sn = '100002'", "fk_name", "银行转帐"},
        {"jxc_hyxx", "hy_sn = '100001'", "hy_bh", "0000"},
        {"jxc_hyxx", "hy_sn = '100001'", "hl_sn", "100001"},
        {"jxc_hyxx", "hy_sn = '100001'", "hy_jf", "0"},
        {"jxc_hyxx", "hy_sn = '100001'", "hy_sj", "False"},
        {"jxc_hyfl", "hl_sn = '100001'", "hl_name", "无卡客户"},
        {"jxc_hyfl", "hl_sn = '100001'", "hl_pfsp", "True"},
        {"jxc_hyyh", "hh_sn = '100001'", "hh_note", "实际款=所付存款*1"},
    };
    // Each cell has a query of its own and EXPECT_EQ does not stop the loop, so one run reports
    // every wrong value with its table, condition and column.
    for (const Case& c : cases)
        EXPECT_EQ(getValue(QString("select %1 from %2 where %3").arg(c.column, c.table, c.where)), c.text)
            << c.table << " " << c.where << " " << c.column;
}

TEST_F(DefaultRowsTest, CodeListsKeepTheirOrderAndTrailingBlanks) {
    // Number and name run together in the expected text: 1000 and 零售客户 give "1000零售客户".
    EXPECT_EQ(columnOf("jxc_khtype", "kt_sn || kt_name"),
              "1000零售客户|1001一级|1002二级|1003三级|1004四级|1005五级");
    // The blank before each separator belongs to the stored yh_type and must not be trimmed;
    // yh_name, checked next, has none.
    EXPECT_EQ(columnOf("jxc_yhzh", "yh_type"), "现金 |工行合计 |建行合计 ");
    EXPECT_EQ(columnOf("jxc_yhzh", "yh_name"), "现金|工行帐号|建行帐号");
    EXPECT_EQ(columnOf("jxc_hyzdy", "hz_name"),
              "电子邮件 |证件类型 |证件号码 |单位职业 |联系地址 |其他信息 ");
    // The last digit of each entry is fy_fx: 0 for the three kinds of cost and 1 for 收入, the
    // income.
    EXPECT_EQ(columnOf("jxc_fylx", "fy_lx || fy_fx"), "费用0|运费0|包装费0|收入1");
    EXPECT_EQ(columnOf("jxc_ghsjsfs", "gj_name"), "月结|日结|现金|其他");
    EXPECT_EQ(columnOf("jxc_dept", "de_sn"), "100001|100002|100003|100004|100005");

    QStringList expressCodes;
    // 1001 to 1023 makes 23 codes, the number of rows required of jxc_kdgs in the first test.
    // Compared in id order, a gap or two exchanged codes would fail.
    for (int code = 1001; code <= 1023; ++code)
        expressCodes << QString::number(code);
    EXPECT_EQ(columnOf("jxc_kdgs", "kg_sn"), expressCodes.join("|"));
    EXPECT_EQ(getValue("select kg_name from jxc_kdgs where kg_sn = '1001'"), "EMS");
    EXPECT_EQ(getValue("select kg_name from jxc_kdgs where kg_sn = '1021'"), "全速通国际快递");
    EXPECT_EQ(getValue("select kg_name from jxc_kdgs where kg_sn = '1023'"), "联合快递");
}

TEST_F(DefaultRowsTest, TheTillStartsWithItsKeysFontReceiptAndParameters) {
    // Joining each name to its gn_jz catches two entries that exchanged their numbers, which a
    // count of the 11 rows would not show.
    EXPECT_EQ(columnOf("jxc_gnb", "gn_name || '=' || gn_jz"),
              "付款结账=187|修改折扣=118|修改数量=115|删除当前=46|删除全部=34|打开钱箱=117|挂单=119|解挂=120|"
              "锁定屏幕=121|浏览图片=122|设为赠品=123");
    EXPECT_EQ(getValue("select font_size from jxc_posfont"), "14");
    EXPECT_EQ(rows("jxc_poskx"), 0);

    openSelect("select * from jxc_poscs");
    ASSERT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    const std::pair<const char*, const char*> parameters[] = {
        {"pos_qxjk", "0"},  {"pos_jkzl", "0"},  {"pos_kxjk", "0"}, {"pos_dkqx", "True"}, {"pos_tmlx", "0"},
        {"pos_jzqz", "24"}, {"pos_jsqz", "25"}, {"pos_jews", "2"}, {"pos_djws", "2"},    {"pos_zlws", "2"}};
    // Read through F_DataModule each time, which works because no other openSelect comes before
    // the loop ends.
    for (const auto& [column, text] : parameters)
        EXPECT_EQ(F_DataModule->QuerySelect.text(column), text) << column;

    openSelect("select * from jxc_posprint");
    const db::Query& print = F_DataModule->QuerySelect;
    ASSERT_EQ(print.recordCount(), 1);
    // The receipt texts contain the product's brand, so the expected ones are built from
    // productInfo() and follow a change of it.
    const QString brand = productInfo().brand;
    EXPECT_EQ(print.text("pp_bt1"), brand + "旗舰店");
    EXPECT_EQ(print.text("pp_bt2"), "欢迎惠顾");
    EXPECT_EQ(print.text("pp_jz1"), "欢迎使用" + brand + "进销存");
    EXPECT_EQ(print.text("pp_jz2"), "管理软件 " + brand + "是专家");
    EXPECT_EQ(print.text("pp_bzxx"), "True");
    EXPECT_EQ(print.text("pp_zjdy"), "False");
    // These are texts being joined, not numbers being added: "2" and "1" give "21".
    EXPECT_EQ(print.text("pp_khs") + print.text("pp_fs"), "21");
    EXPECT_TRUE(print.value("pp_kd").isNull());

    openSelect("select * from jxc_jfsz");
    EXPECT_EQ(F_DataModule->QuerySelect.text("jf_mfje"), "2");
    EXPECT_EQ(F_DataModule->QuerySelect.text("jf_ick"), "True");
    EXPECT_EQ(F_DataModule->QuerySelect.text("jf_dbrq1"), "");
    // The empty text must really be stored: NULL would be a different value to a query that
    // compares the column.
    EXPECT_FALSE(F_DataModule->QuerySelect.value("jf_dbrq1").isNull());
}

TEST_F(DefaultRowsTest, TheCashJournalOpensEachBuiltInAccountOnTheDayOfCreation) {
    // The creator may run across midnight, so the day is read before and after it, and a row may
    // carry either date.
    const QString before = QDate::currentDate().toString("yyyy-MM-dd");
    // Run here again so that the rows are written between the two readings of the date, whatever
    // the day on which the fixture's own rows were made.
    createJxcXjyh();
    const QString after = QDate::currentDate().toString("yyyy-MM-dd");
    openSelect("select * from jxc_xjyh order by id");
    // Not const, because first() and next() move the query's current row.
    db::Query& journal = F_DataModule->QuerySelect;
    ASSERT_EQ(journal.recordCount(), 3);
    QStringList accounts;
    for (journal.first(); !journal.eof(); journal.next()) {
        const QString date = journal.text("xj_rq");
        EXPECT_TRUE(date == before || date == after) << date.toStdString();
        EXPECT_EQ(journal.text("xj_dlx"), "期初金额");
        EXPECT_EQ(journal.text("xj_je"), "0");
        EXPECT_EQ(journal.text("xj_ljje"), "0");
        EXPECT_EQ(journal.text("xj_chk"), "1");
        EXPECT_EQ(journal.text("a_name"), "admin");
        for (const char* column : {"gl_djh", "u_name", "ghs_sn", "ghs_name", "ck_name"})
            EXPECT_FALSE(journal.value(column).isNull()) << column;
        // The + binds tighter than the <<, so each row adds one entry, for example "现金:现金期初数".
        accounts << journal.text("xj_kmmc") + ":" + journal.text("xj_note");
    }
    EXPECT_EQ(accounts.join("|"), "现金:现金期初数|工行帐号:工行期初数|建行帐号:建行期初数");
    // The opening rows name the built-in accounts by the names the accounts table gives them.
    EXPECT_EQ(getValue("select count(*) from jxc_xjyh x join jxc_yhzh y on y.yh_name = x.xj_kmmc"), "3");
}

TEST_F(DefaultRowsTest, ACreatorRunAgainEmptiesItsTableAndRestoresItsDefaultsFromIdOne) {
    struct Case {
        const char* table;
        void (*creator)();
        const char* extraRow;
    };
    // The first five tables have default rows. The last two have none, so for them fresh is 0 and
    // freshKeys is an empty string.
    const Case cases[] = {
        {"jxc_goods", createJxcGoods, "insert into jxc_goods (g_sn, g_name) values ('10000001', 'x')"},
        {"jxc_kdgs", createJxcKdgs, "insert into jxc_kdgs (kg_sn, kg_name) values ('1024', 'x')"},
        {"jxc_khxx", createJxcKhxx, "insert into jxc_khxx (kh_sn, kh_name) values ('100002', 'x')"},
        {"jxc_xjyh", createJxcXjyh, "insert into jxc_xjyh (xj_kmmc, xj_je) values ('现金', 5)"},
        {"jxc_gnb", createJxcGnb, "insert into jxc_gnb (gn_name, gn_jz) values ('x', 1)"},
        {"jxc_jhd", createJxcJhd, "insert into jxc_jhd (j_sn) values ('CJ0001')"},
        {"jxc_ysyfk_dj", createJxcYsyfkDj, "insert into jxc_ysyfk_dj (gl_djh) values ('SK0001')"},
    };
    for (const Case& c : cases) {
        const int fresh = rows(c.table);
        const QString freshKeys = columnOf(c.table, "id");
        // Adding a row and removing the one with id 1 leaves jxc_goods with one row, as at the
        // start, but under another id. That is why the ids are compared as well as the counts.
        execSQL(c.extraRow);
        execSQL(QString("delete from %1 where id = 1").arg(c.table));
        c.creator();
        // The second run meets a table that already holds its defaults and must not add them a
        // second time.
        c.creator();
        EXPECT_EQ(rows(c.table), fresh) << c.table;
        // Equal ids show that numbering starts again at 1 instead of going on after the deleted
        // rows.
        EXPECT_EQ(columnOf(c.table, "id"), freshKeys) << c.table;
    }
    EXPECT_EQ(getValue("select g_sn from jxc_goods where id = 1"), "00000000");
    EXPECT_TRUE(messages_.shown().isEmpty());
}

TEST_F(DefaultRowsTest, RecreatingTheDisplayPortLeavesTheFontRowAlone) {
    // 18 differs from the default of 14, so a font row written anew would be noticed at the end.
    execSQL("update jxc_posfont set font_size = '18'");
    execSQL("insert into jxc_poskx (pos_com) values ('COM2')");
    createJxcPoskx();
    EXPECT_EQ(rows("jxc_poskx"), 0);
    EXPECT_EQ(getValue("select font_size from jxc_posfont"), "18");
}

TEST_F(DefaultRowsTest, TheCatalogueTableHoldsTheBuiltInSetForTheAccountDatabase) {
    db::Connection catalog;
    catalog.open(path("data/codeinfo.dll"), QString(), db::Connection::OpenMode::CreateIfMissing);
    // This table has two columns and a set with another number. After the creator has run, all
    // eight columns must be there and 100007 must be gone, so it may neither keep the table as it
    // is nor merely add a row.
    catalog.exec("create table jxc_xtzt (id integer primary key, zt_sn varchar(8))");
    catalog.exec("insert into jxc_xtzt (zt_sn) values ('100007')");
    schema::createJxcXtzt(catalog);
    // Run twice so that the row count and the id 1 below also hold when the table was already
    // complete.
    schema::createJxcXtzt(catalog);
    QStringList names;
    for (const auto& column : catalog.tableColumns("jxc_xtzt"))
        names << column.name;
    EXPECT_EQ(names.join(","), "id,zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd");
    const db::ResultSet sets = catalog.select("select * from jxc_xtzt");
    ASSERT_EQ(sets.recordCount(), 1);
    EXPECT_EQ(sets.text("id"), "1");
    EXPECT_EQ(sets.text("zt_sn"), "100001");
    EXPECT_EQ(sets.text("zt_dbname"), "jxc.mdb");
    EXPECT_EQ(sets.text("zt_default"), "True");
    EXPECT_FALSE(catalog.tableExists("jxc_goods")) << "the catalogue holds the set list only";
    // A creator must have ended every transaction it began on the connection handed to it.
    EXPECT_EQ(catalog.transactionDepth(), 0);
}

TEST(ShippedCatalogue, OpensOnlyWithThePasswordAndListsTheBuiltInSet) {
    // The catalogue lies in the same folder as the account database; in spite of its extension,
    // codeinfo.dll is opened as a database.
    const QString shipped = QFileInfo(SHIPPED_DATABASE).dir().filePath("codeinfo.dll");
    ASSERT_TRUE(QFile::exists(shipped));
    QTemporaryDir dir;
    const QString copy = dir.path() + "/codeinfo.dll";
    ASSERT_TRUE(QFile::copy(shipped, copy));
    // Each attempt has its own connection, so the refused one leaves no state behind for the one
    // that follows.
    db::Connection without;
    EXPECT_THROW(without.open(copy, QString()), db::DbError);
    db::Connection with;
    with.open(copy, os::InstallSettings::defaultDatabasePassword);
    EXPECT_EQ(with.select("select zt_sn || '|' || zt_dbname from jxc_xtzt order by id").text(0),
              "100001|jxc.mdb");
}

TEST(ShippedDatabase, HoldsTheDefaultRowsOfEveryGroup) {
    // Declared before the connection and so destroyed after it: the copy is no longer in use when
    // its folder is removed.
    QTemporaryDir dir;
    const QString copy = dir.path() + "/jxc.mdb";
    ASSERT_TRUE(QFile::copy(SHIPPED_DATABASE, copy));
    db::Connection shipped;
    shipped.open(copy, os::InstallSettings::defaultDatabasePassword);
    // A few tables stand for the rest, with the same values as in the tests above. jxc_planpd is
    // the one here that must be empty.
    const std::pair<const char*, const char*> checks[] = {
        {"select g_sn from jxc_goods", "00000000"}, {"select count(*) from jxc_kdgs", "23"},
        {"select count(*) from jxc_xjyh", "3"},     {"select count(*) from jxc_gnb", "11"},
        {"select pos_jzqz from jxc_poscs", "24"},   {"select count(*) from jxc_planpd", "0"},
    };
    for (const auto& [sql, text] : checks)
        EXPECT_EQ(shipped.select(sql).text(0), text) << sql;
}

} // namespace
