#pragma once

#include <QColor>
#include <functional>

namespace ui {
class Grid;
}

namespace shell {

// Draws the text of a grid's rows in the colour the function gives for the row of the result
// (an invalid colour keeps the normal text colour).
void setRowTextColour(ui::Grid* grid, std::function<QColor(int row)> colourOf);

} // namespace shell
