#include "platform/db/error.h"

namespace db {

DbError::DbError(Kind kind, const QString& message, const QString& statement)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), statement_(statement) {}

} // namespace db
