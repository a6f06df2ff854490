/*
 * Builds a small legacy workbook in memory, writes it to a temporary directory, then reads back
 * its sheet name and its rows with the first row taken as the header.
 */
#include "platform/sheet/workbook.h"
#include "support/xlsfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace xls_fixture;

TEST(XlsReaderTest, TheFirstSheetOfALegacyWorkbookReadsUnderItsHeaderRow) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/客户.XLS";
    const QList<Cell> cells = {
        {0, 0, "客户编号"}, {0, 1, "客户名称"}, {0, 2, "欠款"}, {1, 0, "K001"},
        {1, 1, "东方商行"}, {1, 2, 1500.75},    {2, 0, 2.0},    {2, 2, -3.0},
    };
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(compoundFile(workbookStream("客户资料", cells)));
    // Closed before the read, since the reader opens the file by its path and needs the buffered
    // bytes on disk.
    file.close();

    EXPECT_EQ(sheet::sheetNames(path), QStringList({"客户资料"}));
    const db::ResultSet rows = sheet::rowsUnderHeader(sheet::readSheetCells(path, 0));
    ASSERT_EQ(rows.columnCount(), 3);
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.columns().at(1).name, "客户名称");
    EXPECT_EQ(rows.textAt(0, 0), "K001");
    EXPECT_EQ(rows.textAt(1, 0), "2"); // a mixed column reads as text
    EXPECT_EQ(rows.textAt(0, 1), "东方商行");
    // Row 2 has no cell in column 1, and the gap comes back as null.
    EXPECT_TRUE(rows.valueAt(1, 1).isNull());
    EXPECT_EQ(rows.columns().at(2).declaredType, "real");
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 2).toDouble(), 1500.75);
}

} // namespace
