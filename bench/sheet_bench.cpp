// Time and peak memory of loading a large honest workbook as the import does: 20,000 goods rows
// of eight columns, the largest legitimate workbook of the tests; or 100,000 cells of long texts.
//   bench/sheet_bench write FILE         writes the goods workbook
//   bench/sheet_bench write-texts FILE   100,000 cells, each a text of 100 characters of its own
//                                        (.xlsx, or the legacy format when FILE ends in .xls)
//   bench/sheet_bench write-repeated FILE  100,000 cells of ten texts of 1,000 characters
//   bench/sheet_bench read FILE          loads it into an in-memory database and reports
//   bench/sheet_bench cells FILE         reads the cells of its first sheet alone and reports
// Run the read under /usr/bin/time -v for the process's whole peak.

#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"
#include "support/xlsfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

void writeGoods(const QString& path, int rows) {
    sheet::SheetToWrite goods;
    goods.name = "商品";
    goods.header = {"商品编号", "商品名称", "规格", "单位", "进价", "售价", "库存", "备注"};
    for (int i = 0; i < rows; ++i)
        goods.rows.append({QString("SP%1").arg(i, 6, 10, QChar('0')), QString("商品%1").arg(i), "500g", "袋",
                           1.5 + i % 100, 2.5 + i % 50, double(i % 1000),
                           i % 7 ? QVariant() : QVariant("促销")});
    sheet::writeWorkbook(path, {goods});
}

// 10,000 rows of ten columns under a heading row.
void writeTexts(const QString& path, bool repeated) {
    sheet::SheetToWrite texts;
    texts.name = "商品";
    QList<xls_fixture::Cell> legacy;
    for (int c = 0; c < 10; ++c) {
        texts.header << QString("列%1").arg(c + 1);
        legacy.append({0, c, texts.header.constLast()});
    }
    for (int r = 1; r < 10000; ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < 10; ++c) {
            const QString text = repeated
                                     ? QString(1000, QChar('a' + c))
                                     : QString("商品%1号的说明，").arg(r * 10 + c).repeated(10).left(100);
            row << text;
            legacy.append({r, c, text});
        }
        texts.rows << row;
    }
    if (path.endsWith(".xls")) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(xls_fixture::compoundFile(xls_fixture::workbookStream("商品", legacy)));
    } else {
        sheet::writeWorkbook(path, {texts});
    }
}

// Loads the workbook, reports, and returns the rows of its first sheet.
int readGoods(const QString& path) {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer timer;
    timer.start();
    db::Connection target;
    target.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    const QStringList tables = sheet::loadIntoDatabase(path, target);
    const qint64 elapsed = timer.elapsed();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const QString rows = target.select("select count(*) from [" + tables.value(0) + "]").text(0);
    const auto cpu = [](const rusage& usage) {
        return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    };
    std::printf("tables %lld, rows %s, %lld ms (%lld ms of processor time), peak resident %ld KB (before the "
                "read %ld KB)\n",
                static_cast<long long>(tables.size()), qPrintable(rows), static_cast<long long>(elapsed),
                static_cast<long long>(cpu(after) - cpu(before)), after.ru_maxrss, before.ru_maxrss);
    return rows.toInt();
}

qint64 processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

void readCells(const QString& path) {
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const qint64 started = processorMilliseconds();
    const sheet::SheetCells cells = sheet::readSheetCells(path, 0);
    const qint64 spent = processorMilliseconds() - started;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    std::printf("cells %lld, %lld ms of processor time, peak resident %ld KB (before the read %ld KB)\n",
                static_cast<long long>(cells.cells().size()), static_cast<long long>(spent), after.ru_maxrss,
                before.ru_maxrss);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The smallest case of the test run: a small workbook written and loaded again.
    if (argc == 1 && qEnvironmentVariableIsSet("BENCH_SMOKE")) {
        QTemporaryDir folder;
        const QString path = folder.filePath("smoke.xlsx");
        writeGoods(path, 20);
        return readGoods(path) > 0 ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: sheet_bench write|write-texts|write-repeated|read FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == "write") {
        writeGoods(path, 20000);
        return 0;
    }
    if (mode == "write-texts" || mode == "write-repeated") {
        writeTexts(path, mode == "write-repeated");
        return 0;
    }
    if (mode == "cells") {
        readCells(path);
        return 0;
    }
    readGoods(path);
    return 0;
}
