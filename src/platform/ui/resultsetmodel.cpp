#include "platform/ui/resultsetmodel.h"

#include "platform/db/query.h"
#include "platform/db/valuetext.h"
#include "platform/ui/numberformat.h"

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
    query_ = query;
    hasOwn_ = false;
    own_ = db::ResultSet();
    mapFields();
    endResetModel();
}

void ResultSetModel::setResultSet(db::ResultSet rows) {
    beginResetModel();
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

QVariant ResultSetModel::rawValue(int row, int column) const {
    const db::ResultSet* rows = result();
    if (!rows || column < 0 || column >= resultColumn_.size()) return QVariant();
    const int source = resultColumn_.at(column);
    // The result may have changed under a stale model; out of range reads as empty.
    if (source < 0 || source >= rows->columnCount() || row < 0 || row >= rows->recordCount())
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

QVariant ResultSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (isBitColumn(column)) return QVariant();
        return shownText(row, column);
    case Qt::CheckStateRole:
        if (!isBitColumn(column)) return QVariant();
        return rawValue(row, column).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (isNumberColumn(column) || !formats_.at(column).isEmpty())
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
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

void GridProxyModel::setContainsFilter(const QString& text, int column) {
    text_ = text;
    column_ = column;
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

bool GridProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (text_.isEmpty()) return true;
    const auto* model = static_cast<const ResultSetModel*>(sourceModel());
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        if (column_ >= 0 && c != column_) continue;
        if (model->shownText(sourceRow, c).contains(text_, Qt::CaseInsensitive)) return true;
    }
    return false;
}

} // namespace ui
