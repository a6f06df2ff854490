/*
 * Collects SQL conditions as pieces of text beside a list of bound values and joins them into one
 * where clause. The builder methods end in add, which appends a piece and its values in one step,
 * so the question marks of the joined text meet their values in order. A filter left blank adds
 * neither and drops out of the chain.
 */
#include "forms/conditions.h"

#include "platform/db/like.h"

namespace forms {

QString periodStart(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

// A last-day value with a time, such as "2024-03-31 15:20:00", still sorts below this bound as
// text; the bare date would cut it off.
QString periodEnd(const QDate& date) {
    return date.toString("yyyy-MM-dd") + " 23:59:59";
}

Conditions& Conditions::add(const QString& sql, const QVariantList& values) {
    // Blank text drops its values too, since a value without a question mark would shift the
    // binding of those after it.
    if (sql.trimmed().isEmpty()) return *this;
    // The brackets keep an "or" inside its own condition, as keyword builds it, when text joins
    // the pieces with "and".
    parts_ << "(" + sql + ")";
    values_ << values;
    return *this;
}

Conditions& Conditions::addStatement(const db::Statement& condition) {
    QString sql = condition.sql.trimmed();
    if (sql.startsWith("where ", Qt::CaseInsensitive)) sql = sql.mid(6);
    return add(sql, condition.values);
}

Conditions& Conditions::keyword(const QStringList& columns, const QString& keyword, Match match) {
    const QString word = keyword.trimmed();
    if (word.isEmpty() || columns.isEmpty()) return *this;
    QStringList any;
    QVariantList values;
    for (const QString& column : columns) {
        switch (match) {
        case Match::Contains:
            any << "lower(" + column + ") like ? escape '\\'";
            values << db::likeContains(db::lowerAscii(word));
            break;
        case Match::Prefix:
            any << "lower(" + column + ") like ? escape '\\'";
            values << db::likeStartsWith(db::lowerAscii(word));
            break;
        case Match::Exact:
            // Neither side is lowered here, unlike in the two branches above.
            any << column + "=?";
            values << word;
            break;
        }
    }
    return add(any.join(" or "), values);
}

Conditions& Conditions::code(const QString& column, const QString& code) {
    if (code.isEmpty() || code == "-1") return *this;
    return add(column + "=?", {code});
}

Conditions& Conditions::period(const QString& column, const QDate& begin, const QDate& end) {
    return add(column + ">=? and " + column + "<=?", {periodStart(begin), periodEnd(end)});
}

Conditions& Conditions::month(const QString& column, int year, int month) {
    // Year 2024 and month 3 are padded to "2024-03", the length that substr cuts from the column.
    return add("substr(" + column + ", 1, 7)=?",
               {QString("%1-%2").arg(year, 4, 10, QChar('0')).arg(month, 2, 10, QChar('0'))});
}

Conditions& Conditions::months(const QString& column, const QString& begin, const QString& end) {
    return add("substr(" + column + ", 1, 7)>=? and substr(" + column + ", 1, 7)<=?", {begin, end});
}

QString Conditions::text() const {
    return parts_.join(" and ");
}

QString Conditions::where() const {
    return parts_.isEmpty() ? QString() : " where " + text();
}

QString Conditions::andText() const {
    return parts_.isEmpty() ? QString() : " and " + text();
}

db::Statement Conditions::statement(const QString& head, const QString& tail,
                                    const QVariantList& headValues) const {
    QVariantList all = headValues;
    all << values_;
    return db::Statement(head + where() + tail, all);
}

} // namespace forms
