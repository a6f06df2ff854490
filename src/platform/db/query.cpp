/*
 * Holds one statement and, while open, the rows it selected. open() runs the select, tags the
 * result with the table its edits go to, and marks the query open last; reads and edits then go
 * through data(), which throws on a closed query.
 */
#include "platform/db/query.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <QRegularExpression>

namespace db {

Query::Query(const QString& name, Connection* connection, const QString& standing)
    : name_(name), connection_(connection), statement_(standing) {}

Connection& Query::requireConnection() const {
    if (!connection_) throw DbError(DbError::Kind::Usage, QString("query %1 has no connection").arg(name_));
    return *connection_;
}

void Query::setStatement(const Statement& statement) {
    close();
    statement_ = statement;
}

void Query::open() {
    // Old rows go first, so a select that throws leaves the query closed and empty.
    close();
    ResultSet result = requireConnection().select(statement_);
    result.setBaseTable(baseTableOf(statement_.sql));
    data_ = std::move(result);
    open_ = true;
}

void Query::close() {
    open_ = false;
    data_ = ResultSet();
}

void Query::execSQL() {
    close();
    requireConnection().exec(statement_);
}

ResultSet& Query::data() {
    if (!open_)
        throw DbError(DbError::Kind::Usage, QString("query %1 is not open").arg(name_), statement_.sql);
    return data_;
}

const ResultSet& Query::data() const {
    if (!open_)
        throw DbError(DbError::Kind::Usage, QString("query %1 is not open").arg(name_), statement_.sql);
    return data_;
}

void Query::post() {
    data().post(requireConnection());
}

QString Query::baseTableOf(const QString& sql) {
    static const QRegularExpression plain(
        R"(^\s*select\s+.+?\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\s*(?:$|where\b|order\b))",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto match = plain.match(sql);
    if (!match.hasMatch()) return QString();
    // The lazy match can run on to a later from: in "select x from a join b on a.k = (select k
    // from c where k > 1)" it captures c, so a join anywhere gives no table.
    static const QRegularExpression join(R"(\bjoin\b)", QRegularExpression::CaseInsensitiveOption);
    if (join.match(sql).hasMatch()) return QString();
    return match.captured(1);
}

} // namespace db
