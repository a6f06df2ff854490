/*
 * Follows an Excel import through the data module: openExcelConnection takes the file,
 * excelTableNames reads it and connects, openQuery reads a sheet by its name in brackets, and
 * closeExcelConnection ends both the query and the connection. A file that cannot be read has to
 * fail at excelTableNames and leave nothing connected.
 */
#include "platform/db/error.h"
#include "platform/sheet/workbook.h"
#include "support/fixture.h"

#include <QFile>

using namespace schema;

namespace {

class ExcelConnectionTest : public testing_support::DatabaseTest {};

TEST_F(ExcelConnectionTest, AnImportListsTheSheetsAndReadsTheFirstWithQExcel) {
    sheet::SheetToWrite goods;
    goods.name = "Sheet1";
    goods.header = {"商品编号", "商品名称", "进价"};
    goods.rows = {{"001", "苹果", 2.5}, {"002", "梨", QVariant()}};
    sheet::SheetToWrite other;
    other.name = "说明";
    other.header = {"x"};
    const QString file = path("导入.xlsx");
    sheet::writeWorkbook(file, {goods, other});

    openExcelConnection(file);
    EXPECT_FALSE(F_DataModule->XLSConn.connected);
    const QStringList tables = excelTableNames();
    EXPECT_EQ(tables, QStringList({"Sheet1", "说明"}));
    EXPECT_TRUE(F_DataModule->XLSConn.connected);
    openQuery(F_DataModule->Q_Excel, "select * from [" + tables.first() + "]");
    ASSERT_EQ(F_DataModule->Q_Excel.recordCount(), 2);
    EXPECT_EQ(F_DataModule->Q_Excel.text("商品名称"), "苹果");
    F_DataModule->Q_Excel.last();
    // The last row was written with an empty QVariant as its price, which must come back as an
    // empty text and not as 0.
    EXPECT_EQ(F_DataModule->Q_Excel.text("进价"), "");
    closeExcelConnection();
    EXPECT_FALSE(F_DataModule->Q_Excel.isOpen());
    EXPECT_FALSE(F_DataModule->XLSConn.connected);
    EXPECT_THROW(openQuery(F_DataModule->Q_Excel, "select * from [Sheet1]"), db::DbError);
}

TEST_F(ExcelConnectionTest, ADamagedWorkbookGivesAClearMessageAndConnectsNothing) {
    const QString file = path("坏的.xls");
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first four bytes are the signature of a zip archive, which xlsx files also begin with;
    // the rest is plain text.
    bad.write("PK\x03\x04 this is not really a workbook");
    bad.close();
    openExcelConnection(file);
    try {
        excelTableNames();
        // Reached when no exception came; without it the test would not notice the missing error.
        ADD_FAILURE() << "a damaged workbook was read";
    } catch (const sheet::SheetError& error) {
        EXPECT_TRUE(error.message().contains("坏的.xls")) << error.message().toStdString();
    }
    EXPECT_FALSE(F_DataModule->XLSConn.connected);
    EXPECT_FALSE(F_DataModule->XLSConn.rows.isOpen());
    closeExcelConnection(); // closing what is not connected does nothing
}

} // namespace
