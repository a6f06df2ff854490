/*
 * Ties the warehouse list to the dialogs that add, modify and search for warehouses. The list
 * opens them by registered name, and they report back through the query it shows, not through
 * return values. Adding and modifying share WarehouseDialog and differ in mode, object name and
 * title. Each dialog prepares its fields in FormActivate and does its work in acceptRecord.
 */
#pragma once

#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class CheckTree;
class Grid;
} // namespace ui

namespace masterdata {

// "仓库管理": the warehouses with their keeper and allowed operators.
class TF_Ckgl : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget* parent = nullptr);

    // These pointers are set once in the constructor from the base form's helpers, and this class
    // deletes none of them.
    ui::Grid* cxGridView;
    QLineEdit* tkey;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnSearch;
    QPushButton* btnPrin;
    QPushButton* btnExit;

    // A refresh through the base class runs the keyword search, so it replaces rows shown by the
    // search dialog.
    void search() override { search2Value(); }
    // Shows the warehouses of the statement (the search dialog's).
    void showWarehouses(const db::Statement& select);

public slots:
    void search2Value();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnSearchClick();
    void btnPrinClick();
    void allClick();

protected:
    void FormClose() override;

private:
    // Takes the dialog's registry name; an unknown one does nothing.
    void openRecord(const QString& dialog);
};

// "增加仓库" and "修改仓库": the modify dialog works on the list's focused warehouse.
class WarehouseDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    WarehouseDialog(Mode mode, QWidget* parent, const char* objectName, const QString& caption);

    QLineEdit* tname;
    QLineEdit* tfzr;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QLineEdit* tnote;
    QCheckBox* chkDefault;
    QCheckBox* chkPos;
    ui::CheckTree* chkTree;

    // The ticked operators' names, in tree order.
    QStringList getTreeValue() const;

public slots:
    // Goes through btnOKClick instead of calling acceptRecord directly.
    void saveValue() { btnOKClick(); }

protected:
    void FormActivate() override;
    // False after a refusal, true once the warehouse is saved and the query reopened.
    bool acceptRecord() override;

private:
    // The code of the warehouse being modified, empty when adding; set anew at each activation.
    QString code_;
};

class TF_Ckgl_Add : public WarehouseDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Add(QWidget* parent = nullptr)
        : WarehouseDialog(Mode::Add, parent, "TF_Ckgl_Add", "增加仓库") {}
};
class TF_Ckgl_Modi : public WarehouseDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Modi(QWidget* parent = nullptr)
        : WarehouseDialog(Mode::Modify, parent, "TF_Ckgl_Modi", "修改仓库") {}
};

// "仓库查找".
class TF_Ckgl_Search : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Search(QWidget* parent = nullptr);
    QLineEdit* tname;
    QLineEdit* tfzr;
    QLineEdit* ttele;
    QLineEdit* taddress;

public slots:
    void searchValue() { btnOKClick(); }

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace masterdata
