#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/gridcells.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <functional>

namespace db {
class Query;
}

namespace ui {

class PagedFetch;

// A table model over an in-memory result: either the open result of a query (read live, so the
// query's cursor and edits stay the one truth) or a result of its own. The grid's columns pick
// fields by name.
class ResultSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int RawValueRole = Qt::UserRole + 1;

    explicit ResultSetModel(QObject* parent = nullptr);

    void setQuery(db::Query* query);
    void setResultSet(db::ResultSet rows);
    db::Query* query() const { return query_; }
    // The result shown, or nullptr when there is none (a closed query).
    const db::ResultSet* result() const;

    // The fields shown, one per model column; display formats per model column.
    void setFields(const QStringList& fields);
    const QStringList& fields() const { return fields_; }
    void setDisplayFormat(int column, const QString& format);
    QString displayFormat(int column) const { return formats_.value(column); }
    void setCaption(int column, const QString& caption);
    QString caption(int column) const { return captions_.value(column); }

    // Re-reads the result (after the query was reopened or edited).
    void refresh();

    // The value and the shown text of a cell by result row and model column.
    QVariant rawValue(int row, int column) const;
    QString shownText(int row, int column) const;
    bool isBitColumn(int column) const;
    bool isNumberColumn(int column) const;

    // Paged: the result has as many rows as the fetch counts, and a page is read when one of
    // its rows is first wanted (nullptr leaves the paged mode with an empty result).
    void setPagedFetch(PagedFetch* fetch);
    PagedFetch* pagedFetch() const { return paged_; }
    int pagesRead() const { return pagesRead_; }

    // Editable cells: the value edited is written into the result (in memory) and cellEdited
    // tells the grid.
    // The text colour of a column's cells by row; an invalid colour keeps the default.
    void setTextColour(int column, std::function<QColor(int row)> colour);
    void setCellEditor(int column, CellEditor editor);
    CellEditor cellEditor(int column) const { return editors_.value(column, CellEditor::None); }
    bool hasCellEditors() const { return !editors_.isEmpty(); }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void cellEdited(int row, int column);

private:
    void mapFields();
    void ensureRead(int row) const;
    db::ResultSet* editableResult();

    db::Query* query_ = nullptr;
    db::ResultSet own_;
    bool hasOwn_ = false;
    QStringList fields_;
    QStringList captions_;
    QStringList formats_;
    QVector<int> resultColumn_; // per model column: the result's column, -1 when absent
    int rows_ = 0;
    PagedFetch* paged_ = nullptr;
    mutable int pagesRead_ = 0;
    QHash<int, CellEditor> editors_;
    QHash<int, std::function<QColor(int)>> colours_;
};

// Sorting by the raw values (numbers as numbers) and a "contains" filter over the fields.
class GridProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Rows where one of the columns (any column when the list is empty) contains the text.
    void setContainsFilter(const QString& text, QList<int> columns);
    // Rows where each (all) or any (not all) of the columns contains its text; an empty list
    // shows every row. Replaces the contains filter.
    void setConditionFilter(const QList<QPair<int, QString>>& conditions, bool all);
    // Rows (by their result row) the predicate keeps; replaces the other filters. An empty
    // predicate shows every row.
    void setRowFilter(std::function<bool(int row)> keep);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString text_;
    QList<int> columns_;
    QList<QPair<int, QString>> conditions_;
    bool all_ = false;
    std::function<bool(int)> keep_;
};

} // namespace ui
