// Damaged and hostile workbooks, made here byte by byte: each must be refused with a message
// that names the file, quickly and without taking much memory, and a large honest workbook
// must still read.

#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"
#include "support/xlsfixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>
#include <zlib.h>

namespace {

// ---- zip packages written by hand, so that sizes can be forged ----

struct ZipEntry {
    QByteArray name;
    QByteArray compressed; // raw deflate
    quint32 crc = 0;
    quint32 size = 0; // what the directory claims
};

QByteArray deflated(const QByteArray& data) {
    z_stream stream{};
    // Large parts at the fastest level: the test's time is the reader's, not zlib's.
    deflateInit2(&stream, data.size() > (1 << 20) ? 1 : 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

ZipEntry entry(const QByteArray& name, const QByteArray& data) {
    return {name, deflated(data),
            quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
            quint32(data.size())};
}

// A part of `head`, `repeats` mebibytes of spaces and `tail`, deflated without ever holding the
// spaces: each mebibyte after a full flush compresses to the same bytes, which are repeated.
ZipEntry bombEntry(const QByteArray& name, const QByteArray& head, int repeats, const QByteArray& tail) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    auto run = [&stream](const QByteArray& data, int flush) {
        QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 64, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - int(stream.avail_out));
        return out;
    };
    const QByteArray spaces(1 << 20, ' ');
    ZipEntry result{name, run(head, Z_FULL_FLUSH), 0, 0};
    const QByteArray block = run(spaces, Z_FULL_FLUSH);
    for (int i = 0; i < repeats; ++i)
        result.compressed += block;
    result.compressed += run(tail, Z_FINISH);
    deflateEnd(&stream);
    auto crcOf = [](const QByteArray& data) {
        return crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    };
    uLong crc = crcOf(head);
    const uLong spacesCrc = crcOf(spaces);
    for (int i = 0; i < repeats; ++i)
        crc = crc32_combine(crc, spacesCrc, spaces.size());
    crc = crc32_combine(crc, crcOf(tail), tail.size());
    result.crc = quint32(crc);
    result.size = quint32(quint64(head.size()) + quint64(repeats) * spaces.size() + tail.size());
    return result;
}

struct Le {
    QByteArray data;
    Le& u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
        return *this;
    }
    Le& u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
        return *this;
    }
};

QByteArray zipPackage(const QList<ZipEntry>& entries) {
    QByteArray file;
    QByteArray directory;
    for (const ZipEntry& e : entries) {
        const quint32 offset = quint32(file.size());
        Le local;
        local.u32(0x04034b50).u16(20).u16(0).u16(8).u16(0).u16(0x21).u32(e.crc);
        local.u32(quint32(e.compressed.size())).u32(e.size).u16(quint16(e.name.size())).u16(0);
        file += local.data + e.name + e.compressed;
        Le central;
        central.u32(0x02014b50).u16(20).u16(20).u16(0).u16(8).u16(0).u16(0x21).u32(e.crc);
        central.u32(quint32(e.compressed.size())).u32(e.size).u16(quint16(e.name.size()));
        central.u16(0).u16(0).u16(0).u16(0).u32(0).u32(offset);
        directory += central.data + e.name;
    }
    Le end;
    end.u32(0x06054b50).u16(0).u16(0).u16(quint16(entries.size())).u16(quint16(entries.size()));
    end.u32(quint32(directory.size())).u32(quint32(file.size())).u16(0);
    return file + directory + end.data;
}

const QByteArray mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

QByteArray workbookXml(const QStringList& sheetNames) {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + mainNamespace +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i)
        xml += "<sheet name=\"" + sheetNames.at(i).toUtf8() + "\" sheetId=\"" + QByteArray::number(i + 1) +
               "\" r:id=\"rId1\"/>";
    return xml + "</sheets></workbook>";
}

const QByteArray relationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

QByteArray sheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + mainNamespace +
           "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray textCell(const QByteArray& reference, const QByteArray& text) {
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A package whose sheets all show the one sheet part.
QByteArray package(const QByteArray& sheet, const QStringList& sheetNames = {"商品"},
                   const QList<ZipEntry>& more = {}) {
    QList<ZipEntry> entries = {entry("xl/workbook.xml", workbookXml(sheetNames)),
                               entry("xl/_rels/workbook.xml.rels", relationships),
                               entry("xl/worksheets/sheet1.xml", sheet)};
    return zipPackage(entries + more);
}

// The bijective base-26 letters of a column number (1 is "A").
QByteArray columnLetters(quint64 number) {
    QByteArray letters;
    while (number > 0) {
        const quint64 digit = (number - 1) % 26;
        letters.prepend(char('A' + digit));
        number = (number - 1) / 26;
    }
    return letters;
}

// ---- what a read costs ----

qint64 statusBytes(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

constexpr qint64 memoryAllowance = qint64(100) << 20;

struct Cost {
    qint64 milliseconds = 0; // processor time
    qint64 peakBytes = -1;   // the rise of the resident peak; -1 where it cannot be measured
};

// Runs `read` with the address space capped at 100 MB above what the process has mapped, so that
// a read that asks for more fails at once instead of taking the machine's memory.
Cost costOf(const std::function<void()>& read) {
    // Writing 5 resets the resident peak to the resident size, so the peak after is the read's.
    QFile reset("/proc/self/clear_refs");
    const bool peakReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    const qint64 residentBefore = statusBytes("VmRSS:");
    rlimit previous{};
    getrlimit(RLIMIT_AS, &previous);
    rlimit capped = previous;
    const qint64 mapped = statusBytes("VmSize:");
    if (mapped > 0) capped.rlim_cur = rlim_t(mapped + memoryAllowance);
    if (previous.rlim_max != RLIM_INFINITY && capped.rlim_cur > previous.rlim_max)
        capped.rlim_cur = previous.rlim_max;
    setrlimit(RLIMIT_AS, &capped);
    // The processor time the read takes, not the wall clock: a loaded machine must not fail it.
    const auto cpuMilliseconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    const qint64 started = cpuMilliseconds();
    Cost cost;
    try {
        read();
    } catch (...) {
        setrlimit(RLIMIT_AS, &previous);
        throw;
    }
    cost.milliseconds = cpuMilliseconds() - started;
    setrlimit(RLIMIT_AS, &previous);
    if (peakReset && residentBefore > 0) cost.peakBytes = statusBytes("VmHWM:") - residentBefore;
    return cost;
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
        // 200 MiB of spaces in a few hundred KB, with honest sizes.
        {"bomb.xlsx",
         zipPackage({entry("xl/workbook.xml", workbookXml({"商品"})),
                     entry("xl/_rels/workbook.xml.rels", relationships),
                     bombEntry("xl/worksheets/sheet1.xml", sheetXml(heading).replace("</sheetData>", ""), 200,
                               "</sheetData></worksheet>")}),
         "压缩大小"},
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
    // A million cells are read before the count stops them, well inside the reader's own time
    // limit (about 4 s on a quiet machine; a loaded test run takes longer).
    EXPECT_LT(cost.milliseconds, sheet::limits::readSeconds * 1000);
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

} // namespace
