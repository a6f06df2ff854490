#pragma once

#include <QStringList>

namespace schema {

// The index statements created with a table (empty for most tables). Indexes change no column
// and no result, only the speed of the look-ups that walk one key in order.
QStringList indexStatementsOf(const QString& table);

} // namespace schema
