#pragma once

#include "platform/ui/recorddialog.h"

class QComboBox;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace forms {

// The base of the dialogs that enter one sum of money against an account (the cash journal's
// deposits, withdrawals and transfers, the expenses and income). Each screen declares its rows in
// its own order; the rows they share are declared and read here:
//
//     comYhzh = addAccountRow("账户名称：", "comYhzh", "xj_kmmc");
//     tje = addAmountRow("进款金额：", "xj_je");
//     comUser = addHandlerRow("经办人：", "u_name");
//     ...
//     btnPrin = addPrintButton();   // after the buttons; the screen connects it
class MoneyEntryDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    using ui::RecordDialog::RecordDialog;

    // Every account in id order, keeping its code, then extraText (code "-1") when there is one;
    // the first is chosen.
    static void fillAccounts(QComboBox* box, const QString& extraText = QString());
    // Every employee with a name in id order, keeping the employee code; the first is chosen.
    static void fillHandlers(QComboBox* box);
    // The chosen item's text, or empty when nothing is chosen.
    static QString chosenText(const QComboBox* box);
    // The chosen item's code, or empty when nothing is chosen.
    static QString chosenCode(const QComboBox* box);

protected:
    QComboBox* addAccountRow(const QString& label, const char* name, const QString& column);
    // "tje": two decimals, at most ten characters.
    ui::CurrencyEdit* addAmountRow(const QString& label, const QString& column);
    // "comUser".
    QComboBox* addHandlerRow(const QString& label, const QString& column);
    // "打印(F4)" btnPrin on a row of its own below the rows declared so far, bound to F4.
    QPushButton* addPrintButton();
    // At activation: the print button shows unless every save prints by itself.
    void showPrintButton();

private:
    QPushButton* print_ = nullptr;
};

} // namespace forms
