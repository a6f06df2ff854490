#pragma once

#include "platform/ui/formbase.h"
#include "sales/headeredit.h"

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

namespace sales {

// "修改开单日期": the header of one pending sales document, customer return or exchange (the
// kind by its number's first letters): its date with the number the date gives, customer,
// warehouse and handler, and the invoice, freight and packing where the kind has them. The opener
// names itself in dateDialogCaller ("spxs", "xsth", "xshh"); the document is its pending one.
class TF_ModiDateXs : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_ModiDateXs(QWidget* parent = nullptr);

    void dateCgChange();
    void btnSaveClick();

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QComboBox* comKh = nullptr;
    QComboBox* comCk2 = nullptr;
    QComboBox* comUser = nullptr;
    ui::CurrencyEdit* tyf = nullptr;
    ui::CurrencyEdit* tbzf = nullptr;
    QCheckBox* chkYf = nullptr;
    QLineEdit* tfpno = nullptr;
    ui::CurrencyEdit* tfpje = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

    // What "today" is for the later-date question; the clock's date unless set (tests).
    void setToday(const QDate& today);

protected:
    void FormActivate() override;

private:
    SalesHeaderTables kind_;
    QString number_;
    QString date_;
    QString contract_;
    bool filling_ = false;
    QDate today_;
};

} // namespace sales
