#pragma once

#include "shell/operators.h"

#include "platform/ui/listform.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ui {
class Grid;
}

namespace shell {

// "操作员设置": the operators with their roles; add, modify, delete, copy and paste.
class TF_Admin : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    ui::Grid* cxGrid;
    QLineEdit* tkey;
    QPushButton* btnSearch;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnExit;
    QMenu* PopupMenu1;
    QAction* N1; // "增加(&V)"
    QAction* N2; // "修改(&W)"
    QAction* N3; // "删除(&X)"
    QAction* N4; // "复制操作员(&Y)"
    QAction* N5; // "粘贴操作员(&Z)"

    // Reopens the list with the keyword of the search box.
    void loadList();
    void search() override { loadList(); }
    bool hasCopy() const { return hasCopy_; }

public slots:
    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnExitClick();
    void N4Click();
    void N5Click();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    QString currentSn() const;

    OperatorCopy copy_;
    bool hasCopy_ = false;
};

} // namespace shell
