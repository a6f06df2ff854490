#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace ui {

// What a grid cell can be edited with. Check boxes toggle in place; combo and number cells open
// an editor on a double click, F2 or typing.
enum class CellEditor { None, Check, Combo, Number };

// The editors of a grid's combo and number cells. A number cell takes a number with the
// column's decimals; a combo cell one of its items.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridCellDelegate(CellEditor editor, QStringList items, int decimals, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    CellEditor editor_;
    QStringList items_;
    int decimals_;
};

} // namespace ui
