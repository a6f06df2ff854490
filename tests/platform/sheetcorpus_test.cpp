// Damaged and hostile workbooks, made here byte by byte: each must be refused with a message
// that names the file, quickly and without taking much memory, and a large honest workbook
// must still read.

#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"
#include "support/readcost.h"
#include "support/xlsfixture.h"
#include "support/xlsxfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace xlsx_fixture;
using read_cost::Cost;

constexpr qint64 memoryAllowance = qint64(100) << 20;

Cost costOf(const std::function<void()>& read) {
    return read_cost::costOf(read, memoryAllowance);
}

class SheetCorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        target.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    }
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Loads the workbook as the import does; returns the refusal's message (empty: loaded).
    QString refusalOf(const QString& path, Cost* cost = nullptr) {
        QString message;
        const Cost spent = costOf([&] {
            try {
                sheet::loadIntoDatabase(path, target);
            } catch (const sheet::SheetError& error) {
                message = error.message();
            } catch (const std::exception& error) {
                ADD_FAILURE() << path.toStdString() << ": " << error.what();
            }
        });
        if (cost) *cost = spent;
        return message;
    }
    void expectCheap(const Cost& cost, const QString& name) const {
        EXPECT_LT(cost.milliseconds, 1000) << name.toStdString();
        if (cost.peakBytes >= 0) {
            EXPECT_LT(cost.peakBytes, memoryAllowance) << name.toStdString();
        }
    }

    QTemporaryDir dir;
    db::Connection target;
};

TEST_F(SheetCorpusTest, DamagedWorkbooksAreRefusedQuicklyWithAMessageNamingTheFile) {
    const QByteArray heading = "<row r=\"1\">" + textCell("A1", "商品编号") + "</row>";
    ZipEntry forged = entry("xl/worksheets/sheet1.xml", sheetXml(heading));
    forged.size = 0xFFFFFFF0u;
    ZipEntry understated =
        bombEntry("xl/worksheets/sheet1.xml", sheetXml(heading).replace("</sheetData>", ""), 64,
                  "</sheetData></worksheet>");
    understated.size = 4096;
    // 2^32 + 5 wraps to the fifth column in 32 bits.
    const QByteArray wrapping = columnLetters((quint64(1) << 32) + 5) + "1";
    QByteArray attributes = "<row r=\"2\"><c r=\"A2\"";
    for (int i = 0; i < 200000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    attributes += "><v>1</v></c></row>";
    const QByteArray deep = "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is>" +
                            QByteArray("<r>").repeated(100000) + "x" + QByteArray("</r>").repeated(100000) +
                            "</is></c></row>";
    const QByteArray longText = textCell("A2", QByteArray(1000000, 'x'));
    // Numbered, so that they deflate no better than real rows do.
    QByteArray manyRows;
    for (int r = 2; r <= 2000; ++r)
        manyRows +=
            "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r * 7) + "</v></c></row>";

    struct Case {
        QString file;
        QByteArray bytes;
        QString says;
    };
    const QList<Case> cases = {
        // One cell at A1 and one at XFD1048576: a sheet of the format's full size.
        {"sparse.xlsx",
         package(sheetXml(heading + "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")), "16384列"},
        // 200 MiB of spaces in a few hundred KB, with honest sizes: refused by the run of text, as
        // soon as it is past what a cell could hold.
        {"bomb.xlsx",
         zipPackage(
             {entry("xl/workbook.xml", workbookXml({"商品"})),
              entry("xl/_rels/workbook.xml.rels", relationships),
              bombEntry("xl/worksheets/sheet1.xml", sheetXml(heading).replace("</sheetData></worksheet>", ""),
                        200, "</sheetData></worksheet>")}),
         "文字超过32767个字符"},
        // A directory that claims 4 GiB for a part of a few bytes.
        {"forged.xlsx",
         zipPackage({entry("xl/workbook.xml", workbookXml({"商品"})),
                     entry("xl/_rels/workbook.xml.rels", relationships), forged}),
         "256 MB"},
        // A directory that claims 4 KB for a part of 64 MiB.
        {"understated.xlsx",
         zipPackage({entry("xl/workbook.xml", workbookXml({"商品"})),
                     entry("xl/_rels/workbook.xml.rels", relationships), understated}),
         "已损坏"},
        {"longref.xlsx", package(sheetXml(heading + "<row r=\"2\"><c r=\"ZZZZZZZ2\"><v>1</v></c></row>")),
         "ZZZZZZZ2"},
        {"wrapping.xlsx",
         package(sheetXml(heading + "<row r=\"2\"><c r=\"" + wrapping + "\"><v>1</v></c></row>")),
         QString::fromLatin1(wrapping)},
        {"longrow.xlsx", package(sheetXml(heading + "<row r=\"99999999999\"><c><v>1</v></c></row>")),
         "XFD1048576"},
        {"rowpast.xlsx", package(sheetXml(heading + "<row r=\"2\"><c r=\"A1048577\"><v>1</v></c></row>")),
         "A1048577"},
        // What a part may ask of the XML reader.
        {"attributes.xlsx", package(sheetXml(heading + attributes)), "属性超过256个"},
        {"deep.xlsx", package(sheetXml(heading + deep)), "嵌套超过64层"},
        {"longtext.xlsx", package(sheetXml(heading + longText)), "文字超过32767个字符"},
        {"cdata.xlsx",
         package(sheetXml(heading + textCell("A2", "<![CDATA[" + QByteArray(1000000, 'x') + "]]>"))),
         "文字超过32767个字符"},
        {"doctype.xlsx",
         package(QByteArray("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaa\">]>") +
                 sheetXml(heading).mid(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").size())),
         "文档类型"},
        // Refused by what the sheet declares, before its rows are read.
        {"declaredpast.xlsx",
         package(sheetXml(heading).replace("<sheetData>", "<dimension ref=\"A1:B1048577\"/><sheetData>") +
                 manyRows),
         "B1048577"},
        {"declaredlarge.xlsx",
         package(sheetXml(heading).replace("<sheetData>", "<dimension ref=\"A1:Z1000000\"/><sheetData>")),
         "1000000行×26列"},
    };
    for (const Case& c : cases) {
        Cost cost;
        const QString message = refusalOf(write(c.file, c.bytes), &cost);
        EXPECT_TRUE(message.contains(c.file)) << c.file.toStdString() << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << c.file.toStdString() << ": " << message.toStdString();
        expectCheap(cost, c.file);
        EXPECT_TRUE(target.tableNames().isEmpty()) << c.file.toStdString();
        RecordProperty(c.file.toStdString(), QString("%1 bytes, %2 ms, peak +%3 KB")
                                                 .arg(c.bytes.size())
                                                 .arg(cost.milliseconds)
                                                 .arg(cost.peakBytes / 1024)
                                                 .toStdString());
    }
}

// Declaring nothing, a sheet is refused by the cells it holds, before its rows run out.
TEST_F(SheetCorpusTest, ASheetOfMoreCellsThanTheImportTakesIsRefusedByTheirCount) {
    QByteArray rows = "<row r=\"1\">" + textCell("A1", "商品编号") + "</row>";
    for (int r = 2; r <= 1048577; ++r)
        rows +=
            "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r * 7) + "</v></c></row>";
    Cost cost;
    const QString message = refusalOf(write("manyrows.xlsx", package(sheetXml(rows))), &cost);
    EXPECT_TRUE(message.contains("单元格超过1000000个")) << message.toStdString();
    // A million cells are read before the count stops them: what that costs is bounded by the
    // count, not by a clock (about 2 s of processor time).
    EXPECT_LT(cost.milliseconds, 8000);
    if (cost.peakBytes >= 0) {
        EXPECT_LT(cost.peakBytes, memoryAllowance);
    }
    RecordProperty("manyrows.xlsx", QString("%1 ms").arg(cost.milliseconds).toStdString());
}

TEST_F(SheetCorpusTest, ASparseSheetHoldsOnlyItsCells) {
    const QString path = write(
        "sparse.xlsx", package(sheetXml("<row r=\"1\">" + textCell("A1", "商品编号") +
                                        "</row><row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>")));
    sheet::SheetCells cells;
    expectCheap(costOf([&] { cells = sheet::readSheetCells(path, 0); }), "sparse.xlsx");
    EXPECT_EQ(cells.rowCount(), sheet::limits::rows);
    EXPECT_EQ(cells.columnCount(), sheet::limits::columns);
    ASSERT_EQ(cells.cells().size(), 2);
    EXPECT_EQ(cells.value(0, 0), QVariant("商品编号"));
    EXPECT_EQ(cells.value(1048575, 16383), QVariant(7.0));
    EXPECT_TRUE(cells.value(5, 5).isNull());
}

TEST_F(SheetCorpusTest, SheetsNamedAsTheDatabaseReservesLoadUnderSafeNames) {
    const QString path =
        write("reserved.xlsx", package(sheetXml("<row r=\"1\">" + textCell("A1", "名称") +
                                                "</row><row r=\"2\">" + textCell("A2", "苹果") + "</row>"),
                                       {"sqlite_master", "SQLITE_sequence", "sqlite_master"}));
    QStringList tables;
    expectCheap(costOf([&] { tables = sheet::loadIntoDatabase(path, target); }), "reserved.xlsx");
    EXPECT_EQ(tables, QStringList({"_sqlite_master", "_SQLITE_sequence", "_sqlite_master_2"}));
    for (const QString& table : tables)
        EXPECT_EQ(target.select("select * from [" + table + "]").text("名称"), "苹果") << table.toStdString();
}

TEST_F(SheetCorpusTest, AWorkbookOfManySheetsReadsItsSharedPartsOnce) {
    // 3,000 sheet entries over one small sheet, and shared strings of about 2 MB.
    QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + mainNamespace + "\">";
    for (int i = 0; i < 40000; ++i)
        strings += "<si><t>商品名称" + QByteArray::number(i) + "号</t></si>";
    strings += "</sst>";
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names << QString("表%1").arg(i + 1);
    const QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c "
                                      "r=\"A2\" t=\"s\"><v>39999</v></c></row>");
    const QString path = write("many.xlsx", package(sheet, names, {entry("xl/sharedStrings.xml", strings)}));
    QStringList tables;
    const Cost cost = costOf([&] { tables = sheet::loadIntoDatabase(path, target); });
    ASSERT_EQ(tables.size(), 3000);
    EXPECT_EQ(target.select("select * from [表3000]").text("商品名称0号"), "商品名称39999号");
    // Read per sheet, the shared strings alone would take minutes.
    EXPECT_LT(cost.milliseconds, 5000);
    RecordProperty(
        "many.xlsx",
        QString("%1 ms, peak +%2 KB").arg(cost.milliseconds).arg(cost.peakBytes / 1024).toStdString());
}

// The largest honest workbook of the tests: it reads whole, well inside the limits.
TEST_F(SheetCorpusTest, ALargeHonestWorkbookStillReads) {
    sheet::SheetToWrite goods;
    goods.name = "商品";
    goods.header = {"商品编号", "商品名称", "规格", "单位", "进价", "售价", "库存", "备注"};
    for (int i = 0; i < 20000; ++i)
        goods.rows.append({QString("SP%1").arg(i, 6, 10, QChar('0')), QString("商品%1").arg(i), "500g", "袋",
                           1.5 + i % 100, 2.5 + i % 50, double(i % 1000),
                           i % 7 ? QVariant() : QVariant("促销")});
    const QString path = dir.path() + "/large.xlsx";
    sheet::writeWorkbook(path, {goods});
    QStringList tables;
    const Cost cost = costOf([&] { tables = sheet::loadIntoDatabase(path, target); });
    ASSERT_EQ(tables, QStringList{"商品"});
    const db::ResultSet count = target.select("select count(*), sum(库存) from [商品]");
    EXPECT_EQ(count.text(0), "20000");
    EXPECT_EQ(target.select("select 商品名称 from [商品] where 商品编号='SP019999'").text(0), "商品19999");
    RecordProperty("large.xlsx", QString("%1 bytes, %2 ms, peak +%3 KB")
                                     .arg(QFileInfo(path).size())
                                     .arg(cost.milliseconds)
                                     .arg(cost.peakBytes / 1024)
                                     .toStdString());
}

// 100,000 cells of the legacy format: read and loaded well inside the bounds.
TEST_F(SheetCorpusTest, ALargeLegacyWorkbookReadsWithinTheBounds) {
    QList<xls_fixture::Cell> cells;
    const QStringList heading = {"商品编号", "进价", "售价", "库存", "单位"};
    for (int c = 0; c < heading.size(); ++c)
        cells.append({0, c, heading.at(c)});
    for (int r = 1; r <= 20000; ++r)
        for (int c = 0; c < heading.size(); ++c)
            cells.append({r, c, c == 4 ? QVariant(r % 2 ? "个" : "箱") : QVariant(r * 10.0 + c + 0.25)});
    const QString path =
        write("large.xls", xls_fixture::compoundFile(xls_fixture::workbookStream("商品", cells)));
    QStringList tables;
    Cost cost;
    cost = costOf([&] { tables = sheet::loadIntoDatabase(path, target); });
    ASSERT_EQ(tables, QStringList{"商品"});
    EXPECT_EQ(target.select("select count(*), sum(进价) from [商品]").text(0), "20000");
    const db::ResultSet last = target.select("select 售价, 单位 from [商品] where 商品编号=200000.25");
    EXPECT_EQ(last.text(0), "200002.25");
    EXPECT_EQ(last.text(1), "箱");
    expectCheap(cost, "large.xls");
    RecordProperty("large.xls", QString("%1 bytes, %2 ms, peak +%3 KB")
                                    .arg(QFileInfo(path).size())
                                    .arg(cost.milliseconds)
                                    .arg(cost.peakBytes / 1024)
                                    .toStdString());
}

// A sheet that reaches the format's last cell (it declares 65,536 rows by 256 columns) costs
// its cells only.
TEST_F(SheetCorpusTest, ALegacySheetReachingTheLastCellCostsOnlyItsCells) {
    const QString path =
        write("reach.xls", xls_fixture::compoundFile(xls_fixture::workbookStream(
                               "商品", {{0, 0, "商品编号"}, {1, 0, "A1"}, {65535, 255, 9.0}})));
    QStringList tables;
    const Cost cost = costOf([&] { tables = sheet::loadIntoDatabase(path, target); });
    ASSERT_EQ(tables, QStringList{"商品"});
    EXPECT_EQ(target.select("select count(*) from [商品]").text(0), "2");
    EXPECT_EQ(target.select("select F256 from [商品] where F256 is not null").text(0), "9");
    expectCheap(cost, "reach.xls");
}

// ---- legacy workbooks whose compound file lies ----

QByteArray legacyWorkbook() {
    using namespace xls_fixture;
    return compoundFile(workbookStream("客户", {{0, 0, "客户编号"}, {1, 0, "K001"}}));
}

QByteArray withField(QByteArray bytes, int offset, quint32 value, int width = 4) {
    if (width == 2)
        qToLittleEndian<quint16>(quint16(value), bytes.data() + offset);
    else
        qToLittleEndian<quint32>(value, bytes.data() + offset);
    return bytes;
}

TEST_F(SheetCorpusTest, ALegacyWorkbookWhoseHeaderLiesIsRefusedBeforeItIsRead) {
    const QByteArray good = legacyWorkbook();
    ASSERT_EQ(sheet::sheetNames(write("good.xls", good)), QStringList{"客户"});
    const QList<std::pair<QString, QByteArray>> cases = {
        // The directory in the middle of the workbook stream.
        {"directory2.xls", withField(good, 0x30, 2)},
        {"directory3.xls", withField(good, 0x30, 3)},
        {"directoryfar.xls", withField(good, 0x30, 100000)},
        {"sectorshift.xls", withField(good, 0x1E, 30, 2)},
        {"sectorshift0.xls", withField(good, 0x1E, 0, 2)},
        {"ministream.xls", withField(good, 0x20, 16, 2)},
        {"byteorder.xls", withField(good, 0x1C, 0xFEFF, 2)},
        {"fatcount.xls", withField(good, 0x2C, 0x7FFFFFFF)},
        {"fatsector.xls", withField(good, 0x4C, 5000)},
        // The workbook stream's size in its directory entry (entry 1 of the directory sector).
        {"streamsize.xls", withField(good, 512 * 2 + 128 + 0x78, 0x7FFFFFF0)},
        {"streamstart.xls", withField(good, 512 * 2 + 128 + 0x74, 4000)},
        {"cut.xls", good.left(700)},
    };
    for (const auto& [file, bytes] : cases) {
        Cost cost;
        const QString message = refusalOf(write(file, bytes), &cost);
        EXPECT_TRUE(message.contains(file)) << file.toStdString() << ": " << message.toStdString();
        expectCheap(cost, file);
    }
}

// ---- what each part may hold, of any length ----

const QByteArray xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

QByteArray stylesXml(const QByteArray& inside) {
    return xmlDeclaration + "<styleSheet xmlns=\"" + mainNamespace + "\">" + inside + "</styleSheet>";
}

// A package with a part of `head`, `megabytes` MiB of `filler` and `tail` among the good parts
// of a one-sheet workbook (in place of the good part of that name).
QByteArray packageWithBomb(const QByteArray& part, const QByteArray& head, int megabytes,
                           const QByteArray& tail, const QByteArray& filler = "x") {
    const QByteArray heading = "<row r=\"1\">" + textCell("A1", "商品编号") + "</row>";
    QList<ZipEntry> entries;
    for (const ZipEntry& good :
         {entry("xl/workbook.xml", workbookXml({"商品"})), entry("xl/_rels/workbook.xml.rels", relationships),
          entry("xl/worksheets/sheet1.xml", sheetXml(heading)),
          entry("xl/styles.xml", stylesXml("<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs>"))})
        if (good.name != part) entries << good;
    entries << bombEntry(part, head, megabytes, tail, filler);
    return zipPackage(entries);
}

// A comment, a processing instruction, an attribute's value or a tag of 240 MB is one piece for
// the XML reader: each is refused as soon as it is past its bound, whatever part holds it, at
// the cost of that bound's bytes.
TEST_F(SheetCorpusTest, MarkupOfAnyLengthIsRefusedAtItsBound) {
    const QByteArray sheetHead = xmlDeclaration + "<worksheet xmlns=\"" + mainNamespace + "\"><sheetData>";
    const QByteArray sheetTail = "</sheetData></worksheet>";
    const QByteArray sheetPart = "xl/worksheets/sheet1.xml";
    const QByteArray workbookHead = workbookXml({"商品"}).replace("</workbook>", "");
    const QByteArray relsHead = QByteArray(relationships).replace("</Relationships>", "");
    struct Case {
        QString file;
        QByteArray bytes;
        QString says;
    };
    const QList<Case> cases = {
        {"comment.xlsx", packageWithBomb(sheetPart, sheetHead + "<!--", 240, "-->" + sheetTail),
         "注释超过64 KB"},
        {"instruction.xlsx", packageWithBomb(sheetPart, sheetHead + "<?pi ", 240, "?>" + sheetTail),
         "处理指令超过64 KB"},
        {"attribute.xlsx",
         packageWithBomb(sheetPart, sheetHead + "<row r=\"1\" spans=\"", 240, "\"/>" + sheetTail),
         "属性的值超过1024 KB"},
        // The XML reader itself takes no name that long.
        {"name.xlsx", packageWithBomb(sheetPart, sheetHead + "<row", 240, "/>" + sheetTail), "已损坏"},
        {"spacedtag.xlsx", packageWithBomb(sheetPart, sheetHead + "<row", 240, "/>" + sheetTail, " "),
         "标记超过4 MB"},
        {"endtag.xlsx", packageWithBomb(sheetPart, sheetHead + "<row></row", 240, ">" + sheetTail, " "),
         "标记超过4 MB"},
        // A long comment in a part that lists, inside the part's own bound.
        {"workbookcomment.xlsx",
         packageWithBomb("xl/workbook.xml", workbookHead + "<!--", 10, "--></workbook>"), "注释超过64 KB"},
        {"stylescomment.xlsx",
         packageWithBomb("xl/styles.xml", xmlDeclaration + "<styleSheet xmlns=\"" + mainNamespace + "\"><!--",
                         10, "--></styleSheet>"),
         "注释超过64 KB"},
        {"relscomment.xlsx",
         packageWithBomb("xl/_rels/workbook.xml.rels", relsHead + "<!--", 10, "--></Relationships>"),
         "注释超过64 KB"},
        // Parts that list the sheets, relations and styles keep to 16 MB, however they compress.
        {"largestyles.xlsx",
         packageWithBomb("xl/styles.xml", xmlDeclaration + "<styleSheet xmlns=\"" + mainNamespace + "\">", 20,
                         "</styleSheet>", "<fonts/>"),
         "“xl/styles.xml”解压后超过16 MB"},
        {"manyformats.xlsx",
         packageWithBomb("xl/styles.xml",
                         xmlDeclaration + "<styleSheet xmlns=\"" + mainNamespace + "\"><numFmts>", 1,
                         "</numFmts></styleSheet>", "<numFmt numFmtId=\"200\" formatCode=\"0.00\"/>"),
         "数字格式超过4096个"},
        // Shared strings: more than a sheet could use, or more text than the bound, in a few KB.
        {"manystrings.xlsx",
         packageWithBomb("xl/sharedStrings.xml", xmlDeclaration + "<sst xmlns=\"" + mainNamespace + "\">", 6,
                         "</sst>", "<si/>"),
         "共享字符串超过1048576个"},
        {"longstrings.xlsx",
         packageWithBomb("xl/sharedStrings.xml", xmlDeclaration + "<sst xmlns=\"" + mainNamespace + "\">", 18,
                         "</sst>", "<si><t>" + QByteArray(30000, 'x') + "</t></si>"),
         "共享字符串共超过16777216个字符"},
    };
    for (const Case& c : cases) {
        Cost cost;
        const QString message = refusalOf(write(c.file, c.bytes), &cost);
        EXPECT_TRUE(message.contains(c.file)) << c.file.toStdString() << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << c.file.toStdString() << ": " << message.toStdString();
        expectCheap(cost, c.file);
        RecordProperty(c.file.toStdString(), QString("%1 bytes, %2 ms, peak +%3 KB")
                                                 .arg(c.bytes.size())
                                                 .arg(cost.milliseconds)
                                                 .arg(cost.peakBytes / 1024)
                                                 .toStdString());
    }
}

// Long comments and values inside the bounds read; so do texts of one repeated character, which
// compress a thousand times over; and the format's escapes read as the characters they stand for.
TEST_F(SheetCorpusTest, GoodPartsReadWhateverTheyCompressTo) {
    QByteArray strings = xmlDeclaration + "<sst xmlns=\"" + mainNamespace + "\"><!--" +
                         QByteArray(60000, '-').replace("--", "-.") + "--><?note " + QByteArray(60000, 'n') +
                         "?>";
    for (int i = 0; i < 300; ++i)
        strings += "<si><t>" + QByteArray(32767, char('a' + i % 26)) + "</t></si>";
    strings += "<si><t>a_x000D_b_x005F_x0041_c_x4e2d_</t></si></sst>";
    QByteArray rows =
        "<row r=\"1\" spans=\"" + QByteArray(500000, '1') + "\">" + textCell("A1", "备注") + "</row>";
    for (int r = 0; r <= 300; ++r)
        rows += "<row r=\"" + QByteArray::number(r + 2) + "\"><c r=\"A" + QByteArray::number(r + 2) +
                "\" t=\"s\"><v>" + QByteArray::number(r) + "</v></c></row>";
    rows += "<row r=\"303\">" + textCell("A303", "tab_x0009_end") + "</row>";
    const QByteArray bytes = package(sheetXml(rows), {"商品"}, {entry("xl/sharedStrings.xml", strings)});
    // What the check of the compression ratio refused: 10 MB in a few tens of KB.
    EXPECT_LT(bytes.size(), 200000);
    const QString path = write("repeated.xlsx", bytes);
    sheet::SheetCells cells;
    const Cost cost = costOf([&] { cells = sheet::readSheetCells(path, 0); });
    ASSERT_EQ(cells.cells().size(), 303);
    EXPECT_TRUE(cells.value(1, 0).toString() == QString(32767, 'a'));
    EXPECT_TRUE(cells.value(300, 0).toString() == QString(32767, QChar('a' + 299 % 26)));
    EXPECT_EQ(cells.value(301, 0), QVariant(QString("a\rb_x0041_c") + QChar(0x4E2D)));
    EXPECT_EQ(cells.value(302, 0), QVariant("tab\tend"));
    expectCheap(cost, "repeated.xlsx");
}

// The bounds of the shared strings and the number formats hold in the legacy format too.
TEST_F(SheetCorpusTest, LegacyGlobalsPastTheirBoundsAreRefusedCheaply) {
    using namespace xls_fixture;
    const QList<Cell> cells = {{0, 0, "商品编号"}, {1, 0, "K001"}};
    QByteArray formats;
    for (int i = 0; i < 5000; ++i)
        formats += formatRecord(164 + i % 200, "0.00");
    struct Case {
        QString file;
        QByteArray globals;
        QString says;
    };
    const QList<Case> cases = {
        // Empty strings take three bytes each.
        {"manystrings.xls", sharedStringRecords(1200000, ""), "共享字符串超过1048576个"},
        {"longstrings.xls", sharedStringRecords(17000, QByteArray(1000, 'x')),
         "共享字符串共超过16777216个字符"},
        {"manyformats.xls", formats, "数字格式超过4096个"},
        {"longformat.xls", formatRecord(164, QString(2000, '0')), "代码超过1024个字符"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = compoundFile(workbookStream("商品", cells, c.globals));
        Cost cost;
        const QString message = refusalOf(write(c.file, bytes), &cost);
        EXPECT_TRUE(message.contains(c.file)) << c.file.toStdString() << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(c.says)) << c.file.toStdString() << ": " << message.toStdString();
        expectCheap(cost, c.file);
        RecordProperty(c.file.toStdString(), QString("%1 bytes, %2 ms, peak +%3 KB")
                                                 .arg(bytes.size())
                                                 .arg(cost.milliseconds)
                                                 .arg(cost.peakBytes / 1024)
                                                 .toStdString());
    }
    // Inside the bounds they read: a few hundred formats and long strings.
    QByteArray good;
    for (int i = 0; i < 200; ++i)
        good += formatRecord(164 + i, i % 2 ? "yyyy-mm-dd" : "0.00");
    good += sharedStringRecords(1000, QByteArray(4000, 'y'));
    const QString path = write("goodglobals.xls", compoundFile(workbookStream("商品", cells, good)));
    sheet::SheetCells read;
    expectCheap(costOf([&] { read = sheet::readSheetCells(path, 0); }), "goodglobals.xls");
    EXPECT_EQ(read.value(1, 0), QVariant("K001"));
}

// Good workbooks of 100,000 cells, in both formats, with long texts each of its own: each reads
// within a second of processor time and 100 MB, and loads into a database within two.
TEST_F(SheetCorpusTest, AHundredThousandCellsOfLongTextReadWithinASecondAnd100MB) {
    constexpr int rowCount = 10000, columnCount = 10;
    const auto text = [](int r, int c) {
        return QString("商品%1号的说明，").arg(r * columnCount + c).repeated(8).left(100);
    };
    QStringList unique;
    unique.reserve(rowCount * columnCount);
    QByteArray strings = xmlDeclaration + "<sst xmlns=\"" + mainNamespace + "\">";
    QByteArray rows;
    for (int r = 0; r < rowCount; ++r) {
        rows += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < columnCount; ++c) {
            const int index = r * columnCount + c;
            unique << (r == 0 ? QString("列%1").arg(c + 1) : text(r, c));
            strings += "<si><t>" + unique.constLast().toUtf8() + "</t></si>";
            rows += "<c r=\"" + columnLetters(quint64(c) + 1) + QByteArray::number(r + 1) + "\" t=\"s\"><v>" +
                    QByteArray::number(index) + "</v></c>";
        }
        rows += "</row>";
    }
    strings += "</sst>";
    const QString xlsx =
        write("longtexts.xlsx", package(sheetXml(rows), {"商品"}, {entry("xl/sharedStrings.xml", strings)}));
    strings.clear();
    rows.clear();
    QList<xls_fixture::Cell> legacyCells;
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
            legacyCells.append({r, c, unique.at(r * columnCount + c)});
    const QString xls =
        write("longtexts.xls", xls_fixture::compoundFile(xls_fixture::workbookStream("商品", legacyCells)));
    legacyCells.clear();
    for (const QString& path : {xlsx, xls}) {
        const QString file = QFileInfo(path).fileName();
        db::Connection loaded;
        loaded.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
        sheet::SheetCells cells;
        Cost read = costOf([&] { cells = sheet::readSheetCells(path, 0); });
        // The processor time of a read and of a load is the least of three: the tests running beside
        // this one slow a run down, not the work it does.
        for (int again = 0; again < 2; ++again)
            read.milliseconds =
                std::min(read.milliseconds, costOf([&] { sheet::readSheetCells(path, 0); }).milliseconds);
        ASSERT_EQ(cells.cells().size(), rowCount * columnCount) << file.toStdString();
        EXPECT_TRUE(cells.value(rowCount - 1, columnCount - 1).toString() ==
                    text(rowCount - 1, columnCount - 1));
        cells = sheet::SheetCells();
        QStringList tables;
        Cost load = costOf([&] { tables = sheet::loadIntoDatabase(path, loaded); });
        for (int again = 0; again < 2; ++again) {
            db::Connection other;
            other.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
            load.milliseconds = std::min(load.milliseconds,
                                         costOf([&] { sheet::loadIntoDatabase(path, other); }).milliseconds);
        }
        ASSERT_EQ(tables, QStringList{"商品"});
        EXPECT_EQ(loaded.select("select count(*) from [商品]").text(0), QString::number(rowCount - 1));
        expectCheap(read, file);
        // Loading them adds the database's own work of storing 10 MB or more of text.
        EXPECT_LT(load.milliseconds, 2000) << file.toStdString();
        if (load.peakBytes >= 0) {
            EXPECT_LT(load.peakBytes, memoryAllowance) << file.toStdString();
        }
        RecordProperty(file.toStdString(),
                       QString("%1 bytes; read %2 ms, peak +%3 KB; loaded %4 ms, peak +%5 KB")
                           .arg(QFileInfo(path).size())
                           .arg(read.milliseconds)
                           .arg(read.peakBytes / 1024)
                           .arg(load.milliseconds)
                           .arg(load.peakBytes / 1024)
                           .toStdString());
    }
}

// What the XML of a workbook asks of the reader beyond its bytes: namespace declarations nested
// deep (each element's name is looked up through those in scope), long attribute lists (each
// attribute is compared with those before it), a header far to the right over rows of one cell
// (the table is as wide as its header), and a zip directory of millions of entries. A workbook
// of under 10 MB reads, or is refused, within 5 s and 512 MB, whatever it holds.
TEST_F(SheetCorpusTest, WhatTheXmlAsksIsBoundedByWhatTheSheetHolds) {
    constexpr qint64 readAllowance = qint64(512) << 20;
    const QByteArray heading = "<row r=\"1\">" + textCell("A1", "商品编号") + "</row>";
    QByteArray oneCellRows;
    for (int r = 2; r <= 8001; ++r)
        oneCellRows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                       "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    // Namespace declarations, as many as an element may carry, on elements nested as deep as a
    // part may go, over the rows.
    QByteArray declarations;
    for (int i = 0; i < 250; ++i)
        declarations += " xmlns:p" + QByteArray::number(i) + "=\"urn:p" + QByteArray::number(i) + "\"";
    const auto nested = [&](int levels, const QByteArray& inside) {
        QByteArray xml;
        for (int level = 0; level < levels; ++level)
            xml += "<x" + QByteArray::number(level) + declarations + ">";
        xml += inside;
        for (int level = levels - 1; level >= 0; --level)
            xml += "</x" + QByteArray::number(level) + ">";
        return xml;
    };
    QByteArray manyRows;
    for (int r = 2; r <= 200001; ++r)
        manyRows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" +
                    QByteArray::number(r) + "</v></c></row>";
    // Each cell with as many attributes as an element may carry.
    QByteArray attributes;
    for (int i = 0; i < 250; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    QByteArray longLists;
    for (int r = 2; r <= 20001; ++r)
        longLists += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"" +
                     attributes + "><v>1</v></c></row>";
    // A header to column 2000.
    QByteArray wideHeading = "<row r=\"1\">";
    for (int c = 1; c <= 2000; ++c)
        wideHeading += textCell(columnLetters(quint64(c)) + "1", "列" + QByteArray::number(c));
    wideHeading += "</row>";

    // A directory of 60,000 entries, and one whose 64-bit end record claims four million.
    QList<ZipEntry> entries = {entry("xl/workbook.xml", workbookXml({"商品"})),
                               entry("xl/_rels/workbook.xml.rels", relationships),
                               entry("xl/worksheets/sheet1.xml", sheetXml(heading))};
    const ZipEntry small = entry("xl/media/m", "x");
    for (int i = 0; i < 60000; ++i) {
        ZipEntry more = small;
        more.name += QByteArray::number(i);
        entries << more;
    }
    const QByteArray manyEntries = zipPackage(entries);
    QByteArray claimed = package(sheetXml(heading));
    {
        const qsizetype end = claimed.size() - 22;
        Le record;
        record.u32(0x06064b50).u32(44).u32(0).u16(45).u16(45).u32(0).u32(0);
        record.u32(4000000).u32(0).u32(4000000).u32(0);
        record.u32(qFromLittleEndian<quint32>(claimed.constData() + end + 12)).u32(0);
        record.u32(qFromLittleEndian<quint32>(claimed.constData() + end + 16)).u32(0);
        Le locator;
        locator.u32(0x07064b50).u32(0).u32(quint32(end)).u32(0).u32(1);
        QByteArray tail = claimed.mid(end);
        qToLittleEndian<quint16>(0xFFFF, tail.data() + 8);
        qToLittleEndian<quint16>(0xFFFF, tail.data() + 10);
        claimed = claimed.left(end) + record.data + locator.data + tail;
    }

    struct Case {
        QString file;
        QByteArray bytes;
        QString says; // empty: the workbook reads
    };
    const QList<Case> cases = {
        {"directory.xlsx", manyEntries, "目录超过16384项"},
        {"directory64.xlsx", claimed, "目录超过16384项"},
        {"namespaces.xlsx", package(sheetXml(heading + nested(58, oneCellRows))), "命名空间"},
        {"namespaces4.xlsx", package(sheetXml(heading + nested(4, oneCellRows))), ""},
        {"namespacesmany.xlsx", package(sheetXml(heading + nested(4, manyRows))), "命名空间"},
        {"attributelists.xlsx", package(sheetXml(heading + longLists)), "属性"},
        {"wideheader.xlsx", package(sheetXml(wideHeading + oneCellRows)), "8000行×2000列"},
        // The same header over a few rows reads.
        {"wideheaderfew.xlsx",
         package(sheetXml(wideHeading + oneCellRows.left(oneCellRows.indexOf("<row r=\"1001\"")))), ""},
    };
    for (const Case& c : cases) {
        Cost cost;
        QString message;
        cost = read_cost::costOf(
            [&] {
                try {
                    sheet::rowsUnderHeader(sheet::readSheetCells(write(c.file, c.bytes), 0), c.file);
                } catch (const sheet::SheetError& error) {
                    message = error.message();
                }
            },
            readAllowance);
        RecordProperty(c.file.toStdString(), QString("%1 bytes, %2 ms, peak +%3 KB: %4")
                                                 .arg(c.bytes.size())
                                                 .arg(cost.milliseconds)
                                                 .arg(cost.peakBytes / 1024)
                                                 .arg(message)
                                                 .toStdString());
        EXPECT_TRUE(c.says.isEmpty() ? message.isEmpty()
                                     : message.contains(c.says) && message.contains(c.file))
            << c.file.toStdString() << ": " << message.toStdString();
        EXPECT_LT(c.bytes.size(), 10 << 20);
        EXPECT_LT(cost.milliseconds, 5000) << c.file.toStdString();
        if (cost.peakBytes >= 0) {
            EXPECT_LT(cost.peakBytes, readAllowance) << c.file.toStdString();
        }
    }
}

} // namespace
