#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QString>

namespace db {

class Connection;

// A named query on a connection: a statement that can be opened into an in-memory result,
// read and edited while open, or executed.
class Query {
public:
    Query(const QString& name, Connection* connection = nullptr, const QString& standing = QString());

    const QString& name() const { return name_; }
    Connection* connection() const { return connection_; }
    void setConnection(Connection* connection) { connection_ = connection; }

    // Closes the query if open and replaces its statement; does not open it.
    void setStatement(const Statement& statement);
    const Statement& statement() const { return statement_; }

    void open();
    void close();
    bool isOpen() const { return open_; }
    void execSQL();

    ResultSet& data();
    const ResultSet& data() const;

    // The cursor and editing of the open result.
    bool eof() const { return data().eof(); }
    bool bof() const { return data().bof(); }
    void first() { data().first(); }
    void next() { data().next(); }
    void prior() { data().prior(); }
    void last() { data().last(); }
    int recordCount() const { return data().recordCount(); }
    bool isEmpty() const { return data().isEmpty(); }
    QVariant value(const QString& column) const { return data().value(column); }
    QString text(const QString& column) const { return data().text(column); }
    double number(const QString& column) const { return data().number(column); }
    void edit() { data().edit(); }
    void append() { data().append(); }
    void setValue(const QString& column, const QVariant& value) { data().setValue(column, value); }
    void post();

    // The single table a plain "select ... from <table> ..." reads, which edits post to.
    static QString baseTableOf(const QString& sql);

private:
    Connection& requireConnection() const;

    QString name_;
    Connection* connection_;
    Statement statement_;
    ResultSet data_;
    bool open_ = false;
};

} // namespace db
