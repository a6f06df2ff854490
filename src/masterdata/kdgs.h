#pragma once

#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QLineEdit;
class QPushButton;

namespace report {
class Report;
}

namespace masterdata {

// Loads the template of a company's waybills, or the shipped layout while the company has none;
// either way the report saves to the company's own file.
void loadWaybillTemplate(report::Report& report, const QString& companyCode);

// "快递公司管理": the express companies, their dialog, and the design of each one's waybill.
class TF_Kdgs : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Kdgs(QWidget* parent = nullptr);

    void loadList();

    QPushButton* btnAdd;
    QPushButton* btn_Modi;
    QPushButton* btnDele;
    QPushButton* btnOK;
    QPushButton* btn_Bdsj;
    QPushButton* btnExit;

public slots:
    void btnAddClick();
    void btn_ModiClick();
    void btnDeleClick();
    void btnOKClick();
    void btn_BdsjClick();

protected:
    void FormActivate() override;
    void FormClose() override;
};

// "快递公司设置": the company's name; dialogMode "add" or "modi" (dialogKey the company's id).
class TF_Kdgs_Add : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Kdgs_Add(QWidget* parent = nullptr);
    QLineEdit* tname;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    qlonglong id_ = 0;
};

} // namespace masterdata
