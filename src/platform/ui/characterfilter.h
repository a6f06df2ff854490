#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// The characters that code, name and search fields refuse as they are typed:
// ! " % & ' , = ? [ \ ] ^ and the at sign.
const QString& refusedCharacters();
QString withoutRefusedCharacters(const QString& text);

// Makes the field drop the refused characters as they are typed or pasted.
void installCharacterFilter(QLineEdit* field);

} // namespace ui
