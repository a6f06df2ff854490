#pragma once

#include "finance/invoices.h"
#include "forms/queryform.h"
#include "platform/ui/recorddialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace ui {
class CurrencyEdit;
}

namespace forms {
class FutureDateGuard;
}

namespace finance {

// What the purchase and the sales invoice forms differ in.
struct InvoiceScreen {
    const InvoiceSide& side;
    const char* formName;     // "TF_Fpcg"
    const char* caption;      // "进货发票管理"
    const char* pages[2];     // management, statistics
    const char* partnerLabel; // "供货商名称："
    forms::QueryForm::Partner partner;
    int checkAllRight;     // wlzk
    const char* noPartner; // "请选择供货商！"
    const char* partnerCodeCaption;
    const char* partnerNameCaption;
    const char* statementTemplate;   // "fpcgmxb"
    const char* pendingTitle;        // "待审核进货发票明细表"
    const char* documentKinds[2][3]; // prefix, print kind, template of each viewable document kind
    const char* checkCaption;        // "单据审核(&W)"
    const char* excludeCaption;      // "排除单据(&Z)"
    const char* note;                // the management page's note
};
const InvoiceScreen& purchaseInvoiceScreen();
const InvoiceScreen& salesInvoiceScreen();

// "进货发票管理" and its twin "销售发票管理": pending ledger rows (management) and the taken-in
// rows with running balances (statistics), each as a detail list or a summary per partner.
class TF_Fpcg : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Fpcg(QWidget* parent = nullptr) : TF_Fpcg(purchaseInvoiceScreen(), parent) {}

    QRadioButton* rMxb[2];
    QRadioButton* rHzb[2];
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDele;
    QPushButton* btnCheckAll;
    QPushButton* btnRegister;
    QPushButton* btnExclude;
    QPushButton* btnRecompute;

    void checkDj(const QString& number);

public slots:
    void btnSearch1Click() { search(1); }
    void btnSearch2Click() { search(0); }
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnCheckClick();
    void btnCheckAllClick();
    void btnRegisterClick();
    void btnExcludeClick();
    void btnRecomputeClick();
    void btnDocumentClick();

protected:
    TF_Fpcg(const InvoiceScreen& screen, QWidget* parent);
    void activated() override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

    const InvoiceScreen& screen_;

private:
    InvoiceFilter filter(int index) const;
    bool detailShown(int index) const;
    QVariant focused(int index, const QString& field) const;
    void showSummary(int index, bool summary);
    void printView();
    QString dialogName(const char* suffix) const;
};

class TF_Fpxs : public TF_Fpcg {
    Q_OBJECT
public:
    explicit TF_Fpxs(QWidget* parent = nullptr) : TF_Fpcg(salesInvoiceScreen(), parent) {}
};

// "进货发票设置 " / "销售发票设置": a free invoice row, added (dialogMode "add", the partner in
// dialogKey) or changed ("modi", the row's id in dialogKey).
class TF_Fpcg_Sele : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Sele(QWidget* parent = nullptr) : TF_Fpcg_Sele(purchaseInvoiceScreen(), parent) {}

    QLabel* lname;
    QLabel* lbalance;
    QLabel* lnumber;
    ui::CurrencyEdit* tje;
    QComboBox* comUser;
    QLineEdit* tnote;
    QLineEdit* tfpno;
    QDateEdit* tdate;
    forms::FutureDateGuard* dateGuard;

protected:
    TF_Fpcg_Sele(const InvoiceScreen& screen, QWidget* parent);
    void FormActivate() override;
    bool acceptRecord() override;

private:
    const InvoiceScreen& screen_;
    QString partner_;
    qint64 id_ = 0;
};
class TF_Fpxs_Sele : public TF_Fpcg_Sele {
    Q_OBJECT
public:
    explicit TF_Fpxs_Sele(QWidget* parent = nullptr) : TF_Fpcg_Sele(salesInvoiceScreen(), parent) {}
};

// "采购发票设置" / "销售发票设置": registers an invoice on the statistics row whose id is in dialogKey.
class TF_Fpcg_Sele2 : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Sele2(QWidget* parent = nullptr) : TF_Fpcg_Sele2(purchaseInvoiceScreen(), parent) {}

    QLabel* lname;
    QLabel* lnumber;
    QLabel* ldate;
    QLabel* lamount;
    ui::CurrencyEdit* tje;
    QComboBox* comUser;
    QLineEdit* tnote;
    QLineEdit* tfpno;
    QDateEdit* tdate;

protected:
    TF_Fpcg_Sele2(const InvoiceScreen& screen, QWidget* parent);
    void FormActivate() override;
    bool acceptRecord() override;

private:
    const InvoiceScreen& screen_;
    qint64 id_ = 0;
};
class TF_Fpxs_Sele2 : public TF_Fpcg_Sele2 {
    Q_OBJECT
public:
    explicit TF_Fpxs_Sele2(QWidget* parent = nullptr) : TF_Fpcg_Sele2(salesInvoiceScreen(), parent) {}
};

// "重新计算发票数据": recomputes from the start date in dialogExtra the partner in dialogKey (all
// when empty; its name or nothing in dialogRef); "1" in dialogResult after a recompute.
class TF_Fpcg_Js : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Fpcg_Js(QWidget* parent = nullptr) : TF_Fpcg_Js(purchaseInvoiceScreen(), parent) {}

    QLabel* ldate;
    QLabel* lname;
    QPushButton* btnOK;

public slots:
    void btnOKClick();

protected:
    TF_Fpcg_Js(const InvoiceScreen& screen, QWidget* parent);
    void FormActivate() override;

private:
    const InvoiceScreen& screen_;
};
class TF_Fpxs_Js : public TF_Fpcg_Js {
    Q_OBJECT
public:
    explicit TF_Fpxs_Js(QWidget* parent = nullptr) : TF_Fpcg_Js(salesInvoiceScreen(), parent) {}
};

} // namespace finance
