#pragma once

#include "platform/ui/formbase.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace purchasing {

// The header edit of a pending purchase ("cgjh") or return ("cgth") ("修改开单日期"): its date,
// which gives it a new number, supplier, warehouse, handler, invoice and, for a purchase, the
// freight and packing. It works on the document chosen on its opener's pending tab.
class TF_ModiDateJh : public ui::FormBase {
    Q_OBJECT
public:
    TF_ModiDateJh();

    void btnOKClick();
    void dateCgChange();

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk2 = nullptr;
    QComboBox* comGhs = nullptr;
    QComboBox* comUser = nullptr;
    ui::CurrencyEdit* tyf = nullptr;
    ui::CurrencyEdit* tbzf = nullptr;
    QCheckBox* chkYf = nullptr;
    QLineEdit* tfpno = nullptr;
    ui::CurrencyEdit* tfpje = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // What "today" is for the date question (tests set it).
    void setToday(const QDate& today) { today_ = today; }

protected:
    void FormActivate() override;

private:
    QDate today() const { return today_.isValid() ? today_ : QDate::currentDate(); }
    void setDateQuietly(const QDate& date);

    bool isReturn_ = false;
    QString number_;
    QDate date_;
    QString contract_;
    bool filling_ = false;
    QDate today_;
    QList<QWidget*> chargeFields_;
    QList<QWidget*> invoiceFields_;
};

} // namespace purchasing
