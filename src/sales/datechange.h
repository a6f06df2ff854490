#pragma once

#include <QString>

namespace sales {

// The number a pending document would carry on a new date ("yyyy-MM-dd"): the number's first
// two letters name the line table in which the next free serial of that date is looked for. A
// number of any other kind keeps its number whatever the date.
QString numberForDate(const QString& number, const QString& date);

} // namespace sales
