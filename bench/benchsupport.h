// Shared pieces of the benches: a raw prepared statement, opening a bench database as the
// program opens it, and the median and spread of interleaved runs.
#pragma once

#include "business/prompts.h"
#include "business/session.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// A bench's smallest case: with BENCH_SMOKE set (as the test run sets it) every count a bench
// fills is scaled down and each comparison runs once, so that a bench that no longer runs fails
// the tests within seconds.
inline bool smoke() {
    static const bool on = qEnvironmentVariableIsSet("BENCH_SMOKE");
    return on;
}

// A count of the full run; in a smoke run a thousandth of it, but not below `least` (nor above
// the full count).
inline int scaled(int full, int least = 10) {
    return smoke() ? std::max(std::min(full, least), full / 1000) : full;
}

// The runs of a comparison: one in a smoke run.
inline int runsOf(int full) {
    return smoke() ? 1 : full;
}

inline db::Connection& connection() {
    return schema::database();
}

inline QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Rows written through the data layer as multi-row inserts (one statement per 50 rows), so that a
// server's fill does not take a round trip per row.
class LayerRows {
public:
    LayerRows(const QString& table, const QStringList& columns) : table_(table), columns_(columns) {}
    ~LayerRows() noexcept(false) {
        if (std::uncaught_exceptions() == 0) flush();
    }
    LayerRows& operator<<(const QVariantList& row) {
        values_ += row;
        if (++count_ == perStatement) flush();
        return *this;
    }
    void flush() {
        if (count_ == 0) return;
        const QString marks = "(" + QStringList(columns_.size(), "?").join(", ") + ")";
        connection().exec(
            db::Statement(QString("insert into %1 (%2) values %3")
                              .arg(table_, columns_.join(", "), QStringList(count_, marks).join(", ")),
                          values_));
        values_.clear();
        count_ = 0;
    }

private:
    static constexpr int perStatement = 50;
    QString table_;
    QStringList columns_;
    QVariantList values_;
    int count_ = 0;
};

inline void check(int rc, int expected, const char* what) {
    if (rc != expected)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(connection().handle()));
}

inline void rawExec(const char* sql) {
    check(sqlite3_exec(connection().handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK, sql);
}

// A prepared statement of raw SQLite, bound by position.
class Raw {
public:
    explicit Raw(const char* sql) {
        check(sqlite3_prepare_v2(connection().handle(), sql, -1, &stmt_, nullptr), SQLITE_OK, sql);
    }
    ~Raw() { sqlite3_finalize(stmt_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    Raw& text(int at, const std::string& value) {
        sqlite3_bind_text(stmt_, at, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Raw& number(int at, double value) {
        sqlite3_bind_double(stmt_, at, value);
        return *this;
    }
    Raw& integer(int at, sqlite3_int64 value) {
        sqlite3_bind_int64(stmt_, at, value);
        return *this;
    }
    void run() {
        check(sqlite3_step(stmt_), SQLITE_DONE, "step");
        sqlite3_reset(stmt_);
    }
    // Steps once and returns the first column as a number (0 when there is no row).
    double value() {
        const int rc = sqlite3_step(stmt_);
        const double result = rc == SQLITE_ROW ? sqlite3_column_double(stmt_, 0) : 0;
        sqlite3_reset(stmt_);
        return result;
    }
    // Steps through every row and counts them (a read the rule makes whole).
    int rows() {
        int count = 0;
        while (sqlite3_step(stmt_) == SQLITE_ROW)
            ++count;
        sqlite3_reset(stmt_);
        return count;
    }
    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The password a production file carries; empty opens an unencrypted file as the tests do.
inline const char* benchPassword(bool encrypted) {
    return encrypted ? "bench-password" : "";
}

inline void createAllTables() {
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
}

// The bench's database, opened as the program opens it: a new bench.mdb in a temporary folder
// with every table, or the file a bench was given to keep between runs. A kept file that is there
// already is opened as it stands (filled() says so), the bench skipping its fill.
class BenchFile {
public:
    enum class Tables { All, None };
    explicit BenchFile(const QString& password = QString(), Tables tables = Tables::All)
        : BenchFile(QString(), password, tables) {}
    static BenchFile kept(const QString& path, const QString& password = QString()) {
        return BenchFile(path, password, Tables::All);
    }
    BenchFile(BenchFile&&) = delete;

    bool filled() const { return filled_; }
    QString folder() const { return folder_.path(); }

private:
    struct ProductInfo {
        ProductInfo() { schema::setProductInfo(); }
    };
    BenchFile(const QString& path, const QString& password, Tables tables)
        : filled_(!path.isEmpty() && QFileInfo::exists(path)) {
        dataModule_.ADOConn.open(path.isEmpty() ? folder_.path() + "/bench.mdb" : path, password,
                                 db::Connection::OpenMode::CreateIfMissing);
        if (tables == Tables::All && !filled_) createAllTables();
    }
    ProductInfo productInfo_;
    QTemporaryDir folder_;
    schema::TF_DataModule dataModule_;
    bool filled_;
};

// What a rule would show the operator goes to stderr, so that a bench that stops says why; a
// question answers No, as without a user.
class PrintedPrompts : public business::Prompts {
public:
    void inform(const QString& text) override { std::fprintf(stderr, "information: %s\n", qPrintable(text)); }
    void refuse(const QString& text) override { std::fprintf(stderr, "refused: %s\n", qPrintable(text)); }
    bool ask(const QString& text) override {
        std::fprintf(stderr, "asked (No): %s\n", qPrintable(text));
        return false;
    }
};

// The operator the forms and rules run as, in the administrators' role (the checks ask its
// rights).
inline void signIn(const char* name) {
    static PrintedPrompts printed;
    business::installPrompts(&printed);
    business::session().a_sn = "100001";
    business::session().a_name = name;
    business::session().r_sn = "100001";
}

inline double seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e9;
}

struct Spread {
    double median, low, high;
};

inline Spread spreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return {0, 0, 0};
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front(), samples.back()};
}

// Times the two sides of a comparison interleaved, alternating which goes first, so that a
// drift of the machine falls on both; prepare runs untimed before every run of either side.
struct Comparison {
    Spread ours, raw;
};

inline Comparison interleaved(int runs, const std::function<void()>& prepare,
                              const std::function<void()>& ours, const std::function<void()>& raw) {
    std::vector<double> oursRuns, rawRuns;
    for (int i = 0; i < runs; ++i)
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (i % 2 == 0);
            prepare();
            QElapsedTimer timer;
            timer.start();
            oursNow ? ours() : raw();
            (oursNow ? oursRuns : rawRuns).push_back(timer.nsecsElapsed() / 1e9);
        }
    return {spreadOf(oursRuns), spreadOf(rawRuns)};
}

// "12.3 ms (11.9-13.0)": the median and the range of the runs.
inline std::string msText(const Spread& s) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.1f-%.1f)", s.median * 1e3, s.low * 1e3, s.high * 1e3);
    return text;
}

// A list as its form opens it: the rule's statement run through the data layer into a query's
// in-memory rows. Returns the row count.
inline int oursRead(const db::Statement& statement) {
    db::Query list("Q_View1", &connection());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

// Binds a statement's values by position as the data layer binds them: whole numbers as integers,
// fractions as reals, the rest as text.
inline void bindValues(sqlite3_stmt* stmt, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, i + 1, value.toDouble());
        } else {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

// Raw SQLite preparing the same statement with the same bound values and reading every column of
// every row as text. Returns the row count.
inline int rawRead(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    Raw select(sql.constData());
    bindValues(select.handle(), statement.values);
    sqlite3_stmt* stmt = select.handle();
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row(columns);
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(stmt, c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    return int(rows.size());
}

// What a scan of a statement's result read: the rows and the cells that were not null.
struct Scanned {
    int rows = 0, cells = 0;
};

// Raw SQLite stepping through the same statement, touching every column of every row as text
// without keeping it (as a grid's page is read).
inline Scanned rawScan(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    Raw select(sql.constData());
    bindValues(select.handle(), statement.values);
    Scanned scanned;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        ++scanned.rows;
        for (int c = 0; c < columns; ++c)
            scanned.cells += sqlite3_column_text(select.handle(), c) ? 1 : 0;
    }
    return scanned;
}

// The first column of the statement's first row as a number (a count).
inline double rawValue(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    Raw select(sql.constData());
    bindValues(select.handle(), statement.values);
    return select.value();
}

// A list read both ways, interleaved: ours into a query's rows, raw through the C API. Throws when
// the two read a different number of rows; rows is what they read.
struct ReadComparison {
    int rows;
    Comparison timing;
};

inline ReadComparison compareRead(const std::string& what, const db::Statement& statement, int runs) {
    int ours = 0, raw = 0;
    const Comparison c = interleaved(
        runs, [] {}, [&] { ours = oursRead(statement); }, [&] { raw = rawRead(statement); });
    if (ours != raw) throw std::runtime_error(what + ": ours and raw SQLite read different rows");
    return {ours, c};
}

// A table of comparisons, one line a case: its name, a count, both medians with their range and
// the ratio, in columns of the widths given.
struct Table {
    int caseWidth = 40, countWidth = 8, timeWidth = 24;
    const char* caseTitle = "case";
    const char* rawTitle = "raw SQLite";

    void header() const {
        std::printf("%-*s %*s  %-*s %-*s %6s\n", caseWidth, caseTitle, countWidth, "rows", timeWidth, "ours",
                    timeWidth, rawTitle, "ratio");
    }
    void row(const std::string& what, const std::string& count, const Comparison& c) const {
        std::printf("%-*s %*s  %-*s %-*s %6.2f\n", caseWidth, what.c_str(), countWidth, count.c_str(),
                    timeWidth, msText(c.ours).c_str(), timeWidth, msText(c.raw).c_str(),
                    c.ours.median / c.raw.median);
        std::fflush(stdout);
    }
    void row(const std::string& what, long long count, const Comparison& c) const {
        row(what, std::to_string(count), c);
    }
};

// One line of a comparison: what, both medians with their spread, and the ratio.
inline void printComparison(const char* what, const Comparison& c) {
    std::printf("%-58s ours %s  raw %s  ratio %.2f\n", what, msText(c.ours).c_str(), msText(c.raw).c_str(),
                c.raw.median > 0 ? c.ours.median / c.raw.median : 0.0);
    std::fflush(stdout);
}

// The same line with the rows counted in the case's name.
inline void printComparison(const std::string& what, long long rows, const Comparison& c) {
    printComparison((what + ", " + std::to_string(rows) + " rows").c_str(), c);
}

// Every statement the connection runs goes to stderr while this lives, each with the time until
// the next one began (to see what a rule reads and writes, so the raw side can do the same).
class Trace {
public:
    Trace() { sqlite3_trace_v2(connection().handle(), SQLITE_TRACE_STMT, &Trace::print, this); }
    ~Trace() {
        sqlite3_trace_v2(connection().handle(), 0, nullptr, nullptr);
        flush();
    }

private:
    static int print(unsigned, void* self, void* statement, void*) {
        auto* trace = static_cast<Trace*>(self);
        trace->flush();
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        trace->last_ = sql ? sql : "?";
        sqlite3_free(sql);
        trace->timer_.start();
        return 0;
    }
    void flush() {
        if (!last_.empty())
            std::fprintf(stderr, "%9.3f ms  %s\n", timer_.nsecsElapsed() / 1e6, last_.c_str());
        last_.clear();
    }
    std::string last_;
    QElapsedTimer timer_;
};

} // namespace bench
