#pragma once

#include "business/numbering.h"
#include "platform/db/query.h"
#include "platform/ui/formbase.h"
#include "till/tillreturn.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace till {

// "退货": goods of an earlier till sale taken back, refunded and booked as a negative till sale
// and a checked customer return. Opened after a supervisor consented (dialogRef names them).
class TF_Posxs_Th : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Th(QWidget* parent = nullptr);

    QLabel* lblThdh = nullptr; // the return number
    QLineEdit* txsdh = nullptr;
    QLabel* lblXsrq = nullptr;
    QLabel* lblHybh = nullptr; // hidden
    QLineEdit* tspbh = nullptr;
    ui::Grid* cxGrid = nullptr;
    QFrame* pnlSl = nullptr;
    QLabel* lName = nullptr;
    QLabel* lYsl = nullptr;
    ui::CurrencyEdit* tXsl = nullptr;
    QPushButton* btnSlOK = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnSl = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit = nullptr;

    db::Query Q_Posth{"Q_Posth"};

    QString returnNumber() const { return number_; }
    const ReturnSource& source() const { return source_; }
    bool hasLines() const;

    void setPosxsd();
    void filterLines(const QString& text);
    void btnDelClick();
    void btnSlClick();
    void btnSlOKClick();
    // Commits the return when the refund split was confirmed; true when it was booked.
    bool btnOkClick();

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;

private:
    void startReturn();
    void reopenLines();
    qlonglong currentLineId() const;
    void escape();

    QString number_;
    // The window's hold on its return's number: its lines are the lines under it.
    QString holdKey_ = business::newHoldKey();
    ReturnSource source_;
};

// "退货金额": the refund split over the payment kinds.
class TF_Posxs_Thje : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Thje(QWidget* parent = nullptr);

    QLabel* posyfje = nullptr;
    ui::CurrencyEdit* tfkje = nullptr;
    ui::CurrencyEdit* tyhk = nullptr;
    ui::CurrencyEdit* tdjq = nullptr;
    ui::CurrencyEdit* tzfbje = nullptr;
    ui::CurrencyEdit* twxje = nullptr;
    ui::CurrencyEdit* tczk = nullptr; // stored value: never shown
    QLineEdit* tnote = nullptr;
    QLabel* zlje = nullptr;
    QCheckBox* chkXp = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // Set by the return form before showing.
    void setTotal(double total, bool member);
    bool confirmed() const { return confirmed_; }
    void clearConfirmation() { confirmed_ = false; }
    Refund refund() const;
    double total() const { return total_; }

    void amountChanged();
    void btnOKClick();

protected:
    void FormActivate() override;

private:
    double total_ = 0;
    bool confirmed_ = false;
    bool suspended_ = false;
};

} // namespace till
