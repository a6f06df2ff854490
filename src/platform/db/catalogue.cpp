#include "platform/db/catalogue.h"

#include "platform/db/connection.h"

namespace db {

QHash<QString, QStringList> columnNamesByTable(Connection& connection, QHash<QString, int>* fillFactors) {
    const Statement all =
        connection.handle()
            ? Statement("select t.name, c.name from pragma_table_list t join pragma_table_info(t.name) c "
                        "where t.schema = 'main' and t.type = 'table' and t.name not like 'sqlite%'")
            : Statement(
                  "select c.relname, a.attname, array_to_string(c.reloptions, ',') from "
                  "pg_catalog.pg_attribute a "
                  "join pg_catalog.pg_class c "
                  "on c.oid = a.attrelid join pg_catalog.pg_namespace n on n.oid = c.relnamespace where "
                  "n.nspname = current_schema() and c.relkind in ('r', 'p') and a.attnum > 0 and not "
                  "a.attisdropped order by c.relname, a.attnum");
    QHash<QString, QStringList> columns;
    ResultSet found = connection.select(all);
    for (found.first(); !found.eof(); found.next()) {
        const QString table = found.text(0).toLower();
        QStringList& names = columns[table];
        // An empty name list marks the first row of a table, so its options are parsed once and
        // not for each column.
        if (fillFactors && !connection.handle() && names.isEmpty()) {
            // Stands unless an option overrides it: "fillfactor=70" gives 70, as the prefix is 11
            // characters long; other options are passed over.
            int factor = 100;
            for (const QString& option : found.text(2).split(',', Qt::SkipEmptyParts))
                if (option.startsWith("fillfactor=")) factor = option.mid(11).toInt();
            fillFactors->insert(table, factor);
        }
        names << found.text(1);
    }
    return columns;
}

} // namespace db
