#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QComboBox;
class QPushButton;

namespace ui {
class Grid;
}

namespace masterdata {

// "部门管理": the departments, opened from a document form's department box; 确定 puts the
// focused department into the box the calling form handed over under its caller tag.
class TF_Dept : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Dept(QWidget* parent = nullptr);

    ui::Grid* cxGridView;
    QPushButton* btnAdd;
    QPushButton* btn_Modi;
    QPushButton* btnDele;
    QPushButton* btnOK;
    QPushButton* btnExit;

    void search() override;

public slots:
    void btnAddClick();
    void btn_ModiClick();
    void btnDeleClick();
    void btnOKClick();

private:
    QString focusedCode() const;
    void showRecord(const QString& mode, const QString& code);

    db::ResultSet Q_Dept;
};

// "部门信息": adds a department (dialogMode "add") or renames the list's focused one ("modi",
// its code in dialogKey).
class TF_Dept_Sele : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Dept_Sele(QWidget* parent = nullptr);

    QLineEdit* tname;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    QString code_;
};

// The department box of a document form, as it is filled: every department, then
// "添加新部门..." (code "-1").
void fillDepartmentBox(QComboBox* box);

} // namespace masterdata
