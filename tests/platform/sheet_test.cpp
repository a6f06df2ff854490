/*
 * Writes, builds or damages spreadsheet files in a temporary folder, reads them back and compares
 * cells, rows, notes and error messages with what went in. The data goes out through
 * writeWorkbook, or as raw bytes where the test needs a file the writer would not make, and
 * returns through readSheetCells as cells, which rowsUnderHeader or loadIntoDatabase turn into
 * named columns. Cells count rows and columns from 0 with the header among them, while a result
 * set counts from the first row below the header. The permissions test also covers
 * writeFileReplacing, and sets the process-wide umask for its duration.
 */
#include "platform/db/connection.h"
#include "platform/os/replacingfile.h"
#include "platform/sheet/workbook.h"
#include "support/xlsfixture.h"
#include "support/xlsxfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// Gives each test a folder of its own, so the same file name in two tests never meets.
class SheetTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test writes to a
    // path in a folder that was not made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    // The ASSERT leaves only this helper, not the test that calls it. The file is closed, and its
    // bytes flushed, when the QFile goes out of scope, so a caller can read it straight after the
    // call.
    void writeBytes(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Deletes the folder and what is in it when the fixture is destroyed, after each test.
    QTemporaryDir dir;
};

// A sheet with the column kinds the reader must tell apart: the first and last mix text with
// numbers, the second is text with a gap, the third is numbers with a gap. Several tests rely on
// its three rows and its name.
sheet::SheetToWrite goodsSheet() {
    sheet::SheetToWrite goods;
    goods.name = "商品";
    goods.header = {"商品编号", "商品名称", "进价", "备注"};
    goods.rows = {
        {"00000001", "红富士苹果", 12.5, QVariant()},
        {6901234567890.0, "香蕉（进口）", QVariant(), "含税"},
        {"A-3", QVariant(), 0.0, 42.0},
    };
    // One entry per column, in the order of the header. The format concerns display only: 12.5
    // under "0.00" is still read back as 12.5.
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
    // Fatal, as the checks below index columns up to 3 and rows up to 2.
    ASSERT_EQ(rows.columnCount(), 4);
    ASSERT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows.columns().at(0).name, "商品编号");
    // A column holding text and numbers reads as text, the number in plain notation.
    EXPECT_EQ(rows.columns().at(0).declaredType, "text");
    // Thirteen digits are more than a 32-bit integer holds, and a double printed with the default
    // six digits would come out as 6.90123e+12.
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
    // Filled by hand without a file, so that gaps, repeats and disorder are exactly those set
    // here. Row 1 is the first with a value and becomes the header.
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
    // Eight calls to set make seven cells: the second value for row 2, column 1 replaces the
    // first, while the empty text in row 3 still counts as a cell here.
    EXPECT_EQ(cells.cells().size(), 7);
    const db::ResultSet rows = sheet::rowsUnderHeader(cells);
    QStringList names;
    for (const auto& column : rows.columns())
        names << column.name;
    // The heading missing in column 1 is named by its position counted from 1, hence F2. The
    // second 名称 gets a number added, so that columns can be found by name.
    EXPECT_EQ(names, QStringList({"名称", "F2", "名称1"}));
    // The leading empty row, the row holding only empty text and the missing row are not rows.
    ASSERT_EQ(rows.recordCount(), 2);
    // Record 0 is sheet row 2 and record 1 is sheet row 5, as the rows between them are left out.
    EXPECT_DOUBLE_EQ(rows.valueAt(0, 1).toDouble(), 2.0);
    EXPECT_EQ(rows.textAt(1, 0), "c");
}

TEST_F(SheetTest, DamagedOrForeignFilesAreRefusedWithAMessageNamingTheFile) {
    const QString good = path("good.xlsx");
    sheet::writeWorkbook(good, {goodsSheet()});
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // A zip archive keeps its directory at the end, so the first half alone has lost it.
    writeBytes("truncated.xlsx", bytes.left(bytes.size() / 2));
    writeBytes("text.xls", "商品编号,商品名称\n1,苹果\n");
    writeBytes("fake.xls", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\x07'));
    writeBytes("empty.xlsx", QByteArray());
    // The last name was never written, so a file that does not exist must give the same kind of
    // error as a damaged one.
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
    // A load that fails must not leave tables behind in the database.
    EXPECT_TRUE(target.tableNames().isEmpty());
}

TEST_F(SheetTest, SheetsLoadAsTablesThatReadWithBracketedNames) {
    sheet::SheetToWrite odd;
    // A closing bracket would end a name quoted as [name] in SQL, so the selects below work only
    // if it is gone from the table name.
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
    // A table cannot have two columns of one name, so the repeated heading is numbered on this
    // path too.
    EXPECT_EQ(second.columns().at(1).name, "名称1");
    // Column headings keep their quotation mark, unlike table names, where it becomes an
    // underscore.
    EXPECT_EQ(second.text("x\"y"), "3");
}

// What the format cannot hold is changed and said, never a failed export nor a silent loss.
TEST_F(SheetTest, AnExportWritesWhatTheFormatHoldsAndSaysWhatItChanged) {
    const QString withNul = QString("前") + QChar(0) + "后";
    // Longer than the 32767 characters a cell holds, so 7233 of them are cut.
    const QString longText = QString(40000, QChar(0x957F));
    sheet::SheetToWrite odd;
    odd.name = "'报表'";
    odd.header = {"文字", QString("数") + QChar(0xFFFE)};
    // The header is sheet row 1, so the entry at index i here is row i + 2 in the notes and row i
    // + 1 in the cells read back. The text with U+0000, at index 1, is thus A3 in its note and
    // cells.value(2, 0) below.
    odd.rows = {
        {QString("a") + QChar(0xFFFE) + "b" + QChar(0xFFFF), 1.5},
        {withNul, std::numeric_limits<double>::quiet_NaN()},
        {longText, std::numeric_limits<double>::infinity()},
        {QString("孤") + QChar(0xD800) + "单", -std::numeric_limits<double>::infinity()},
        {"_x0041_ stays", 2.0},
        {QString("ctl") + QChar(1) + "\t" + QChar(0x1F), QVariant()},
        {QString("笑") + QChar(0xD83D) + QChar(0xDE00), 3.0},
    };
    const QString file = path("odd.xlsx");
    const QStringList notes = sheet::writeWorkbook(file, {odd});
    // One note for each kind of change, not for each cell: it gives the number of cells and names
    // the first. Unusable characters are in B1, A2 and A5, the null character in A3, the text cut
    // short in A4, and numbers that are not finite in B3, B4 and B5.
    ASSERT_EQ(notes.size(), 4) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.at(0).contains("3个单元格") && notes.at(0).contains("U+FFFE") &&
                notes.at(0).contains("工作表“_报表_”的B1"))
        << notes.at(0).toStdString();
    EXPECT_TRUE(notes.at(1).contains("1个单元格") && notes.at(1).contains("空字符") &&
                notes.at(1).contains("A3"))
        << notes.at(1).toStdString();
    EXPECT_TRUE(notes.at(2).contains("32767") && notes.at(2).contains("A4")) << notes.at(2).toStdString();
    EXPECT_TRUE(notes.at(3).contains("3个单元格") && notes.at(3).contains("空单元格") &&
                notes.at(3).contains("B3"))
        << notes.at(3).toStdString();

    ASSERT_EQ(sheet::sheetNames(file), QStringList{"_报表_"});
    const sheet::SheetCells cells = sheet::readSheetCells(file, 0);
    EXPECT_EQ(cells.value(0, 1), QVariant("数"));
    EXPECT_EQ(cells.value(1, 0), QVariant("ab"));
    EXPECT_EQ(cells.value(2, 0), QVariant("前后"));
    EXPECT_TRUE(cells.value(2, 1).isNull());
    // Compared inside EXPECT_TRUE, so a failure does not print tens of thousands of characters.
    EXPECT_TRUE(cells.value(3, 0).toString() == longText.left(32767));
    EXPECT_TRUE(cells.value(3, 1).isNull());
    EXPECT_EQ(cells.value(4, 0), QVariant("孤单"));
    EXPECT_TRUE(cells.value(4, 1).isNull());
    // In this format _x0041_ is an escape for "A", so text that merely looks like one must be
    // escaped by the writer to come back unchanged.
    EXPECT_EQ(cells.value(5, 0), QVariant("_x0041_ stays"));
    EXPECT_EQ(cells.value(6, 0), QVariant(QString("ctl") + QChar(1) + "\t" + QChar(0x1F)));
    // Two surrogates that form a pair are one valid character and stay, whereas the lone one in
    // row 4 was dropped.
    EXPECT_EQ(cells.value(7, 0), QVariant(QString("笑") + QChar(0xD83D) + QChar(0xDE00)));
    EXPECT_EQ(cells.value(7, 1), QVariant(3.0));

    // Nothing to change, nothing said.
    EXPECT_TRUE(sheet::writeWorkbook(path("plain.xlsx"), {goodsSheet()}).isEmpty());
    // A name that is an apostrophe alone, or one cut at 31 characters to end in one.
    sheet::SheetToWrite quote{"'", {"x"}, {{1.0}}, {}};
    // Thirty letters, an apostrophe and an x make 32 characters. The cut to 31 removes the x and
    // leaves the apostrophe last, so apostrophes have to be replaced after the cut, not only
    // before it.
    sheet::SheetToWrite cut{QString(30, 'n') + "'x", {"x"}, {{1.0}}, {}};
    sheet::writeWorkbook(path("quote.xlsx"), {quote, cut});
    EXPECT_EQ(sheet::sheetNames(path("quote.xlsx")), QStringList({"_", QString(30, 'n') + "_"}));
}

TEST_F(SheetTest, MoreRowsThanASheetHoldsFailTheExportAndKeepTheOlderFile) {
    const QString file = path("rows.xlsx");
    sheet::writeWorkbook(file, {goodsSheet()});
    sheet::SheetToWrite many{"多", {}, {}, {}};
    // One row more than the 1048576 a sheet holds. The rows are empty but for the last, which puts
    // a value beyond the limit.
    many.rows.resize(1048577);
    many.rows.last() = {1.0};
    try {
        sheet::writeWorkbook(file, {many});
        ADD_FAILURE() << "written";
    } catch (const sheet::SheetError& error) {
        EXPECT_TRUE(error.message().contains("1048576行")) << error.message().toStdString();
    }
    // The older book is still there under its name, so the failed export did not replace it.
    EXPECT_EQ(sheet::sheetNames(file), QStringList{"商品"});
}

// A workbook or PDF written over an older file keeps that file's permissions; a new one gets
// those the user's mask gives, not the private ones of the temporary name.
TEST_F(SheetTest, AFileWrittenOverAnOlderOneKeepsItsPermissions) {
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If stat fails,
    // the zeroed struct gives mode 0.
    const auto modeOf = [](const QString& file) {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        return status.st_mode & 07777;
    };
    // With this mask a new file asked for as 0666 becomes 0644, whatever mask the tests were
    // started with. The old one is put back at the end, as the mask belongs to the whole process.
    const mode_t mask = ::umask(022);
    const QString book = path("book.xlsx");
    const QString pdf = path("report.pdf");
    sheet::writeWorkbook(book, {goodsSheet()});
    os::writeFileReplacing(pdf, "%PDF-1.4\n");
    EXPECT_EQ(modeOf(book), 0644u);
    EXPECT_EQ(modeOf(pdf), 0644u);
    // 0664 has a group write bit that the mask would take away, and the other two are narrower
    // than 0644, so none of them can result from creating the file afresh.
    for (const mode_t mode : {mode_t(0664), mode_t(0640), mode_t(0600)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(book).constData(), mode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), mode), 0);
        sheet::writeWorkbook(book, {goodsSheet()});
        os::writeFileReplacing(pdf, "%PDF-1.4\n");
        EXPECT_EQ(modeOf(book), mode);
        EXPECT_EQ(modeOf(pdf), mode);
    }
    ::umask(mask);
}

// A workbook whose XML is indented (as Gnumeric and some generators write it) reads as the same
// book in the legacy format: of a shared or inline string only the text inside its <t> elements
// counts, runs joined, phonetic guides left out, and the spaces a <t> keeps stay.
TEST_F(SheetTest, AnIndentedWorkbookReadsAsTheSameBookInTheLegacyFormat) {
    using namespace xlsx_fixture;
    // Cells refer to these entries by position from 0. Entry 3 has two runs, 红富士 and " 苹果", which
    // join to "红富士 苹果" without the phonetic "hong". Entry 5 has spaces at both ends and a line
    // break that must survive.
    const QByteArray strings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + mainNamespace +
        "\" count=\"6\" uniqueCount=\"6\">\n"
        "  <si>\n    <t>商品编号</t>\n  </si>\n"
        "  <si>\n    <t>单位</t>\n  </si>\n"
        "  <si>\n    <t>规格</t>\n  </si>\n"
        "  <si>\n    <r>\n      <rPr>\n        <b/>\n      </rPr>\n      <t>红富士</t>\n    </r>\n"
        "    <r>\n      <t xml:space=\"preserve\"> 苹果</t>\n    </r>\n"
        "    <rPh sb=\"0\" eb=\"1\">\n      <t>hong</t>\n    </rPh>\n  </si>\n"
        "  <si>\n    <t>个</t>\n  </si>\n"
        "  <si>\n    <t xml:space=\"preserve\">  500g\n袋装 </t>\n  </si>\n"
        "</sst>\n";
    // Makes a cell that holds no text itself, only the index of its entry in the shared strings.
    const auto shared = [](const char* ref, int index) {
        return QByteArray("    <c r=\"") + ref + "\" t=\"s\">\n      <v>" + QByteArray::number(index) +
               "</v>\n    </c>\n";
    };
    // Four cells in each of the first two rows and two in the third. The inline strings take the
    // same indentation as the shared ones, and A3 splits its text into two runs.
    const QByteArray rows =
        "\n  <row r=\"1\">\n" + shared("A1", 0) + shared("B1", 1) + shared("C1", 2) +
        "    <c r=\"D1\" t=\"inlineStr\">\n      <is>\n        <t>进价</t>\n      </is>\n    </c>\n  </row>\n"
        "  <row r=\"2\">\n" +
        shared("A2", 3) + shared("B2", 4) + shared("C2", 5) +
        "    <c r=\"D2\">\n      <v>12.5</v>\n    </c>\n  </row>\n"
        "  <row r=\"3\">\n    <c r=\"A3\" t=\"inlineStr\">\n      <is>\n        <r>\n          <t>香</t>\n"
        "        </r>\n        <r>\n          <t>蕉</t>\n        </r>\n      </is>\n    </c>\n"
        "    <c r=\"B3\" t=\"inlineStr\">\n      <is>\n        <t xml:space=\"preserve\"> 箱 </t>\n      "
        "</is>\n"
        "    </c>\n  </row>\n";
    writeBytes("indented.xlsx", package(sheetXml(rows), {"商品"}, {entry("xl/sharedStrings.xml", strings)}));
    // The expected book, with row and column from 0 and the text as it should read once
    // indentation is gone.
    writeBytes("indented.xls",
               xls_fixture::compoundFile(xls_fixture::workbookStream("商品", {{0, 0, "商品编号"},
                                                                              {0, 1, "单位"},
                                                                              {0, 2, "规格"},
                                                                              {0, 3, "进价"},
                                                                              {1, 0, "红富士 苹果"},
                                                                              {1, 1, "个"},
                                                                              {1, 2, "  500g\n袋装 "},
                                                                              {1, 3, 12.5},
                                                                              {2, 0, "香蕉"},
                                                                              {2, 1, " 箱 "}})));
    const sheet::SheetCells newer = sheet::readSheetCells(path("indented.xlsx"), 0);
    const sheet::SheetCells legacy = sheet::readSheetCells(path("indented.xls"), 0);
    // The fixed number keeps two books that both read as empty from passing as equal.
    ASSERT_EQ(newer.cells().size(), 10);
    ASSERT_EQ(newer.cells().size(), legacy.cells().size());
    // Pairs cells by their place in the list, so both readers must also deliver them in the same
    // order.
    for (qsizetype i = 0; i < newer.cells().size(); ++i) {
        const sheet::SheetCells::Cell& a = newer.cells().at(i);
        const sheet::SheetCells::Cell& b = legacy.cells().at(i);
        EXPECT_TRUE(a.row == b.row && a.column == b.column && a.value == b.value)
            << a.row << "," << a.column << ": \"" << a.value.toString().toStdString() << "\" / \""
            << b.value.toString().toStdString() << "\"";
    }
}

} // namespace
