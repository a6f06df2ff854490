// Times the list grid on a large result against a plain model over the same rows:
//   - load and show: the select read into the grid and the grid shown, against raw SQLite read
//     into a vector of QVariant rows under a minimal table model in a QTableView; with the
//     memory each takes (the peak resident size of its own process);
//   - sort by an amount and by a name: a header sort of the grid, against sorting the row vector
//     by the same column (numbers as numbers, texts by their characters).
// Each side runs in a child process of its own, interleaved; each figure is the median with the
// range of the runs.
//   bench/grid_bench [--quick]
#include "benchsupport.h"

#include "platform/db/columnstore.h"
#include "platform/db/resultset.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QVector>

using namespace bench;

namespace {

const char* const listSql = "select id, g_sn, g_name, gl_kdrq, gl_flag, gl_sl, gl_dj, gl_je, gl_kc from rows";

void fill(const QString& path, int count) {
    schema::TF_DataModule dataModule;
    connection().open(path, QString(), db::Connection::OpenMode::CreateIfMissing);
    connection().exec(
        "create table rows (id integer primary key autoincrement, g_sn varchar(20), g_name "
        "varchar(60), gl_kdrq varchar(10), gl_flag varchar(2), gl_sl real, gl_dj real, gl_je real, "
        "gl_kc real)");
    db::Transaction tx(connection());
    Raw insert(
        "insert into rows (g_sn, g_name, gl_kdrq, gl_flag, gl_sl, gl_dj, gl_je, gl_kc) values (?, ?, ?, "
        "?, ?, ?, ?, ?)");
    for (int i = 0; i < count; ++i) {
        const int goods = (i * 7919) % 20000;
        char code[16], name[32], date[16];
        std::snprintf(code, sizeof code, "G%05d", goods);
        std::snprintf(name, sizeof name, "商品%05d 规格%d", goods, i % 9);
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 15 + i % 9, 1 + i % 12, 1 + i % 28);
        const double quantity = 1 + (i * 31) % 97, price = 0.5 + ((i * 17) % 400) * 0.25;
        insert.text(1, code).text(2, name).text(3, date).text(4, i % 3 ? "cj" : "xs").number(5, quantity);
        insert.number(6, price).number(7, quantity * price).number(8, (i * 13) % 5000).run();
    }
    tx.commit();
    connection().close();
}

// A line of /proc/self/status in kB: "VmHWM:" the peak resident size, "VmRSS:" the present one.
long statusKilobytes(const char* field) {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return 0;
}
long peakKilobytes() {
    return statusKilobytes("VmHWM:");
}

// The plain side: rows as QVariant vectors under the least a table model needs.
class PlainModel : public QAbstractTableModel {
public:
    std::vector<QVector<QVariant>> rows;
    int columns = 0;
    int rowCount(const QModelIndex& = {}) const override { return int(rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return columns; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return rows[index.row()][index.column()];
    }
};

void readPlain(PlainModel& model) {
    Raw select(listSql);
    sqlite3_stmt* s = select.handle();
    model.columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        QVector<QVariant> row(model.columns);
        for (int i = 0; i < model.columns; ++i)
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                row[i] = qlonglong(sqlite3_column_int64(s, i));
                break;
            case SQLITE_FLOAT:
                row[i] = sqlite3_column_double(s, i);
                break;
            case SQLITE_TEXT:
                row[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                           sqlite3_column_bytes(s, i));
                break;
            default:
                break;
            }
        model.rows.push_back(std::move(row));
    }
}

// One measurement in this process; prints "load-seconds sort-seconds name-sort-seconds peak-kB
// held-kB", held being what the loaded list keeps resident.
int child(const QString& path, const QString& side) {
    schema::TF_DataModule dataModule;
    connection().open(path, QString());
    const long before = peakKilobytes(), residentBefore = statusKilobytes("VmRSS:");
    long held = 0;
    QElapsedTimer timer;
    double load = 0, sort = 0, nameSort = 0;
    if (side == "ours") {
        ui::Grid grid;
        grid.resize(1000, 700);
        timer.start();
        // A long list is read by column in the values' types and handed to the grid as it is.
        grid.setColumnStore(connection().selectColumns(listSql));
        grid.column("gl_je")->setSummary(ui::Summary::Sum);
        grid.show();
        QApplication::processEvents();
        load = timer.nsecsElapsed() / 1e9;
        held = statusKilobytes("VmRSS:") - residentBefore;
        timer.restart();
        grid.sortBy("gl_je", Qt::DescendingOrder);
        QApplication::processEvents();
        sort = timer.nsecsElapsed() / 1e9;
        timer.restart();
        grid.sortBy("g_name");
        QApplication::processEvents();
        nameSort = timer.nsecsElapsed() / 1e9;
        std::printf("%.6f %.6f %.6f %ld %ld\n", load, sort, nameSort, peakKilobytes() - before, held);
    } else {
        PlainModel model;
        QTableView view;
        view.resize(1000, 700);
        timer.start();
        readPlain(model);
        view.setModel(&model);
        view.show();
        QApplication::processEvents();
        load = timer.nsecsElapsed() / 1e9;
        held = statusKilobytes("VmRSS:") - residentBefore;
        timer.restart();
        // Sorting the row vector by the amount, descending as the grid does.
        std::stable_sort(model.rows.begin(), model.rows.end(),
                         [](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                             return a[7].toDouble() > b[7].toDouble();
                         });
        sort = timer.nsecsElapsed() / 1e9;
        timer.restart();
        std::stable_sort(model.rows.begin(), model.rows.end(),
                         [](const QVector<QVariant>& a, const QVector<QVariant>& b) {
                             return a[2].toString().compare(b[2].toString()) < 0;
                         });
        nameSort = timer.nsecsElapsed() / 1e9;
        std::printf("%.6f %.6f %.6f %ld %ld\n", load, sort, nameSort, peakKilobytes() - before, held);
    }
    connection().close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    QTemporaryDir folder;
    const int runs = bench::runsOf(quick ? 3 : 7);
    std::printf(
        "list grid against a plain model over the same rows; median (range) of interleaved runs, each "
        "in its own process\n");
    std::printf("%-10s %-26s %-26s %6s %-26s %-26s %6s %-26s %-26s %6s %10s %10s %6s %10s %10s\n", "rows",
                "grid load", "plain load", "ratio", "grid sort amount", "row-vector sort", "ratio",
                "grid sort name", "row-vector sort", "ratio", "grid MB", "plain MB", "ratio", "grid held",
                "plain held");
    for (const int count : {bench::scaled(100000), bench::scaled(1000000)}) {
        const QString path = folder.path() + QString("/rows%1.db").arg(count);
        fill(path, count);
        std::vector<double> load[2], sort[2], nameSort[2], memory[2], held[2];
        for (int i = 0; i < runs; ++i)
            for (int side = 0; side < 2; ++side) {
                const int which = (side == 0) == (i % 2 == 0) ? 0 : 1;
                QProcess process;
                process.start(app.applicationFilePath(), {"--child", path, which == 0 ? "ours" : "plain"});
                process.waitForFinished(-1);
                const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
                if (out.size() != 5) throw std::runtime_error("a measuring run failed");
                load[which].push_back(out[0].toDouble());
                sort[which].push_back(out[1].toDouble());
                nameSort[which].push_back(out[2].toDouble());
                memory[which].push_back(out[3].toDouble() / 1024);
                held[which].push_back(out[4].toDouble() / 1024);
            }
        const Spread l0 = spreadOf(load[0]), l1 = spreadOf(load[1]), s0 = spreadOf(sort[0]),
                     s1 = spreadOf(sort[1]), n0 = spreadOf(nameSort[0]), n1 = spreadOf(nameSort[1]),
                     m0 = spreadOf(memory[0]), m1 = spreadOf(memory[1]), h0 = spreadOf(held[0]),
                     h1 = spreadOf(held[1]);
        std::printf(
            "%-10d %-26s %-26s %6.2f %-26s %-26s %6.2f %-26s %-26s %6.2f %10.0f %10.0f %6.2f %10.0f %10.0f\n",
            count, msText(l0).c_str(), msText(l1).c_str(), l0.median / l1.median, msText(s0).c_str(),
            msText(s1).c_str(), s0.median / s1.median, msText(n0).c_str(), msText(n1).c_str(),
            n0.median / n1.median, m0.median, m1.median, m0.median / m1.median, h0.median, h1.median);
        std::fflush(stdout);
    }
    return 0;
}
