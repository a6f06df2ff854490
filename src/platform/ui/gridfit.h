#pragma once

#include <QString>

namespace ui {

class Grid;

// How a grid sizes its columns (see Grid::setAutoColumnWidth): no column is narrower than its
// natural width, and when the columns do not fit, the grid scrolls sideways. With automatic
// width the columns that fit share the whole width of the view, anew at each resize. Without
// it each column takes its natural width and the wide-text columns (names and notes; else the
// last column) share what is free. A width set with GridColumn::setWidth, dragged by the user
// or loaded with a layout stays as it is (a loaded layout turns automatic width off).

// The least width that shows a column's whole caption and its typical content: the widest of
// the first shown rows, and what its format or kind holds (an amount, a code, a name or a note,
// a date).
int naturalColumnWidth(const Grid& grid, const QString& fieldName);

} // namespace ui
