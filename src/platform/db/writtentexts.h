#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <functional>

namespace db {

// The texts that statements bind, as both engines are to see them.
//
// A NUL character goes nowhere: the server's client library passes a text as a C string and cuts
// it there, the file would keep it whole, so a value would be stored (and found) differently on
// the two engines. Every bound text loses its NUL characters before it reaches either.
//
// A text written into a column can be looked at before the statement runs: the check installed
// here sees each text that a plain "insert into t (c, …) values (?, …)" or "update t set c=?, …"
// binds straight to a column, with the table and the column, and raises to refuse the statement
// (nothing of it runs). Statements of other shapes (an insert from a select, a value inside an
// expression) write what the database or the program made, and pass unseen.
using TextCheck = std::function<void(const QString& table, const QString& column, const QString& text)>;
// Replaces the check for every connection; an empty one checks nothing.
void installTextCheck(TextCheck check);
// The same for a number (a double) that such a statement binds straight to a column and that the
// books cannot hold (see isWithinBooks): the check may raise to refuse the statement.
using NumberCheck = std::function<void(const QString& table, const QString& column, double value)>;
void installNumberCheck(NumberCheck check);

// The statement as it is sent: `statement` itself when none of its texts holds a NUL, else
// `cleaned`, filled with the copy without them.
const Statement& withoutNul(const Statement& statement, Statement& cleaned);
QVariant withoutNul(const QVariant& value);

// Gives each text the statement writes into a column to the installed check, and each number
// past the books' bound to the number check.
void checkWrittenTexts(const Statement& statement);
// Gives one text written into the column to it: for rows that travel as a list of values, which
// the statement's shape does not show.
void checkWrittenText(const QString& table, const QString& column, const QString& text);

// The column each value of the statement is written to (empty where a value is not written
// straight to a column), and the table; empty for a statement of another shape.
struct WrittenColumns {
    QString table;
    QStringList columns;
};
WrittenColumns writtenColumns(const QString& sql);

} // namespace db
