#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    void writeBytes(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

sheet::SheetToWrite goodsSheet() {
    sheet::SheetToWrite goods;
    goods.name = "商品";
    goods.header = {"商品编号", "商品名称", "进价", "备注"};
    goods.rows = {
        {"00000001", "红富士苹果", 12.5, QVariant()},
        {6901234567890.0, "香蕉（进口）", QVariant(), "含税"},
        {"A-3", QVariant(), 0.0, 42.0},
    };
    goods.numberFormats = {QString(), QString(), "0.00", QString()};
    return goods;
}

TEST_F(SheetTest, AWorkbookWrittenReadsBackWithChineseTextNumbersAndEmptyCells) {
    sheet::SheetToWrite second;
    second.name = "第二页";
    second.header = {"x"};
    second.rows = {{1.0}};
    const QString file = path("goods.xlsx");
    sheet::writeWorkbook(file, {goodsSheet(), second});
    EXPECT_EQ(sheet::sheetNames(file), QStringList({"商品", "第二页"}));

    const db::ResultSet rows = sheet::rowsUnderHeader(sheet::readSheetCells(file, 0));
    ASSERT_EQ(rows.columnCount(), 4);
    ASSERT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows.columns().at(0).name, "商品编号");
    // A column holding text and numbers reads as text, the number in plain notation.
    EXPECT_EQ(rows.columns().at(0).declaredType, "text");
    EXPECT_EQ(rows.textAt(1, 0), "6901234567890");
    EXPECT_EQ(rows.textAt(0, 1), "红富士苹果");
    EXPECT_TRUE(rows.valueAt(2, 1).isNull());
    // A column of numbers only reads as numbers; its empty cell is null.
    EXPECT_EQ(rows.columns().at(2).declaredType, "real");
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 2).toDouble(), 12.5);
    EXPECT_TRUE(rows.valueAt(1, 2).isNull());
    EXPECT_EQ(rows.textAt(2, 3), "42");
}

TEST_F(SheetTest, HeadingsThatAreEmptyOrRepeatedGetNamesOfTheirOwn) {
    sheet::SheetCells cells;
    // Set out of order, as a file may hold them; the last value of a cell stands.
    cells.set(2, 2, "b");
    cells.set(1, 0, "名称");
    cells.set(1, 2, "名称");
    cells.set(2, 0, "a");
    cells.set(2, 1, 1.0);
    cells.set(2, 1, 2.0);
    cells.set(3, 1, QString()); // a cell with empty text is no value
    cells.set(5, 0, "c");
    EXPECT_EQ(cells.row(2), QVector<QVariant>({"a", 2.0, "b"}));
    EXPECT_EQ(cells.cells().size(), 7);
    const db::ResultSet rows = sheet::rowsUnderHeader(cells);
    QStringList names;
    for (const auto& column : rows.columns())
        names << column.name;
    EXPECT_EQ(names, QStringList({"名称", "F2", "名称1"}));
    // The leading empty row, the row holding only empty text and the missing row are not rows.
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 1).toDouble(), 2.0);
    EXPECT_EQ(rows.textAt(1, 0), "c");
}

TEST_F(SheetTest, DamagedOrForeignFilesAreRefusedWithAMessageNamingTheFile) {
    const QString good = path("good.xlsx");
    sheet::writeWorkbook(good, {goodsSheet()});
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    writeBytes("truncated.xlsx", bytes.left(bytes.size() / 2));
    writeBytes("text.xls", "商品编号,商品名称\n1,苹果\n");
    writeBytes("fake.xls", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x07'));
    writeBytes("empty.xlsx", QByteArray());
    for (const QString name : {"truncated.xlsx", "text.xls", "fake.xls", "empty.xlsx", "missing.xlsx"}) {
        try {
            sheet::sheetNames(path(name));
            ADD_FAILURE() << "read " << name.toStdString();
        } catch (const sheet::SheetError& error) {
            EXPECT_TRUE(error.message().contains(name)) << error.message().toStdString();
        }
    }
    // A zip archive that is no workbook.
    sheet::SheetToWrite plain;
    db::Connection target;
    target.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    EXPECT_THROW(sheet::loadIntoDatabase(path("truncated.xlsx"), target), sheet::SheetError);
    EXPECT_TRUE(target.tableNames().isEmpty());
}

TEST_F(SheetTest, SheetsLoadAsTablesThatReadWithBracketedNames) {
    sheet::SheetToWrite odd;
    odd.name = "a]b";
    odd.header = {"名称", "名称", "x\"y"};
    odd.rows = {{"一", "二", 3.0}};
    const QString file = path("odd.xlsx");
    sheet::writeWorkbook(file, {goodsSheet(), odd});
    db::Connection target;
    target.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    const QStringList tables = sheet::loadIntoDatabase(file, target);
    // The writer turns "]" into "_" already; the loader would do the same.
    EXPECT_EQ(tables, QStringList({"商品", "a_b"}));
    EXPECT_EQ(sheet::tableNameOfSheet("x]y[z\"w"), "x_y_z_w");
    const db::ResultSet goods = target.select("select * from [" + tables.at(0) + "]");
    EXPECT_EQ(goods.recordCount(), 3);
    EXPECT_EQ(goods.textAt(0, 1), "红富士苹果");
    const db::ResultSet second = target.select("select * from [" + tables.at(1) + "]");
    EXPECT_EQ(second.columns().at(1).name, "名称1");
    EXPECT_EQ(second.text("x\"y"), "3");
}

} // namespace
