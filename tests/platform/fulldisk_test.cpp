// Files written for the user over older ones, on a disk that fills half way and into a folder
// that takes no file: the older file stays whole, no temporary file is left, and the message
// says in Chinese what happened, naming the file.

#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/sheet/workbook.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

sheet::SheetToWrite goods(int rows) {
    sheet::SheetToWrite sheet{"商品", {"编码", "名称", "备注"}, {}, {}};
    for (int i = 0; i < rows; ++i)
        sheet.rows.append(
            {QString("SP%1").arg(i), QString("商品名称%1").arg(i), QString("备注%1号").arg(i * 7919)});
    return sheet;
}

report::Report pages() {
    report::Report report;
    report.layout().paperSize = QSizeF(100, 30);
    report.layout().margins = QMarginsF(0, 0, 0, 0);
    report::Element text;
    text.kind = report::ElementKind::Text;
    text.rect = QRectF(0, 0, 90, 5);
    text.text = "[d.\"g_name\"]";
    report::Band band;
    band.kind = report::BandKind::MasterData;
    band.height = 20;
    band.dataset = "d";
    band.elements = {text};
    report.layout().bands = {band};
    return report;
}

class FullDiskTest : public ::testing::Test {
protected:
    // The folder holds the older file and nothing else once the write failed.
    void expectOnlyTheOlderFile(const QString& path, const QByteArray& older) {
        EXPECT_EQ(contentsOf(path), older);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
    }
    static void expectDiskFullMessage(const QString& message, const QString& file) {
        EXPECT_TRUE(message.contains("磁盘空间不足")) << message.toStdString();
        EXPECT_TRUE(message.contains("“" + file + "”")) << message.toStdString();
    }

    QTemporaryDir dir;
};

TEST_F(FullDiskTest, AnExportOverAnOlderFileKeepsItWhenTheDiskFills) {
    const QString path = dir.filePath("商品.xlsx");
    sheet::writeWorkbook(path, {goods(300)});
    const QByteArray older = contentsOf(path);
    ASSERT_EQ(sheet::readSheetCells(path, 0).rowCount(), 301);

    QString message;
    {
        // Room for less than the new file; the older one is smaller than the limit.
        test_support::FileSizeLimit full(rlim_t(older.size()) + 512);
        try {
            sheet::writeWorkbook(path, {goods(3000)});
        } catch (const sheet::SheetError& error) {
            message = error.message();
        }
    }
    expectDiskFullMessage(message, "商品.xlsx");
    expectOnlyTheOlderFile(path, older);
    EXPECT_EQ(sheet::readSheetCells(path, 0).rowCount(), 301);

    // With room, the new file takes the older one's place.
    sheet::writeWorkbook(path, {goods(3000)});
    EXPECT_EQ(sheet::readSheetCells(path, 0).rowCount(), 3001);
}

TEST_F(FullDiskTest, APdfOverAnOlderFileKeepsItWhenTheDiskFills) {
    QVector<QVector<QVariant>> names;
    for (int i = 0; i < 400; ++i)
        names.append({QString("商品%1 %2").arg(i).arg(i * 7919)});
    const db::ResultSet few({{"g_name", "varchar"}}, names.mid(0, 2));
    const db::ResultSet many({{"g_name", "varchar"}}, names);
    const QString path = dir.filePath("report.pdf");
    report::Report report = pages();
    report.bindDataset("d", few);
    report.exportPdf(path);
    const QByteArray older = contentsOf(path);
    ASSERT_TRUE(older.startsWith("%PDF-"));

    report.bindDataset("d", many);
    QString message;
    {
        test_support::FileSizeLimit full(rlim_t(older.size()) + 512);
        try {
            report.exportPdf(path);
        } catch (const report::ReportError& error) {
            message = error.message();
        }
    }
    expectDiskFullMessage(message, "report.pdf");
    expectOnlyTheOlderFile(path, older);
}

TEST_F(FullDiskTest, AFolderThatTakesNoFileIsNamedInTheMessage) {
    // Root writes into a folder of any mode; sysfs takes no file from anyone.
    QString folder = dir.filePath("locked");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (geteuid() == 0) folder = "/sys";
    try {
        sheet::writeWorkbook(folder + "/商品.xlsx", {goods(3)});
        FAIL() << "written into " << folder.toStdString();
    } catch (const sheet::SheetError& error) {
        EXPECT_TRUE(error.message().contains("文件夹“" + QDir::toNativeSeparators(folder) + "”不能写入"))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("“商品.xlsx”")) << error.message().toStdString();
    }
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
