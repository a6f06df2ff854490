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

// The value as a format shows it, as a number: rounded half away from zero to the format's
// decimals (13 × 39.9 is 518.7 at two places), so that a workbook holds what the grid shows.
double roundedByFormat(double value, const QString& format);

// A display format as a spreadsheet number format with the same sections, digits and text, the
// text quoted ("￥,0.00;-￥,0.00" is "\"￥\"#,##0.00;\"-￥\"#,##0.00"), so that a spreadsheet
// program shows the number as the grid does and still counts with it. Empty for an empty format.
QString spreadsheetNumberFormat(const QString& format);

} // namespace ui
