#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

class Connection;

// A result read whole into memory: scrolls both ways, and rows can be edited or appended and
// posted back to their table by id.
class ResultSet {
public:
    struct Column {
        QString name;
        QString declaredType;
    };
    enum class State { Browse, Edit, Insert };

    ResultSet() = default;
    ResultSet(QVector<Column> columns, QVector<QVector<QVariant>> rows);

    const QVector<Column>& columns() const { return columns_; }
    const QVector<QVector<QVariant>>& rows() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }
    int recordCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int columnIndex(const QString& name) const; // -1 when absent; case-insensitive
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }

    // The cursor. bof/eof hold after moving before the first or past the last row.
    int recNo() const { return position_; }
    void setRecNo(int row);
    bool bof() const { return bof_ || rows_.isEmpty(); }
    bool eof() const { return eof_ || rows_.isEmpty(); }
    void first();
    void last();
    void next();
    void prior();

    // Values of the current row.
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    QString text(int column) const;
    QString text(const QString& column) const;
    double number(const QString& column) const; // empty or non-numeric text reads 0
    QVariant valueAt(int row, int column) const { return rows_.at(row).at(column); }
    QString textAt(int row, int column) const;
    // In memory only, nothing is posted: a grid's edited cell, the rows of a page read later.
    void setValueAt(int row, int column, const QVariant& value);
    void setRow(int row, QVector<QVariant> values);
    // A row that was reserved (by the row count) but not read yet holds no values.
    bool isRowRead(int row) const { return !rows_.at(row).isEmpty(); }

    // Editing: edit() or append(), setValue(), then post() writes the row to its table.
    State state() const { return state_; }
    const QString& baseTable() const { return baseTable_; }
    void setBaseTable(const QString& table) { baseTable_ = table; }
    void edit();
    void append();
    void setValue(const QString& column, const QVariant& value);
    void post(Connection& connection);
    void cancel();

private:
    void requireColumn(int index, const QString& name) const;

    QVector<Column> columns_;
    QVector<QVector<QVariant>> rows_;
    int position_ = 0;
    bool bof_ = true;
    bool eof_ = false;
    State state_ = State::Browse;
    QString baseTable_;
    QVector<QVariant> editBuffer_;
    QVector<bool> changed_;
};

} // namespace db
