/*
 * Keeps a code beside the text of a combo item under a data role of its own, so that items are
 * chosen by code rather than by text or position.
 */
#include "platform/ui/combo.h"

#include <QComboBox>

namespace ui {

namespace {
constexpr int codeRole = Qt::UserRole + 1;
}

void addComboItem(QComboBox* combo, const QString& text, const QString& code) {
    combo->addItem(text);
    combo->setItemData(combo->count() - 1, code, codeRole);
}

QString comboCodeAt(const QComboBox* combo, int index) {
    // A combo without a choice has the index -1, which ends here as an empty code.
    if (index < 0 || index >= combo->count()) return QString();
    return combo->itemData(index, codeRole).toString();
}

QString comboCode(const QComboBox* combo) {
    return comboCodeAt(combo, combo->currentIndex());
}

// The first match wins. An item added without a code reads as empty, so an empty code selects the
// first such item.
bool selectComboCode(QComboBox* combo, const QString& code) {
    for (int i = 0; i < combo->count(); ++i)
        if (comboCodeAt(combo, i) == code) {
            combo->setCurrentIndex(i);
            return true;
        }
    return false;
}

} // namespace ui
