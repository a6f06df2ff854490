#include "purchasingtesting.h"

#include "forms/billprint.h"
#include "platform/sheet/workbook.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/purchaserules.h"

#include <QFile>

namespace {

using purchasing_testing::PurchaseTest;

class PurchaseImportTest : public PurchaseTest {};

TEST_F(PurchaseImportTest, EachRowIsMarkedByTheLastFailingTestAndOnlyCorrectRowsBecomeLines) {
    struct Case {
        QString code, name, price, quantity;
        int status;
        QString text;
    };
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
    EXPECT_EQ(
        rowsOf("select g_sn, jh_dj, jh_sl, jh_zje, dw_name, g_sptm, jh_bz, a_name from jxc_jhsp where j_sn=? "
               "order by id",
               {form.billNo()}),
        QStringList({"A|4.5|2|9|个|690A|批A|admin", "B|0|3|0|个|690B|批B|admin"}));
    EXPECT_EQ(form.lineCount(), 2);
}

TEST_F(PurchaseImportTest, TheTemplatesShipAndTheDocumentPrintsWithoutPricesWithoutTheRight) {
    for (const char* shipped :
         {"report/cgjh.fr3", "report/cgjh2.fr3", "report/cgjhdsh.fr3", "模板文件/采购进货单模板.xlsx"})
        EXPECT_TRUE(
            QFile::exists(QStringLiteral(BRENMOOR_SOURCE_DIR) + "/resources/" + QString::fromUtf8(shipped)))
            << shipped;
    const sheet::SheetCells cells = sheet::readSheetCells(
        QStringLiteral(BRENMOOR_SOURCE_DIR) + "/resources/模板文件/采购进货单模板.xlsx", 0);
    EXPECT_EQ(sheet::rowsUnderHeader(cells).columnCount(), 5);
    EXPECT_EQ(forms::billTemplate("CJ"), "cgjh.fr3");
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
