#pragma once

#include <QString>

namespace ui {

// Formats a number by a display format of the grids and editors, sections "positive;negative;zero":
// 0 a digit always shown, # a digit shown when significant, "," thousands separators, "." the
// decimal point; any other character (or text in quotes) is shown as it stands. The negative
// section carries its own sign; with one section a negative number gets a leading "-".
// "￥,0.00;-￥,0.00" shows -1234.5 as "-￥1,234.50"; "#;-#" shows 0 as empty text.
// An empty format gives the plain decimal text.
QString formatNumber(double value, const QString& format);

// The number of decimal places a format shows (the most, counting optional ones).
int decimalsOfFormat(const QString& format);

} // namespace ui
