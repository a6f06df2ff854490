#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"
#include "platform/ui/recorddialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class FutureDateGuard;
class PartnerPanel;
} // namespace forms

namespace ui {
class CurrencyEdit;
}

namespace finance {

struct MoneyBillKind;

// The list of one kind of money document (receivable and payable entries, receipts, payments):
// the period, the partner picked in the search panel, a keyword on the number and the note;
// add, change, delete, check and its cancel, check all, the voucher, the list print and export.
// The four lists are this frame with their kind's description.
class MoneyBillList : public ui::ListForm {
    Q_OBJECT
public:
    MoneyBillList(const QString& prefix, const char* objectName, QWidget* parent);

    const MoneyBillKind& kind() const { return kind_; }

    QLineEdit* tName = nullptr; // tKhName1 (customers) or tkey (suppliers)
    QPushButton* btnGhsSele = nullptr;
    forms::PartnerPanel* partnerPanel = nullptr;

    void search() override;

    // Checks the number (the right is the caller's); refusals are shown.
    void checkDJ(const QString& number);
    // Cancels the check of the focused row after its question.
    void unCheck();
    // Previews the voucher of the number.
    void prinDj(const QString& number);

public slots:
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnCheckAllClick();
    void N_CheckClick();
    void btnViewClick();
    void btnPrinClick();

protected:
    void FormActivate() override;

private:
    QString pickedPartner() const;
    void setPickedPartner(const QString& code);
    bool focusedChecked() const;
    // Shows the entry dialog in the mode; the number saved, empty after a cancel.
    QString showEntry(const QString& mode, const QString& number, bool* print);

    const MoneyBillKind& kind_;
    QString dialogName_;
    db::ResultSet rows_;
};

// The entry dialog of a money document: a new one for the partner the list picked (dialogMode
// "add") or the pending one of the number in dialogKey ("modi"). A save leaves the number in
// dialogKey.
class MoneyBillDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    MoneyBillDialog(const QString& prefix, const char* objectName, QWidget* parent);

    QLabel* lNumber = nullptr;
    QDateEdit* dateCg = nullptr;
    QLabel* lName = nullptr;
    QLabel* lBalance = nullptr;
    ui::CurrencyEdit* tgsj = nullptr;
    QComboBox* comYhzh = nullptr; // receipts and payments
    QComboBox* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkPrint = nullptr;
    forms::FutureDateGuard* dateGuard = nullptr;

public slots:
    void dateCgChange();

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    const MoneyBillKind& kind_;
    QString number_; // the row changed; empty when adding
    QString partnerCode_;
};

// "应收款登记", "应付款登记", "收款登记", "付款登记" and their entry dialogs.
class TF_Yskdj : public MoneyBillList {
    Q_OBJECT
public:
    explicit TF_Yskdj(QWidget* parent = nullptr) : MoneyBillList("YS", "TF_Yskdj", parent) {}
};
class TF_Yfkdj : public MoneyBillList {
    Q_OBJECT
public:
    explicit TF_Yfkdj(QWidget* parent = nullptr) : MoneyBillList("YF", "TF_Yfkdj", parent) {}
};
class TF_Ysksk : public MoneyBillList {
    Q_OBJECT
public:
    explicit TF_Ysksk(QWidget* parent = nullptr) : MoneyBillList("SK", "TF_Ysksk", parent) {}
};
class TF_Yfkfk : public MoneyBillList {
    Q_OBJECT
public:
    explicit TF_Yfkfk(QWidget* parent = nullptr) : MoneyBillList("FK", "TF_Yfkfk", parent) {}
};
class TF_Yskdj_Sele : public MoneyBillDialog {
    Q_OBJECT
public:
    explicit TF_Yskdj_Sele(QWidget* parent = nullptr) : MoneyBillDialog("YS", "TF_Yskdj_Sele", parent) {}
};
class TF_Yfkdj_Sele : public MoneyBillDialog {
    Q_OBJECT
public:
    explicit TF_Yfkdj_Sele(QWidget* parent = nullptr) : MoneyBillDialog("YF", "TF_Yfkdj_Sele", parent) {}
};
class TF_Ysksk_Sele : public MoneyBillDialog {
    Q_OBJECT
public:
    explicit TF_Ysksk_Sele(QWidget* parent = nullptr) : MoneyBillDialog("SK", "TF_Ysksk_Sele", parent) {}
};
class TF_Yfkfk_Sele : public MoneyBillDialog {
    Q_OBJECT
public:
    explicit TF_Yfkfk_Sele(QWidget* parent = nullptr) : MoneyBillDialog("FK", "TF_Yfkfk_Sele", parent) {}
};

} // namespace finance
