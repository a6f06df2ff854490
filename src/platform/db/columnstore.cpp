/*
 * Holds a result set by column instead of by row, with each column in a vector of its own type
 * where its values allow it. A column begins as Empty, takes the kind of its first value that is
 * not NULL, and turns to Variant once a value of another kind arrives; nothing here turns it back.
 * NULLs of typed columns are kept in a separate flag list that exists only when needed. Rows are
 * built by appending one cell to each column and then calling finishRow, so the columns stay
 * equally long.
 */
#include "platform/db/columnstore.h"

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace db {

ColumnStore::ColumnStore(QVector<ResultSet::Column> columns)
    : columns_(std::move(columns)), data_(columns_.size()) {}

// Moves a result over row by row, emptying each source row once copied, so that a long list is not
// held twice in full. The caller's result set is empty afterwards.
ColumnStore ColumnStore::fromResultSet(ResultSet&& rows) {
    ColumnStore store(rows.columns());
    store.reserve(rows.recordCount());
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QVector<QVariant>& row = rows.rows().at(r);
        // A row shorter than the column list is filled up with NULLs: 3 cells under 5 columns give
        // 2 NULLs.
        for (int c = 0; c < store.columnCount(); ++c)
            store.appendValue(c, c < row.size() ? row.at(c) : QVariant());
        store.finishRow();
        rows.setRow(r, {}); // the row's cells go as soon as they are in the columns
    }
    // Read before the reset below, after which there is nothing left to count.
    const int count = rows.recordCount();
    rows = ResultSet();
#ifdef __GLIBC__
    // A long list's rows were freed in the middle of the heap: give their pages back now, rather
    // than keeping them beside the columns until the heap reuses them.
    if (count >= 100000) malloc_trim(0);
#endif
    return store;
}

// Copies and leaves the source as it is, so both exist side by side in memory.
ColumnStore ColumnStore::fromResultSet(const ResultSet& rows) {
    ColumnStore store(rows.columns());
    store.reserve(rows.recordCount());
    for (const QVector<QVariant>& row : rows.rows()) {
        for (int c = 0; c < store.columnCount(); ++c)
            store.appendValue(c, c < row.size() ? row.at(c) : QVariant());
        store.finishRow();
    }
    return store;
}

int ColumnStore::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Only the exact types LongLong, Double and QString get a typed column; an Int, a bool or a date
// counts as Variant. NULL means an invalid QVariant, so a valid one holding an empty string is
// Text.
ColumnStore::Kind ColumnStore::kindOf(const QVariant& value) {
    if (!value.isValid()) return Kind::Empty;
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return Kind::Variant;
    }
}

bool ColumnStore::isNull(int row, int column) const {
    const Data& data = data_[column];
    switch (data.kind) {
    case Kind::Empty:
        return true;
    case Kind::Variant:
        return !data.variants[row].isValid();
    default:
        // An empty flag list means that the column has no NULL so far.
        return !data.nulls.empty() && data.nulls[row];
    }
}

QVariant ColumnStore::value(int row, int column) const {
    const Data& data = data_[column];
    if (data.kind == Kind::Variant) return data.variants[row];
    if (data.kind == Kind::Empty || (!data.nulls.empty() && data.nulls[row])) return QVariant();
    switch (data.kind) {
    case Kind::Integer:
        return QVariant(qlonglong(data.integers[row]));
    case Kind::Real:
        return QVariant(data.reals[row]);
    default:
        return QVariant(data.texts[row]);
    }
}

// Gives a number without building a QVariant for typed columns. On false, *number is left
// untouched; this covers NULLs and also text that looks like a number, such as "12".
bool ColumnStore::numberAt(int row, int column, double* number) const {
    const Data& data = data_[column];
    switch (data.kind) {
    case Kind::Integer:
    case Kind::Real:
        if (!data.nulls.empty() && data.nulls[row]) return false;
        *number = data.kind == Kind::Integer ? double(data.integers[row]) : data.reals[row];
        return true;
    case Kind::Variant: {
        const QVariant& value = data.variants[row];
        const int type = value.typeId();
        if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong) return false;
        *number = value.toDouble();
        return true;
    }
    default:
        return false;
    }
}

// Gives an Empty column its kind and fills the rows already counted with placeholders flagged as
// NULL. After 3 NULLs, a first integer finds 3 zeros and 3 set flags before it. Variant needs no
// flags, as an invalid QVariant is its NULL.
void ColumnStore::start(Data& data, Kind kind) {
    // Every row so far was NULL.
    data.kind = kind;
    data.nulls.assign(data.size, true);
    switch (kind) {
    case Kind::Integer:
        data.integers.resize(data.size);
        break;
    case Kind::Real:
        data.reals.resize(data.size);
        break;
    case Kind::Text:
        data.texts.resize(data.size);
        break;
    default:
        data.variants.resize(data.size);
        data.nulls.clear();
        break;
    }
}

void ColumnStore::toVariants(Data& data) {
    CellBlocks<QVariant> variants;
    // One place more than the present rows, for the value that the append methods add straight
    // after the conversion.
    variants.reserve(data.size + 1);
    for (int row = 0; row < data.size; ++row) {
        const bool null = data.kind == Kind::Empty || (!data.nulls.empty() && data.nulls[row]);
        if (null)
            variants.emplace_back();
        else if (data.kind == Kind::Integer)
            variants.emplace_back(qlonglong(data.integers[row]));
        else if (data.kind == Kind::Real)
            variants.emplace_back(data.reals[row]);
        else
            variants.emplace_back(data.texts[row]);
    }
    // Replaces the whole struct, which drops the typed vectors and the flags. The values are given
    // by position and must follow the order of the members in Data.
    data = Data{Kind::Variant, {}, {}, {}, std::move(variants), {}, data.size};
}

void ColumnStore::markNull(Data& data, int row, bool null) {
    if (data.nulls.empty()) {
        if (!null) return;
        data.nulls.assign(data.size, false);
    }
    data.nulls[row] = null;
}

void ColumnStore::reserve(int rows) {
    // Applied to the vector of the kind a column turns out to hold.
    reserved_ = rows;
}

// Typed vectors get a placeholder too, so that a row number remains a valid index in each of them.
void ColumnStore::appendNull(int column) {
    Data& data = data_[column];
    switch (data.kind) {
    case Kind::Empty:
        break;
    case Kind::Integer:
        data.integers.push_back(0);
        break;
    case Kind::Real:
        data.reals.push_back(0);
        break;
    case Kind::Text:
        data.texts.emplace_back();
        break;
    case Kind::Variant:
        data.variants.emplace_back();
        break;
    }
    if (data.kind != Kind::Empty && data.kind != Kind::Variant) {
        // Uses the size before this row is counted: after 3 values the list becomes three false
        // flags, then the true one is added.
        if (data.nulls.empty()) data.nulls.assign(data.size, false);
        data.nulls.push_back(true);
    }
    ++data.size;
}

// Shared by the three typed appends. The values 1, NULL, "x" make the column Integer, then flag
// row 1, then turn it all into variants holding 1, an invalid QVariant and "x".
template <typename T>
void ColumnStore::appendTyped(int column, Kind kind, CellBlocks<T> Data::*cells, T value) {
    Data& data = data_[column];
    if (data.kind == Kind::Empty) {
        start(data, kind);
        if (reserved_ > 0) (data.*cells).reserve(reserved_);
    }
    if (data.kind == kind) {
        (data.*cells).push_back(std::move(value));
        if (!data.nulls.empty()) data.nulls.push_back(false);
    } else {
        if (data.kind != Kind::Variant) toVariants(data);
        data.variants.emplace_back(std::move(value));
    }
    ++data.size;
}

void ColumnStore::appendInteger(int column, qint64 value) {
    appendTyped<qint64>(column, Kind::Integer, &Data::integers, value);
}

void ColumnStore::appendReal(int column, double value) {
    appendTyped<double>(column, Kind::Real, &Data::reals, value);
}

void ColumnStore::appendText(int column, QString value) {
    appendTyped<QString>(column, Kind::Text, &Data::texts, std::move(value));
}

void ColumnStore::appendValue(int column, const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::Empty:
        appendNull(column);
        return;
    case Kind::Integer:
        appendInteger(column, value.toLongLong());
        return;
    case Kind::Real:
        // The cast relies on kindOf having matched the exact type; no conversion takes place.
        appendReal(column, *static_cast<const double*>(value.constData()));
        return;
    case Kind::Text:
        appendText(column, *static_cast<const QString*>(value.constData()));
        return;
    case Kind::Variant:
        break;
    }
    Data& data = data_[column];
    if (data.kind != Kind::Variant) toVariants(data);
    data.variants.push_back(value);
    ++data.size;
}

// Changes a cell in place. Writing 7 to row 2 of an Empty column with 5 rows makes it Integer,
// with row 2 set and the other four still NULL.
void ColumnStore::setValue(int row, int column, const QVariant& value) {
    Data& data = data_[column];
    const Kind kind = kindOf(value);
    if (data.kind == Kind::Variant) {
        data.variants[row] = value;
        return;
    }
    if (kind == Kind::Empty) {
        // Only the flag changes; the old value stays in its vector, hidden behind it. An Empty
        // column is NULL throughout and needs nothing.
        if (data.kind != Kind::Empty) markNull(data, row, true);
        return;
    }
    // Must precede the comparison below: start sets the column's kind, so a first typed value does
    // not force the column to variants.
    if (data.kind == Kind::Empty && kind != Kind::Variant) start(data, kind);
    if (data.kind != kind) {
        // An integer written to a Real column ends here too: the column becomes Variant and the
        // integer is not converted to double.
        toVariants(data);
        data.variants[row] = value;
        return;
    }
    markNull(data, row, false);
    switch (kind) {
    case Kind::Integer:
        data.integers[row] = value.toLongLong();
        break;
    case Kind::Real:
        data.reals[row] = value.toDouble();
        break;
    default:
        data.texts[row] = value.toString();
        break;
    }
}

} // namespace db
