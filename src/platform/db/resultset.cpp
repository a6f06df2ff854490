/*
 * Keeps selected rows in memory with a cursor and one edit buffer. edit() copies the current row
 * into the buffer and append() starts it with nulls; setValue() changes only the buffer, and
 * value() reads from it until post() or cancel() returns to Browse. post() writes the marked
 * columns to the base table first and changes the rows in memory once that has succeeded.
 */
#include "platform/db/resultset.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/valuetext.h"

namespace db {

ResultSet::ResultSet(QVector<Column> columns, QVector<QVector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
    first();
}

// When two columns share a name, the first one is found.
int ResultSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ResultSet::requireColumn(int index, const QString& name) const {
    if (index < 0 || index >= columns_.size())
        throw DbError(DbError::Kind::Usage, QString("no column %1 in the result").arg(name));
}

void ResultSet::setRecNo(int row) {
    if (rows_.isEmpty()) return;
    position_ = std::clamp(row, 0, int(rows_.size()) - 1);
    bof_ = eof_ = false;
}

void ResultSet::first() {
    position_ = 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void ResultSet::last() {
    position_ = rows_.isEmpty() ? 0 : int(rows_.size()) - 1;
    // On the last row eof stays false until one more next(), so a backward loop can start here.
    eof_ = rows_.isEmpty();
    bof_ = rows_.isEmpty();
}

void ResultSet::next() {
    if (rows_.isEmpty()) return;
    bof_ = false;
    // The position stays on the last row: with 3 rows, next() at position 2 sets eof and keeps 2,
    // so a prior() after that goes to 1.
    if (position_ + 1 >= rows_.size())
        eof_ = true;
    else
        ++position_;
}

void ResultSet::prior() {
    if (rows_.isEmpty()) return;
    eof_ = false;
    if (position_ == 0)
        bof_ = true;
    else
        --position_;
}

QVariant ResultSet::value(int column) const {
    // The buffer answers first, so a row being appended can be read even while the result has no
    // rows.
    if (state_ != State::Browse) {
        requireColumn(column, QString::number(column));
        return editBuffer_.at(column);
    }
    if (rows_.isEmpty()) return QVariant();
    requireColumn(column, QString::number(column));
    return rows_.at(position_).at(column);
}

QVariant ResultSet::value(const QString& column) const {
    const int index = columnIndex(column);
    requireColumn(index, column);
    return value(index);
}

QString ResultSet::text(int column) const {
    // Needed before columns_.at(), as value() returns null for an empty result without checking
    // the column.
    requireColumn(column, QString::number(column));
    return valueText(value(column), columns_.at(column).declaredType);
}

QString ResultSet::text(const QString& column) const {
    const int index = columnIndex(column);
    requireColumn(index, column);
    return text(index);
}

QString ResultSet::textAt(int row, int column) const {
    return valueText(rows_.at(row).at(column), columns_.at(column).declaredType);
}

void ResultSet::setValueAt(int row, int column, const QVariant& value) {
    rows_[row][column] = value;
}

void ResultSet::setRow(int row, QVector<QVariant> values) {
    rows_[row] = std::move(values);
}

double ResultSet::number(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

void ResultSet::edit() {
    if (rows_.isEmpty()) throw DbError(DbError::Kind::Usage, "no row to edit");
    editBuffer_ = rows_.at(position_);
    changed_ = QVector<bool>(columns_.size(), false);
    state_ = State::Edit;
}

void ResultSet::append() {
    editBuffer_ = QVector<QVariant>(columns_.size());
    changed_ = QVector<bool>(columns_.size(), false);
    state_ = State::Insert;
}

void ResultSet::setValue(const QString& column, const QVariant& value) {
    if (state_ == State::Browse) throw DbError(DbError::Kind::Usage, "setValue outside edit or append");
    const int index = columnIndex(column);
    requireColumn(index, column);
    editBuffer_[index] = value;
    changed_[index] = true;
}

void ResultSet::cancel() {
    state_ = State::Browse;
    editBuffer_.clear();
    changed_.clear();
}

void ResultSet::post(Connection& connection) {
    if (state_ == State::Browse) return;
    if (baseTable_.isEmpty()) throw DbError(DbError::Kind::Usage, "this result has no table to post to");
    const int idIndex = columnIndex("id");
    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        // A column counts as changed once setValue() names it, even with an equal value; the id is
        // never written from here.
        if (i == idIndex || !changed_[i]) continue;
        // Rounded in the buffer itself, so the value bound to the statement and the one kept in
        // memory are the same.
        if (editBuffer_[i].typeId() == QMetaType::Double)
            editBuffer_[i] = roundToStorage(editBuffer_[i].toDouble());
        names << columns_[i].name;
        values << editBuffer_[i];
    }
    if (state_ == State::Insert) {
        Statement insert;
        // With no column set, empty lists of names and marks would not be valid SQL.
        if (names.isEmpty()) {
            insert.sql = QString("insert into %1 default values").arg(baseTable_);
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << "?";
            insert.sql =
                QString("insert into %1 (%2) values (%3)").arg(baseTable_, names.join(','), marks.join(','));
            insert.values = values;
        }
        connection.exec(insert);
        // The new key must be in the buffer before the row is copied to rows_, since a later edit
        // and post find the row by it.
        if (idIndex >= 0) editBuffer_[idIndex] = connection.lastInsertId();
        rows_.append(editBuffer_);
        position_ = int(rows_.size()) - 1;
    } else {
        if (idIndex < 0)
            throw DbError(DbError::Kind::Usage, "a row is posted by its id, which this result lacks");
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& name : names)
                sets << name + "=?";
            // Bound last to match the final mark: changing a and b gives "set a=?,b=? where id=?"
            // with three values.
            values << editBuffer_[idIndex];
            connection.exec(
                Statement(QString("update %1 set %2 where id=?").arg(baseTable_, sets.join(',')), values));
        }
        rows_[position_] = editBuffer_;
    }
    bof_ = eof_ = false;
    // Reached only when nothing threw: a failed exec leaves the state and buffer in place, to post
    // again or cancel.
    cancel();
}

} // namespace db
