#pragma once

#include "platform/ui/formbase.h"

#include <QString>

class QAction;
class QMenu;

class QPushButton;

namespace ui {
class Grid;
}

namespace forms {

// The tip that starts the layout mode: OK (F5) sets layoutEditMode to "1", Cancel (Esc)
// closes without it.
class TF_GridMsg : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_GridMsg(QWidget* parent = nullptr);

    QPushButton* btnOK;
    QPushButton* btnCancel;

public slots:
    void btnOKClick();
    void btnCancelClick();

protected:
    void FormActivate() override;
};

// The layout file of a grid: Layout/<name>.ini beside the program. The name is a grid's name
// from the code; one that could leave the folder is refused.
QString gridLayoutPath(const QString& name);

// Shows the tip (made on first use and kept), then switches off the automatic column width so
// that the user can size the columns.
void showLayoutTip(ui::Grid& grid);
// Stores the grid's layout, shows "布局调整成功！" and ends the layout mode.
void saveGridLayout(const QString& name, ui::Grid& grid);
// Ends the layout mode; when the grid has a layout file, switches off the automatic column
// width and restores the layout from it (a file the grid cannot read raises its error).
void loadGridLayout(const QString& name, ui::Grid& grid);
// What list forms do on a right click of their grid: save the layout while the mode is on.
void saveLayoutOnRightClick(const QString& name, ui::Grid& grid);
// The layout item of a grid's menu: "定义列表布局(&B)" shows the tip; while the layout mode is on
// it reads "保存当前列表布局(&B)" and saves the layout under the name.
QAction* addLayoutItem(QMenu* menu, const QString& name, ui::Grid& grid);

} // namespace forms
