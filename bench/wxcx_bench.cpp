// Times the mobile-payment list over 100,000 rows as the query form opens it (the statement of
// the list run through the data layer into the form's in-memory rows) against raw SQLite
// preparing the same statement with the same bound values and reading every column of every
// row. Prints seconds and the ratio to raw SQLite.
#include "benchsupport.h"

#include "finance/mobilepayments.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Fills a temporary database with generated payments and reads the same list statement in two
// ways, through db::Query and through the SQLite C interface. Both readers take the identical
// db::Statement, use the same connection and return a row count. main runs all repeats of one
// reader and then all of the other, keeps the fastest time of each, and throws if the counts
// differ. It needs no form, so a QCoreApplication is enough.
const int rowCount = bench::scaled(100000);
const int repeats = bench::runsOf(3);

void fill() {
    // A single transaction for all rows spares a commit per insert; the rows stay only if the
    // commit at the end is reached.
    db::Transaction tx(schema::database());
    // Taken in turn by i % 3, so a third of the rows carry an empty trade type.
    const char* types[] = {"pay.weixin.micropay", "pay.alipay.micropay", ""};
    for (int i = 0; i < rowCount; ++i) {
        // Row 31 becomes XS26120000031. With seven padded digits every number below a million
        // begins with XS26120, so the key used in main fits all rows and narrows nothing.
        const QString number = QString("XS2612%1").arg(i, 7, 10, QChar('0'));
        // Row 31 gets 2026-02-01 15:31:00. The last day offset, 329, is 2026-11-26, so the
        // whole-year cases cover every row, and the hours stay between 8 and 19.
        const QString time =
            QDate(2026, 1, 1).addDays(i % 330).toString("yyyy-MM-dd") +
            QString(" %1:%2:00").arg(8 + i % 12, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
        schema::database().exec(db::Statement(
            "insert into jxc_wxfk (gl_djh, auth_code, out_trade_no, total_fee, mch_create_ip, "
            "service, err_msg, trade_type, transaction_id, out_transaction_id, mch_id, time_end, "
            "wx_flag, wx_time, a_name) values (?, ?, ?, ?, '192.168.1.20', "
            "'unified.trade.micropay', '', ?, ?, ?, '755437000006', '20261216101010', 'spxs', ?, ?)",
            {number, QString("1345678901234%1").arg(i, 5, 10, QChar('0')), number, 100 + i % 5000,
             QString(types[i % 3]), QString("7551%1").arg(i), QString("4200%1").arg(i), time,
             QString(i % 7 ? "收银员" : "店长")}));
    }
    tx.commit();
}

// Keeps the minimum, since other load on the machine can only lengthen a run. With no repeats at
// all the starting value of 1e9 seconds would come back.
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

// As the query form runs its view: the statement opened into a query's in-memory rows.
int ours(const db::Statement& statement) {
    // The query is created and destroyed on every call, so building and freeing its rows are part
    // of the time.
    db::Query list("Q_View1", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

int raw(const db::Statement& statement) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(schema::database().handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(schema::database().handle()));
    std::vector<QByteArray> bound;
    for (int i = 0; i < statement.values.size(); ++i) {
        bound.push_back(statement.values[i].toString().toUtf8());
        // Every value is bound as text, numbers and dates included. SQLITE_TRANSIENT makes SQLite
        // take its own copy, so a bound value does not depend on the buffer staying in place.
        sqlite3_bind_text(stmt, i + 1, bound.back().constData(), int(bound.back().size()), SQLITE_TRANSIENT);
    }
    // The rows are kept as strings, so this side also pays for holding the whole list. A null
    // column yields no text and stays an empty string.
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row(columns);
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(stmt, c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return int(rows.size());
}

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
    fill();

    struct Case {
        const char* name;
        db::Statement statement;
    };
    const Case cases[] = {
        {"all, whole year", finance::mobilePaymentList(QDate(2026, 1, 1), QDate(2026, 12, 31), QString(),
                                                       finance::WalletKind::All)},
        {"weixin, key", finance::mobilePaymentList(QDate(2026, 1, 1), QDate(2026, 12, 31), "XS26120",
                                                   finance::WalletKind::Weixin)},
        {"alipay, one month", finance::mobilePaymentList(QDate(2026, 6, 1), QDate(2026, 6, 30), QString(),
                                                         finance::WalletKind::Alipay)},
    };
    std::printf("%-18s %8s %10s %10s %7s\n", "list", "rows", "ours s", "raw s", "ratio");
    for (const Case& c : cases) {
        int listed = 0;
        const double oursSeconds = best([&] { listed = ours(c.statement); });
        int rawListed = 0;
        const double rawSeconds = best([&] { rawListed = raw(c.statement); });
        // Compares only the number of rows, not their contents.
        if (listed != rawListed) throw std::runtime_error("the two lists differ");
        std::printf("%-18s %8d %10.4f %10.4f %7.2f\n", c.name, listed, oursSeconds, rawSeconds,
                    oursSeconds / rawSeconds);
    }
    return 0;
}
