/*
 * Feeds table views from one of three sources, a query, a column store or pages fetched on demand,
 * and sorts and filters the rows through a proxy. Each source setter clears the other sources
 * within a model reset, and mapFields() then turns the displayed field names into source column
 * indexes and caches the row count. rawValue() reads a cell through that map; shown text and check
 * states build on it. The proxy sorts by integer ranks worked out for one column at a time, so
 * these have to be dropped whenever the rows change.
 */
#include "platform/ui/resultsetmodel.h"

#include <algorithm>

#include "platform/db/query.h"
#include "platform/db/valuetext.h"
#include "platform/ui/numberformat.h"
#include "platform/ui/pagedfetch.h"

namespace ui {

namespace {
// Tests the type the value carries, not whether it would convert: the text "12" is no number here.
// shownText() then tries to parse such text for a formatted column, while the sort compares it as
// text.
bool isNumberValue(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
}

// Matches prefixes so that a precision does not matter: "NUMERIC(18,2)" is lowered and then starts
// with "numeric". The test on "integer" looks anywhere in the name, so "unsigned integer" counts
// too.
bool isNumberType(const QString& declared) {
    const QString type = declared.toLower();
    return type.startsWith("int") || type.startsWith("numeric") || type.startsWith("real") ||
           type.startsWith("float") || type.startsWith("double") || type.startsWith("decimal") ||
           type.startsWith("money") || type.contains("integer");
}
} // namespace

ResultSetModel::ResultSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// Copies no rows: result() asks the query for its data at each read. The row count is taken here,
// however, so a query that is not open yet shows 0 rows until refresh() runs after it opens.
void ResultSetModel::setQuery(db::Query* query) {
    beginResetModel();
    paged_ = nullptr;
    query_ = query;
    hasOwn_ = false;
    own_ = db::ResultSet();
    hasStore_ = false;
    store_ = db::ColumnStore();
    mapFields();
    endResetModel();
}

// The rows end up in a column store, so after this call result() returns null and readers have to
// go through sourceColumns(), sourceValue() or rawValue().
void ResultSetModel::setResultSet(db::ResultSet rows) {
    setColumnStore(db::ColumnStore::fromResultSet(std::move(rows)));
}

void ResultSetModel::setColumnStore(db::ColumnStore rows) {
    beginResetModel();
    paged_ = nullptr;
    query_ = nullptr;
    own_ = db::ResultSet();
    hasOwn_ = false;
    store_ = std::move(rows);
    hasStore_ = true;
    mapFields();
    endResetModel();
}

// own_ holds rows in paged mode only. Null means a column store, or a query that is absent or
// closed, so a null result alone does not prove that there are no rows.
const db::ResultSet* ResultSetModel::result() const {
    if (hasOwn_) return &own_;
    if (!hasStore_ && query_ && query_->isOpen()) return &query_->data();
    return nullptr;
}

const QVector<db::ResultSet::Column>* ResultSetModel::sourceColumns() const {
    if (hasStore_) return &store_.columns();
    const db::ResultSet* rows = result();
    return rows ? &rows->columns() : nullptr;
}

QStringList ResultSetModel::sourceFields() const {
    QStringList fields;
    if (const auto* columns = sourceColumns())
        for (const db::ResultSet::Column& column : *columns)
            fields << column.name;
    return fields;
}

// Looks the field up by name in the source itself, so a field that is not displayed can be read as
// well. An unknown field or a row out of range gives an invalid QVariant.
QVariant ResultSetModel::sourceValue(int row, const QString& field) const {
    if (hasStore_) {
        const int column = store_.columnIndex(field);
        if (column < 0 || row < 0 || row >= store_.rowCount()) return QVariant();
        return store_.value(row, column);
    }
    ensureRead(row);
    const db::ResultSet* rows = result();
    if (!rows || row < 0 || row >= rows->recordCount() || !rows->isRowRead(row)) return QVariant();
    const int column = rows->columnIndex(field);
    return column < 0 ? QVariant() : rows->valueAt(row, column);
}

// Captions and formats are kept by position, not by field name. Going from two fields to three
// keeps the first two captions and gives the third its field name and an empty format; going back
// cuts the third off. Both lists end as long as fields_, which the formats_.at() calls depend on.
// Editors and text colours are keyed by column index and stay as they were.
void ResultSetModel::setFields(const QStringList& fields) {
    beginResetModel();
    fields_ = fields;
    while (captions_.size() < fields_.size())
        captions_ << fields_.at(captions_.size());
    captions_ = captions_.mid(0, fields_.size());
    while (formats_.size() < fields_.size())
        formats_ << QString();
    formats_ = formats_.mid(0, fields_.size());
    mapFields();
    endResetModel();
}

void ResultSetModel::setDisplayFormat(int column, const QString& format) {
    if (column < 0 || column >= formats_.size()) return;
    formats_[column] = format;
    if (rows_ > 0) emit dataChanged(index(0, column), index(rows_ - 1, column), {Qt::DisplayRole});
}

void ResultSetModel::setCaption(int column, const QString& caption) {
    if (column < 0 || column >= captions_.size()) return;
    captions_[column] = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Has to run inside a model reset, since it changes rows_, the count that views are told. A field
// the source lacks is held as a negative index rather than left out, so resultColumn_ keeps one
// entry per displayed field and such a column reads as empty.
void ResultSetModel::mapFields() {
    resultColumn_.clear();
    if (hasStore_) {
        for (const QString& field : fields_)
            resultColumn_ << store_.columnIndex(field);
        rows_ = store_.rowCount();
        return;
    }
    const db::ResultSet* rows = result();
    for (const QString& field : fields_)
        resultColumn_ << (rows ? rows->columnIndex(field) : -1);
    rows_ = rows ? rows->recordCount() : 0;
}

// Needed after the query behind the model was opened, closed or run again: its data is read live,
// but rows_ and the column map describe the earlier result until they are taken anew.
void ResultSetModel::refresh() {
    beginResetModel();
    mapFields();
    endResetModel();
}

// The columns of page 0 serve for the whole result. Rows beyond that page begin as empty vectors,
// which ensureRead() fills when one of their cells is asked for. Null ends paging and leaves an
// empty column store.
void ResultSetModel::setPagedFetch(PagedFetch* fetch) {
    if (!fetch) {
        setResultSet(db::ResultSet());
        return;
    }
    db::ResultSet first = fetch->page(0);
    // The count may be lower than the number of rows page 0 brought. Taking the larger keeps the
    // copy below within the vector.
    const int total = std::max(fetch->rowCount(), first.recordCount());
    QVector<QVector<QVariant>> rows(total);
    for (int r = 0; r < first.recordCount(); ++r)
        rows[r] = first.rows().at(r);
    beginResetModel();
    query_ = nullptr;
    own_ = db::ResultSet(first.columns(), std::move(rows));
    hasOwn_ = true;
    hasStore_ = false;
    store_ = db::ColumnStore();
    paged_ = fetch;
    pagesRead_ = 1;
    mapFields();
    endResetModel();
}

// Reads the whole page that holds the row. With 100 rows a page and 250 in all, row 137 lies on
// page 1, so rows 100 to 199 are filled; page 2 starts at 200 and its loop stops at 250. A row
// already read returns at once, so a page is not fetched again for each of its cells.
void ResultSetModel::ensureRead(int row) const {
    if (!paged_ || row < 0 || row >= own_.recordCount() || own_.isRowRead(row)) return;
    const int page = row / paged_->pageSize();
    const db::ResultSet read = paged_->page(page);
    ++pagesRead_;
    // The const readers fill own_ as they go, hence the cast. The row count stays as it was, so
    // views need no signal.
    auto& rows = const_cast<db::ResultSet&>(own_);
    const int first = page * paged_->pageSize();
    const QVector<QVariant> missing(rows.columnCount());
    // Rows that went away since the count read as empty; rows added since wait for a requery.
    for (int r = 0; r < paged_->pageSize() && first + r < rows.recordCount(); ++r)
        rows.setRow(first + r, r < read.recordCount() ? read.rows().at(r) : missing);
}

// Edits go into the rows being shown: the paged copy or the query's own result set. setData()
// deals with a column store before it gets here.
db::ResultSet* ResultSetModel::editableResult() {
    if (hasOwn_) return &own_;
    if (query_ && query_->isOpen()) return &query_->data();
    return nullptr;
}

void ResultSetModel::setCellEditor(int column, CellEditor editor) {
    if (editor == CellEditor::None)
        editors_.remove(column);
    else
        editors_.insert(column, editor);
}

Qt::ItemFlags ResultSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    switch (cellEditor(index.column())) {
    case CellEditor::None:
        break;
    case CellEditor::Check:
        // A check column gets no edit flag: it is toggled through Qt::CheckStateRole, the one role
        // setData() accepts for it.
        flags |= Qt::ItemIsUserCheckable;
        break;
    case CellEditor::Combo:
    case CellEditor::Number:
        flags |= Qt::ItemIsEditable;
        break;
    }
    return flags;
}

bool ResultSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const CellEditor editor = cellEditor(index.column());
    if (!index.isValid() || editor == CellEditor::None) return false;
    if (editor == CellEditor::Check ? role != Qt::CheckStateRole : role != Qt::EditRole) return false;
    const int source = resultColumn_.value(index.column(), -1);
    // A check is stored as 1 or 0, a partly checked box as 0. Other values are stored as given,
    // without conversion or range test.
    const QVariant stored =
        editor == CellEditor::Check ? QVariant(value.toInt() == Qt::Checked ? 1 : 0) : value;
    QVariant before;
    if (hasStore_) {
        if (source < 0 || index.row() >= store_.rowCount()) return false;
        before = store_.value(index.row(), source);
        store_.setValue(index.row(), source, stored);
    } else {
        db::ResultSet* rows = editableResult();
        if (!rows || source < 0 || index.row() >= rows->recordCount()) return false;
        // The page has to be in place before the write, as reading it later would replace the
        // edited value. It also lets before hold the value that was really there.
        ensureRead(index.row());
        before = rows->valueAt(index.row(), source);
        rows->setValueAt(index.row(), source, stored);
    }
    // The order matters to handlers of cellEdited: the sorting proxy drops its ranks on
    // dataChanged, so by then they are gone.
    emit dataChanged(index, index);
    emit cellEdited(index.row(), index.column(), before);
    return true;
}

QVariant ResultSetModel::rawValue(int row, int column) const {
    if (hasStore_) {
        const int source = column >= 0 && column < resultColumn_.size() ? resultColumn_.at(column) : -1;
        if (source < 0 || row < 0 || row >= store_.rowCount()) return QVariant();
        return store_.value(row, source);
    }
    ensureRead(row);
    const db::ResultSet* rows = result();
    if (!rows || column < 0 || column >= resultColumn_.size()) return QVariant();
    const int source = resultColumn_.at(column);
    // The result may have changed under a stale model; out of range reads as empty.
    if (source < 0 || source >= rows->columnCount() || row < 0 || row >= rows->recordCount() ||
        !rows->isRowRead(row))
        return QVariant();
    return rows->valueAt(row, source);
}

// Goes by the declared type of the source column, not by its values, so a result without rows is
// recognised too.
bool ResultSetModel::isBitColumn(int column) const {
    const auto* columns = sourceColumns();
    if (!columns || column < 0 || column >= resultColumn_.size()) return false;
    const int source = resultColumn_.at(column);
    return source >= 0 && source < columns->size() && db::isBitType(columns->at(source).declaredType);
}

bool ResultSetModel::isNumberColumn(int column) const {
    const auto* columns = sourceColumns();
    if (!columns || column < 0 || column >= resultColumn_.size()) return false;
    const int source = resultColumn_.at(column);
    return source >= 0 && source < columns->size() && isNumberType(columns->at(source).declaredType);
}

// Integer and real store columns are read directly. Other cells count when their value converts:
// the text "12.5" gives 12.5, "abc" gives false. A failed conversion still writes 0 to number, so
// the caller has to go by the returned flag.
bool ResultSetModel::summand(int row, int column, double* number) const {
    if (hasStore_) {
        const int source = column >= 0 && column < resultColumn_.size() ? resultColumn_.at(column) : -1;
        if (source < 0 || row < 0 || row >= store_.rowCount()) return false;
        const db::ColumnStore::Kind kind = store_.kind(source);
        if (kind == db::ColumnStore::Kind::Integer || kind == db::ColumnStore::Kind::Real)
            return store_.numberAt(row, source, number);
    }
    bool ok = false;
    *number = rawValue(row, column).toDouble(&ok);
    return ok;
}

// A display format, a bit column or a null rules out the direct comparison. Such cells take the
// longer way through shownText(), as do numbers and the rows of a query or of pages. Both ways
// ignore case.
bool ResultSetModel::shownTextContains(int row, int column, const QString& text) const {
    // A text cell shows its text as it is: no copy through the shown text.
    if (hasStore_ && column >= 0 && column < resultColumn_.size() && formats_.at(column).isEmpty()) {
        const int source = resultColumn_.at(column);
        if (source >= 0 && row >= 0 && row < store_.rowCount() &&
            store_.kind(source) == db::ColumnStore::Kind::Text && !isBitColumn(column) &&
            !store_.isNull(row, source))
            return store_.textAt(row, source).contains(text, Qt::CaseInsensitive);
    }
    return shownText(row, column).contains(text, Qt::CaseInsensitive);
}

QString ResultSetModel::shownText(int row, int column) const {
    const QVariant value = rawValue(row, column);
    if (value.isNull()) return QString();
    // A value that is not null came through an entry of resultColumn_, which is as long as
    // formats_, so the column needs no further range test.
    const QString& format = formats_.at(column);
    if (!format.isEmpty()) {
        bool ok = isNumberValue(value);
        double number = value.toDouble();
        // Text in a formatted column is formatted when it parses as a number: "3.5" is treated
        // like 3.5, while "abc" falls through to the text for its declared type.
        if (!ok) number = value.toString().toDouble(&ok);
        if (ok) return formatNumber(number, format);
    }
    return db::valueText(value, sourceColumns()->at(resultColumn_.at(column)).declaredType);
}

int ResultSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ResultSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

// The function is given the row in this model, not its place in a sorted or filtered proxy. An
// invalid colour leaves the view's own colour in use.
void ResultSetModel::setTextColour(int column, std::function<QColor(int row)> colour) {
    colours_.insert(column, std::move(colour));
}

QVariant ResultSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Columns drawn as a check box return no text, so nothing is written beside the box. The
        // edit role gets the formatted text as well; code that needs the stored value asks for
        // RawValueRole.
        if (isBitColumn(column) || cellEditor(column) == CellEditor::Check) return QVariant();
        return shownText(row, column);
    case Qt::CheckStateRole:
        if (!isBitColumn(column) && cellEditor(column) != CellEditor::Check) return QVariant();
        return rawValue(row, column).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (isNumberColumn(column) || !formats_.at(column).isEmpty())
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        const auto colour = colours_.constFind(column);
        if (colour == colours_.constEnd()) return QVariant();
        const QColor chosen = (*colour)(row);
        return chosen.isValid() ? QVariant(chosen) : QVariant();
    }
    case RawValueRole:
        return rawValue(row, column);
    default:
        return QVariant();
    }
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return captions_.value(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QVariant();
}

// The text, condition and row filters exclude one another: each setter clears what the other two
// left, because filterAcceptsRow() tests keep_ first, then the conditions, then the text. An empty
// column list searches all columns.
void GridProxyModel::setContainsFilter(const QString& text, QList<int> columns) {
    dropRanks(); // the rows are sorted again as they are filtered
    keep_ = nullptr;
    text_ = text;
    columns_ = std::move(columns);
    conditions_.clear();
    // One reset instead of a removal signal per gap between the kept rows, which a view of
    // many rows would take minutes to follow.
    invalidate();
}

void GridProxyModel::setSourceModel(QAbstractItemModel* model) {
    if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
    // Connected before the proxy's own handlers, so a proxy that sorts again on a change never
    // reads ranks of the rows before it.
    if (model) {
        const auto drop = [this] { dropRanks(); };
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, drop);
        connect(model, &QAbstractItemModel::dataChanged, this, drop);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, drop);
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, drop);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, drop);
    }
    dropRanks();
    QSortFilterProxyModel::setSourceModel(model);
}

// The first lessThan() of the sort builds the ranks afresh from the current cells. The same ranks
// serve both directions, since the base class swaps the operands for a descending order.
void GridProxyModel::sort(int column, Qt::SortOrder order) {
    dropRanks();
    QSortFilterProxyModel::sort(column, order);
}

namespace {

// A cell's sort key where a column holds values of several types: NULL first, numbers by value
// against each other, anything else by its text.
struct SortKey {
    int group; // 0 NULL, 1 number, 2 other
    double number;
    QString text;
};

// Two numbers compare by value, but a number and a text by their characters, so mixed cells can
// form a ring: 9 is below 10, "10" is below "5x", and "5x" is below "9".
bool keyLess(const SortKey& a, const SortKey& b) {
    if (a.group == 1 && b.group == 1) return a.number < b.number;
    if (a.group == 0 || b.group == 0) return a.group == 0 && b.group != 0;
    return a.text.compare(b.text) < 0;
}

// Ranks rows from an order sorted by less: equal neighbours share a rank.
template <typename Less> std::vector<int> ranksFromOrder(const std::vector<int>& order, Less less) {
    std::vector<int> ranks(order.size());
    int rank = 0;
    // Values 5, 3, 5 in rows 0 to 2 give the order 1, 0, 2. Row 1 gets rank 0, row 0 rank 1, and
    // row 2 stays at 1 because its neighbour is not less. The result is indexed by row, so
    // lessThan() can look a row up directly.
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && less(order[i - 1], order[i])) ++rank;
        ranks[order[i]] = rank;
    }
    return ranks;
}

template <typename Less> std::vector<int> rank(int count, Less less) {
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    // A merge sort: stays within bounds whatever the comparison (mixed columns are no strict
    // order).
    std::stable_sort(order.begin(), order.end(), less);
    return ranksFromOrder(order, less);
}

} // namespace

// Holds one column's ranks at a time; sorting by another column replaces them. The source has to
// be a ResultSetModel, as the cast does not check. Without a store, or for a field the store
// lacks, cells are read through the model, which in paged mode fetches the pages not yet read.
const std::vector<int>& GridProxyModel::ranksOf(int column) const {
    if (rankColumn_ == column) return ranks_;
    const auto* model = static_cast<const ResultSetModel*>(sourceModel());
    const int count = model->rowCount();
    const db::ColumnStore* store = model->columnStore();
    const int source = store ? store->columnIndex(model->fields().value(column)) : -1;
    using Kind = db::ColumnStore::Kind;
    const Kind kind = source >= 0 ? store->kind(source) : Kind::Variant;
    if (kind == Kind::Empty) {
        ranks_.assign(count, 0);
    } else if (kind == Kind::Integer || kind == Kind::Real) {
        std::vector<double> numbers(count);
        std::vector<char> nulls(count);
        for (int row = 0; row < count; ++row) {
            double number = 0;
            nulls[row] = !store->numberAt(row, source, &number);
            numbers[row] = number;
        }
        ranks_ = rank(count, [&](int a, int b) {
            // A null sorts below any number. Of two nulls neither is less, so they share a rank.
            if (nulls[a] || nulls[b]) return nulls[a] && !nulls[b];
            return numbers[a] < numbers[b];
        });
    } else if (kind == Kind::Text) {
        ranks_ = rank(count, [&](int a, int b) {
            const bool nullA = store->isNull(a, source), nullB = store->isNull(b, source);
            if (nullA || nullB) return nullA && !nullB;
            // Case counts here, unlike in the filters.
            return store->textAt(a, source).compare(store->textAt(b, source)) < 0;
        });
    } else {
        // Values of several types, or a query's rows: each cell made a key once.
        std::vector<SortKey> keys(count);
        bool others = false;
        for (int row = 0; row < count; ++row) {
            const QVariant value = model->rawValue(row, column);
            SortKey& key = keys[row];
            key.group = value.isNull() ? 0 : isNumberValue(value) ? 1 : 2;
            if (key.group == 1) key.number = value.toDouble();
            if (key.group == 2) key.text = value.toString(), others = true;
        }
        // A number meets a text by its own text.
        if (others)
            for (int row = 0; row < count; ++row)
                if (keys[row].group == 1) keys[row].text = model->rawValue(row, column).toString();
        ranks_ = rank(count, [&](int a, int b) { return keyLess(keys[a], keys[b]); });
    }
    rankColumn_ = column;
    return ranks_;
}

bool GridProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const std::vector<int>& ranks = ranksOf(left.column());
    const size_t a = size_t(left.row()), b = size_t(right.row());
    // A row the ranks do not cover compares as equal instead of reading past the end.
    if (a >= ranks.size() || b >= ranks.size()) return false;
    return ranks[a] < ranks[b];
}

// An empty list of conditions lets all rows through, since the text and the row test are cleared
// as well.
void GridProxyModel::setConditionFilter(const QList<QPair<int, QString>>& conditions, bool all) {
    dropRanks(); // the rows are sorted again as they are filtered
    text_.clear();
    columns_.clear();
    conditions_ = conditions;
    all_ = all;
    keep_ = nullptr;
    invalidate();
}

// The function is given source rows, and an empty one removes the filter.
void GridProxyModel::setRowFilter(std::function<bool(int row)> keep) {
    dropRanks(); // the rows are sorted again as they are filtered
    text_.clear();
    columns_.clear();
    conditions_.clear();
    keep_ = std::move(keep);
    invalidate();
}

bool GridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const ResultSetModel*>(sourceModel());
    if (keep_) return keep_(sourceRow);
    if (!conditions_.isEmpty()) {
        for (const auto& [column, text] : conditions_) {
            // A negative column counts as not met: it rejects the row when all conditions must
            // hold and adds nothing when one is enough.
            const bool holds = column >= 0 && model->shownTextContains(sourceRow, column, text);
            // Stops at the first condition that settles the matter: with all_ set a failed one
            // returns false, without it a met one returns true. If none does, all_ is itself the
            // answer, as then all held or none did.
            if (holds != all_) return holds;
        }
        return all_;
    }
    if (text_.isEmpty()) return true;
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        if (!columns_.isEmpty() && !columns_.contains(c)) continue;
        if (model->shownTextContains(sourceRow, c, text_)) return true;
    }
    return false;
}

} // namespace ui
