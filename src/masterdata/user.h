/*
 * Declares the employee list with its add, modify and search dialogs. TF_User opens the dialogs by
 * their registered names, and they answer through shared state instead of return values: the add
 * and modify dialogs through the cursor of Q_User, the search dialog through the list's public
 * texts followed by filterData. Add and modify are one EmployeeDialog that differs in its mode,
 * form name and caption.
 */
#pragma once

#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace masterdata {

// "员工信息": the employees named on documents.
class TF_User : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);

    // Shows Q_User but does not own it; it has to be detached whenever that query is reopened.
    ui::Grid* cxGridView;
    QLineEdit* tkey;
    QPushButton* btn_Add;
    QPushButton* btn_Modi;
    QPushButton* btn_Dele;
    QPushButton* btn_Search;
    QPushButton* btn_All;
    QPushButton* btn_Prin;
    QPushButton* btn_Exit;
    // Its check mark stands for the focused employee's u_jy and is refreshed each time the popup
    // menu opens.
    QAction* N_Jy;

    // The search dialog's texts: name, duty, telephone and address.
    QString strname;
    // Matched against u_duty, the duty, in filterData.
    QString strlxr;
    QString strtele;
    QString straddress;

    void search() override { searchKeys(); }

public slots:
    void searchKeys();
    void filterData();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_SearchClick();
    void btn_AllClick();
    void btn_PrinClick();
    void N_JyClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    // Detaches the grid, runs the named dialog and returns to the saved or the previously focused
    // employee.
    void openRecord(const QString& dialog);
};

// "增加员工" and "修改员工": the modify dialog works on the focused row of Q_User.
class EmployeeDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    EmployeeDialog(Mode mode, QWidget* parent, const char* objectName, const QString& caption);

    QLineEdit* tname;
    QLineEdit* tduty;
    QComboBox* comTcfs;
    QLineEdit* ttc;
    ui::CurrencyEdit* tzdlr;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QLineEdit* tnote;
    QCheckBox* chkCg;
    QCheckBox* chkXs;
    QCheckBox* chkKc;
    QCheckBox* chkJy;
    QComboBox* comCk;

public slots:
    // Goes through the same path as the OK button.
    void saveValue() { btnOKClick(); }
    void comTcfsChange();

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    // Empty while adding; otherwise the u_sn of the employee loaded by FormActivate, which tells
    // saveEmployee whose record it is.
    QString code_;
    // The warehouse pair saved when comCk has no selection; code and name are set together and
    // must stay a pair.
    QString storedWarehouseCode_;
    QString storedWarehouseName_;
};

// The name given to the base is the one TF_User and TF_User2 open the form by.
class TF_User_Add : public EmployeeDialog {
    Q_OBJECT
public:
    explicit TF_User_Add(QWidget* parent = nullptr)
        : EmployeeDialog(Mode::Add, parent, "TF_User_Add", "增加员工") {}
};
class TF_User_Modi : public EmployeeDialog {
    Q_OBJECT
public:
    explicit TF_User_Modi(QWidget* parent = nullptr)
        : EmployeeDialog(Mode::Modify, parent, "TF_User_Modi", "修改员工") {}
};

// "员工查询".
class TF_User_Search : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_User_Search(QWidget* parent = nullptr);
    QLineEdit* tname;
    QLineEdit* tduty;
    QLineEdit* ttele;
    QLineEdit* taddress;

public slots:
    void searchData() { btnOKClick(); }

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace masterdata
