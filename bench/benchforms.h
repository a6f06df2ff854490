// The form side of the benches: reading a grid as it shows its rows, and timing a goods picker's
// open and header sort against raw SQLite running the picker's own statements.
#pragma once

#include "benchsupport.h"
#include "forms/queryform.h"
#include "platform/ui/grid.h"
#include "platform/ui/pagedfetch.h"

#include <QDate>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// Reads the fields of count rows from first as the grid shows them; returns the cells not empty.
inline int readCells(ui::Grid& grid, int first, int count, const std::vector<const char*>& fields) {
    int cells = 0;
    for (int row = first; row < first + count && row < grid.shownRowCount(); ++row)
        for (const char* field : fields)
            cells += grid.text(row, field).isEmpty() ? 0 : 1;
    return cells;
}

// The columns a goods picker shows, the price column being the one the picker's kind shows.
inline std::vector<const char*> pickerFields(const char* price) {
    return {"g_sn", "g_name", "dw_name", "gg_name", "color_name", price, "kc_sl"};
}

// A picker's open: ours runs open (a query or the whole activation) and reads the first page as
// the grid shows it; raw SQLite runs the fetch's count and first page as they stood before. The
// picker may make a new fetch at each query, so it is asked afresh each time. Throws when the
// grid and the count differ or either side read nothing; rows is the picker's count.
template <class Picker>
ReadComparison comparePickerOpen(const std::string& what, Picker& picker, const std::function<void()>& open,
                                 const std::vector<const char*>& fields, int runs) {
    const db::Statement count = picker.fetch()->countStatement(), page = picker.fetch()->pageStatement(0);
    int ourCells = 0;
    double rawCount = 0;
    Scanned rawPage;
    const Comparison c = interleaved(
        runs, [] {},
        [&] {
            open();
            ourCells = readCells(*picker.grid(), 0, picker.fetch()->pageSize(), fields);
        },
        [&] {
            rawCount = rawValue(count);
            rawPage = rawScan(page);
        });
    const int rows = picker.grid()->shownRowCount();
    if (rows != int(rawCount) || ourCells == 0 || rawPage.cells == 0)
        throw std::runtime_error(what + ": the picker and raw SQLite list different rows: " +
                                 std::to_string(rows) + " " + std::to_string(rawCount));
    return {rows, c};
}

// A header click on field (descending) and the first page read again; raw SQLite reads the new
// first page only, as the fetch keeps its count.
template <class Picker>
Comparison comparePickerSort(Picker& picker, const char* field, const std::vector<const char*>& fields,
                             int runs) {
    ui::Grid& grid = *picker.grid();
    grid.sortBy(field, Qt::DescendingOrder);
    const db::Statement page = picker.fetch()->pageStatement(0);
    int ourCells = 0;
    Scanned rawPage;
    const Comparison c = interleaved(
        runs, [] {},
        [&] {
            grid.sortBy(field, Qt::DescendingOrder);
            ourCells = readCells(grid, 0, picker.fetch()->pageSize(), fields);
        },
        [&] { rawPage = rawScan(page); });
    if (ourCells == 0 || rawPage.cells == 0) throw std::runtime_error("an empty list after the sort");
    return c;
}

// A period a query form searches, with the runs it is timed over.
struct QueryPeriod {
    const char* name;
    QDate from, to;
    int runs;
};

// Each view of a query form searched over each period: ours is the form's search, which reads the
// whole result into the grid's rows; raw SQLite steps through the view's statement. Throws when
// the two read different rows or none.
inline void compareQueryViews(forms::QueryForm& query, const std::vector<QueryPeriod>& periods,
                              const std::vector<const char*>& views, const Table& table) {
    for (const QueryPeriod& period : periods)
        for (int view = 0; view < int(views.size()); ++view) {
            query.setCurrentView(view);
            query.setPeriod(view, period.from, period.to);
            auto& v = query.view(view);
            const db::Statement statement = v.statement();
            int ourRows = 0, rawRows = 0;
            const Comparison c = interleaved(
                period.runs, [] {},
                [&] {
                    query.search(view);
                    ourRows = v.query->recordCount();
                },
                [&] { rawRows = rawScan(statement).rows; });
            if (ourRows != rawRows || ourRows == 0)
                throw std::runtime_error("the form and raw SQLite read different rows: " +
                                         std::to_string(ourRows) + " " + std::to_string(rawRows));
            table.row(std::string(views[view]) + ", " + period.name, ourRows, c);
        }
}

// A hand-written statement with the period's bounds bound to its '?' in turn: from, to, from, …
inline db::Statement periodStatement(const char* sql, const QDate& from, const QDate& to) {
    db::Statement statement(sql);
    for (const char* mark = sql; (mark = std::strchr(mark, '?')); ++mark)
        statement.values << (statement.values.size() % 2 ? forms::periodEnd(to) : forms::periodStart(from));
    return statement;
}

// One view of a query form searched over a period (the caller shows the view first), against raw
// SQLite stepping through a hand-written statement of the same rows. Throws when the two list
// different rows; rows is what the view lists.
inline ReadComparison compareViewWith(forms::QueryForm& form, int view, const QDate& from, const QDate& to,
                                      const char* rawSql, const std::string& what, int runs) {
    const db::Statement raw = periodStatement(rawSql, from, to);
    int ours = 0, rawRows = 0;
    const Comparison c = interleaved(
        runs, [] {},
        [&] {
            form.setPeriod(view, from, to);
            form.search(view);
            ours = form.view(view).grid->shownRowCount();
        },
        [&] { rawRows = rawScan(raw).rows; });
    if (ours != rawRows)
        throw std::runtime_error(what + ": the view and raw SQLite list different rows (" +
                                 std::to_string(ours) + " against " + std::to_string(rawRows) + ")");
    return {ours, c};
}

// The ledger rows of the first document of the query's document view, as its lower grid reads
// them, against raw SQLite running the statement lines gives for the document's number (read from
// numberColumn).
inline void compareDocumentLines(forms::QueryForm& query, const char* numberColumn,
                                 const std::function<db::Statement(const QString&)>& lines,
                                 const Table& table) {
    query.setCurrentView(0);
    auto& bills = query.view(0);
    bills.grid->setFocusedRow(0);
    const QString number = bills.query->data().textAt(0, bills.query->data().columnIndex(numberColumn));
    const db::Statement statement = lines(number);
    int ourRows = 0, rawRows = 0;
    const Comparison c = interleaved(
        25, [] {},
        [&] {
            query.reloadDetail(0);
            ourRows = bills.lowerQuery->recordCount();
        },
        [&] { rawRows = rawScan(statement).rows; });
    if (ourRows != rawRows || ourRows == 0) throw std::runtime_error("the document's rows differ");
    table.row("one document's lines", ourRows, c);
}

} // namespace bench
