// Mutated copies of good workbooks, and workbooks made to ask the most of the readers (markup of
// any length, huge tables of shared strings and number formats, records whose lengths lie inside
// a whole compound file), read as the import reads them. Each must read or be refused with a
// SheetError, within its processor time and peak memory, and read the same twice; the
// sanitizers this program is built with stop the run at the first read outside a buffer. A
// failing case is kept in the temporary folder (its path is printed) to be read again.

#include "platform/sheet/workbook.h"
#include "support/readcost.h"
#include "support/xlsfixture.h"
#include "support/xlsxfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <zip.h>

namespace {

QByteArray dataFile(const QString& name) {
    QFile file(QString(WORKBOOK_DATA) + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Per kind of workbook; the default run keeps to a few seconds.
int iterations(int byDefault) {
    const int wanted = qEnvironmentVariableIntValue("SHEET_FUZZ_ITERATIONS");
    return wanted > 0 ? wanted : byDefault;
}

// A longer run (SHEET_FUZZ_ITERATIONS set) also tries the made cases that take seconds each.
bool fullRun() {
    return qEnvironmentVariableIntValue("SHEET_FUZZ_ITERATIONS") > 0;
}

// Byte-level changes of the kinds that broke readers before: flipped bits, boundary values in
// 16- and 32-bit fields, runs overwritten or repeated, and a cut end.
QByteArray mutated(QByteArray bytes, std::mt19937& random) {
    if (bytes.isEmpty()) return bytes;
    const int changes = 1 + int(random() % 4);
    for (int c = 0; c < changes; ++c) {
        const qsizetype at = qsizetype(random() % quint32(bytes.size()));
        switch (random() % 7) {
        case 0:
            bytes[at] = char(bytes.at(at) ^ (1 << (random() % 8)));
            break;
        case 1: {
            static const quint8 values[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
            bytes[at] = char(values[random() % 6]);
            break;
        }
        case 2: {
            static const quint32 values[] = {0,       1,          0x7FFF,     0x8000,    0xFFFF,
                                             0x10000, 0x7FFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF};
            const quint32 value = values[random() % 9];
            for (int b = 0; b < (random() % 2 ? 2 : 4) && at + b < bytes.size(); ++b)
                bytes[at + b] = char((value >> (8 * b)) & 0xFF);
            break;
        }
        case 3:
            bytes[at] = char(random());
            break;
        case 4: {
            const qsizetype from = qsizetype(random() % quint32(bytes.size()));
            const qsizetype length =
                std::min<qsizetype>(1 + random() % 64, bytes.size() - std::max(at, from));
            bytes.replace(at, length, bytes.mid(from, length));
            break;
        }
        case 5: {
            const qsizetype length = std::min<qsizetype>(1 + random() % 256, bytes.size() - at);
            bytes.insert(at, bytes.mid(at, length));
            break;
        }
        default:
            if (random() % 4 == 0) bytes.truncate(at);
            break;
        }
    }
    return bytes;
}

struct Part {
    QByteArray name;
    QByteArray data;
};

QList<Part> partsOf(const QString& path) {
    QList<Part> parts;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr);
    if (!archive) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        parts.append({stat.name, data});
    }
    zip_discard(archive);
    return parts;
}

// A package of the parts, one of them changed; the zip itself stays whole, so that the change
// reaches the XML reader.
void writePackage(const QString& path, const QList<Part>& parts) {
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const Part& part : parts) {
        zip_source_t* source =
            zip_source_buffer(archive, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        zip_file_add(archive, part.name.constData(), source, ZIP_FL_OVERWRITE);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What a read gives, as text: the cells of every sheet and the table the import makes of the
// first, or the refusal.
QString readAll(const QString& path) {
    QString outcome;
    try {
        sheet::WorkbookReader reader(path);
        const QStringList names = reader.sheetNames();
        outcome += names.join('|') + '\n';
        for (int s = 0; s < names.size(); ++s) {
            const sheet::SheetCells cells = reader.sheetCells(s);
            for (const sheet::SheetCells::Cell& cell : cells.cells())
                outcome += QString("%1,%2=%3;").arg(cell.row).arg(cell.column).arg(cell.value.toString());
            if (s == 0)
                outcome +=
                    QString::number(sheet::rowsUnderHeader(cells, QFileInfo(path).fileName()).recordCount());
        }
    } catch (const sheet::SheetError& error) {
        outcome = "refused: " + error.message();
        EXPECT_TRUE(error.message().contains(QFileInfo(path).fileName())) << error.message().toStdString();
    }
    return outcome;
}

class SheetFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.setAutoRemove(false);
        ASSERT_TRUE(folder_.isValid());
    }
    void TearDown() override {
        if (!HasFailure()) folder_.remove();
    }

    // Reads the case twice; both reads must end the same way, the first within its processor
    // time and peak memory. (Sanitized code runs several times slower than the shipped build and
    // keeps freed memory aside for a while, so the bounds are wider than the shipped build's.)
    // (A case made to ask the most is read once: it is the same every run.)
    void check(const QString& path, int round, quint32 seed, bool twice = true) {
        QString first;
        const read_cost::Cost cost = read_cost::costOf([&] { first = readAll(path); });
        EXPECT_LT(cost.milliseconds, cpuBound)
            << path.toStdString() << " round " << round << " seed " << seed;
        EXPECT_LT(cost.peakBytes, memoryBound) << path.toStdString() << " round " << round << " seed " << seed
                                               << ": " << first.left(200).toStdString();
        worstMilliseconds_ = std::max(worstMilliseconds_, cost.milliseconds);
        worstPeak_ = std::max(worstPeak_, cost.peakBytes);
        const QString second = twice ? readAll(path) : first;
        EXPECT_TRUE(first == second) << path.toStdString() << " round " << round << " seed " << seed;
        if (first.startsWith("refused"))
            ++refused_;
        else
            ++read_;
    }

    QString worst() const {
        return QString("%1 read, %2 refused; worst %3 ms, peak +%4 KB")
            .arg(read_)
            .arg(refused_)
            .arg(worstMilliseconds_)
            .arg(worstPeak_ / 1024);
    }

    // The readers' own code runs several times slower under the sanitizers: a part of the most
    // elements it may hold, refused at its bound, takes about 1.5 s in the shipped build and 5 to
    // 11 s here, by the machine and what else it runs. A read that grew with the square of its
    // part would take hours.
    static constexpr qint64 cpuBound = 20000;
    static constexpr qint64 memoryBound = qint64(200) << 20;
    QTemporaryDir folder_{QDir::temp().filePath("sheet_fuzz_XXXXXX")};
    int refused_ = 0;
    int read_ = 0;
    qint64 worstMilliseconds_ = 0;
    qint64 worstPeak_ = 0;
};

TEST_F(SheetFuzz, MutatedLegacyWorkbooksReadOrAreRefused) {
    const QList<QByteArray> seeds = {
        dataFile("good_libreoffice.xls"),
        dataFile("g04_dates.xls"),
        dataFile("g13_longnotes.xls"),
        // Damaged files that broke a reader before.
        dataFile("crash1_freexl_labelsst_retyped_dimensions.xls"),
        dataFile("asan_freexl_heap_overflow_read.xls"),
        dataFile("wrong1_longcell_32767_chars.xls"),
        xls_fixture::compoundFile(
            xls_fixture::workbookStream("客户", {{0, 0, "客户编号"}, {1, 0, "K001"}, {1, 1, 2.5}})),
    };
    const QString path = folder_.filePath("case.xls");
    std::cerr << "sheet fuzz cases in " << folder_.path().toStdString() << "\n";
    const int rounds = iterations(300);
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
        const quint32 seed = quint32(round) * 2654435761u + 1;
        std::mt19937 random(seed);
        writeFile(path, mutated(seeds.at(round % seeds.size()), random));
        check(path, round, seed);
        if (HasFailure()) break;
    }
    RecordProperty("legacy", worst().toStdString());
    EXPECT_GT(read_ + refused_, 0);
}

TEST_F(SheetFuzz, MutatedXmlWorkbooksReadOrAreRefused) {
    QList<QList<Part>> seeds;
    for (const char* name : {"good_openpyxl.xlsx", "good_libreoffice.xlsx", "g04_dates.xlsx"})
        seeds.append(partsOf(QString(WORKBOOK_DATA) + "/" + name));
    const QString path = folder_.filePath("case.xlsx");
    const int rounds = iterations(120);
    for (int round = 0; round < rounds; ++round) {
        const quint32 seed = quint32(round) * 2246822519u + 7;
        std::mt19937 random(seed);
        QList<Part> parts = seeds.at(round % seeds.size());
        if (round % 10 == 0) {
            // Now and then the package's own bytes.
            writePackage(path, parts);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            file.close();
            writeFile(path, mutated(bytes, random));
        } else {
            // Mostly the parts the reader parses: the workbook, the sheets, the strings, the styles.
            QList<int> xml;
            for (int p = 0; p < parts.size(); ++p)
                if (parts.at(p).name.startsWith("xl/") && !parts.at(p).name.contains("theme")) xml << p;
            Part& part = parts[xml.at(int(random() % quint32(xml.size())))];
            part.data = mutated(part.data, random);
            writePackage(path, parts);
        }
        check(path, round, seed);
        if (HasFailure()) break;
    }
    RecordProperty("xml", worst().toStdString());
    EXPECT_GT(read_ + refused_, 0);
}

// ---- workbooks made to ask the most of the readers ----

using namespace xlsx_fixture;

const QByteArray xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The parts of a good one-sheet workbook, each as a head and a tail, between which a case puts
// what it tries; and the head and tail of the markup tried.
struct Frame {
    QByteArray part, head, tail;
};

QList<Frame> frames() {
    const QByteArray sheet = sheetXml("<row r=\"1\">" + textCell("A1", "商品编号") + "</row>");
    const QByteArray strings =
        xmlDeclaration + "<sst xmlns=\"" + mainNamespace + "\"><si><t>名称</t></si></sst>";
    const QByteArray styles = xmlDeclaration + "<styleSheet xmlns=\"" + mainNamespace +
                              "\"><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>";
    const auto split = [](const QByteArray& part, const QByteArray& xml, const QByteArray& at) {
        const qsizetype cut = xml.indexOf(at);
        return Frame{part, xml.left(cut), xml.mid(cut)};
    };
    return {split("xl/worksheets/sheet1.xml", sheet, "</sheetData>"),
            split("xl/workbook.xml", workbookXml({"商品"}), "</workbook>"),
            split("xl/_rels/workbook.xml.rels", relationships, "</Relationships>"),
            split("xl/styles.xml", styles, "</styleSheet>"),
            split("xl/sharedStrings.xml", strings, "</sst>")};
}

QByteArray packageWith(const Frame& frame, const QByteArray& open, qint64 length, const QByteArray& close,
                       const QByteArray& filler) {
    QList<ZipEntry> entries;
    for (const Frame& other : frames())
        if (other.part != frame.part) entries << entry(other.part, other.head + other.tail);
    const int megabytes = int(length >> 20);
    const QByteArray rest = filler.repeated((length & 0xFFFFF) / std::max<qsizetype>(1, filler.size()));
    if (megabytes == 0)
        entries << entry(frame.part, frame.head + open + rest + close + frame.tail);
    else
        entries << bombEntry(frame.part, frame.head + open, megabytes, rest + close + frame.tail, filler);
    return zipPackage(entries);
}

TEST_F(SheetFuzz, MarkupOfAnyLengthInAnyPartReadsOrIsRefusedWithinItsBounds) {
    struct Markup {
        const char* what;
        QByteArray open, close, filler;
    };
    const QList<Markup> kinds = {
        {"comment", "<!--", "-->", "x"},
        {"instruction", "<?pi ", "?>", "x"},
        {"attribute value", "<e a=\"", "\"/>", "x"},
        {"many attributes", "<e", "/>", " a=\"1\""},
        {"tag", "<e", "/>", " "},
        {"element name", "<e", "/>", "e"},
        {"end tag", "<e></e", ">", " "},
        {"text", "<e>", "</e>", "x"},
        {"cdata", "<e><![CDATA[", "]]></e>", "x"},
        {"empty elements", "", "", "<e/>"},
        {"nested elements", "", "", "<e>"},
    };
    const qint64 lengths[] = {
        0, 1, 4095, (64 << 10) - 1, (64 << 10) + 1, (1 << 20) + 1, 5 << 20, qint64(240) << 20};
    const QString path = folder_.filePath("markup.xlsx");
    int round = 0;
    for (const Frame& frame : frames())
        for (const Markup& kind : kinds)
            for (const qint64 length : lengths) {
                // The biggest only in the sheet (and the strings, in a full run), where a workbook
                // holds its bulk; the default run tries the lengths around the bounds.
                const bool bulk =
                    frame.part.contains("worksheets") || (fullRun() && frame.part.contains("shared"));
                if (length > (5 << 20) && !bulk) continue;
                if (!fullRun() &&
                    (length == 1 || length == 4095 || length == (64 << 10) - 1 || length == (5 << 20)))
                    continue;
                writeFile(path, packageWith(frame, kind.open, length, kind.close, kind.filler));
                SCOPED_TRACE(
                    QString("%1 of %2 bytes in %3").arg(kind.what).arg(length).arg(frame.part).toStdString());
                check(path, round++, 0, false);
                if (HasFailure()) return;
            }
    RecordProperty("markup", worst().toStdString());
}

TEST_F(SheetFuzz, HugeTablesOfSharedStringsAndFormatsReadOrAreRefusedWithinTheirBounds) {
    const QString xlsx = folder_.filePath("tables.xlsx");
    const QList<Frame> all = frames();
    const Frame& strings = all.at(4);
    const Frame& styles = all.at(3);
    int round = 0;
    struct Table {
        const Frame& frame;
        QByteArray open, item, close;
    };
    const QList<Table> tables = {
        {strings, "", "<si/>", ""},
        {strings, "", "<si><t>x</t></si>", ""},
        {strings, "", "<si><r><t>" + QByteArray(1000, 'y') + "</t></r><rPh><t>z</t></rPh></si>", ""},
        {styles, "<numFmts>", "<numFmt numFmtId=\"200\" formatCode=\"yyyy-mm-dd\"/>", "</numFmts>"},
        {styles, "<cellXfs>", "<xf numFmtId=\"14\"/>", "</cellXfs>"},
    };
    for (const Table& table : tables)
        for (const qint64 items :
             {qint64(1000), qint64(4097), qint64(1) << 20, (qint64(1) << 20) + 1, qint64(3) << 20}) {
            // A million strings read for seconds under the sanitizers: the default run tries the
            // one just past the bound, of the emptiest strings.
            const bool million = items >= (qint64(1) << 20) && &table.frame == &strings;
            if (million && !fullRun() && (table.item != "<si/>" || items != (qint64(1) << 20) + 1)) continue;
            writeFile(xlsx, packageWith(table.frame, table.open, items * table.item.size(), table.close,
                                        table.item));
            SCOPED_TRACE(QString("%1 of %2 in %3")
                             .arg(table.item.left(30))
                             .arg(items)
                             .arg(table.frame.part)
                             .toStdString());
            check(xlsx, round++, 0, false);
            if (HasFailure()) return;
        }

    using namespace xls_fixture;
    const QString xls = folder_.filePath("tables.xls");
    const QList<Cell> cells = {{0, 0, "商品编号"}, {1, 0, "K001"}, {1, 1, 2.5}};
    QList<QByteArray> globals;
    for (const quint32 count : {1000u, (1u << 20) - 10, (1u << 20) + 1, 2000000u})
        if (fullRun() || count < (1u << 20) || count == (1u << 20) + 1)
            globals << sharedStringRecords(count, "");
    globals << sharedStringRecords(16000, QByteArray(1024, 'x'))
            << sharedStringRecords(17000, QByteArray(1000, 'x'));
    // An SST that claims more strings than it holds, and one whose first string claims more
    // characters than the records have.
    QByteArray claiming = sharedStringRecords(3, "abc");
    qToLittleEndian<quint32>(0xFFFFFFFFu, claiming.data() + 8);
    globals << claiming;
    QByteArray longClaim = sharedStringRecords(1, "abc");
    qToLittleEndian<quint16>(0xFFFF, longClaim.data() + 12);
    globals << longClaim;
    for (const int count : {200, 4096, 4097, 20000}) {
        QByteArray formats;
        for (int i = 0; i < count; ++i)
            formats += formatRecord(164 + i % 65000, "yyyy-mm-dd hh:mm");
        globals << formats;
    }
    globals << formatRecord(164, QString(1024, '0')) << formatRecord(164, QString(1025, '0'))
            << formatRecord(164, QString(30000, '0'));
    for (const QByteArray& more : globals) {
        writeFile(xls, compoundFile(workbookStream("客户", cells, more)));
        SCOPED_TRACE(QString("legacy globals of %1 bytes").arg(more.size()).toStdString());
        check(xls, round++, 0, false);
        if (HasFailure()) return;
    }
    RecordProperty("tables", worst().toStdString());
}

// Where each record of a BIFF stream starts, its type and its length field.
QList<qsizetype> recordStarts(const QByteArray& stream) {
    QList<qsizetype> starts;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        starts << at;
        at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
    }
    return starts;
}

// The compound file stays whole; one or two records of the stream inside it say lengths that
// are not theirs.
TEST_F(SheetFuzz, RecordLengthsThatLieInsideAWholeCompoundFileAreRefusedOrRead) {
    using namespace xls_fixture;
    QList<Cell> cells = {
        {0, 0, "商品编号"}, {0, 1, "名称"}, {1, 0, "K001"}, {1, 1, QString(9000, QChar(0x957F))}};
    for (int r = 2; r < 40; ++r)
        cells.append({r, r % 3, r % 2 ? QVariant(r * 1.5) : QVariant(QString("值%1").arg(r))});
    const QList<QByteArray> streams = {
        workbookStream("客户", cells),
        workbookStream("商品", cells, formatRecord(164, "yyyy-mm-dd") + sharedStringRecords(500, "abc")),
    };
    const QString path = folder_.filePath("records.xls");
    const int rounds = iterations(300);
    for (int round = 0; round < rounds; ++round) {
        const quint32 seed = quint32(round) * 2654435761u + 3;
        std::mt19937 random(seed);
        QByteArray stream = streams.at(round % streams.size());
        const QList<qsizetype> starts = recordStarts(stream);
        for (int change = 0; change < 1 + int(random() % 2); ++change) {
            const qsizetype at = starts.at(qsizetype(random() % quint32(starts.size())));
            const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
            static const int lies[] = {0, 1, 2, 3, 4, 7, 8, 0xFFFF, 8224, 8225};
            quint16 lie = quint16(lies[random() % 10]);
            if (random() % 2) lie = quint16(length + int(random() % 17) - 8);
            qToLittleEndian<quint16>(lie, stream.data() + at + 2);
        }
        writeFile(path, compoundFile(stream));
        check(path, round, seed);
        if (HasFailure()) break;
    }
    RecordProperty("records", worst().toStdString());
}

} // namespace
