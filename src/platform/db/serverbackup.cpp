#include "platform/db/serverbackup.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace db {

namespace {

// Rows read per statement: a large table never sits whole in memory.
constexpr int rowsPerRead = 2000;
// Rows written per insert on the server (each statement is a round trip). The client library
// takes the description of at most about 7,000 bound values of a prepared statement.
constexpr int rowsPerInsert = 500;
constexpr int valuesPerInsert = 6000;

bool isPlainName(const QString& name) {
    static const QRegularExpression plain("^[A-Za-z_][A-Za-z0-9_]*$");
    return plain.match(name).hasMatch();
}

QString requirePlainName(const QString& name) {
    if (!isPlainName(name)) throw DbError(DbError::Kind::Usage, "unexpected table name " + name);
    return name;
}

// A column name inside a statement: quoted, as a column may be named like a keyword of one of
// the engines. The key stays bare, so that the server sees an insert that gives ids.
QString columnName(const QString& name) {
    if (name.compare("id", Qt::CaseInsensitive) == 0) return "id";
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

bool isKey(const ResultSet::Column& column) {
    return column.name.compare("id", Qt::CaseInsensitive) == 0;
}

bool hasKey(const QVector<ResultSet::Column>& columns) {
    return std::any_of(columns.begin(), columns.end(), isKey);
}

// The table as the file's own creators make it: the numbered key first, every other column by
// its declared type.
QString fileDefinition(const QString& table, const QVector<ResultSet::Column>& columns) {
    QStringList parts;
    for (const ResultSet::Column& column : columns) {
        if (isKey(column)) {
            parts << "id integer constraint StatePrimary primary key autoincrement";
            continue;
        }
        const QString name = isPlainName(column.name) ? column.name : columnName(column.name);
        parts << QString("%1 %2 null").arg(name, column.declaredType).simplified();
    }
    return QString("create table %1 (%2)").arg(table, parts.join(", "));
}

// The rows of a table page by page in the order of its key (all at once without one); `take`
// sees each page.
void readRows(Connection& source, const QString& table, const QStringList& columns, bool keyed,
              const std::function<void(const ResultSet&)>& take) {
    QStringList names;
    for (const QString& column : columns)
        names << columnName(column);
    const QString list = names.join(", ");
    if (!keyed) {
        take(source.select(Statement(QString("select %1 from %2").arg(list, table))));
        return;
    }
    const QString page =
        QString("select %1 from %2 where id > ? order by id limit %3").arg(list, table).arg(rowsPerRead);
    const int key =
        int(std::find_if(columns.begin(), columns.end(),
                         [](const QString& c) { return c.compare("id", Qt::CaseInsensitive) == 0; }) -
            columns.begin());
    qint64 after = std::numeric_limits<qint64>::min();
    while (true) {
        const ResultSet rows = source.select(Statement(page, {after}));
        if (rows.isEmpty()) return;
        take(rows);
        if (rows.recordCount() < rowsPerRead) return;
        after = rows.valueAt(rows.recordCount() - 1, key).toLongLong();
    }
}

// A read-only transaction that sees the server's database at one moment: REPEATABLE READ keeps
// one snapshot for all its statements, and it takes no lock that a writer waits for.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& server) : server_(server) {
        server_.exec(Statement("start transaction isolation level repeatable read, read only"));
    }
    ~ReadSnapshot() {
        if (ended_) return;
        try {
            server_.exec(Statement("rollback"));
        } catch (const std::exception&) {
            // A lost connection has no transaction left to end.
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    void end() {
        ended_ = true;
        server_.exec(Statement("commit"));
    }

private:
    Connection& server_;
    bool ended_ = false;
};

// The file's numbering of a table moved on to at least `value`, also for a table without rows.
void setFileSequence(Connection& file, const QString& table, qint64 value) {
    file.exec(Statement("insert into sqlite_sequence (name, seq) select ?, 0 where not exists (select 1 from "
                        "sqlite_sequence where name = ?)",
                        {table, table}));
    file.raiseIdSequence(table, value);
}

} // namespace

void fillFileFromServer(Connection& server, const QString& filePath, const QString& password,
                        const IndexStatements& indexStatements) {
    if (server.handle()) throw DbError(DbError::Kind::Usage, "fillFileFromServer: the source is a file");
    if (server.transactionDepth() > 0)
        throw DbError(DbError::Kind::Usage, "backup: not inside a transaction");
    Connection file;
    file.open(filePath, password, Connection::OpenMode::CreateIfMissing);
    {
        ReadSnapshot snapshot(server);
        Transaction written(file);
        for (const QString& name : server.tableNames()) {
            const QString table = requirePlainName(name);
            const QVector<ResultSet::Column> columns = server.tableColumns(table);
            if (columns.isEmpty()) continue;
            file.exec(Statement(fileDefinition(table, columns)));
            QStringList names, marks;
            for (const ResultSet::Column& column : columns) {
                names << column.name;
                marks << "?";
            }
            QStringList quoted;
            for (const QString& column : names)
                quoted << columnName(column);
            const QString insert =
                QString("insert into %1 (%2) values (%3)").arg(table, quoted.join(", "), marks.join(", "));
            const bool keyed = hasKey(columns);
            readRows(server, table, names, keyed, [&](const ResultSet& rows) {
                for (const QVector<QVariant>& row : rows.rows())
                    file.exec(Statement(insert, QVariantList(row.begin(), row.end())));
            });
            if (keyed) {
                if (const std::optional<qint64> last = server.idSequence(table); last && *last > 0)
                    setFileSequence(file, table, *last);
            }
            if (indexStatements)
                for (const QString& index : indexStatements(table))
                    file.exec(Statement(index));
        }
        written.commit();
        snapshot.end();
    }
    // One self-contained file, as the file's own backup is.
    file.execScript("PRAGMA journal_mode=DELETE");
    file.close();
}

void restoreServerFromFile(Connection& server, Connection& backup, const MissingIndexes& missingIndexes) {
    if (server.handle()) throw DbError(DbError::Kind::Usage, "restoreServerFromFile: the target is a file");
    if (server.transactionDepth() > 0)
        throw DbError(DbError::Kind::Usage, "restore: not inside a transaction");
    const QStringList tables = backup.tableNames();
    Transaction restoring(server);
    // Alone: every other program's write under way ends first, and none starts until it is done.
    takeAdministrationLock(server);
    for (const QString& name : tables) {
        const QString table = requirePlainName(name);
        const QVector<ResultSet::Column> backupColumns = backup.tableColumns(table);
        if (backupColumns.isEmpty()) continue;
        if (!server.tableExists(table)) {
            // A table of a later version than the server's: made as the backup declares it.
            const ResultSet definition = backup.select(
                Statement("select sql from sqlite_master where type='table' and name = ?", {table}));
            server.exec(Statement(definition.text(0)));
        }
        QStringList serverNames;
        for (const ResultSet::Column& column : server.tableColumns(table))
            serverNames << column.name.toLower();
        QStringList names;
        for (const ResultSet::Column& column : backupColumns)
            if (serverNames.contains(column.name.toLower())) names << column.name;
        server.exec(Statement(QString("delete from %1").arg(table)));
        if (names.isEmpty()) continue;
        // The server's names are its own (lower case), whatever case the file declared.
        QStringList quoted;
        for (const QString& column : names)
            quoted << columnName(column.toLower());
        const QString head = QString("insert into %1 (%2) values ").arg(table, quoted.join(", "));
        const QString oneRow = '(' + QStringList(names.size(), "?").join(", ") + ')';
        const int perInsert = std::clamp(valuesPerInsert / int(names.size()), 1, rowsPerInsert);
        const bool keyed = std::any_of(names.begin(), names.end(), [](const QString& c) {
            return c.compare("id", Qt::CaseInsensitive) == 0;
        });
        const int key =
            int(names.indexOf(QRegularExpression("^id$", QRegularExpression::CaseInsensitiveOption)));
        qint64 highest = 0;
        readRows(backup, table, names, keyed, [&](const ResultSet& rows) {
            for (int from = 0; from < rows.recordCount(); from += perInsert) {
                const int count = std::min(perInsert, rows.recordCount() - from);
                QVariantList values;
                values.reserve(count * int(names.size()));
                for (int r = from; r < from + count; ++r) {
                    const QVector<QVariant>& row = rows.rows().at(r);
                    values.append(QVariantList(row.begin(), row.end()));
                    if (key >= 0) highest = std::max(highest, row.at(key).toLongLong());
                }
                server.exec(Statement(head + QStringList(count, oneRow).join(", "), values));
            }
        });
        if (keyed) {
            const std::optional<qint64> last = backup.idSequence(table);
            highest = std::max(highest, last.value_or(0));
            if (highest > 0) server.raiseIdSequence(table, highest);
        }
    }
    if (missingIndexes)
        for (const QString& index : missingIndexes(server))
            server.exec(Statement(index));
    restoring.commit();
}

} // namespace db
