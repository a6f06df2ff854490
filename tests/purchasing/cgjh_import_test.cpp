/*
 * Tests how rows of a workbook become purchase lines, first through the row check alone and then
 * through the import wizard on files written for the test. A row gets a status and a message; the
 * wizard lists them and, on import, writes the acceptable rows under the number of the open
 * purchase form, which is why openForm comes before the wizard. The remaining tests cover the
 * shipped templates, the choice of print template by the cost price right, and a save that checks
 * at once.
 */
#include "purchasingtesting.h"

#include "forms/billprint.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/grid.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/purchaserules.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using purchasing_testing::PurchaseTest;

class PurchaseImportTest : public PurchaseTest {};

// The same seven cases serve twice: passed straight to checkImportedLine, then written to a
// workbook and imported, so the row check and the wizard are held to one table.
TEST_F(PurchaseImportTest, EachRowIsMarkedByTheLastFailingTestAndOnlyCorrectRowsBecomeLines) {
    struct Case {
        QString code, name, price, quantity;
        int status;
        QString text;
    };
    // Status 0 is importable, 1 a name that differs from the goods' own, 2 a bad price or
    // quantity. The X9 row shows which message wins when several could apply: the later quantity
    // test decides it. A blank price passes and counts as 0, while a blank quantity does not pass.
    const QList<Case> cases{
        {"A", "甲", "4.5", "2", 0, "可顺利导入"},       {"A", "别名", "4.5", "2", 1, "商品名称和编号不一致"},
        {"X9", "无", "1", "", 2, "数量不能为空"},       {"B", "乙", "", "3", 0, "可顺利导入"},
        {"B", "乙", "8", "0", 2, "数量不能为零或负数"}, {"B", "乙", "8", "两", 2, "数量格式错误"},
        {"B", "乙", "8元", "1", 2, "单价格式错误"},
    };
    for (const Case& c : cases) {
        const purchasing::ImportedLine line =
            purchasing::checkImportedLine(c.code, c.name, c.price, c.quantity);
        EXPECT_EQ(line.status, c.status) << c.code.toStdString() << c.quantity.toStdString();
        EXPECT_EQ(line.text, c.text);
    }

    purchasing::TF_Cgjh& form = openForm();
    const QString file = path("lines.xlsx");
    QVector<QVector<QVariant>> rows;
    for (const Case& c : cases)
        rows << QVector<QVariant>{c.code, c.name, c.price, c.quantity, "批" + c.code};
    sheet::writeWorkbook(file, {{"Sheet1", {"商品编号", "商品名称", "单价", "数量", "备注"}, rows, {}}});
    auto* wizard = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh_Import>("TF_Cgjh_Import");
    ASSERT_TRUE(wizard->openWorkbook(file));
    wizard->btnImportClick();
    EXPECT_EQ(messages_.texts().last(), "导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入2条\r\n\r\n失败5条");
    // Two of the seven rows have status 0 and become lines: A at 4.5 times 2 gives 9, and B
    // without a price gives 0 for 3 pieces. The unit and barcode are not in the workbook, so they
    // must come from the goods record.
    EXPECT_EQ(
        rowsOf("select g_sn, jh_dj, jh_sl, jh_zje, dw_name, g_sptm, jh_bz, a_name from jxc_jhsp where j_sn=? "
               "order by id",
               {form.billNo()}),
        QStringList({"A|4.5|2|9|个|690A|批A|admin", "B|0|3|0|个|690B|批B|admin"}));
    EXPECT_EQ(form.lineCount(), 2);
}

// What the listing step shows of each row: captions, cells, symbols and their legend.
QStringList listingOf(const forms::ImportWizard& wizard) {
    // The first entry holds the captions and the rest one shown row each. Both loops walk
    // shownColumns, so a cell stands at the position of its caption and hidden columns stay out.
    QStringList shown;
    QStringList captions;
    for (const ui::GridColumn* column : wizard.previewGrid->shownColumns())
        captions << column->caption();
    shown << captions.join('|');
    for (int row = 0; row < wizard.previewGrid->shownRowCount(); ++row) {
        QStringList cells;
        for (const ui::GridColumn* column : wizard.previewGrid->shownColumns())
            cells << wizard.previewGrid->text(row, column->fieldName());
        shown << cells.join('|');
    }
    return shown;
}

// findChildren searches nested widgets as well and returns them in child order, so the expected
// list depends on the order in which the labels were created.
QStringList labelsOf(const QWidget* holder) {
    QStringList texts;
    for (const QLabel* label : holder->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST_F(PurchaseImportTest, TheListingShowsEachRowsGoodsPriceQuantityAndNoteUnderTheSymbolLegend) {
    openForm();
    const QString file = path("listing.xlsx");
    sheet::writeWorkbook(file, {{"Sheet1",
                                 {"商品编号", "商品名称", "单价", "数量", "备注"},
                                 {{"A", "甲", "4.5", "2", "批A"},
                                  {"A", "别名", "4.5", "2", ""},
                                  {"X9", "无", "1", "", ""},
                                  {"B", "乙", "", "3", ""}},
                                 {}}});
    auto* wizard = ui::FormRegistry::instance().formAs<purchasing::TF_Cgjh_Import>("TF_Cgjh_Import");
    ASSERT_TRUE(wizard->openWorkbook(file));
    // Moves on to the listing without importing. For X9, which matches no goods, the name, unit
    // and specification cells stay blank and the missing quantity is listed as 0.
    wizard->btnNext3Click();
    EXPECT_EQ(wizard->steps->currentWidget(), wizard->RzPanel4);
    // The goods' own name is listed beside the note of a name that does not match it.
    EXPECT_EQ(
        listingOf(*wizard),
        QStringList({"选择||商品编号|商品名称|单位|规格型号|单价|数量|提示信息",
                     "True|✔|A|甲|个|M6|4.5|2|可顺利导入", "False|✘|A|甲|个|M6|4.5|2|商品名称和编号不一致",
                     "False|✘|X9||||1|0|数量不能为空", "True|✔|B|乙|个|M8|0|3|可顺利导入"}));
    EXPECT_EQ(wizard->rowsCaption->text(), "选择要导入的 商品");
    EXPECT_TRUE(wizard->rowsCaption->isVisibleTo(wizard->RzPanel4));
    EXPECT_TRUE(wizard->legend->isVisibleTo(wizard->RzPanel4));
    EXPECT_EQ(labelsOf(wizard->legend),
              QStringList({"符号：", "✔", "表示数据正确", "!", "表示数据存在问题，但可导入", "✘",
                           "表示不可导入", "“提示信息”列有详细说明"}));
    EXPECT_EQ(
        QStringList({wizard->btnOpen->text(), wizard->btnNext3->text(), wizard->btnExit3->text(),
                     wizard->btnPrev4->text(), wizard->btnImport->text(), wizard->btnExit4->text()}),
        QStringList({"打开文件(F2)", "下一步(&N)", "取消(Esc)", "上一步(&P)", "导入(F5)", "取消(Esc)"}));
}

TEST_F(PurchaseImportTest, TheTemplatesShipAndTheDocumentPrintsWithoutPricesWithoutTheRight) {
    for (const char* shipped :
         {"report/cgjh.fr3", "report/cgjh2.fr3", "report/cgjhdsh.fr3", "模板文件/采购进货单模板.xlsx"})
        EXPECT_TRUE(
            QFile::exists(QStringLiteral(BRENMOOR_SOURCE_DIR) + "/resources/" + QString::fromUtf8(shipped)))
            << shipped;
    const sheet::SheetCells cells = sheet::readSheetCells(
        QStringLiteral(BRENMOOR_SOURCE_DIR) + "/resources/模板文件/采购进货单模板.xlsx", 0);
    // The template must offer the same number of columns as the headers the tests above write:
    // goods number, name, price, quantity and note.
    EXPECT_EQ(sheet::rowsUnderHeader(cells).columnCount(), 5);
    EXPECT_EQ(forms::billTemplate("CJ"), "cgjh.fr3");
    // The second lookup must give another file for the same CJ code, so the right has to be read
    // at the time of the call.
    business::systemParams().canSeeCostPrice = false;
    EXPECT_EQ(forms::billTemplate("CJ"), "cgjh2.fr3");
}

TEST_F(PurchaseImportTest, AnEmptyCheckOnSaveSettingChecksAtOnce) {
    business::systemParams().cs_shdj = "";
    purchasing::TF_Cgjh& form = openForm();
    scan(form, "690A");
    save(form, 5);
    EXPECT_EQ(text("select j_status from jxc_jhd"), "1");
}

} // namespace
