#pragma once

#include "platform/db/columnstore.h"
#include "platform/db/resultset.h"
#include "platform/ui/gridcells.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <functional>
#include <vector>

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
    // A result of its own is kept by column in the values' types (see db::ColumnStore).
    void setResultSet(db::ResultSet rows);
    void setColumnStore(db::ColumnStore rows);
    db::Query* query() const { return query_; }
    // The result of the query or of a paged fetch, or nullptr when the rows are the model's own
    // column store or there are none (a closed query).
    const db::ResultSet* result() const;
    const db::ColumnStore* columnStore() const { return hasStore_ ? &store_ : nullptr; }

    // The fields of the rows, shown or not, and a row's value of one of them.
    QStringList sourceFields() const;
    QVariant sourceValue(int row, const QString& field) const;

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
    // The cell as a footer sums it: numbers, and texts that read as numbers.
    bool summand(int row, int column, double* number) const;
    // Whether the shown text of the cell contains the text, ignoring case.
    bool shownTextContains(int row, int column, const QString& text) const;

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
    // An edited cell, with the value it held before.
    void cellEdited(int row, int column, const QVariant& before);

private:
    void mapFields();
    const QVector<db::ResultSet::Column>* sourceColumns() const;
    void ensureRead(int row) const;
    db::ResultSet* editableResult();

    db::Query* query_ = nullptr;
    db::ResultSet own_;
    bool hasOwn_ = false;
    db::ColumnStore store_;
    bool hasStore_ = false;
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
// Each sort first ranks the rows by the sorted column once, comparing typed values (a number
// column as numbers, a text column by its texts, no conversion per comparison); the proxy's
// sort then compares ranks.
class GridProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setSourceModel(QAbstractItemModel* model) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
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
    // The rank of each source row by the column: equal values share a rank.
    const std::vector<int>& ranksOf(int column) const;
    void dropRanks() { rankColumn_ = -1; }

    mutable std::vector<int> ranks_;
    mutable int rankColumn_ = -1;
    QString text_;
    QList<int> columns_;
    QList<QPair<int, QString>> conditions_;
    bool all_ = false;
    std::function<bool(int)> keep_;
};

} // namespace ui
