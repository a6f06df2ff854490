/*
 * Fills and reads the account and employee boxes of the money dialogs and declares the rows they
 * share. The static helpers fill a box and give back its choice as text or code; the add methods
 * build rows in the order a screen calls them. The print button is remembered when it is added, so
 * that its visibility can be set later from the system parameters.
 */
#include "forms/moneyentry.h"

#include "business/systemparams.h"
#include "forms/combofill.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace forms {

void MoneyEntryDialog::fillAccounts(QComboBox* box, const QString& extraText) {
    fillCxComboWhere(box, "jxc_yhzh", "yh_name", extraText, db::Statement("where 1 = 1"), "id", "yh_sn");
    // An empty list gives index -1, which chosenText and chosenCode turn into an empty string.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void MoneyEntryDialog::fillHandlers(QComboBox* box) {
    fillCxComboWhere(box, "jxc_user", "u_name", QString(),
                     db::Statement("where u_name is not null and u_name <> ''"), "id", "u_sn");
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

QString MoneyEntryDialog::chosenText(const QComboBox* box) {
    return box->currentIndex() >= 0 ? box->currentText() : QString();
}

QString MoneyEntryDialog::chosenCode(const QComboBox* box) {
    return box->currentIndex() >= 0 ? ui::comboCode(box) : QString();
}

QComboBox* MoneyEntryDialog::addAccountRow(const QString& label, const char* name, const QString& column) {
    return add<QComboBox>(ui::RecordField::choice(label, name, column));
}

ui::CurrencyEdit* MoneyEntryDialog::addAmountRow(const QString& label, const QString& column) {
    return add<ui::CurrencyEdit>(ui::RecordField::number(label, "tje", column, 2, QString(), 10));
}

QComboBox* MoneyEntryDialog::addHandlerRow(const QString& label, const QString& column) {
    return add<QComboBox>(ui::RecordField::choice(label, "comUser", column));
}

QPushButton* MoneyEntryDialog::addPrintButton() {
    print_ = ui::makeButton(this, "打印(F4)", "btnPrin");
    // The empty label puts the button in the field column, in line with the boxes.
    fieldLayout()->addRow(QString(), print_);
    bindKey(Qt::Key_F4, print_);
    return print_;
}

void MoneyEntryDialog::showPrintButton() {
    // print_ is still null in a screen that added no print button.
    if (print_) print_->setVisible(!business::isOn(business::systemParams().cs_bcqdy));
}

} // namespace forms
