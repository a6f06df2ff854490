/*
 * Checks table, column and sort names against the schema's layouts before they are joined into SQL
 * text, where a name cannot be bound as a value. An unknown name raises a DbError of kind Usage.
 * orderClause looks its table up once and passes each item's column through the same check.
 */
#include "business/sqlnames.h"

#include "platform/db/error.h"
#include "schema/tablelayouts.h"

#include <QStringList>

namespace business {

const schema::TableLayout& requireTable(const QString& table) {
    const schema::TableLayout* layout = schema::findTableLayout(table);
    if (!layout) throw db::DbError(db::DbError::Kind::Usage, "not a table of the database: " + table);
    return *layout;
}

QString requireColumn(const schema::TableLayout& layout, const QString& column) {
    if (column.compare("id", Qt::CaseInsensitive) == 0) return column;
    // The match ignores case, and the caller's spelling is returned, not the layout's.
    for (const schema::ColumnDef& def : layout.columns)
        if (column.compare(QString::fromLatin1(def.name), Qt::CaseInsensitive) == 0) return column;
    throw db::DbError(db::DbError::Kind::Usage,
                      QString("not a column of %1: %2").arg(QString::fromLatin1(layout.name), column));
}

QString requireColumn(const QString& table, const QString& column) {
    return requireColumn(requireTable(table), column);
}

QString orderClause(const QString& table, const QString& order) {
    if (order.trimmed().isEmpty()) return QString();
    const schema::TableLayout& layout = requireTable(table);
    QStringList items;
    for (const QString& item : order.split(',')) {
        // "js_rq  DESC, id" becomes " order by js_rq desc, id". An empty item, as a trailing comma
        // leaves, has no words and is refused.
        const QStringList words = item.simplified().split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            throw db::DbError(db::DbError::Kind::Usage, "not an order of " + table + ": " + order);
        QString part = requireColumn(layout, words.at(0));
        if (words.size() == 2) {
            const QString direction = words.at(1).toLower();
            if (direction != "asc" && direction != "desc")
                throw db::DbError(db::DbError::Kind::Usage, "not an order of " + table + ": " + order);
            part += " " + direction;
        }
        items << part;
    }
    return " order by " + items.join(", ");
}

} // namespace business
