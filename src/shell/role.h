/*
 * Declares the role list window, whose buttons and slots work on the focused grid row.
 */
#pragma once

#include "platform/ui/formbase.h"

class QPushButton;

namespace ui {
class Grid;
}

namespace shell {

// "角色管理": the roles; the rights of each are edited in TF_Role_Add.
class TF_Role : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    ui::Grid* cxGrid;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnExit;

    void loadList();

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    // Empty when there is no role to act on.
    QString currentSn() const;
    // The mode is "add" or "modi", passed on through the session.
    void openDialog(const QString& mode);
};

} // namespace shell
