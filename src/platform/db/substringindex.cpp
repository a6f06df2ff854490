#include "platform/db/substringindex.h"

#include "platform/db/connection.h"
#include "platform/db/like.h"

#include <QHash>

namespace db {

namespace {

bool onFile(const Connection& connection) {
    return connection.handle() != nullptr;
}

QStringList triggerNames(const SubstringIndex& index) {
    return {index.name + "_insert", index.name + "_delete", index.name + "_update"};
}

QString serverIndexName(const SubstringIndex& index, const QString& column) {
    return index.name + "_" + column;
}

} // namespace

QStringList substringIndexStatements(const Connection& connection, const SubstringIndex& index) {
    const QString columns = index.columns.join(", ");
    QStringList statements;
    if (!onFile(connection)) {
        // pg_trgm is a trusted extension: the database's owner makes it. The server's own text
        // goes through DO, so that the operator class is sent as written.
        statements << "create extension if not exists pg_trgm";
        for (const QString& column : index.columns)
            statements << QString("do 'begin execute ''create index if not exists %1 on %2 using gin (%3 "
                                  "gin_trgm_ops)''; end'")
                              .arg(serverIndexName(index, column), index.table, column);
        return statements;
    }
    QStringList fresh;
    for (const QString& column : index.columns)
        fresh << "new." + column;
    const QString insert = QString("insert or replace into %1 (rowid, %2) values (new.id, %3)")
                               .arg(index.name, columns, fresh.join(", "));
    const QString remove = QString("delete from %1 where rowid = old.id").arg(index.name);
    const QStringList triggers = triggerNames(index);
    for (const QString& trigger : triggers)
        statements << QString("drop trigger if exists %1").arg(trigger);
    // The index keeps its own copy of the texts: a row it lacks or holds twice can then never
    // damage it, whatever wrote the table meanwhile.
    statements
        << QString("drop table if exists %1").arg(index.name)
        << QString("create virtual table %1 using fts5(%2, tokenize='trigram')").arg(index.name, columns)
        << QString("insert into %1 (rowid, %2) select id, %2 from %3").arg(index.name, columns, index.table)
        << QString("create trigger %1 after insert on %2 begin %3; end").arg(triggers[0], index.table, insert)
        << QString("create trigger %1 after delete on %2 begin %3; end").arg(triggers[1], index.table, remove)
        // Only a change of the texts or the key moves the index: postings update other columns.
        << QString("create trigger %1 after update of id, %2 on %3 begin %4; %5; end")
               .arg(triggers[2], columns, index.table, remove, insert);
    return statements;
}

namespace {

// The file's answer for an index, kept while the file's schema stays as it was when asked: the
// engine counts every change of the schema (a restore's too), so a look-up reads the catalogue
// only after one.
struct KnownAnswer {
    sqlite3* handle = nullptr;
    QString path;
    qint64 schemaVersion = -1;
    bool complete = false;
};

QHash<QString, KnownAnswer>& knownAnswers() {
    static QHash<QString, KnownAnswer> known;
    return known;
}

bool askCatalogue(Connection& connection, const SubstringIndex& index);

} // namespace

bool substringIndexComplete(Connection& connection, const SubstringIndex& index,
                            const QStringList* indexNames) {
    if (!onFile(connection)) {
        const QStringList names = indexNames ? *indexNames : connection.indexNames();
        for (const QString& column : index.columns)
            if (!names.contains(serverIndexName(index, column), Qt::CaseInsensitive)) return false;
        return true;
    }
    // Read first: a statement opens a file that took the open one's place.
    const qint64 version = connection.select(Statement("PRAGMA schema_version")).value(0).toLongLong();
    KnownAnswer& known = knownAnswers()[index.name];
    if (known.handle == connection.handle() && known.path == connection.path() &&
        known.schemaVersion == version)
        return known.complete;
    const bool complete = askCatalogue(connection, index);
    known = {connection.handle(), connection.path(), version, complete};
    return complete;
}

namespace {

bool askCatalogue(Connection& connection, const SubstringIndex& index) {
    const QStringList triggers = triggerNames(index);
    const ResultSet found = connection.select(Statement(
        "select count(*) from sqlite_master where (type='table' and lower(name)=lower(?) and sql like "
        "'%trigram%') or (type='trigger' and lower(tbl_name)=lower(?) and lower(name) in (lower(?), "
        "lower(?), "
        "lower(?)))",
        {index.name, index.table, triggers[0], triggers[1], triggers[2]}));
    return found.value(0).toLongLong() == 1 + triggers.size();
}

} // namespace

void compactSubstringIndex(Connection& connection, const SubstringIndex& index) {
    if (!onFile(connection) || !substringIndexComplete(connection, index)) return;
    connection.exec(Statement(QString("insert into %1 (%1) values ('optimize')").arg(index.name)));
}

std::optional<Statement> rowsContaining(Connection& connection, const SubstringIndex& index,
                                        const QString& text) {
    if (text.size() < substringIndexShortest) return std::nullopt;
    if (!onFile(connection)) {
        // The server's GIN indexes serve a like of each column (sent case-blind), joined by or.
        QStringList any;
        QVariantList values;
        for (const QString& column : index.columns) {
            any << QString("%1 like ? escape '\\'").arg(column);
            values << likeContains(lowerAscii(text));
        }
        return Statement(QString("select id from %1 where %2").arg(index.table, any.join(" or ")), values);
    }
    if (!substringIndexComplete(connection, index)) return std::nullopt;
    // A phrase of the text: the rows holding its pieces in a row, in any of the columns.
    QString phrase = text;
    phrase.replace('"', "\"\"");
    return Statement(QString("select rowid as id from %1 where %1 match ?").arg(index.name),
                     {QString("{%1} : \"%2\"").arg(index.columns.join(" "), phrase)});
}

} // namespace db
