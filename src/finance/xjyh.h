#pragma once

#include "forms/queryform.h"
#include "forms/moneyentry.h"

class QComboBox;
class QDateEdit;
class QLabel;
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

struct CashEntry;

// "现金银行": the pending deposits, withdrawals and transfers (tab 1) and the checked journal as a
// detail list or a summary per account (tab 2); entry, change, delete, check and its cancel,
// the recompute, the voucher, prints and exports; the account list is opened from here.
class TF_Xjyh : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Xjyh(QWidget* parent = nullptr);

    QComboBox* comYhzh1; // the account of tab 1
    QLineEdit* tkey1;
    QComboBox* comYhzh2; // of tab 2
    QLineEdit* tkey2;
    QPushButton* btnCk;
    QPushButton* btnJk;
    QPushButton* btnZz;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnCheck;
    QPushButton* btnQcjz;
    QPushButton* btnRecalc;
    QRadioButton* rHzb;
    QRadioButton* rMxb;

    // Checks every row of the number (the right is the caller's).
    void checkDj(const QString& number);
    // Previews the voucher of a journal row.
    void setPrinPara(qint64 id);

public slots:
    void btnCkClick();
    void btnJkClick();
    void btnZzClick();
    void btnModiClick();
    void btnDeleClick();
    void btnCheckClick();
    void btnUncheckClick();
    void btnRecalcClick();
    void btnQcjzClick();
    void btnViewClick();

protected:
    void activated() override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void openEntry(const QString& form, const QString& mode, const QString& number);
    void showSummary(bool summary);
    QVariant focused(int view, const QString& field) const;
};

// "进款" and "出款": one deposit or withdrawal, added (dialogMode "add") or changed ("modi", the
// number in dialogKey). A save leaves the number in dialogKey (empty after a change).
class TF_Xjyh_Jk : public forms::MoneyEntryDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Jk(QWidget* parent = nullptr) : TF_Xjyh_Jk(true, parent) {}

    QDateEdit* dateCg;
    QComboBox* comYhzh;
    ui::CurrencyEdit* tje;
    QComboBox* comUser;
    QLineEdit* tnote;
    QPushButton* btnPrin;
    forms::FutureDateGuard* dateGuard;

public slots:
    void btnPrinClick();

protected:
    TF_Xjyh_Jk(bool deposit, QWidget* parent);
    void FormActivate() override;
    bool acceptRecord() override;

private:
    CashEntry entry() const;
    bool deposit_;
    QString number_;
};

class TF_Xjyh_Ck : public TF_Xjyh_Jk {
    Q_OBJECT
public:
    explicit TF_Xjyh_Ck(QWidget* parent = nullptr) : TF_Xjyh_Jk(false, parent) {}
};

// "转账": a transfer between two accounts, always new; a save leaves its number in dialogKey.
class TF_Xjyh_Zz : public forms::MoneyEntryDialog {
    Q_OBJECT
public:
    explicit TF_Xjyh_Zz(QWidget* parent = nullptr);

    QComboBox* comFrom;
    QComboBox* comTo;
    ui::CurrencyEdit* tje;
    QComboBox* comUser;
    QLineEdit* tnote;
    QDateEdit* dateCg;
    forms::FutureDateGuard* dateGuard;

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace finance
