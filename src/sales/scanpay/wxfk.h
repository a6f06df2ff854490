#pragma once

#include "platform/ui/formbase.h"
#include "sales/scanpay/scanpay.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sales {

// "微信支付宝付款": the cashier scans the payment code on the customer's phone and the payment
// gateway collects the amount. The caller sets payBillNo, payAmount and payOrigin through
// business::PayParameters; the dialog closes with its PayOutcome as result, and payAmount becomes
// the paid amount only when the payment was proven paid.
class TF_Wxfk : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Wxfk(QWidget* parent = nullptr);

    QLineEdit* tsqm;
    QLineEdit* tddh;
    QLineEdit* tzje;
    QPlainTextEdit* rfk;
    QPushButton* btnFk;
    QPushButton* btnExit;
    QPushButton* btnFkcx;

    PayOutcome outcome() const { return outcome_; }
    // Every way of closing gives the outcome as the dialog's result.
    void done(int result) override;

public slots:
    void btnFkClick();
    void btnFkcxClick();
    void btnExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    void showResult(const PayResult& result);

    PayOutcome outcome_ = PayOutcome::NotPaid;
    QString paidAmount_;
};

// Adds the scan-to-pay dialog to the form registry (both programs).
void registerScanPayForms();

} // namespace sales
