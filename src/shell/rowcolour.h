#pragma once

#include <QColor>
#include <QString>
#include <functional>

namespace ui {
class Grid;
}

namespace shell {

// Draws the text of a grid's rows in the colour the function gives for the row of the result
// (an invalid colour keeps the normal text colour).
void setRowTextColour(ui::Grid* grid, std::function<QColor(int row)> colourOf);
// The same per cell: the function gets the row of the result and the column's field name.
void setCellTextColour(ui::Grid* grid, std::function<QColor(int row, const QString& field)> colourOf);
// The text colour drawn at a shown position and column of the grid (invalid: the normal one).
QColor shownTextColour(ui::Grid* grid, int position, const QString& field);

} // namespace shell
