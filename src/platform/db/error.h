#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// The one error type of the data layer: the engine's message and the statement that failed.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Statement,      // a statement failed
        FileUnreadable, // the database file is missing, not a database, or the password is wrong
        Busy,           // another program held the database for longer than the busy timeout
        Usage           // the data layer was used in a way it does not allow
    };

    DbError(Kind kind, const QString& message, const QString& statement = QString());

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }

private:
    Kind kind_;
    QString message_;
    QString statement_;
};

} // namespace db
