#include "platform/db/serverdatabases.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <QRegularExpression>
#include <QThread>
#include <libpq-fe.h>

namespace db {

namespace {

// The key of the administration lock; the writers' transaction lock uses another.
constexpr const char* administrationKey = "1112689230";

void requirePlainName(const QString& name) {
    if (!isPlainDatabaseName(name)) throw DbError(DbError::Kind::Usage, "not a plain database name: " + name);
}

QString quoted(const QString& name) {
    requirePlainName(name);
    return '"' + name + '"';
}

// A mark is written into the statement as a literal (the server binds no values into these
// statements), so it is held to the characters of plain names, spaces and ':'.
void requirePlainMark(const QString& mark) {
    static const QRegularExpression plain("^[A-Za-z0-9_ :]{0,200}$");
    if (!plain.match(mark).hasMatch())
        throw DbError(DbError::Kind::Usage, "not a plain database mark: " + mark);
}

} // namespace

bool isPlainDatabaseName(const QString& name) {
    static const QRegularExpression plain("^[a-z][a-z0-9_]{0,62}$");
    return plain.match(name).hasMatch();
}

QString serverForDatabase(const QString& server, const QString& database) {
    requirePlainName(database);
    const QString trimmed = server.trimmed();
    const bool named =
        trimmed.contains('=') || trimmed.startsWith("postgres://") || trimmed.startsWith("postgresql://");
    auto value = [](const QString& text) {
        QString escaped = text;
        escaped.replace('\\', "\\\\").replace('\'', "\\'");
        return "'" + escaped + "'";
    };
    if (!named) return "service=" + value(trimmed) + " dbname=" + database;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(trimmed.toUtf8().constData(), &error);
    if (!options) {
        // libpq's text may quote the string, which may hold a password.
        PQfreemem(error);
        throw DbError(DbError::Kind::FileUnreadable, "数据库服务器的连接设置无法读取。").setOnServer();
    }
    QStringList parts;
    for (PQconninfoOption* option = options; option->keyword; ++option)
        if (option->val && QByteArray(option->keyword) != "dbname")
            parts << QString::fromUtf8(option->keyword) + "=" + value(QString::fromUtf8(option->val));
    PQconninfoFree(options);
    parts << "dbname=" + database;
    return parts.join(' ');
}

QString plainDatabaseName(const QString& text, int limit) {
    QString name;
    for (const QChar c : text) {
        const char16_t u = c.toLower().unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_') name += QChar(u);
    }
    if (name.isEmpty() || !name.front().isLetter()) name.prepend("db");
    return name.left(qBound(1, limit, 63));
}

bool databaseExists(Connection& server, const QString& name) {
    return server.select(Statement("select count(*) from pg_database where datname = ?", {name}))
               .value(0)
               .toLongLong() > 0;
}

QString currentDatabaseId(Connection& server) {
    return server.select("select cast(oid as bigint) from pg_database where datname = current_database()")
        .textAt(0, 0);
}

int otherSessionsOn(Connection& server, const QString& name) {
    return server
        .select(
            Statement("select count(*) from pg_stat_activity where datname = ? and pid <> pg_backend_pid() "
                      "and backend_type = 'client backend'",
                      {name}))
        .value(0)
        .toInt();
}

void createDatabase(Connection& server, const QString& name, const QString& mark) {
    requirePlainMark(mark);
    server.execScript(
        QString("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'")
            .arg(quoted(name)));
    if (!mark.isEmpty()) server.execScript(QString("comment on database %1 is '%2'").arg(quoted(name), mark));
}

QString databaseMark(Connection& server, const QString& name) {
    const ResultSet row = server.select(
        Statement("select shobj_description(oid, 'pg_database') from pg_database where datname = ?", {name}));
    return row.isEmpty() ? QString() : row.textAt(0, 0);
}

void dropDatabase(Connection& server, const QString& name) {
    const QString statement = QString("drop database if exists %1").arg(quoted(name));
    // A program that has just closed its connection may still be listed for a moment.
    for (int look = 0; otherSessionsOn(server, name) > 0; ++look) {
        if (look == 10)
            throw DbError(DbError::Kind::Busy, "other programs are connected to database " + name, statement);
        QThread::msleep(100);
    }
    try {
        server.execScript(statement);
    } catch (const DbError& error) {
        // Someone connected between the look and the drop: the server refuses it the same way.
        if (databaseExists(server, name) && otherSessionsOn(server, name) > 0)
            throw DbError(DbError::Kind::Busy, "other programs are connected to database " + name, statement,
                          error.message());
        throw;
    }
}

AdministrationLock::AdministrationLock(Connection& server) : server_(server) {
    server_.select(QString("select pg_advisory_lock(%1)").arg(administrationKey));
    // The lock lives with the session: a session made again would go on without it.
    server_.pinSession(true);
}

AdministrationLock::~AdministrationLock() {
    server_.pinSession(false);
    try {
        if (server_.isOpen()) server_.select(QString("select pg_advisory_unlock(%1)").arg(administrationKey));
    } catch (const DbError&) {
        // A session that is gone has given its lock up with it.
    }
}

} // namespace db
