/*
 * Rebuilds tables of the account database from their layouts and answers questions about those
 * layouts. A name goes through findTableLayout to its TableLayout, which creationStatement turns
 * into SQL; createTable runs that SQL, then adds the indexes and the default rows. Both lookups
 * use maps built on first use and searched in lower case, so names in the layouts and default
 * lists must be lower case. Only createTable needs a connected data module.
 */
#include "schema/creator.h"

#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
#include "schema/tablelayouts.h"

#include <QHash>

namespace schema {

namespace {

// A table listed in two groups keeps the later entry, because insert replaces the value under an
// existing key.
const QHash<QString, DefaultRowsMaker>& defaultsByTable() {
    static const QHash<QString, DefaultRowsMaker> all = [] {
        QHash<QString, DefaultRowsMaker> map;
        for (const auto* group : {&systemTableDefaults(), &masterDataTableDefaults(), &ledgerTableDefaults(),
                                  &tillTableDefaults()})
            for (const TableDefaults& entry : *group)
                map.insert(entry.table, entry.rows);
        return map;
    }();
    return all;
}

const TableLayout& requireLayout(const QString& table) {
    const TableLayout* layout = findTableLayout(table);
    if (!layout) throw db::DbError(db::DbError::Kind::Usage, "no creator for table " + table);
    return *layout;
}

// The settings row is appended through the shared read query, the way the settings form
// writes it later.
void appendThroughSelect(const TableLayout& layout, const DefaultRows& rows) {
    for (const DefaultRow& row : rows) {
        // The condition is false for every row, so the query opens with the table's columns and no
        // rows, ready for append.
        openSelect(QString("select * from %1 where 1>2").arg(layout.name));
        db::Query& select = F_DataModule->QuerySelect;
        select.append();
        for (const auto& [column, value] : row)
            select.setValue(column, value);
        select.post();
        select.close();
    }
}

} // namespace

// "numeric(18,4)" becomes "real" and "INT" becomes "integer", while "varchar(50)" passes through
// as declared, case included.
QString storageType(const char* declaredType) {
    const QString type = QString::fromLatin1(declaredType).toLower();
    if (type.startsWith("numeric")) return "real";
    if (type == "int" || type == "integer") return "integer";
    return QString::fromLatin1(declaredType);
}

const TableLayout* findTableLayout(const QString& table) {
    static const QHash<QString, const TableLayout*> byName = [] {
        QHash<QString, const TableLayout*> map;
        // The map holds pointers into tableLayouts(), so those elements must stay in place for the
        // program's life.
        for (const TableLayout& layout : tableLayouts())
            map.insert(QString(layout.name), &layout);
        return map;
    }();
    return byName.value(table.toLower(), nullptr);
}

int textLength(const QString& table, const QString& column) {
    const TableLayout* layout = findTableLayout(table);
    if (!layout) return 0;
    for (const ColumnDef& each : layout->columns) {
        if (column.compare(QLatin1String(each.name), Qt::CaseInsensitive) != 0) continue;
        const QString type = QString::fromLatin1(each.type).toLower();
        if (!type.startsWith("varchar(") && !type.startsWith("nvarchar(")) return 0;
        const qsizetype open = type.indexOf('(');
        // "nvarchar(50)" has its brackets at 8 and 11, so mid(9, 2) yields 50; a length that is
        // not a number gives 0.
        return type.mid(open + 1, type.indexOf(')') - open - 1).toInt();
    }
    return 0;
}

QString creationStatement(const QString& table) {
    return creationStatement(requireLayout(table));
}

QString creationStatement(const TableLayout& layout) {
    QStringList parts;
    // The id comes from here, so a layout that lists an id column too would fail on the duplicate
    // name.
    parts << "id integer constraint StatePrimary primary key autoincrement";
    for (const ColumnDef& column : layout.columns)
        parts << QString("%1 %2 null").arg(column.name, storageType(column.type));
    return QString("create table %1 (%2)").arg(layout.name, parts.join(", "));
}

DefaultRows defaultRowsOf(const QString& table) {
    const DefaultRowsMaker maker = defaultsByTable().value(table.toLower(), nullptr);
    return maker ? maker() : DefaultRows();
}

void createTable(const QString& table) {
    // Layout and rows are fetched before the drop, so an unknown name or a maker that throws
    // leaves the table untouched.
    const TableLayout& layout = requireLayout(table);
    const DefaultRows rows = defaultRowsOf(layout.name);
    db::Transaction transaction(database());
    dropTableIfExists(layout.name);
    execSQL(creationStatement(layout.name));
    database().keepPageRoom(layout.name, pageRoomOf(layout.name));
    // Dropping a table takes its indexes with it, so they are made again here, before the default
    // rows go in.
    for (const QString& index : indexStatementsOf(layout.name) + numberGuardStatementsOf(layout.name))
        execSQL(index);
    for (const QString& index : substringIndexStatementsOf(database(), layout.name))
        execSQL(index);
    if (QString(layout.name) == "jxc_xtcs") {
        appendThroughSelect(layout, rows);
    } else {
        // The three lists grow together: a row filling a and b gives "(a, b) values (?, ?)" with
        // two values bound in that order.
        for (const DefaultRow& row : rows) {
            QStringList names, marks;
            QVariantList values;
            for (const auto& [column, value] : row) {
                names << column;
                marks << "?";
                values << value;
            }
            execSQL(db::Statement(QString("insert into %1 (%2) values (%3)")
                                      .arg(layout.name, names.join(", "), marks.join(", ")),
                                  values));
        }
    }
    transaction.commit();
}

} // namespace schema
