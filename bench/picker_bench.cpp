// Times the goods picker over 100,000 goods: opening it (the count and the first page of 100
// rows, sorted in the database) and scrolling to the last page, against raw SQLite running the
// same statements and reading the same rows; and a search of names, codes and models (count and
// first page) with the names read through the substring index, against raw SQLite running the
// plain search's statements. Prints seconds (best of several runs) and the ratio to raw SQLite.
#include "benchshop.h"

#include "platform/db/connection.h"
#include "platform/db/substringindex.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/picker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Fills a temporary database with generated goods, then runs each picker action under a timer next
// to plain SQLite calls on the same connection. The raw side has no SQL of its own: it takes the
// count and page statements from the picker's fetch, so they follow the picker's current sort and
// search. Opening, scrolling and sorting come first, on a database without the substring index.
// The index is then built, and a plain and an indexed picker search for the same keys and must
// find equally many rows.
const int goodsCount = bench::scaled(100000);
const int repeats = bench::runsOf(7);

// The filter leaves out code 00000000. fill numbers its goods from 1, so the condition is
// evaluated for the rows but drops none of them.
const ui::PagedFetch::Source goodsSource{"id, g_sn, g_name, dw_name, g_ggxh, g_color, g_jj, g_kc",
                                         "jxc_goods",
                                         {"g_jy = 0 and g_sn <> ?", {"00000000"}},
                                         "id",
                                         "g_cgpl desc",
                                         {{"g_sn", "g_sn"}, {"g_name", "g_name"}, {"g_kc", "g_kc"}}};

void fill(db::Connection& connection) {
    connection.execScript(
        "create table jxc_goods (id integer primary key autoincrement, g_sn varchar(16), g_name "
        "nvarchar(64), "
        "dw_name nvarchar(16), g_ggxh nvarchar(32), g_color nvarchar(16), g_jj real, g_kc real, "
        "gc_sn varchar(8), g_cgpl integer, g_jy integer)");
    // One transaction holds all the inserts, so SQLite commits once instead of once per row.
    db::Transaction tx(connection);
    // Starts at 1 so that the code the source filters out is not generated: n = 42 becomes
    // 00000042. The sort column gets n % 1000, so at 100,000 goods each of its values is shared by
    // 100 rows.
    for (int n = 1; n <= goodsCount; ++n)
        connection.exec(
            db::Statement("insert into jxc_goods (g_sn, g_name, dw_name, g_ggxh, g_color, g_jj, g_kc, "
                          "gc_sn, g_cgpl, g_jy) values (?, ?, '个', ?, '红', ?, ?, ?, ?, 0)",
                          {QString("%1").arg(n, 8, 10, QChar('0')),
                           QString::fromStdString(bench::shop::goodsName(n)), QString("规格%1").arg(n % 97),
                           1.5 + n % 50, double(n % 300), QString("%1").arg(100000 + n % 40), n % 1000}));
    tx.commit();
}

// The names' three-character pieces, as the account database keeps them for its goods.
const db::SubstringIndex goodsText{"ix_bench_goods_text", "jxc_goods", {"g_name"}};

class GoodsPicker : public ui::Picker {
public:
    explicit GoodsPicker(db::Connection& connection, bool indexed = false)
        : ui::Picker(nullptr, "TF_BenchPicker", "选择商品") {
        setSource(connection, goodsSource);
        setSearchColumns({"g_name", "g_sn", "g_ggxh", "g_color"});
        // The two kinds of picker differ only in this call, so a difference in their search times
        // comes from the index. main creates the index before it builds an indexed picker.
        if (indexed) setSearchIndex(goodsText, "id");
        setMultiSelect(true);
        grid()->addColumn("g_sn", "商品编号")->setSummary(ui::Summary::Count, "合计：0");
        for (const char* field : {"g_name", "dw_name", "g_ggxh", "g_color", "g_jj", "g_kc"})
            grid()->addColumn(field, field);
    }
};

// Reads every cell of the rows as the grid shows them.
int readRows(ui::Grid& grid, int first, int count) {
    int cells = 0;
    // Stops at the grid's row count, so a short last page is fine: with 250 rows, a start at 200
    // and a count of 100, it reads 50 rows.
    for (int row = first; row < first + count && row < grid.shownRowCount(); ++row)
        for (const char* field : {"g_sn", "g_name", "dw_name", "g_ggxh", "g_color", "g_jj", "g_kc"})
            cells += grid.text(row, field).isEmpty() ? 0 : 1;
    return cells;
}

// The same statements through the C API.
int rawPage(sqlite3* handle, const db::Statement& statement) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    // SQLite numbers its parameters from 1 and the value list from 0, hence i + 1.
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& value = statement.values.at(i);
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // The converted text lives only until the end of this block, while the statement is
            // stepped later, so SQLite has to take its own copy.
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    int cells = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            cells += sqlite3_column_text(stmt, c) ? 1 : 0;
    sqlite3_finalize(stmt);
    return cells;
}

// Keeps the fastest run, because other work on the machine can only add time to a run.
double best(const std::function<void()>& run) {
    double fastest = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

void report(const char* what, double ours, double raw) {
    // A ratio above 1 means the picker took longer than raw SQLite.
    std::printf("%-44s %9.4f s   raw SQLite %9.4f s   ratio %5.2f\n", what, ours, raw, ours / raw);
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before the QApplication is constructed, since Qt picks its platform plugin
    // there; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the connection and so destroyed after it; the directory with the database is
    // removed at that point.
    QTemporaryDir folder;
    db::Connection connection;
    connection.open(folder.filePath("goods.db"), QString(), db::Connection::OpenMode::CreateIfMissing);
    std::printf("filling %d goods ...\n", goodsCount);
    fill(connection);

    GoodsPicker picker(connection);
    ui::Grid& grid = *picker.grid();
    ui::PagedFetch& fetch = *picker.fetch();
    // First row of the last page, by integer division: 100,000 goods in pages of 100 give 99,999 /
    // 100 * 100 = 99,900. Without the - 1, a count that fills its pages exactly would give
    // 100,000, one past the last row.
    const int lastFirst = (goodsCount - 1) / fetch.pageSize() * fetch.pageSize();

    const double openOurs = best([&] {
        picker.requery();
        readRows(grid, 0, fetch.pageSize());
    });
    const double openRaw = best([&] {
        rawPage(connection.handle(), fetch.countStatement());
        rawPage(connection.handle(), fetch.pageStatement(0));
    });
    const double lastOurs = best([&] {
        // Each run opens the picker anew before it scrolls, so the raw side below also runs the
        // count and the first page before the last one.
        picker.requery();
        grid.setFocusedRow(grid.shownRowCount() - 1);
        readRows(grid, lastFirst, fetch.pageSize());
    });
    const double lastRaw = best([&] {
        rawPage(connection.handle(), fetch.countStatement());
        rawPage(connection.handle(), fetch.pageStatement(0));
        // pageStatement takes a page number where readRows takes a row: row 99,900 is page 999.
        rawPage(connection.handle(), fetch.pageStatement(lastFirst / fetch.pageSize()));
    });
    // Sorted once, outside the timer. The raw side asks the same fetch for its statements
    // afterwards and so gets the new order.
    grid.sortBy("g_name", Qt::DescendingOrder);
    const double sortOurs = best([&] {
        grid.reloadPages();
        readRows(grid, 0, fetch.pageSize());
    });
    const double sortRaw = best([&] {
        rawPage(connection.handle(), fetch.countStatement());
        rawPage(connection.handle(), fetch.pageStatement(0));
    });

    std::printf("rows %d, pages read by the grid at the end: %d\n", grid.shownRowCount(), grid.pagesRead());
    report("open: count and first page", openOurs, openRaw);
    report("open, then scroll to the last page", lastOurs, lastRaw);
    report("sort by name (header click) and first page", sortOurs, sortRaw);

    {
        // Built only after the timings above, and committed before the pickers that are compared
        // by search exist.
        db::Transaction tx(connection);
        for (const QString& statement : db::substringIndexStatements(connection, goodsText))
            connection.exec(db::Statement(statement));
        tx.commit();
    }
    GoodsPicker plain(connection), indexed(connection, true);
    // A brand (a twentieth of the names) and eight digits of a maker's model number (a few).
    for (const QString& key :
         {QString("康师傅"), QString::fromStdString(bench::shop::longModelOf(2)).right(8)}) {
        int plainRows = 0, indexedRows = 0;
        const auto search = [&key](GoodsPicker& picker, int& rows) {
            picker.searchBox()->setText(key);
            picker.requery();
            rows = picker.grid()->shownRowCount();
            readRows(*picker.grid(), 0, picker.fetch()->pageSize());
        };
        const double plainOurs = best([&] { search(plain, plainRows); });
        const double indexedOurs = best([&] { search(indexed, indexedRows); });
        // Has to follow the plain timing, which leaves the key in the plain picker; its fetch then
        // gives the statements for this key. Both reports below divide by this one figure.
        const double searchRaw = best([&] {
            rawPage(connection.handle(), plain.fetch()->countStatement());
            rawPage(connection.handle(), plain.fetch()->pageStatement(0));
        });
        // Compares the number of rows found, not the rows themselves, and stops the program before
        // a ratio between unequal results is printed.
        if (plainRows != indexedRows) throw std::runtime_error("the indexed search found other goods");
        const std::string what = "search " + key.toStdString() + " (" + std::to_string(plainRows) + " goods)";
        report((what + ", plain").c_str(), plainOurs, searchRaw);
        report((what + ", names by index").c_str(), indexedOurs, searchRaw);
    }
    return 0;
}
