// Mutated copies of good workbooks, read as the import reads them. Each must read or be refused
// with a SheetError, within its time, and read the same twice; the sanitizers this program is
// built with stop the run at the first read outside a buffer. A failing case is kept in the
// temporary folder (its path is printed) to be read again.

#include "platform/sheet/workbook.h"
#include "support/xlsfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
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

    // Reads the case twice; both reads must end the same way, each within the time.
    void check(const QString& path, int round, quint32 seed) {
        QElapsedTimer clock;
        clock.start();
        const QString first = readAll(path);
        // Sanitized code runs several times slower than the shipped build.
        EXPECT_LT(clock.elapsed(), 5000) << path.toStdString() << " round " << round << " seed " << seed;
        const QString second = readAll(path);
        EXPECT_TRUE(first == second) << path.toStdString() << " round " << round << " seed " << seed;
        if (first.startsWith("refused"))
            ++refused_;
        else
            ++read_;
    }

    QTemporaryDir folder_{QDir::temp().filePath("sheet_fuzz_XXXXXX")};
    int refused_ = 0;
    int read_ = 0;
};

TEST_F(SheetFuzz, MutatedLegacyWorkbooksReadOrAreRefused) {
    const QList<QByteArray> seeds = {
        dataFile("good_libreoffice.xls"),
        dataFile("g04_dates.xls"),
        dataFile("g13_longnotes.xls"),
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
    RecordProperty("legacy", QString("%1 read, %2 refused").arg(read_).arg(refused_).toStdString());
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
    RecordProperty("xml", QString("%1 read, %2 refused").arg(read_).arg(refused_).toStdString());
    EXPECT_GT(read_ + refused_, 0);
}

} // namespace
