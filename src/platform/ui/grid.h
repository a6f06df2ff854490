#pragma once

#include "platform/ui/gridcells.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QMimeData;
class QTableView;

namespace db {
class ColumnStore;
class Query;
class ResultSet;
} // namespace db

namespace ui {

class PagedFetch;
class ResultSetModel;
class GridProxyModel;
class GridFooter;
class Grid;

// A layout file that the grid cannot read.
class GridLayoutError : public std::runtime_error {
public:
    explicit GridLayoutError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

enum class Summary { None, Sum, Count };

// One column of a grid, by field name. Setters take effect at once.
class GridColumn {
public:
    const QString& fieldName() const { return field_; }
    QString caption() const;
    void setCaption(const QString& caption);
    // The number format of the cells (see formatNumber); empty shows the value's own text.
    QString displayFormat() const;
    void setDisplayFormat(const QString& format);
    // The footer: a sum of the shown rows or a count of them, shown with its own format
    // (which may carry text, "数量：0"); an empty format shows a sum like the cells.
    Summary summary() const { return summary_; }
    const QString& summaryFormat() const { return summaryFormat_; }
    void setSummary(Summary summary, const QString& format = QString());
    void setSummaryFormat(const QString& format);
    bool isVisible() const;
    void setVisible(bool visible);
    // A withheld column (one the operator's rights keep out) stays hidden: neither setVisible
    // nor a loaded layout shows it, so an export or print of the shown columns never holds it.
    bool isWithheld() const { return withheld_; }
    void setWithheld(bool withheld);
    int width() const;
    void setWidth(int width);
    int index() const { return index_; }
    // An editable cell: a check box, a combo of the items, or a number with the decimals.
    void setEditor(CellEditor editor, const QStringList& items = {}, int decimals = 2);
    CellEditor editor() const;
    // The colour of the cells' text by the row of the grid's rows (a warning colour for some
    // rows); an invalid colour keeps the default.
    void setTextColour(std::function<QColor(int row)> colour);

private:
    friend class Grid;
    GridColumn(Grid* grid, int index, QString field) : grid_(grid), index_(index), field_(std::move(field)) {}
    Grid* grid_;
    int index_;
    QString field_;
    Summary summary_ = Summary::None;
    QString summaryFormat_;
    bool withheld_ = false;
};

// A list grid over an in-memory result: columns by field name and caption, footer sums and
// counts in the red footer style, sorting by a header click, a filter, row focus and
// multi-select, layouts saved to a file, export to a workbook. A model over the rows, no
// widget per cell: it stays quick with 100,000 rows.
//
// Bound to a query, the focused row moves the query's cursor, so a form reads the focused row
// from its query. After reopening the query the form calls refresh().
class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    void setQuery(db::Query* query);
    void setResultSet(const db::ResultSet& rows);
    // A result handed over: its rows are released as the grid's columns take them.
    void setResultSet(db::ResultSet&& rows);
    // Rows already kept by column (db::Connection::selectColumns), taken as they are.
    void setColumnStore(db::ColumnStore&& rows);
    db::Query* query() const;
    // Re-reads the rows; the focus goes to the first shown row.
    void refresh();

    // Columns. Without any added, refresh shows every field of the result under its name.
    GridColumn* addColumn(const QString& fieldName, const QString& caption);
    GridColumn* column(const QString& fieldName) const;
    QList<GridColumn*> columns() const;
    // The visible columns in the order shown.
    QList<GridColumn*> shownColumns() const;

    // Rows. Row numbers are rows of the result, whatever the sorting and filter.
    int shownRowCount() const;
    int shownRow(int position) const; // the result row shown at a position
    int focusedRow() const;           // -1 with no row
    void setFocusedRow(int row);
    void setMultiSelect(bool on);
    bool multiSelect() const { return multiSelect_; }
    QList<int> selectedRows() const; // in the order shown
    void selectAll();
    // The row's value of a field, shown or not (a hidden id); invalid when the rows lack it.
    QVariant value(int row, const QString& fieldName) const;
    QString text(int row, const QString& fieldName) const; // as shown

    // Sorting (a header click does the same) and the filter: the shown rows are those where the
    // field (any visible field when none is given) contains the text; empty text shows all.
    void sortBy(const QString& fieldName, Qt::SortOrder order = Qt::AscendingOrder);
    // The caller sorts the rows (it reads them again in another order): a header click, or
    // sortBy, shows the indicator and asks through sortRequested instead of sorting in memory.
    // A third click, or clearSort, removes the sort and asks with an empty field.
    void setSortedByCaller(bool on);
    void clearSort();
    // The field the indicator shows, empty for none.
    QString sortField() const;
    void setFilterText(const QString& text, const QString& fieldName = QString());
    // The same over several fields, hidden ones too: a row is shown when one of them contains it.
    void setFilterText(const QString& text, const QStringList& fieldNames);
    // The shown rows are those where every condition holds (joined with "and") or any holds
    // ("or"): the field contains the text, ignoring case. Fields may be hidden columns; an
    // empty list shows every row.
    enum class Join { All, Any };
    struct FilterCondition {
        QString fieldName;
        QString text;
    };
    void setFilterConditions(const QList<FilterCondition>& conditions, Join join);
    // The shown rows are those the predicate keeps (it gets the result row); replaces the
    // other filters, and an empty predicate shows every row.
    void setRowFilter(std::function<bool(int row)> keep);

    // The footer of a column: its value over the shown rows and its text.
    double summaryValue(const QString& fieldName) const;
    QString footerText(const QString& fieldName) const;
    void setFooterVisible(bool visible);

    // Automatic column width: the columns that fit share the grid's width (see gridfit.h).
    void setAutoColumnWidth(bool on);
    bool autoColumnWidth() const { return autoWidth_; }

    // The layout (order, widths, visibility, sorting) in an ini file; loading a file the grid
    // cannot read raises GridLayoutError and changes nothing.
    void saveLayout(const QString& path) const;
    void loadLayout(const QString& path);

    // Writes what the grid shows (the captions of the visible columns in order, then the shown
    // rows) to an .xlsx file; returns the writer's notes on what it had to change (see
    // sheet::writeWorkbook).
    QStringList exportToWorkbook(const QString& path, const QString& sheetName = QString()) const;
    // Asks for the file, starting in the folder this form exported to last (at first the user's
    // documents), writes it and says where it went, and what the workbook could not hold as it
    // stood; returns false when the user cancelled.
    // An empty name suggests the form's title.
    bool exportWithDialog(const QString& suggestedName);

    QTableView* view() const { return view_; }

    // A long list read a page at a time (the fetch stays the caller's): the rows count as the
    // fetch counts them, a page is read when it is first shown, and a header click sorts in the
    // database. A footer count counts every row; a footer sum would read every page.
    void setPagedFetch(PagedFetch* fetch);
    PagedFetch* pagedFetch() const { return paged_; }
    // Reads the rows again after the fetch's condition or sort changed.
    void reloadPages();
    int pagesRead() const;

    // Edited rows: a row is confirmed when the focus leaves it, on Enter, on confirmEdits()
    // (a form calls it before it saves), and at once after a check box is toggled.
    void confirmEdits();

    // Rows dragged out of the grid: a press on a row and a move past the drag distance start a
    // drag whose data carries that row (of the result); the widget under the drop decides.
    void setRowDragEnabled(bool on) { rowDrag_ = on; }
    bool rowDragEnabled() const { return rowDrag_; }
    // The row a grid's drag carries, -1 when the data is no dragged row.
    static int draggedRow(const QMimeData* data);

signals:
    // A row whose cells were edited is confirmed; the values are in the grid's result.
    void rowConfirmed(int row);
    void cellEdited(int row, const QString& fieldName);
    void focusedRowChanged(int row);
    void rowActivated(int row);                 // double click or Enter
    void rightClicked(const QPoint& globalPos); // the layout mode saves on it
    void sortRequested(const QString& fieldName, Qt::SortOrder order);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridColumn;
    friend class GridFooter;
    void ensureDefaultColumns();
    void recomputeSummaries();
    void syncCursor();
    void applyAutoWidth();
    int modelColumn(const QString& fieldName) const;
    void sortInDatabase(int column, Qt::SortOrder order);
    void leavePagedMode();
    void editedCell(int row, int column);

    ResultSetModel* model_;
    GridProxyModel* proxy_;
    QTableView* view_;
    GridFooter* footer_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    QVector<double> summaryValues_;
    bool multiSelect_ = false;
    bool autoWidth_ = false;
    bool explicitColumns_ = false;
    PagedFetch* paged_ = nullptr;
    bool sortedByCaller_ = false;
    int editedRow_ = -1;
    bool rowDrag_ = false;
    int pressedRow_ = -1;
    QPoint pressedAt_;
};

} // namespace ui
