#pragma once

#include "platform/ui/formbase.h"

class QPushButton;
class QToolButton;
class QAction;

namespace ui {
class Grid;
}

namespace shell {

// "帐套管理": the list of account sets of the catalogue. While it is open the account
// connection is closed and the catalogue connected; closing it connects the account again.
class TF_Ztgl : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);

    ui::Grid* cxGrid1;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QToolButton* btn_Backup;
    QAction* N_BackUp;
    QAction* N_Restore;
    QPushButton* btn_Exit;

    void setDefaultZT();
    void openList();

public slots:
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void N_BackUpClick();
    void N_RestoreClick();
    void btn_ExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    bool hasRows() const;
};

} // namespace shell
