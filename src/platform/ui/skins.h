#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace ui {

// The skins of both programs: fifty names, each a palette and style sheet of our own.
const QStringList& skinNames();
bool isSkinName(const QString& name);

struct SkinColors {
    QColor window;    // form background
    QColor base;      // background of grids and editors
    QColor text;      // text on both
    QColor button;    // buttons
    QColor highlight; // selection and the focused row
    QColor header;    // grid headers and group titles
};
// The colours of a skin; the default look's colours for an unknown name.
SkinColors skinColors(const QString& name);

// Applies the skin to the whole application. An unknown or empty name gives the default look
// and returns false.
bool applySkin(const QString& name);
// The skin applied last; empty while the default look is on.
QString currentSkin();

// The style sheet a skin applies (empty for the default look).
QString skinStyleSheet(const QString& name);

} // namespace ui
