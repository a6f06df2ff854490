#pragma once

#include "platform/db/resultset.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <utility>
#include <vector>

namespace db {

// A column's cells in blocks of a fixed size: a growing column never moves its cells, and each
// block is small enough to reuse heap memory that rows freed before (a list handed over frees
// its rows as the columns take them).
template <typename T> class CellBlocks {
public:
    static constexpr int shift = 11;
    static constexpr int blockSize = 1 << shift;
    T& operator[](int i) { return blocks_[size_t(i) >> shift][size_t(i) & (blockSize - 1)]; }
    const T& operator[](int i) const { return blocks_[size_t(i) >> shift][size_t(i) & (blockSize - 1)]; }
    int size() const { return count_; }
    template <typename... Args> void emplace_back(Args&&... args) {
        if ((count_ & (blockSize - 1)) == 0) {
            blocks_.emplace_back();
            blocks_.back().reserve(blockSize);
        }
        blocks_.back().emplace_back(std::forward<Args>(args)...);
        ++count_;
    }
    void push_back(T value) { emplace_back(std::move(value)); }
    void resize(int count) {
        while (count_ < count)
            emplace_back();
    }
    void reserve(int count) { blocks_.reserve((size_t(count) + blockSize - 1) >> shift); }

private:
    std::vector<std::vector<T>> blocks_;
    int count_ = 0;
};

// A read-only result kept by column, each column in the one type its values have: whole
// numbers, reals or texts in plain vectors, NULLs as a flag per row. A column whose values are
// of more than one type keeps a QVariant per cell. A large list then costs a fraction of a
// QVariant per cell, and a sort or a sum reads its column without converting each value.
// Values read back exactly as a ResultSet holds them (qlonglong, double, QString, invalid).
class ColumnStore {
public:
    enum class Kind { Empty, Integer, Real, Text, Variant };

    ColumnStore() = default;
    explicit ColumnStore(QVector<ResultSet::Column> columns);
    // Takes the rows over, releasing each row as it is moved into the columns.
    static ColumnStore fromResultSet(ResultSet&& rows);
    static ColumnStore fromResultSet(const ResultSet& rows);

    const QVector<ResultSet::Column>& columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    int rowCount() const { return rows_; }
    int columnIndex(const QString& name) const; // -1 when absent; case-insensitive
    Kind kind(int column) const { return data_[column].kind; }

    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    // The typed cells: only for a column of that kind, and a row that is not NULL.
    qint64 integerAt(int row, int column) const { return data_[column].integers[row]; }
    double realAt(int row, int column) const { return data_[column].reals[row]; }
    const QString& textAt(int row, int column) const { return data_[column].texts[row]; }
    // A cell's number: whole numbers and reals as they are, anything else not a number.
    bool numberAt(int row, int column, double* number) const;

    // In memory only: a value of another type turns its column into one of QVariants.
    void setValue(int row, int column, const QVariant& value);

    // Building: append one value per column, then finish the row.
    void reserve(int rows);
    void appendNull(int column);
    void appendInteger(int column, qint64 value);
    void appendReal(int column, double value);
    void appendText(int column, QString value);
    void appendValue(int column, const QVariant& value);
    void finishRow() { ++rows_; }

private:
    struct Data {
        Kind kind = Kind::Empty;
        CellBlocks<qint64> integers;
        CellBlocks<double> reals;
        CellBlocks<QString> texts;
        CellBlocks<QVariant> variants;
        std::vector<bool> nulls; // only once a NULL was met; as long as the column then
        int size = 0;
    };
    static Kind kindOf(const QVariant& value);
    void toVariants(Data& data);
    void start(Data& data, Kind kind);
    void markNull(Data& data, int row, bool null);
    template <typename T> void appendTyped(int column, Kind kind, CellBlocks<T> Data::*cells, T value);

    QVector<ResultSet::Column> columns_;
    std::vector<Data> data_;
    int rows_ = 0;
    int reserved_ = 0;
};

} // namespace db
