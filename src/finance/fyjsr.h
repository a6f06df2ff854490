#pragma once

#include "forms/queryform.h"
#include "forms/moneyentry.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class FutureDateGuard;
}

namespace ui {
class CurrencyEdit;
}

namespace finance {

// "费用及收入": the pending expenses and income (tab 1) and the checked ones as a detail list or
// a net summary per type and department (tab 2); entry, change, delete, check and its cancel,
// the voucher, prints and exports.
class TF_Fyjsr : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Fyjsr(QWidget* parent = nullptr);

    QComboBox* comLx;
    QComboBox* comDept;
    QPushButton* btnAddFy;
    QPushButton* btnAddSr;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnCheckAll;
    QRadioButton* rHzb;
    QRadioButton* rMxb;

    // Checks the number (the right is the caller's); refusals are shown.
    void checkDj(const QString& number);
    // Fills and previews the voucher of a jxc_yyfy row.
    void setPrinPara(qint64 id);

public slots:
    void btnAddFyClick();
    void btnAddSrClick();
    void btnModiClick();
    void btnDeleClick();
    void btnCheckClick();
    void btnCheckAllClick();
    void btnUncheckClick();
    void btnViewClick();

protected:
    void activated() override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void openEntry(const QString& form, const QString& mode, const QString& number);
    void showSummary(bool summary);
    QVariant focused(int view, const QString& field) const;
};

// "费用信息" and its twin "收入信息": one expense or income, added (dialogMode "fy_add") or
// changed ("fy_modi", the number in dialogKey). A save leaves the number in dialogKey, and
// "print" in dialogResult when the print button saved it.
class TF_Fyjsr_Add : public forms::MoneyEntryDialog {
    Q_OBJECT
public:
    explicit TF_Fyjsr_Add(QWidget* parent = nullptr) : TF_Fyjsr_Add(false, parent) {}

    QDateEdit* tdate;
    QComboBox* comLx;
    QPushButton* btnLx;
    ui::CurrencyEdit* tje;
    QComboBox* comYhzh;
    QComboBox* comUser;
    QComboBox* comDept;
    QLineEdit* tnote;
    QPushButton* btnPrin;
    forms::FutureDateGuard* dateGuard;

    bool isIncome() const { return income_; }

public slots:
    void btnPrinClick();
    void comDeptChange(int index);
    void btnLxClick();

protected:
    TF_Fyjsr_Add(bool income, QWidget* parent);
    void FormActivate() override;
    bool acceptRecord() override;

private:
    void fillTypes();
    QString callerTag() const { return income_ ? "fyjsr_add1" : "fyjsr_add"; }

    bool income_;
    QString number_;
};

class TF_Fyjsr_Add1 : public TF_Fyjsr_Add {
    Q_OBJECT
public:
    explicit TF_Fyjsr_Add1(QWidget* parent = nullptr) : TF_Fyjsr_Add(true, parent) {}
};

} // namespace finance
