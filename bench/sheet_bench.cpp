// Time and peak memory of loading a large honest workbook as the import does: 20,000 goods rows
// of eight columns, the largest legitimate workbook of the tests.
//   bench/sheet_bench write FILE   writes the workbook
//   bench/sheet_bench read FILE    loads it into an in-memory database and reports
// Run the read under /usr/bin/time -v for the process's whole peak.

#include "platform/db/connection.h"
#include "platform/sheet/workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    std::printf("tables %lld, rows %s, %lld ms, peak resident %ld KB (before the read %ld KB)\n",
                static_cast<long long>(tables.size()), qPrintable(rows), static_cast<long long>(elapsed),
                after.ru_maxrss, before.ru_maxrss);
    return rows.toInt();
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
        std::fprintf(stderr, "usage: sheet_bench write|read FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == "write") {
        writeGoods(path, 20000);
        return 0;
    }
    readGoods(path);
    return 0;
}
