#include "shell/rowcolour.h"

#include "platform/ui/grid.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace shell {

namespace {

class RowColourDelegate : public QStyledItemDelegate {
public:
    RowColourDelegate(ui::Grid* grid, std::function<QColor(int)> colourOf)
        : QStyledItemDelegate(grid), grid_(grid), colourOf_(std::move(colourOf)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor colour = colourOf_(grid_->shownRow(index.row()));
        if (colour.isValid()) {
            option->palette.setColor(QPalette::Text, colour);
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }

private:
    ui::Grid* grid_;
    std::function<QColor(int)> colourOf_;
};

} // namespace

void setRowTextColour(ui::Grid* grid, std::function<QColor(int row)> colourOf) {
    grid->view()->setItemDelegate(new RowColourDelegate(grid, std::move(colourOf)));
}

} // namespace shell
