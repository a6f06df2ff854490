#include "platform/ui/resultsetmodel.h"

#include <algorithm>

#include "platform/db/query.h"
#include "platform/db/valuetext.h"
#include "platform/ui/numberformat.h"
#include "platform/ui/pagedfetch.h"

namespace ui {

namespace {
bool isNumberValue(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
}

bool isNumberType(const QString& declared) {
    const QString type = declared.toLower();
    return type.startsWith("int") || type.startsWith("numeric") || type.startsWith("real") ||
           type.startsWith("float") || type.startsWith("double") || type.startsWith("decimal") ||
           type.startsWith("money") || type.contains("integer");
}
} // namespace

ResultSetModel::ResultSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultSetModel::setQuery(db::Query* query) {
    beginResetModel();
    paged_ = nullptr;
    query_ = query;
    hasOwn_ = false;
    own_ = db::ResultSet();
    mapFields();
    endResetModel();
}

void ResultSetModel::setResultSet(db::ResultSet rows) {
    beginResetModel();
    paged_ = nullptr;
    query_ = nullptr;
    own_ = std::move(rows);
    hasOwn_ = true;
    mapFields();
    endResetModel();
}

const db::ResultSet* ResultSetModel::result() const {
    if (hasOwn_) return &own_;
    if (query_ && query_->isOpen()) return &query_->data();
    return nullptr;
}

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

void ResultSetModel::mapFields() {
    const db::ResultSet* rows = result();
    resultColumn_.clear();
    for (const QString& field : fields_)
        resultColumn_ << (rows ? rows->columnIndex(field) : -1);
    rows_ = rows ? rows->recordCount() : 0;
}

void ResultSetModel::refresh() {
    beginResetModel();
    mapFields();
    endResetModel();
}

void ResultSetModel::setPagedFetch(PagedFetch* fetch) {
    if (!fetch) {
        setResultSet(db::ResultSet());
        return;
    }
    db::ResultSet first = fetch->page(0);
    const int total = std::max(fetch->rowCount(), first.recordCount());
    QVector<QVector<QVariant>> rows(total);
    for (int r = 0; r < first.recordCount(); ++r)
        rows[r] = first.rows().at(r);
    beginResetModel();
    query_ = nullptr;
    own_ = db::ResultSet(first.columns(), std::move(rows));
    hasOwn_ = true;
    paged_ = fetch;
    pagesRead_ = 1;
    mapFields();
    endResetModel();
}

void ResultSetModel::ensureRead(int row) const {
    if (!paged_ || row < 0 || row >= own_.recordCount() || own_.isRowRead(row)) return;
    const int page = row / paged_->pageSize();
    const db::ResultSet read = paged_->page(page);
    ++pagesRead_;
    auto& rows = const_cast<db::ResultSet&>(own_);
    const int first = page * paged_->pageSize();
    const QVector<QVariant> missing(rows.columnCount());
    // Rows that went away since the count read as empty; rows added since wait for a requery.
    for (int r = 0; r < paged_->pageSize() && first + r < rows.recordCount(); ++r)
        rows.setRow(first + r, r < read.recordCount() ? read.rows().at(r) : missing);
}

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
    db::ResultSet* rows = editableResult();
    const int source = resultColumn_.value(index.column(), -1);
    if (!rows || source < 0 || index.row() >= rows->recordCount()) return false;
    ensureRead(index.row());
    const QVariant stored =
        editor == CellEditor::Check ? QVariant(value.toInt() == Qt::Checked ? 1 : 0) : value;
    rows->setValueAt(index.row(), source, stored);
    emit dataChanged(index, index);
    emit cellEdited(index.row(), index.column());
    return true;
}

QVariant ResultSetModel::rawValue(int row, int column) const {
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

bool ResultSetModel::isBitColumn(int column) const {
    const db::ResultSet* rows = result();
    if (!rows || column < 0 || column >= resultColumn_.size()) return false;
    const int source = resultColumn_.at(column);
    return source >= 0 && source < rows->columnCount() &&
           db::isBitType(rows->columns().at(source).declaredType);
}

bool ResultSetModel::isNumberColumn(int column) const {
    const db::ResultSet* rows = result();
    if (!rows || column < 0 || column >= resultColumn_.size()) return false;
    const int source = resultColumn_.at(column);
    return source >= 0 && source < rows->columnCount() &&
           isNumberType(rows->columns().at(source).declaredType);
}

QString ResultSetModel::shownText(int row, int column) const {
    const QVariant value = rawValue(row, column);
    if (value.isNull()) return QString();
    const QString& format = formats_.at(column);
    if (!format.isEmpty()) {
        bool ok = isNumberValue(value);
        double number = value.toDouble();
        if (!ok) number = value.toString().toDouble(&ok);
        if (ok) return formatNumber(number, format);
    }
    const db::ResultSet* rows = result();
    return db::valueText(value, rows->columns().at(resultColumn_.at(column)).declaredType);
}

int ResultSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ResultSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields_.size());
}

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

void GridProxyModel::setContainsFilter(const QString& text, QList<int> columns) {
    keep_ = nullptr;
    text_ = text;
    columns_ = std::move(columns);
    conditions_.clear();
    // One reset instead of a removal signal per gap between the kept rows, which a view of
    // many rows would take minutes to follow.
    invalidate();
}

bool GridProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = static_cast<const ResultSetModel*>(sourceModel());
    const QVariant a = model->rawValue(left.row(), left.column());
    const QVariant b = model->rawValue(right.row(), right.column());
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return *static_cast<const double*>(a.constData()) < *static_cast<const double*>(b.constData());
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    if (isNumberValue(a) && isNumberValue(b)) return a.toDouble() < b.toDouble();
    return a.toString().compare(b.toString()) < 0;
}

void GridProxyModel::setConditionFilter(const QList<QPair<int, QString>>& conditions, bool all) {
    text_.clear();
    columns_.clear();
    conditions_ = conditions;
    all_ = all;
    keep_ = nullptr;
    invalidate();
}

void GridProxyModel::setRowFilter(std::function<bool(int row)> keep) {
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
            const bool holds =
                column >= 0 && model->shownText(sourceRow, column).contains(text, Qt::CaseInsensitive);
            if (holds != all_) return holds;
        }
        return all_;
    }
    if (text_.isEmpty()) return true;
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        if (!columns_.isEmpty() && !columns_.contains(c)) continue;
        if (model->shownText(sourceRow, c).contains(text_, Qt::CaseInsensitive)) return true;
    }
    return false;
}

} // namespace ui
