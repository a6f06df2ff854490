/*
 * Shows the scan-to-pay dialog and carries the session's bill number and amount into a payment or
 * a query, and the result back out. Activation fills the fields from the session and looks up
 * whether the number still has a pending payment. Both action buttons hand the field texts to the
 * payment functions and pass the answer to showResult, which keeps outcome and paid amount.
 * Closing then reports the outcome as the dialog's result and, when paid, writes the amount to the
 * session.
 */
#include "sales/scanpay/wxfk.h"

#include "business/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

TF_Wxfk::TF_Wxfk(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Wxfk");
    setWindowTitle("微信支付宝付款");
    resize(460, 380);
    tsqm = new QLineEdit(this);
    tsqm->setObjectName("tsqm");
    tsqm->setMaxLength(64);
    tddh = new QLineEdit(this);
    tddh->setObjectName("tddh");
    tddh->setMaxLength(32);
    tzje = new QLineEdit(this);
    tzje->setObjectName("tzje");
    rfk = new QPlainTextEdit(this);
    rfk->setObjectName("rfk");
    rfk->setReadOnly(true);
    btnFk = ui::makeButton(this, "付款(F5)", "btnFk");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    btnFkcx = ui::makeButton(this, "付款查询(F6)", "btnFkcx");

    auto* fields = new QFormLayout;
    fields->addRow("授权码：", tsqm);
    fields->addRow(QString(), new QLabel("手机微信钱包或支付宝付款的二维码", this));
    fields->addRow("销售单号：", tddh);
    fields->addRow("付款金额：", tzje);
    fields->addRow("返回信息：", rfk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(ui::buttonRow({btnFkcx, btnFk, btnExit}));

    connect(btnFk, &QPushButton::clicked, this, &TF_Wxfk::btnFkClick);
    connect(btnFkcx, &QPushButton::clicked, this, &TF_Wxfk::btnFkcxClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Wxfk::btnExitClick);
    bindKey(Qt::Key_F5, btnFk);
    bindKey(Qt::Key_F6, btnFkcx);
    bindKey(Qt::Key_Escape, btnExit);
}

// A number with a pending row starts as Pending, so closing the dialog untouched reports 2 and not
// 0, and the query button is offered at once.
void TF_Wxfk::FormActivate() {
    const business::Session& session = business::session();
    rfk->clear();
    tsqm->clear();
    tddh->setText(session.payBillNo);
    tzje->setText(session.payAmount);
    paidAmount_.clear();
    outcome_ = hasPendingPayment(session.payBillNo) ? PayOutcome::Pending : PayOutcome::NotPaid;
    btnFkcx->setVisible(outcome_ == PayOutcome::Pending);
    tsqm->setFocus();
}

void TF_Wxfk::showResult(const PayResult& result) {
    // A refused entry sent nothing, so the outcome and paid amount of an earlier attempt in this
    // dialog must stay as they are.
    if (!result.refusal.isEmpty()) {
        ui::showRefusal(result.refusal);
        return;
    }
    if (!result.postError.isEmpty()) ui::showPlain(result.postError);
    rfk->setPlainText(result.replyText);
    outcome_ = result.outcome;
    paidAmount_ = result.paidAmount;
    // The button follows the stored pending row, which the call just made may have added or
    // resolved, and not the outcome shown.
    btnFkcx->setVisible(hasPendingPayment(tddh->text()));
    ui::showInfo(result.message);
}

void TF_Wxfk::btnFkClick() {
    showResult(payByCode(tsqm->text(), tddh->text(), tzje->text()));
}

void TF_Wxfk::btnFkcxClick() {
    showResult(queryPayment(tddh->text()));
}

void TF_Wxfk::btnExitClick() {
    closeForm();
}

void TF_Wxfk::done(int) {
    // A proven payment closes with 1 and an unresolved one with 2, whatever code the closing
    // itself passed in.
    ui::FormBase::done(int(outcome_));
}

void TF_Wxfk::FormClose() {
    // Whichever way the dialog closes, a proven payment reaches the caller and nothing else does.
    if (outcome_ == PayOutcome::Paid) business::session().payAmount = paidAmount_;
}

void registerScanPayForms() {
    ui::FormRegistry::instance().add<TF_Wxfk>("TF_Wxfk");
}

} // namespace sales
