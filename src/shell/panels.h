#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace business {
struct SystemParams;
}

namespace shell {

// The layout of the main window's nine panels as data: which buttons each shows and which
// settings swap them.
struct PanelLayout {
    int number = 0;
    QString menuCaption;            // the text of the panel's button in the left column
    QStringList pictures;           // img_MenuN_Center, and img_MenuN_Center2 where settings remove buttons
    QList<QStringList> centreCells; // each cell holds one button, or the two that take turns there
    QString stockPicture;           // img_MenuN_Cangku; empty on panel 6
    QStringList rightColumn;        // top to bottom
};

const QList<PanelLayout>& panelLayouts();
const PanelLayout& panelLayout(int number);
// The order of the panel buttons in the left column.
const QList<int>& leftColumnOrder();

// The visibility of the setting-dependent controls of a panel, as read at the time of the
// click: (object name, visible). Panels without such controls give an empty list.
QList<QPair<QString, bool>> settingDependentVisibility(int panel, const business::SystemParams& params);

// The interval of the automatic backup in milliseconds; 0 when there is none. The hours are
// kept to at most 24, and 0 hours or less means no timed backup.
int backupIntervalMs(const business::SystemParams& params);

} // namespace shell
