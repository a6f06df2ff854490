/*
 * Colours grid text through an item delegate that asks a callback for each cell. The row version
 * wraps its callback into the cell version, so a single delegate class serves both.
 * shownTextColour asks that delegate the same question, so its answer matches what is painted.
 */
#include "shell/rowcolour.h"

#include "platform/ui/grid.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace shell {

namespace {

using CellColour = std::function<QColor(int row, const QString& field)>;

class RowColourDelegate : public QStyledItemDelegate {
public:
    RowColourDelegate(ui::Grid* grid, CellColour colourOf)
        : QStyledItemDelegate(grid), grid_(grid), colourOf_(std::move(colourOf)) {}

    // Sorting or filtering can make the shown position differ from the row of the result, so
    // shownRow translates it before the callback is asked. A column out of range passes an empty
    // field name.
    QColor colourAt(int position, int column) const {
        const QList<ui::GridColumn*> columns = grid_->shownColumns();
        const QString field =
            column >= 0 && column < columns.size() ? columns.at(column)->fieldName() : QString();
        return colourOf_(grid_->shownRow(position), field);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call fills the palette, so it has to come before the overrides.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor colour = colourAt(index.row(), index.column());
        if (colour.isValid()) {
            option->palette.setColor(QPalette::Text, colour);
            // Selected text is drawn with its own palette role; without this line a selected row
            // would lose its colour.
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }

private:
    ui::Grid* grid_;
    CellColour colourOf_;
};

} // namespace

void setRowTextColour(ui::Grid* grid, std::function<QColor(int row)> colourOf) {
    setCellTextColour(grid,
                      [colourOf = std::move(colourOf)](int row, const QString&) { return colourOf(row); });
}

void setCellTextColour(ui::Grid* grid, std::function<QColor(int row, const QString& field)> colourOf) {
    // The view does not take ownership of a delegate, so the grid, as its parent, deletes it. A
    // second call replaces the active delegate.
    grid->view()->setItemDelegate(new RowColourDelegate(grid, std::move(colourOf)));
}

QColor shownTextColour(ui::Grid* grid, int position, const QString& field) {
    const auto* delegate = dynamic_cast<const RowColourDelegate*>(grid->view()->itemDelegate());
    // No colour function was set, so the normal text colour applies.
    if (!delegate) return QColor();
    const QList<ui::GridColumn*> columns = grid->shownColumns();
    for (int column = 0; column < columns.size(); ++column)
        if (columns.at(column)->fieldName() == field) return delegate->colourAt(position, column);
    return QColor();
}

} // namespace shell
