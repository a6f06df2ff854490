/*
 * Edits grid cells in place and moves values between editor and model. createEditor builds a combo
 * box or a validated line edit, setEditorData fills it from the model's raw value, and
 * setModelData writes the result back under the edit role. Other cell kinds get the default editor
 * of QStyledItemDelegate.
 */
#include "platform/ui/gridcells.h"

#include "platform/ui/resultsetmodel.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>

namespace ui {

GridCellDelegate::GridCellDelegate(CellEditor editor, QStringList items, int decimals, QObject* parent)
    : QStyledItemDelegate(parent), editor_(editor), items_(std::move(items)), decimals_(decimals) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    if (editor_ == CellEditor::Combo) {
        auto* combo = new QComboBox(parent);
        combo->addItems(items_);
        return combo;
    }
    if (editor_ == CellEditor::Number) {
        auto* edit = new QLineEdit(parent);
        auto* validator = new QDoubleValidator(edit);
        validator->setDecimals(decimals_);
        validator->setNotation(QDoubleValidator::StandardNotation);
        // The C locale makes the point the decimal separator, as in setEditorData and
        // setModelData, so 12.5 reads the same under any system locale.
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant value = index.data(ResultSetModel::RawValueRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a text not among the items; max turns that into 0, the first item.
        combo->setCurrentIndex(std::max(0, int(combo->findText(value.toString()))));
        return;
    }
    // The default delegate can also make a line edit, so the kind is tested as well as the widget.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && editor_ == CellEditor::Number) {
        edit->setText(value.isNull() ? QString() : QLocale::c().toString(value.toDouble(), 'f', decimals_));
        edit->selectAll();
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && editor_ == CellEditor::Number) {
        bool ok = false;
        const double number = QLocale::c().toDouble(edit->text().trimmed(), &ok);
        // Text that does not parse, an empty line included, is stored as 0.0, not as null.
        model->setData(index, ok ? QVariant(number) : QVariant(0.0), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace ui
