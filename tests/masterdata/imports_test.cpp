/*
 * Drives the import wizards for goods, customers, suppliers and auxiliary units against a test
 * database and checks the rows they write. A test builds a small workbook, activates a wizard,
 * opens the workbook, which maps its titles to fields, builds the listing and runs the import,
 * then compares messages, statuses and tables as text. Mapping and listing live in work tables
 * under a key for the operator and program, so rows of several keys can share a table. The order
 * matters: for goods a class is chosen first, and setcxGrid4Value must list the rows before
 * btnImportClick has anything to take. Auxiliary units are staged as soon as their workbook opens.
 */
#include "business/datareset.h"
#include "masterdata/importtemplates.h"
#include "masterdata/masterdataforms.h"
#include "masterdata/partnerlist.h"
#include "masterdata/spxxgl_import.h"
#include "masterdata/spxxgl_importfzdw.h"
#include "masterdatatesting.h"
#include "platform/db/error.h"
#include "platform/os/programfolder.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/fileopen.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "support/xlsfixture.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using namespace masterdata;

// Shared ground for the import tests: one childless goods class, the registered forms, and helpers
// that turn query results and workbooks into short literals. A test body may call TearDown and
// SetUp itself to start afresh, as long as it leaves the pair balanced for the framework's own
// closing call.
class ImportsTest : public testing_support::MasterDataTest {
protected:
    // The base set-up has to run first because the insert needs its database connection. The forms
    // are registered here since form() looks them up by name.
    void SetUp() override {
        MasterDataTest::SetUp();
        registerMasterDataForms();
        // The class the goods go into: tree id 3, code 1001, without children.
        exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values ('1001', '水果类', "
             "'SGL', 1, 3)");
    }
    // The forms are forgotten before the base class tears down its part, the reverse of the order
    // in SetUp. References obtained through form() must not be used after this.
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        MasterDataTest::TearDown();
    }
    // The lookup result is dereferenced unchecked, so the name must be registered and its form
    // must be of type Form.
    template <class Form> Form& form(const char* name) {
        return *ui::FormRegistry::instance().formAs<Form>(name);
    }
    // Renders each record as its column texts joined by a bar, so a whole result can be compared
    // with one literal. A field without content leaves nothing between its bars, as in
    // "大润发|1001|一级|东北区||DRF". Queries should carry an order by, because the comparison depends on
    // the order of rows.
    QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        QStringList all;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < rows.columnCount(); ++c)
                texts << rows.textAt(r, c);
            all << texts.join("|");
        }
        return all;
    }
    // Takes a snapshot of whole tables for a before and after comparison. Each table's name
    // precedes its rows, so the same row in another table gives a different text, and ordering by
    // id keeps the text stable.
    QString tables(const QStringList& names) {
        QStringList all;
        for (const QString& table : names)
            all << table << rowsOf("select * from " + table + " order by id");
        return all.join("\n");
    }
    // A workbook of one sheet, as .xlsx or as the legacy binary format.
    QString workbook(const QString& name, const QStringList& header, const QVector<QVector<QVariant>>& rows,
                     bool legacy = false) {
        // The suffix follows the format actually written, and the file goes to the test's own
        // path, so the same name with the same format overwrites the earlier workbook.
        const QString file = path(name + (legacy ? ".xls" : ".xlsx"));
        if (!legacy) {
            sheet::writeWorkbook(file, {{"Sheet1", header, rows, {}}});
            return file;
        }
        // The legacy stream is built from single cells: the header takes row 0, so data row r
        // lands in sheet row r + 1. Null values are skipped, which leaves a truly absent cell and
        // not one with empty text.
        QList<xls_fixture::Cell> cells;
        for (int c = 0; c < header.size(); ++c)
            cells.append({0, c, header[c]});
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isNull()) cells.append({r + 1, c, rows[r][c]});
        // The file is closed, and its content flushed, when the local QFile is destroyed on
        // return, so callers can open it at once.
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(xls_fixture::compoundFile(xls_fixture::workbookStream("Sheet1", cells)));
        return file;
    }
    // Five rows that each exercise a different case. 苹果 has a trailing blank in its type, the
    // second row has no name and is not listed, 香蕉 has no unit and is refused, 梨 has a type that
    // is not known and falls back to 其他, and 桃 is ordinary. That gives four listed rows, of which
    // three import.
    QString fruitWorkbook(bool legacy) {
        const QVariant none;
        return workbook("goods", {"商品名称", "单位", "商品类型", "预设进价", "期初库存", "颜色"},
                        {{"苹果", "箱", "成品 ", 2.5, 10.0, "红色"},
                         {none, "个", "成品", 1.0, 1.0, none},
                         {"香蕉", none, "水果", 3.0, 2.0, none},
                         {"梨", "个", "水果", 1.2, 0.0, none},
                         {"桃", "箱", "原材料", 4.0, 5.0, "粉色"}},
                        legacy);
    }
    // Brings the goods wizard to the fields step with class 3 chosen. The class has to be set
    // before any listing, because the codes shown and assigned begin with its id. Numbering is
    // left automatic; tests that read codes from the sheet uncheck chkAutoBH afterwards.
    TF_Spxxgl_Import& goodsWizard() {
        auto& wizard = form<TF_Spxxgl_Import>("TF_Spxxgl_Import");
        wizard.runActivation();
        wizard.btnStartClick();
        EXPECT_TRUE(wizard.selectNode(3));
        wizard.btnNext2Click();
        return wizard;
    }
};

TEST_F(ImportsTest, GoodsOfBothWorkbookFormatsAreNumberedInTheirClassWithUnitsColoursAndOpeningStock) {
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "xls" : "xlsx");
        // The framework has already run SetUp once, so each pass closes that state and opens a new
        // one. Without it the second format would meet the goods, units and codes of the first.
        // The wizard must be fetched again afterwards, since the forms were forgotten.
        TearDown();
        SetUp();
        TF_Spxxgl_Import& wizard = goodsWizard();
        EXPECT_EQ(wizard.leibie->text(), "水果类");
        ASSERT_TRUE(wizard.openWorkbook(fruitWorkbook(legacy)));
        // Opening the workbook alone fills the mapping table: each known title gets its field and
        // is ticked, in the order of the columns.
        EXPECT_EQ(rowsOf("select i_excelfield, i_fieldid, i_sele from jxc_importchk where a_name = ? "
                         "order by id",
                         {business::workRowsKey()}),
                  QStringList({"商品名称|g_name|True", "单位|dw_name|True", "商品类型|g_lx|True",
                               "预设进价|g_jj|True", "期初库存|g_kc|True", "颜色|color_name|True"}));
        wizard.setcxGrid4Value();
        ASSERT_EQ(wizard.preview().size(), 4);
        // The listing shows a provisional code made of the class id and a running number.
        EXPECT_EQ(wizard.preview()[0].shown, "[30000001]苹果");
        wizard.btnImportClick();

        EXPECT_EQ(messages_.texts().last(),
                  "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入3条\r\n\r\n失败1条\r\n\r\n取消导入0条");
        // The import assigns its codes anew and without gaps, so they can differ from the listing:
        // 梨 was listed as 30000004 but is stored as 30000002, because the nameless and the refused
        // row use up no code. The blank after 成品 is gone, and the average price g_pjjj starts at
        // the purchase price.
        EXPECT_EQ(
            rowsOf("select g_sn, g_name, g_lx, dw_name, g_jj, g_pjjj, g_kc, gc_sn, g_jm from jxc_goods "
                   "where gc_cid = 3 order by id"),
            QStringList({"30000001|苹果|成品|箱|2.5|2.5|10|1001|PG", "30000002|梨|其他|个|1.2|1.2|0|1001|L",
                         "30000003|桃|原材料|箱|4|4|5|1001|T"}));
        // The status is written back to the listing row, with id_image 2 for an imported row and 3
        // for a refused one. 梨 shows that a row can carry a remark and still count as imported.
        // The listed codes jump from 1 to 3 because the nameless second sheet row still counted
        // there.
        EXPECT_EQ(rowsOf("select id_exceldata, id_status, id_image from jxc_importdata where a_name = ? "
                         "order by id",
                         {business::workRowsKey()}),
                  QStringList({"[30000001]苹果|导入成功|2", "[30000003]香蕉|导入失败,单位不能为空!|3",
                               "[30000004]梨|类型未定义,默认为其他|2", "[30000005]桃|导入成功|2"}));
        // 箱 is used by 苹果 and 桃 but is entered once, so the next new unit, 个, takes 100004.
        EXPECT_EQ(rowsOf("select dw_sn, dw_name from jxc_dw where dw_sn > '100002' order by id"),
                  QStringList({"100003|箱", "100004|个"}));
        EXPECT_EQ(rowsOf("select color_sn from jxc_color where color_name = '粉色'"), QStringList{"100003"});
        // Every imported goods gets a stock row in 主仓库, even 梨 with an opening stock of 0, and its
        // cost price is the purchase price.
        EXPECT_EQ(
            rowsOf("select k.g_sn, c.ck_name, k.kc_sl, k.kc_zsl, k.kc_cbj from jxc_kcsp k join jxc_ckxx c "
                   "on c.ck_sn = k.ck_sn where k.g_sn like '3000000%' order by k.id"),
            QStringList({"30000001|主仓库|10|10|2.5", "30000002|主仓库|0|0|1.2", "30000003|主仓库|5|5|4"}));
        // The opening entries carry quantity times purchase price: 10 x 2.5 = 25 for 苹果, 0 x 1.2 =
        // 0 for 梨 and 5 x 4 = 20 for 桃.
        EXPECT_EQ(
            rowsOf(
                "select g_sn, gl_sl, gl_zje, ghs_name from jxc_goodslist where gl_flag = 'qc' order by id"),
            QStringList({"30000001|10|25|期初建账", "30000002|0|0|期初建账", "30000003|5|20|期初建账"}));
        // The monthly balance of the warehouse sums those entries: 10 + 0 + 5 = 15 pieces and 25 +
        // 0 + 20 = 45 in value.
        EXPECT_EQ(rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn = '100001' and js_rq = ?",
                         {QDate::currentDate().toString("yyyy-MM")}),
                  QStringList{"15|45"});

        // The same listing once more, with names kept unique: nothing goes in twice.
        wizard.chkRepeat->setChecked(true);
        // The listing of the first run is still staged, so it need not be built again. 苹果, 梨 and 桃
        // now meet their own names in the catalogue and 香蕉 still lacks a unit, which makes four
        // failures.
        wizard.btnImportClick();
        EXPECT_EQ(messages_.texts().last(),
                  "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入0条\r\n\r\n失败4条\r\n\r\n取消导入0条");
        EXPECT_EQ(value("select count(*) from jxc_goods where gc_cid = 3"), "3");
    }
}

// With automatic numbering off the code column counts: an existing code and a price that is not
// numeric each refuse only their own row, while a row without a code is still numbered by the
// import.
TEST_F(ImportsTest, ACodeCellThatExistsOrANumberCellThatIsNoNumberRefusesItsRow) {
    save(goods("30000007", "旧梨"));
    TF_Spxxgl_Import& wizard = goodsWizard();
    wizard.chkAutoBH->setChecked(false);
    ASSERT_TRUE(wizard.openWorkbook(workbook(
        "goods", {"商品编码", "商品名称", "单位", "进价"},
        {{"30000007", "梨", "个", "1"}, {"30000008", "桃", "个", "一元"}, {QVariant(), "杏", "个", "2"}})));
    // A title the catalogue does not know is mapped by hand.
    EXPECT_EQ(wizard.mapping()[3].fieldId, "");
    // Columns count from 0, so 3 is the title 进价. The mapping has to be set before the listing is
    // built and imported.
    wizard.setMappedField(3, "g_jj");
    wizard.setcxGrid4Value();
    // With automatic numbering off, a row without a code shows dashes in the listing, because its
    // code is only settled during the run.
    EXPECT_EQ(wizard.preview()[2].shown, "[------]杏");
    wizard.btnImportClick();
    EXPECT_EQ(rowsOf("select id_status from jxc_importdata order by id"),
              QStringList({"导入失败,商品编号已经存在!", "导入失败,进价不是数字!", "类型未定义,默认为其他"}));
    // The highest code in use is 30000007. The refused second row asked for 30000008 but did not
    // take it, so 杏 receives it.
    EXPECT_EQ(rowsOf("select g_sn, g_jj from jxc_goods where g_name = '杏'"), QStringList{"30000008|2"});
}

// The run reads the goods once and keeps them up to date itself: rows without a code take the
// class's next code past the codes earlier rows of the same run took (a class whose id begins
// with the class's digits keeps its own codes), and a code or name an earlier row took refuses.
TEST_F(ImportsTest, ARunNumbersAndRefusesByTheRowsItImportedBefore) {
    exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values ('1002', '干果类', "
         "'GGL', 1, 31)");
    save(goods("30000005", "旧梨"));
    // This code also begins with 3 but belongs to class 31. If it counted for class 3, the next
    // code would be 31000010 instead of 30000006.
    save(goods("31000009", "核桃"));
    TF_Spxxgl_Import& wizard = goodsWizard();
    wizard.chkAutoBH->setChecked(false);
    wizard.chkRepeat->setChecked(true);
    const QVariant none;
    ASSERT_TRUE(wizard.openWorkbook(workbook("goods", {"商品编码", "商品名称", "单位"},
                                             {{none, "甲", "个"},
                                              {"30000010", "乙", "个"},
                                              {none, "丙", "箱"},
                                              {"30000011", "戊", "个"},
                                              {none, "甲", "个"},
                                              {none, "丁", "箱"}})));
    wizard.setcxGrid4Value();
    wizard.btnImportClick();
    // Row by row: 甲 gets 30000006 after the saved 30000005, 乙 brings 30000010, 丙 gets 30000011, 戊
    // asks for that same 30000011 and is refused, the second 甲 is refused by name, and 丁 gets
    // 30000012.
    EXPECT_EQ(
        rowsOf("select id_status from jxc_importdata order by id"),
        QStringList({"类型未定义,默认为其他", "类型未定义,默认为其他", "类型未定义,默认为其他",
                     "导入失败,商品编号已经存在!", "导入失败,商品名称已经存在!", "类型未定义,默认为其他"}));
    // The saved 旧梨 is absent from this result, so it is not filed under class id 3, yet its code
    // 30000005 still moved the numbering on.
    EXPECT_EQ(rowsOf("select g_sn, g_name from jxc_goods where gc_cid = 3 order by id"),
              QStringList({"30000006|甲", "30000010|乙", "30000011|丙", "30000012|丁"}));
    EXPECT_EQ(rowsOf("select dw_name from jxc_dw where dw_name in ('个', '箱') order by id"),
              QStringList({"个", "箱"}));
    // The pattern matches 30000010, 30000011 and 30000012 but not 30000006, hence three stock rows
    // and not four.
    EXPECT_EQ(value("select count(*) from jxc_kcsp where g_sn like '3000001%'"), "3");
}

// A database error, unlike a refused row, ends the run: it reaches the caller as DbError and
// everything the run wrote is taken back, including the rows before the failing one.
TEST_F(ImportsTest, AFailureInTheMiddleOfARunLeavesNothingBehind) {
    TF_Spxxgl_Import& wizard = goodsWizard();
    ASSERT_TRUE(wizard.openWorkbook(fruitWorkbook(false)));
    wizard.setcxGrid4Value();
    const QStringList touched = {"jxc_goods", "jxc_kcsp",  "jxc_goodslist", "jxc_kcjs",
                                 "jxc_dw",    "jxc_color", "jxc_importdata"};
    // The snapshot is taken after the listing is built, so it holds the staged rows without a
    // status. Equality afterwards also proves that statuses already written in the run were
    // undone.
    const QString before = tables(touched);
    // 梨 is the third listed row. By then 苹果 has passed through the goods, unit and stock tables,
    // so there is something to take back.
    failChanges("insert", "jxc_goods", QString("梨"));
    EXPECT_THROW(wizard.btnImportClick(), db::DbError);
    EXPECT_EQ(tables(touched), before);
}

// A row whose text is longer than its column, or whose number is past what the books hold, is
// refused with the field's caption as its status; it takes back what it wrote (its unit, its stock)
// and the other rows import.
TEST_F(ImportsTest, ARowThatAColumnRefusesIsRefusedWithTheFieldAndTheOthersImport) {
    QVector<QVector<QVariant>> rows;
    // Twenty rows, of which only the seventh is bad: its note has 500 characters where the column
    // takes 200. It alone uses the unit 盒, so a unit left behind by it would be noticed.
    for (int i = 1; i <= 20; ++i)
        rows.append({QString("商品%1").arg(i), i == 7 ? "盒" : "个", 1.5, 2.0,
                     i == 7 ? QString(500, QChar(0x957F)) : QString("备注%1").arg(i)});
    // Past the books: a price of 1e20, and a bar code of fourteen digits read as the stock.
    rows.append({"商品21", "袋", 1e20, 1.0, "价格"});
    rows.append({"商品22", "袋", 1.0, 69e12, "库存"});
    // Counted beforehand, so the later check holds whether or not these units are already in the
    // list.
    const int unitsBefore = count("jxc_dw", "dw_name in ('盒', '袋')");
    TF_Spxxgl_Import& wizard = goodsWizard();
    ASSERT_TRUE(
        wizard.openWorkbook(workbook("goods", {"商品名称", "单位", "预设进价", "期初库存", "备注"}, rows)));
    wizard.setcxGrid4Value();
    ASSERT_EQ(wizard.preview().size(), 22);
    wizard.btnImportClick();

    // Of the 22 rows, number 7 and the two past the limit fail, which leaves 19.
    EXPECT_EQ(messages_.texts().last(),
              "导入完毕\r\n\r\n共22条记录\r\n\r\n成功导入19条\r\n\r\n失败3条\r\n\r\n取消导入0条");
    const QStringList statuses = rowsOf("select id_status, id_image from jxc_importdata order by id");
    ASSERT_EQ(statuses.size(), 22);
    // Statuses count from 0, so index 6 is sheet row 7, and 20 and 21 are the two rows with
    // numbers that are too large.
    EXPECT_EQ(statuses.at(6), "“备注”的内容不能超过200个字符（现有500个字符），不能保存！|3");
    EXPECT_EQ(statuses.at(20),
              "“预设进价”的数值100000000000000000000超出了系统能够记账的范围（绝对值必须小于1000000000000），"
              "不能保存！|3");
    EXPECT_TRUE(statuses.at(21).startsWith("“期初库存”的数值69000000000000超出"))
        << statuses.at(21).toStdString();
    // The wizard's own list is marked along with the work table, so the grid and the stored status
    // agree.
    EXPECT_EQ(wizard.preview().at(6).check.mark, forms::ImportWizard::Mark::Refused);
    // These are the first row, both neighbours of the refused seventh and the last one before the
    // refused prices, where an undo that reached too far would show.
    for (int i : {0, 5, 7, 19})
        EXPECT_EQ(statuses.at(i), "类型未定义,默认为其他|2") << i;

    // The refused rows left nothing: no goods, no unit of their own, no stock; the others are whole.
    EXPECT_EQ(count("jxc_goods", "gc_cid = 3"), 19);
    EXPECT_EQ(count("jxc_goods", "g_name in ('商品7', '商品21', '商品22')"), 0);
    EXPECT_EQ(count("jxc_dw", "dw_name in ('盒', '袋')"), unitsBefore);
    // Stock rows are matched against the goods table, so a stock or opening entry that outlived
    // its refused goods would be found whatever code it had.
    EXPECT_EQ(count("jxc_kcsp", "g_sn not in (select g_sn from jxc_goods)"), 0);
    EXPECT_EQ(count("jxc_kcsp", "kc_sl = 2 and g_sn in (select g_sn from jxc_goods where gc_cid = 3)"), 19);
    EXPECT_EQ(count("jxc_goodslist", "g_sn in (select g_sn from jxc_goods where gc_cid = 3)"), 19);
    EXPECT_EQ(count("jxc_goodslist", "g_sn not in (select g_sn from jxc_goods)"), 0);
    // Row 8 follows directly on the refused one, and its note shows that no value was carried over
    // or shifted.
    EXPECT_EQ(rowsOf("select g_bz from jxc_goods where g_name = '商品8'"), QStringList{"备注8"});
}

// Names must be unique within the sheet as well as against the database: the second 华联超市 is
// refused because the first has just gone in.
TEST_F(ImportsTest, CustomersAndSuppliersRefuseNamesTakenAndTakeTheirTypesAndRegions) {
    auto& customers = form<TF_Khgl_Import>("TF_Khgl_Import");
    customers.runActivation();
    ASSERT_TRUE(customers.openWorkbook(workbook("customers", {"客户名称", "客户类型", "所属地区", "联系人"},
                                                {{"华联超市", "批发", "东北区", "王五"},
                                                 {"华联超市", "一级", "东北区", "赵六"},
                                                 {"大润发", "一级", "东北区", QVariant()}})));
    customers.setcxGrid4Value();
    customers.btnImportClick();
    // The type 批发 is not known, so the customer falls back to 1000, 零售客户, whereas 一级 is found as
    // 1001. Customers come in with warehouse -1, which stands for all warehouses.
    EXPECT_EQ(rowsOf("select kh_name, kt_sn, kt_name, z_name, kh_lxr, kh_jm, ck_sn, ck_name from jxc_khxx "
                     "where kh_sn > '100001' order by id"),
              QStringList({"华联超市|1000|零售客户|东北区|王五|HLCS|-1|所有仓库",
                           "大润发|1001|一级|东北区||DRF|-1|所有仓库"}));
    EXPECT_EQ(rowsOf("select id_status from jxc_importdata order by id"),
              QStringList({"导入成功", "导入失败,客户已经存在!", "导入成功"}));
    // Both imported customers share a single region row, and the customer type that was not known
    // is not added to the type table.
    EXPECT_EQ(value("select count(*) from jxc_zone where z_name = '东北区'"), "1");
    EXPECT_EQ(value("select count(*) from jxc_khtype where kt_name = '批发'"), "0");

    auto& suppliers = form<TF_Ghsgl_Import>("TF_Ghsgl_Import");
    suppliers.runActivation();
    ASSERT_TRUE(suppliers.openWorkbook(
        workbook("suppliers", {"供货商名称", "供货商类型"}, {{"甲厂", "D级供货商"}, {"乙厂", "D级供货商"}})));
    suppliers.setcxGrid4Value();
    suppliers.btnImportClick();
    // Both suppliers name this type, yet it stands in the table only once.
    EXPECT_EQ(rowsOf("select gt_sn, gt_name from jxc_ghstype where gt_name = 'D级供货商'"),
              QStringList{"100004|D级供货商"});
    EXPECT_EQ(rowsOf("select ghs_name, gt_name from jxc_ghsxx where ghs_sn > '100001' order by id"),
              QStringList({"甲厂|D级供货商", "乙厂|D级供货商"}));
}

TEST_F(ImportsTest, EachOperatorKeepsItsOwnMappingAndListing) {
    auto& customers = form<TF_Khgl_Import>("TF_Khgl_Import");
    customers.runActivation();
    ASSERT_TRUE(customers.openWorkbook(workbook("customers", {"客户名称"}, {{"华联超市"}})));
    customers.setcxGrid4Value();
    // The key depends on who is logged in, so it has to be kept before the change of operator.
    const QString admin = business::workRowsKey();
    logIn("100002", "李四", "100001");
    customers.runActivation();
    // The query has no filter on a_name. It shows that activation under the second operator added
    // nothing and left the first one's rows alone.
    EXPECT_EQ(rowsOf("select a_name, i_excelfield from jxc_importchk"), QStringList{admin + "|客户名称"});
    EXPECT_EQ(rowsOf("select a_name, id_exceldata from jxc_importdata"), QStringList{admin + "|华联超市"});
    // Nothing listed: the import says so.
    customers.btnImportClick();
    EXPECT_EQ(messages_.texts().last(), "模板中没有数据，不能进行导入操作！");
}

// The same operator importing at a second workstation keeps its mapping and listing there: this
// program's wizard keeps its own under its key and leaves the other's through its opening,
// mapping, listing, import and restart.
TEST_F(ImportsTest, TheOperatorsMappingAndListingInAnotherProgramStayApart) {
    // Same operator, different program id: only the second part of the key separates these rows
    // from the wizard's own.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_importchk (i_fieldid, i_excelfield, i_sele, i_image, a_name) values ('kh_name', "
         "'客户', 1, 0, ?)",
         {elsewhere});
    exec("insert into jxc_importdata (id_exceldata, id_status, id_sele, id_image, a_name) values ('大润发', "
         "'', 1, 1, ?)",
         {elsewhere});
    const QString mine = business::workRowsKey();
    // Reads the table across all keys. The foreign row was inserted first and so has the lower id,
    // which is why every expected list begins with it.
    auto rows = [&](const char* table, const char* columns) {
        return rowsOf(QString("select a_name, %1 from %2 order by id").arg(columns, table));
    };
    const QStringList theirMapping{elsewhere + "|客户|kh_name"};
    const QStringList theirListing{elsewhere + "|大润发|"};

    auto& customers = form<TF_Khgl_Import>("TF_Khgl_Import");
    customers.runActivation();
    ASSERT_TRUE(
        customers.openWorkbook(workbook("customers", {"客户名称", "联系人"}, {{"华联超市", "王五"}})));
    EXPECT_EQ(rows("jxc_importchk", "i_excelfield, i_fieldid"),
              theirMapping + QStringList({mine + "|客户名称|kh_name", mine + "|联系人|kh_lxr"}));
    // An empty field id unmaps the second column, the contact. The customer is therefore stored
    // without one, although the sheet names 王五.
    customers.setMappedField(1, QString());
    customers.setcxGrid4Value();
    EXPECT_EQ(rows("jxc_importchk", "i_excelfield, i_fieldid"),
              theirMapping + QStringList({mine + "|客户名称|kh_name", mine + "|联系人|"}));
    EXPECT_EQ(rows("jxc_importdata", "id_exceldata, id_status"),
              theirListing + QStringList{mine + "|华联超市|"});
    customers.btnImportClick();
    EXPECT_EQ(rows("jxc_importdata", "id_exceldata, id_status"),
              theirListing + QStringList{mine + "|华联超市|导入成功"});
    // Only this program's listing went in.
    EXPECT_EQ(rowsOf("select kh_name, kh_lxr from jxc_khxx where kh_sn > '100001' order by id"),
              QStringList{"华联超市|"});
    // Restarting deletes the mapping and listing under the wizard's own key only.
    customers.restart();
    EXPECT_EQ(rows("jxc_importchk", "i_excelfield, i_fieldid"), theirMapping);
    EXPECT_EQ(rows("jxc_importdata", "id_exceldata, id_status"), theirListing);
}

// A workbook that cannot be read, chosen after a listed one, leaves no mapping and no listing:
// 导入 does not take the earlier file's rows.
TEST_F(ImportsTest, AnUnreadableWorkbookAfterAListedOneLeavesNothingToImport) {
    auto& customers = form<TF_Khgl_Import>("TF_Khgl_Import");
    customers.runActivation();
    ASSERT_TRUE(customers.openWorkbook(workbook("customers", {"客户名称"}, {{"华联超市"}})));
    // The button does what the other tests do by calling setcxGrid4Value: it builds the listing.
    customers.btnNext3->click();
    ASSERT_EQ(customers.preview().size(), 1);
    QFile junk(path("junk.xlsx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    // Cleared so that the count below covers only what the unreadable file reports, which must be
    // exactly one message.
    messages_.clear();
    EXPECT_FALSE(customers.openWorkbook(junk.fileName()));
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_TRUE(customers.mapping().isEmpty());
    EXPECT_TRUE(customers.preview().isEmpty());
    EXPECT_FALSE(customers.btnNext3->isEnabled());
    EXPECT_EQ(rowsOf("select count(*) from jxc_importchk"), QStringList{"0"});
    EXPECT_EQ(rowsOf("select count(*) from jxc_importdata"), QStringList{"0"});
    // Called directly, so the import itself has to notice the empty listing and not rely on a
    // disabled button.
    customers.btnImportClick();
    EXPECT_EQ(messages_.texts().last(), "模板中没有数据，不能进行导入操作！");
    EXPECT_EQ(rowsOf("select count(*) from jxc_khxx where kh_name='华联超市'"), QStringList{"0"});
}

// Each template is written out and read back, so a title changed in the template list but not in
// the sheet layout, or lost on the way, is noticed. The goods template must then map completely.
TEST_F(ImportsTest, TheTemplatesCarryTheTitlesTheImportsReadAndOpenWithTheirProgram) {
    for (const ImportTemplate& each : importTemplates()) {
        const QString file = path(each.file);
        sheet::writeWorkbook(file, {each.sheet});
        const db::ResultSet read = sheet::rowsUnderHeader(sheet::readSheetCells(file, 0));
        QStringList titles;
        for (const db::ResultSet::Column& column : read.columns())
            titles << column.name;
        EXPECT_EQ(titles, each.sheet.header) << each.file.toStdString();
    }
    auto& goods = form<TF_Spxxgl_Import>("TF_Spxxgl_Import");
    goods.runActivation();
    // This file exists because the loop above wrote it, so the goods template has to be in the
    // list under this name.
    ASSERT_TRUE(goods.openWorkbook(path("商品信息模板.xlsx")));
    for (const forms::ImportWizard::FieldMapping& m : goods.mapping())
        EXPECT_TRUE(m.ticked) << m.excelField.toStdString();

    QStringList opened;
    ui::installFileOpener([&opened](const QString& file) {
        opened << file;
        return true;
    });
    goods.urlExcelClick();
    form<TF_Spxxgl_ImportFzdw>("TF_Spxxgl_ImportFzdw").urlExcelClick();
    ui::installFileOpener(nullptr);
    EXPECT_EQ(opened, QStringList({os::programPath("模板文件/商品信息模板.xlsx"),
                                   os::programPath("模板文件/商品辅助单位模板.xlsx")}));
}

TEST_F(ImportsTest, AuxiliaryUnitsAreStagedWithTheirMarksAndTheImportableOnesInserted) {
    exec(
        "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, "
        "g_sj5, g_lsj, g_scjj, g_cbj, g_pjjj) values ('10001', '牙膏', 'YG', '盒', '690001', 2, 3, 0, 0, 0, "
        "0, 0, "
        "0, 2, 2, 2)");
    auto& wizard = form<TF_Spxxgl_ImportFzdw>("TF_Spxxgl_ImportFzdw");
    wizard.runActivation();
    // Nothing is staged yet, so the import only reports that and stops.
    wizard.btnImportClick();
    EXPECT_EQ(messages_.texts().last(), "模板中没有数据，不能进行导入操作！");
    ASSERT_TRUE(
        wizard.openWorkbook(workbook("units", {"商品编号", "商品名称", "单位", "转换系数", "商品条码"},
                                     {{"10001", "牙膏", "箱", "12", "690012"},
                                      {"10001", "牙刷", "套", "2.5", QVariant()},
                                      {"99999", "牙膏", "条", "3", QVariant()},
                                      {"10001", "牙膏", "打", "1", QVariant()},
                                      {"10001", "牙膏", "包", "-2", QVariant()},
                                      {"10001", "牙膏", "件", "6", "690001"},
                                      {"10001", "牙膏", "盒", "2", QVariant()},
                                      {"10001", "牙膏", "箱", "24", QVariant()}})));
    // The work table keeps the mark in ghs_sn: 0 is correct, 1 is importable with a doubt, 2 is
    // refused. A differing name gives only 1, while a unit equal to the goods' own 盒, or to 箱
    // taken by the first row, gives 2.
    EXPECT_EQ(
        rowsOf("select g_sn, dw_name, ghs_sn, ts_note from jxc_tempspxf2 where a_name = ? order by id",
               {business::workRowsKey()}),
        QStringList({"10001|箱|0|可顺利导入", "10001|套|1|商品名称和编号不一致", "99999|条|2|商品不存在",
                     "10001|打|2|转换系数不能为0或1", "10001|包|2|转换系数不能为零或负数",
                     "10001|件|2|商品条码已存在", "10001|盒|2|单位不能重复", "10001|箱|2|单位不能重复"}));
    // The listing shows each row's mark, goods (by its stored name), unit, factor and status under
    // the legend of the marks; the first step says which goods may take units.
    QStringList titles;
    for (const ui::GridColumn* column : wizard.previewGrid->shownColumns())
        titles << column->caption();
    EXPECT_EQ(titles, (QStringList{"", "商品编号", "商品名称", "单位", "转换系数", "提示信息"}));
    // The sheet says 牙刷 in this row, but the grid shows the name stored for code 10001.
    EXPECT_EQ(wizard.previewGrid->value(1, "g_name").toString(), "牙膏");
    QStringList legend;
    for (const QLabel* label : wizard.legend->findChildren<QLabel*>())
        legend << label->text();
    for (const char* meaning :
         {"表示数据正确", "表示数据存在问题，但可导入", "表示不可导入", "“提示信息”列有详细说明"})
        EXPECT_TRUE(legend.contains(meaning)) << meaning;
    QStringList notes;
    for (const QLabel* label : wizard.RzPanel3->findChildren<QLabel*>())
        notes << label->text();
    EXPECT_TRUE(notes.contains("必须是已经存在的商品才可以导入辅助单位。"));
    // Marks 0 and 1 go in and mark 2 stays out, so two of the eight rows are imported.
    wizard.btnImportClick();
    EXPECT_EQ(messages_.texts().last(), "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入2条\r\n\r\n失败6条");
    // Prices are the base unit's times the factor: 箱 has 2 x 12 = 24 and 3 x 12 = 36, 套 has 2 x
    // 2.5 = 5 and 3 x 2.5 = 7.5.
    EXPECT_EQ(rowsOf("select dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_pjjj from jxc_goodsdw order by id"),
              QStringList({"箱|690012|12|24|36|24", "套||2.5|5|7.5|5"}));
    EXPECT_EQ(value("select count(*) from jxc_tempspxf2"), "0");
    // The unit list learns every new unit, refused rows' too.
    EXPECT_EQ(rowsOf("select dw_name from jxc_dw where dw_sn > '100002' order by id"),
              QStringList({"箱", "条", "打", "包", "件"}));
}

// Calls the row check directly, without a wizard. The second argument holds the rows accepted
// before, and the goods must exist or the row would be refused for that reason first.
TEST_F(ImportsTest, AnAuxiliaryUnitFactorThatIsNoNumberRefusesItsRow) {
    exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_jj) values ('10001', '牙膏', 'YG', '盒', 2)");
    const AuxUnitCheck check = checkAuxUnitRow({"10001", "牙膏", "箱", "十二", ""}, {});
    EXPECT_EQ(check.mark, "2");
    EXPECT_EQ(check.note, "转换系数必须是数字");
    // A unit or barcode an earlier row of the sheet takes is taken.
    const AuxUnitRow earlier{"10001", "牙膏", "箱", "12", "690012"};
    // The unit differs here and only the barcode collides; in the next check the barcode is empty
    // and only the unit collides. Each rule is thus seen by itself.
    EXPECT_EQ(checkAuxUnitRow({"10001", "牙膏", "条", "6", "690012"}, {earlier}).note, "商品条码已存在");
    EXPECT_EQ(checkAuxUnitRow({"10001", "牙膏", "箱", "6", ""}, {earlier}).note, "单位不能重复");
}

// The list shows disabled partners before the import, and the reload after the wizard closes must
// not drop them: two rows become three, not two.
TEST_F(ImportsTest, AfterAnImportThePartnerListsStillShowTheirDisabledPartners) {
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_forbid, ck_sn) values ('100002', '停用客户', 1, '-1')");
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_forbid, ck_sn) values ('100002', '停用厂', 1, '-1')");
    struct Case {
        const char* list;
        const char* wizard;
        QStringList header;
        const char* name;
    };
    const Case cases[] = {{"TF_Khgl", "TF_Khgl_Import", {"客户名称"}, "新客户"},
                          {"TF_Ghsgl", "TF_Ghsgl_Import", {"供货商名称"}, "新厂"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        auto& list = form<PartnerList>(c.list);
        list.runActivation();
        ASSERT_EQ(list.cxGridView->shownRowCount(), 2);
        const QString file = workbook(c.list, c.header, {{c.name}});
        // The handler runs while btn_ImportClick has the wizard open, so it has to be installed
        // beforehand. The file name is captured by value, and the cast relies on the form of that
        // name being an ImportWizard.
        modals_.onShow(c.wizard, [file](QDialog& dialog) {
            auto& wizard = static_cast<forms::ImportWizard&>(dialog);
            ASSERT_TRUE(wizard.openWorkbook(file));
            wizard.setcxGrid4Value();
            wizard.btnImportClick();
        });
        list.btn_ImportClick();
        EXPECT_EQ(list.cxGridView->shownRowCount(), 3);
        // The grid and the query behind it are both counted, since either could be filtered
        // separately.
        EXPECT_EQ(list.partnerQuery().recordCount(), 3);
    }
}

TEST_F(ImportsTest, TheGoodsWizardGoesThroughItsStepsForwardAndBack) {
    // Giving class 3 a child makes it unselectable and leaves the new class 4 as the choice, so
    // the listed codes begin with 4.
    exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (4, 3, '100100', '苹果类')");
    auto& wizard = form<TF_Spxxgl_Import>("TF_Spxxgl_Import");
    wizard.show();
    EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel1);
    // The listing shows each row's goods code under its caption.
    EXPECT_EQ(wizard.previewGrid->column("shown")->caption(), "商品编号");
    wizard.btnStart->click();
    ASSERT_EQ(wizard.steps->currentWidget(), wizard.RzPanel2);
    // Only a class without child classes may be chosen.
    EXPECT_FALSE(wizard.selectNode(3));
    EXPECT_FALSE(wizard.btnNext2->isEnabled());
    EXPECT_TRUE(wizard.selectNode(4));
    EXPECT_TRUE(wizard.btnNext2->isEnabled());
    wizard.btnNext2->click();
    ASSERT_EQ(wizard.steps->currentWidget(), wizard.RzPanel3);
    EXPECT_FALSE(wizard.btnNext3->isEnabled()) << "no workbook yet";
    ASSERT_TRUE(wizard.openWorkbook(fruitWorkbook(false)));
    EXPECT_EQ(wizard.fieldsCaption->text(), "请选择要导入的字段（共6个字段）");
    wizard.btnNext3->click();
    ASSERT_EQ(wizard.steps->currentWidget(), wizard.RzPanel4);
    EXPECT_EQ(wizard.rowsCaption->text(), "选择要导入的 商品资料（共4条记录）");
    EXPECT_EQ(wizard.preview()[0].shown, "[40000001]苹果");
    // Back: the mapping stays, and the class step keeps its class.
    wizard.btnPrev4->click();
    EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel3);
    EXPECT_EQ(wizard.mapping().size(), 6);
    wizard.btnPrev3->click();
    EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel2);
    EXPECT_EQ(wizard.leibie->text(), "苹果类");
    wizard.btnPriv2->click();
    EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel1);
    // Opened again, it starts at the introduction.
    wizard.btnStart->click();
    // Hidden in the middle, on the class step, so that the return to the first step comes from
    // opening and not from where the wizard was left.
    wizard.hide();
    wizard.show();
    EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel1);
    wizard.hide();
}

// Customers and suppliers have no introduction: each opening shows the fields step, and the note
// on repeated names belongs to the rows step.
TEST_F(ImportsTest, ThePartnerWizardsStartOnTheFieldsStepWithTheirNoteOnTheRowsStep) {
    const QList<QPair<const char*, QString>> wizards{{"TF_Khgl_Import", "说明：不能导入重复的客户名称"},
                                                     {"TF_Ghsgl_Import", "说明：不能导入重复的供货商名称"}};
    for (const auto& [name, noteText] : wizards) {
        SCOPED_TRACE(name);
        auto& wizard = form<forms::ImportWizard>(name);
        wizard.show();
        EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel3);
        EXPECT_FALSE(wizard.btnPrev3->isVisible());
        EXPECT_FALSE(wizard.btnNext3->isEnabled());
        QLabel* note = nullptr;
        // The note is found by its text, so the test does not depend on a member name. It must lie
        // inside the page of the rows step, which hides it until that page is shown.
        for (QLabel* label : wizard.findChildren<QLabel*>())
            if (label->text() == noteText) note = label;
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(wizard.RzPanel4->isAncestorOf(note));
        EXPECT_FALSE(note->isVisible());
        // The sheet carries the name title of both partner kinds, so the same workbook serves
        // either wizard.
        ASSERT_TRUE(wizard.openWorkbook(workbook("partners", {"客户名称", "供货商名称"}, {{"甲", "甲"}})));
        wizard.btnNext3->click();
        EXPECT_TRUE(note->isVisible());
        wizard.hide();
        wizard.show();
        EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel3);
        // Opening the wizard again drops the earlier workbook, so there is nothing to continue
        // with until another is chosen.
        EXPECT_FALSE(wizard.btnNext3->isEnabled());
        wizard.hide();
    }
}

// A caption carries its count only once there is something to count: the fields after opening a
// workbook, the rows after the listing is built.
TEST_F(ImportsTest, TheCaptionsCountTheSheetsFieldsAndTheListedRows) {
    TF_Spxxgl_Import& goods = goodsWizard();
    EXPECT_EQ(goods.fieldsCaption->text(), "请选择要导入的字段");
    EXPECT_EQ(goods.rowsCaption->text(), "选择要导入的 商品资料");
    ASSERT_TRUE(goods.openWorkbook(fruitWorkbook(false)));
    EXPECT_EQ(goods.fieldsCaption->text(), "请选择要导入的字段（共6个字段）");
    // Opening the workbook has read six fields but listed no rows, so this caption still has no
    // number.
    EXPECT_EQ(goods.rowsCaption->text(), "选择要导入的 商品资料");
    goods.setcxGrid4Value();
    EXPECT_EQ(goods.rowsCaption->text(), "选择要导入的 商品资料（共4条记录）");

    auto& customers = form<TF_Khgl_Import>("TF_Khgl_Import");
    customers.runActivation();
    ASSERT_TRUE(
        customers.openWorkbook(workbook("customers", {"客户名称", "联系人"}, {{"华联超市", "王五"}})));
    customers.setcxGrid4Value();
    EXPECT_EQ(customers.fieldsCaption->text(), "请选择要导入的字段（共2个字段）");
    EXPECT_EQ(customers.rowsCaption->text(), "选择要导入的 客户资料（共1条记录）");
    // A new activation clears the listing, and the count disappears from the caption with it.
    customers.runActivation();
    EXPECT_EQ(customers.rowsCaption->text(), "选择要导入的 客户资料");
}

} // namespace
