#include "schema/textlimits.h"

#include "platform/db/valuetext.h"
#include "platform/db/writtentexts.h"
#include "schema/columncaptions.h"
#include "schema/tablelayouts.h"

#include <QHash>

namespace schema {

namespace {

bool checkedGroup(TableGroup group) {
    switch (group) {
    case TableGroup::MasterData:
    case TableGroup::Documents:
    case TableGroup::Stock:
    case TableGroup::Ledgers:
    case TableGroup::Production:
    case TableGroup::Till:
        return true;
    case TableGroup::System:
    case TableGroup::Working:
        return false;
    }
    return false;
}

// The declared length of each checked text column, by table and column (both in lower case).
const QHash<QString, QHash<QString, int>>& limits() {
    static const QHash<QString, QHash<QString, int>> byTable = [] {
        QHash<QString, QHash<QString, int>> tables;
        for (const TableLayout& layout : tableLayouts()) {
            if (!checkedGroup(layout.group)) continue;
            QHash<QString, int>& columns = tables[QString::fromLatin1(layout.name).toLower()];
            for (const ColumnDef& column : layout.columns) {
                const int length = textLength(layout.name, column.name);
                if (length > 0) columns.insert(QString::fromLatin1(column.name).toLower(), length);
            }
        }
        return tables;
    }();
    return byTable;
}

} // namespace

void installTextLimits() {
    db::installTextCheck(&refuseTooLongText);
    db::installNumberCheck(&refuseOutOfRangeNumber);
}

void refuseOutOfRangeNumber(const QString& table, const QString& column, double value) {
    if (db::isWithinBooks(value)) return;
    const TableLayout* layout = findTableLayout(table);
    if (!layout) return;
    for (const ColumnDef& each : layout->columns)
        if (column.compare(QLatin1String(each.name), Qt::CaseInsensitive) == 0) {
            if (qstrcmp(each.type, "numeric(28,6)") == 0)
                throw ValueOutOfRange(db::outOfBooksMessage(columnCaption(table, column), value));
            return;
        }
}

void refuseTooLongText(const QString& table, const QString& column, const QString& text) {
    const auto found = limits().constFind(table.toLower());
    if (found == limits().constEnd()) return;
    const int length = found->value(column.toLower(), 0);
    if (length <= 0 || text.size() <= length) return;
    throw TextTooLong(QString("“%1”的内容不能超过%2个字符（现有%3个字符），不能保存！")
                          .arg(columnCaption(table, column))
                          .arg(length)
                          .arg(text.size()));
}

QString columnCaption(const QString& table, const QString& column) {
    // The table's own caption of the column, else the caption another table gives a column of
    // the same name (the goods name of a document line is the goods' name).
    static const auto captions = [] {
        std::pair<QHash<QString, QString>, QHash<QString, QString>> byTableAndByName;
        for (const ColumnCaption& each : columnCaptions()) {
            const QString name = QString::fromLatin1(each.column);
            byTableAndByName.first.insert(QString::fromLatin1(each.table) + '.' + name,
                                          QString::fromUtf8(each.caption));
            if (!byTableAndByName.second.contains(name))
                byTableAndByName.second.insert(name, QString::fromUtf8(each.caption));
        }
        return byTableAndByName;
    }();
    const QString name = column.toLower();
    const QString own = captions.first.value(table.toLower() + '.' + name);
    if (!own.isEmpty()) return own;
    const QString shared = captions.second.value(name);
    return shared.isEmpty() ? column : shared;
}

} // namespace schema
