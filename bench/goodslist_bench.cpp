// Times the goods list on 100,000 goods in 100 classes: opening it, choosing a class of 10,000
// goods, a keyword that matches about 1,000, sorting by name and going to the last page. Each
// step reads what the list shows (one page of 100 rows, the row count and the stock total)
// through the list's rules and the data layer, against raw SQLite preparing, binding and
// stepping the same selects. Prints the time per step and the ratio to raw SQLite.
#include "benchshop.h"

#include "masterdata/goodslist.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

const int goodsCount = bench::scaled(100000);
const int classCount = bench::scaled(100);
const int pageSize = bench::scaled(100);
const int repeats = bench::runsOf(5);

void fillDatabase() {
    db::Transaction tx(schema::database());
    for (int c = 0; c < classCount; ++c)
        schema::database().exec(
            db::Statement("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name, gc_jm) "
                          "values (?, 1, ?, ?, '')",
                          {c + 3, QString::number(1001 + c), QString("类别%1").arg(c)}));
    for (int i = 0; i < goodsCount; ++i) {
        // The first class holds 10,000 goods, the other 99 share the rest.
        const int c = i < 10000 ? 0 : 1 + i % (classCount - 1);
        // Every hundredth goods carries "KEY" in its name: about 1,000 keyword matches.
        const QString name = QString::fromStdString(bench::shop::goodsName(i)) + (i % 100 == 7 ? "KEY" : "");
        schema::database().exec(
            db::Statement("insert into jxc_goods (g_sn, g_name, g_jm, gc_cid, gc_sn, g_kc, g_jj, g_sj, g_jy, "
                          "dw_name, g_sptm) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, 0, '个', ?)",
                          {QString("%1").arg(10000000 + i), name, QString("SP%1").arg(i), c + 3,
                           QString::number(1001 + c), i % 17, 1.5, 2.5, QString("69%1").arg(i)}));
    }
    tx.commit();
}

// The same select through raw SQLite: every column of every row read as the data layer reads it.
int rawRows(const db::Statement& statement) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(schema::database().handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(schema::database().handle()));
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& v = statement.values.at(i);
        if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), text.size(), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        }
    }
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sqlite3_column_text(stmt, c);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

double best(const std::function<void()>& run) {
    double fastest = 1e9;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

struct Step {
    const char* name;
    masterdata::GoodsListFilter filter;
    bool lastPage = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    fillDatabase();

    masterdata::GoodsListFilter open;
    masterdata::GoodsListFilter oneClass;
    oneClass.classCode = "1001";
    masterdata::GoodsListFilter keyword;
    keyword.keyword = "KEY";
    masterdata::GoodsListFilter byName;
    byName.sortField = "g_name";
    const Step steps[] = {{"open", open},
                          {"class of 10,000", oneClass},
                          {"keyword ~1,000", keyword},
                          {"sort by name", byName},
                          {"last page", byName, true}};

    std::printf("goods list over %d goods in %d classes (page of %d rows, count, stock total; best of %d)\n",
                goodsCount, classCount, pageSize, repeats);
    std::printf("%-18s %8s %10s %10s %7s\n", "step", "rows", "ours ms", "raw ms", "ratio");
    for (const Step& step : steps) {
        const int total = masterdata::goodsListCount(step.filter);
        const int offset = step.lastPage ? std::max(0, (total - 1) / pageSize * pageSize) : 0;
        const double ours = best([&] {
            schema::database().select(masterdata::goodsListPage(step.filter, offset, pageSize));
            masterdata::goodsListCount(step.filter);
            masterdata::goodsStockTotal(step.filter);
        });
        const double raw = best([&] {
            rawRows(masterdata::goodsListPage(step.filter, offset, pageSize));
            rawRows(masterdata::goodsListCountStatement(step.filter));
            rawRows(masterdata::goodsStockTotalStatement(step.filter));
        });
        std::printf("%-18s %8d %10.2f %10.2f %7.2f\n", step.name, total, ours * 1000, raw * 1000, ours / raw);
    }
    return 0;
}
