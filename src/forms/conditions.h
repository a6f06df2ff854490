#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace forms {

// How a keyword box compares: the column contains the text, equals it, or starts with it.
enum class Match { Contains, Exact, Prefix };

// The bounds of a period as the queries compare them with a date text column: the start
// "yyyy-MM-dd" and the end "yyyy-MM-dd 23:59:59", both inclusive.
QString periodStart(const QDate& date);
QString periodEnd(const QDate& date);

// The where clause of a query, built from conditions whose text comes from the code's own
// constants (column names, operators) and whose values are always bound. Nothing a user typed
// or a row held is ever put into the text.
class Conditions {
public:
    // A condition written in the caller's code with '?' for each value.
    Conditions& add(const QString& sql, const QVariantList& values = {});
    Conditions& addStatement(const db::Statement& condition);
    // Any of the columns matches the keyword (trimmed); an empty keyword adds nothing.
    // Contains and Prefix escape the keyword, so % and _ match as characters.
    Conditions& keyword(const QStringList& columns, const QString& keyword, Match match = Match::Contains);
    // The column equals the code; an empty code or "-1" (an all-item) adds nothing.
    Conditions& code(const QString& column, const QString& code);
    // The date text column lies within the period.
    Conditions& period(const QString& column, const QDate& begin, const QDate& end);
    // The first seven characters of the date text column are the month "yyyy-MM".
    Conditions& month(const QString& column, int year, int month);
    // The first seven characters lie within the months "yyyy-MM", both included.
    Conditions& months(const QString& column, const QString& begin, const QString& end);

    bool isEmpty() const { return parts_.isEmpty(); }
    // "cond1 and cond2 ..."; empty text without conditions.
    QString text() const;
    // " where ..." or empty text.
    QString where() const;
    // " and ..." or empty text, for a statement that has its own where already.
    QString andText() const;
    const QVariantList& values() const { return values_; }

    // The statement head + where clause + tail, with the values bound in order. Values the head
    // binds itself come first.
    db::Statement statement(const QString& head, const QString& tail = QString(),
                            const QVariantList& headValues = {}) const;

private:
    QStringList parts_;
    QVariantList values_;
};

// Statement text assembled from parts, each set of conditions binding its values in the order
// the parts come: for unions and nested selects with a where clause of their own each.
class StatementText {
public:
    StatementText& operator<<(const QString& part) {
        text_ += part;
        return *this;
    }
    // " where ..." of the conditions (nothing when there are none).
    StatementText& where(const Conditions& c) {
        text_ += c.where();
        values_ += c.values();
        return *this;
    }
    // " and ..." of the conditions, after a where clause of the text's own.
    StatementText& also(const Conditions& c) {
        text_ += c.andText();
        values_ += c.values();
        return *this;
    }
    db::Statement statement() const { return db::Statement(text_, values_); }

private:
    QString text_;
    QVariantList values_;
};

} // namespace forms
