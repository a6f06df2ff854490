#pragma once

#include <QString>

class QComboBox;

namespace ui {

// The object attached to a combo item: its code. "-1" stands for all records or for adding one.
struct TMyObject {
    QString comboS;
};

// Adds an item whose code is kept with it.
void addComboItem(QComboBox* combo, const QString& text, const QString& code);
// The code of the current item; empty when nothing is chosen.
QString comboCode(const QComboBox* combo);
QString comboCodeAt(const QComboBox* combo, int index);
// Chooses the item with the code; returns false (and changes nothing) when no item has it.
bool selectComboCode(QComboBox* combo, const QString& code);

} // namespace ui
