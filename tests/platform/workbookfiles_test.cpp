// Workbooks written by real programs (openpyxl, LibreOffice) and damaged copies of real ones, as
// the import meets them: every good cell reads as written, in both formats, and a damaged file
// reads or is refused with its reason, never crashes.

#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QString dataPath(const QString& name) {
    return QString(WORKBOOK_DATA) + "/" + name;
}

struct Expected {
    int row, column;
    QVariant value;
    bool formula;
};

// The cells the generator wrote, per sheet.
QVector<QVector<Expected>> expectedCells(QStringList& sheets) {
    QFile file(dataPath("expected.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue& name : root.value("sheets").toArray())
        sheets << name.toString();
    QVector<QVector<Expected>> result;
    for (const QJsonValue& sheet : root.value("cells").toArray()) {
        QVector<Expected> cells;
        for (const QJsonValue& value : sheet.toArray()) {
            const QJsonObject cell = value.toObject();
            const QVariant expected = cell.contains("text") ? QVariant(cell.value("text").toString())
                                                            : QVariant(cell.value("number").toDouble());
            cells.append({cell.value("row").toInt(), cell.value("column").toInt(), expected,
                          cell.value("formula").toBool()});
        }
        result.append(cells);
    }
    return result;
}

TEST(WorkbookFilesTest, GoodWorkbooksOfBothFormatsReadEveryCellAsWritten) {
    QStringList sheets;
    const QVector<QVector<Expected>> expected = expectedCells(sheets);
    ASSERT_EQ(sheets.size(), 2);
    // openpyxl stores no results of formulas; LibreOffice stores them.
    for (const auto& [file, withResults] :
         {std::pair("good_openpyxl.xlsx", false), std::pair("good_libreoffice.xlsx", true),
          std::pair("good_libreoffice.xls", true)}) {
        SCOPED_TRACE(file);
        sheet::WorkbookReader reader(dataPath(file));
        ASSERT_EQ(reader.sheetNames(), sheets);
        for (int s = 0; s < sheets.size(); ++s) {
            const sheet::SheetCells cells = reader.sheetCells(s);
            int present = 0;
            for (const Expected& cell : expected.at(s)) {
                if (cell.formula && !withResults) continue;
                ++present;
                const QVariant read = cells.value(cell.row, cell.column);
                const QString at = QString("%1 %2,%3").arg(sheets.at(s)).arg(cell.row).arg(cell.column);
                if (cell.value.typeId() == QMetaType::QString) {
                    ASSERT_EQ(read.typeId(), QMetaType::QString) << at.toStdString();
                    // Compared whole, but shown short: the longest is 32,767 characters.
                    EXPECT_TRUE(read.toString() == cell.value.toString())
                        << at.toStdString() << ": " << read.toString().left(60).toStdString() << " ("
                        << read.toString().size() << " characters, " << cell.value.toString().size()
                        << " written)";
                } else {
                    ASSERT_EQ(read.typeId(), QMetaType::Double) << at.toStdString();
                    EXPECT_DOUBLE_EQ(read.toDouble(), cell.value.toDouble()) << at.toStdString();
                }
            }
            // Nothing more: the empty cells and the rest of the merged area read as empty.
            EXPECT_EQ(cells.cells().size(), present) << sheets.at(s).toStdString();
        }
    }
}

TEST(WorkbookFilesTest, LongNotesAndAMidnightDateReadAsInTheNewerFormat) {
    const sheet::SheetCells notes = sheet::readSheetCells(dataPath("g13_longnotes.xls"), 0);
    EXPECT_TRUE(notes.value(1, 3).toString() == QString("长备注").repeated(1700));
    EXPECT_EQ(notes.value(2, 3).toString(), QString(9000, 'x'));
    EXPECT_EQ(notes.value(4, 3).toString().size(), 9800);
    EXPECT_TRUE(notes.value(4, 3).toString().startsWith("中文and English 中文and English"));
    EXPECT_EQ(notes.value(4, 4), QVariant("深圳电子科技"));

    const sheet::SheetCells longest = sheet::readSheetCells(dataPath("wrong1_longcell_32767_chars.xls"), 0);
    EXPECT_TRUE(longest.value(1, 2).toString() == QString(32767, QChar(0x957F))); // 长
    EXPECT_EQ(longest.value(2, 2).toString(), QString(10000, 'x'));
    EXPECT_EQ(longest.value(2, 1), QVariant("箱"));

    // The same sheet saved in both formats reads the same, cell by cell.
    const sheet::SheetCells legacy = sheet::readSheetCells(dataPath("g04_dates.xls"), 0);
    const sheet::SheetCells newer = sheet::readSheetCells(dataPath("g04_dates.xlsx"), 0);
    EXPECT_EQ(legacy.value(1, 3), QVariant("2024-01-05"));
    EXPECT_EQ(legacy.value(2, 3), QVariant("2025-12-31 08:30:01"));
    ASSERT_EQ(legacy.cells().size(), newer.cells().size());
    for (qsizetype i = 0; i < legacy.cells().size(); ++i) {
        const sheet::SheetCells::Cell& a = legacy.cells().at(i);
        const sheet::SheetCells::Cell& b = newer.cells().at(i);
        EXPECT_TRUE(a.row == b.row && a.column == b.column && a.value == b.value)
            << a.row << "," << a.column << ": " << a.value.toString().toStdString() << " / "
            << b.value.toString().toStdString();
    }

    // What the import stores: the long note whole and the cell after it.
    db::Connection target;
    target.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    ASSERT_EQ(sheet::loadIntoDatabase(dataPath("g13_longnotes.xls"), target), QStringList{"商品资料"});
    const db::ResultSet row = target.select("select 备注, 生产厂商 from [商品资料] where 商品编码='01003'");
    EXPECT_EQ(row.text(0).size(), 9800);
    EXPECT_EQ(row.text(1), "深圳电子科技");
}

TEST(WorkbookFilesTest, DamagedLegacyWorkbooksReadOrAreRefusedWithTheirReason) {
    struct Case {
        const char* file;
        const char* reason; // empty: the file reads
    };
    // A cell record retyped into a second DIMENSIONS record costs that cell alone; a WINDOW2
    // retyped so declares more rows than a sheet has; three changed bytes break a format record.
    const Case cases[] = {
        {"crash1_freexl_labelsst_retyped_dimensions.xls", ""},
        {"crash2_freexl_window2_retyped_dimensions.xls", "工作表“商品资料”声明的范围"},
        {"asan_freexl_heap_overflow_read.xls", "数字格式记录不完整"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QElapsedTimer clock;
        clock.start();
        QString message;
        sheet::SheetCells cells;
        try {
            cells = sheet::readSheetCells(dataPath(c.file), 0);
        } catch (const sheet::SheetError& error) {
            message = error.message();
        }
        EXPECT_LT(clock.elapsed(), 1000);
        if (*c.reason) {
            EXPECT_TRUE(message.contains(c.file)) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        } else {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            EXPECT_EQ(cells.value(0, 0), QVariant("商品编码"));
            EXPECT_EQ(cells.value(1, 1), QVariant("苹果"));
        }
    }
}

} // namespace
