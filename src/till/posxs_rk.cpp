/*
 * Serves cash put into the drawer and cash taken out with one form; the movement given at
 * construction picks the captions, the number series asked for and the kind of record written.
 * Activation proposes a number and a zero amount. Confirming checks the amount, writes the record
 * and closes with Accepted, while cancelling closes without writing.
 */
#include "till/posxs_rk.h"

#include "business/session.h"
#include "forms/formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

CashRecordForm::CashRecordForm(QWidget* parent, CashMovement movement, const char* objectName)
    : ui::FormBase(parent), movement_(movement) {
    setObjectName(objectName);
    const bool in = movement == CashMovement::In;
    setWindowTitle(in ? "入款" : "出款");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    lblCashier = new QLabel(this);
    lblCashier->setObjectName("lblCashier");
    lblNumber = new QLabel(this);
    lblNumber->setObjectName("lblNumber");
    tje = new ui::CurrencyEdit(this);
    tje->setObjectName("tje");
    fields->addRow("收银员：", lblCashier);
    fields->addRow(in ? "入款单号：" : "出款单号：", lblNumber);
    fields->addRow(in ? "入款金额：" : "出款金额：", tje);
    outer->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &CashRecordForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &CashRecordForm::btnCancelClick);
    bindKey(Qt::Key_F5, btnOK);
}

TF_Posxs_Rk::TF_Posxs_Rk(QWidget* parent) : CashRecordForm(parent, CashMovement::In, "TF_Posxs_Rk") {}

TF_Posxs_Ck::TF_Posxs_Ck(QWidget* parent) : CashRecordForm(parent, CashMovement::Out, "TF_Posxs_Ck") {}

void CashRecordForm::FormActivate() {
    lblCashier->setText(business::session().a_name);
    // Fetched on each activation, so a form opened again does not offer the number of its last
    // record.
    lblNumber->setText(nextCashNumber(movement_));
    forms::setMoneyEditFormat(tje);
    tje->setValue(0);
    tje->setFocus();
}

void CashRecordForm::btnOKClick() {
    const double amount = tje->value();
    const QString refusal = cashAmountRefusal(amount);
    // An empty text means the amount is accepted. Otherwise nothing is written and the form stays
    // open with the focus back in the amount.
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        tje->setFocus();
        return;
    }
    const business::Session& session = business::session();
    // The label is set to the number recordCash returns, which need not be taken to equal the one
    // proposed. dialogRef is read only now, so it must still hold its value at confirmation.
    lblNumber->setText(recordCash(movement_, lblNumber->text(), amount, session.a_name, session.dialogRef));
    closeForm(QDialog::Accepted);
}

void CashRecordForm::btnCancelClick() {
    closeForm();
}

} // namespace till
