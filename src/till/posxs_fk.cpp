/*
 * Takes the payment for the sale on the sales screen and books it. Opening the form loads the
 * amount due, the round-off limit and the print settings; after that each edit gathers the fields
 * through payment() and recomputes the change, with a round-off edit first adjusting the other
 * amounts. Confirming checks the payment, collects the sale's data from the sales screen and
 * commits both. Booking needs openedByCheckout to be set for the showing: it is cleared before the
 * commit and set again after a failure that leaves the form open.
 */
#include "till/posxs_fk.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "till/tillmoney.h"
#include "till/posmainform.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace till {

namespace {
ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* name) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(name);
    edit->setDecimalPlaces(2);
    edit->setDisplayFormat("0.00");
    return edit;
}
} // namespace

TF_Posxs_Fk::TF_Posxs_Fk(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Fk");
    setWindowTitle("付款");
    yfje = new QLabel(this);
    yfje->setObjectName("yfje");
    QFont big = yfje->font();
    big.setPointSize(20);
    big.setBold(true);
    yfje->setFont(big);
    tfkje = moneyEdit(this, "tfkje");
    tyhk = moneyEdit(this, "tyhk");
    twxje = moneyEdit(this, "twxje");
    tzfbje = moneyEdit(this, "tzfbje");
    tmlje = moneyEdit(this, "tmlje");
    tmlje->setMaxLength(6);
    tzlje = moneyEdit(this, "tzlje");
    tzlje->setReadOnly(true);
    chkXp = new QCheckBox("打印小票(F4)", this);
    chkXp->setObjectName("chkXp");
    txp = new QSpinBox(this);
    txp->setObjectName("txp");
    // The count cannot go below one; whether a receipt prints at all is decided by the check box
    // alone.
    txp->setRange(1, 99);
    txp->setSuffix(" 份");
    btnSave = ui::makeButton(this, "确定(F5)", "btnSave");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* fields = new QFormLayout;
    fields->addRow("应付金额：", yfje);
    fields->addRow("付款金额：", tfkje);
    fields->addRow("银行卡：", tyhk);
    fields->addRow("微信：", twxje);
    fields->addRow("支付宝：", tzfbje);
    fields->addRow("抹零金额：", tmlje);
    fields->addRow("找零金额：", tzlje);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    auto* print = new QHBoxLayout;
    print->addWidget(chkXp);
    print->addWidget(txp);
    layout->addLayout(print);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    for (ui::CurrencyEdit* edit : {tfkje, tyhk, twxje, tzfbje})
        connect(edit, &ui::CurrencyEdit::valueChanged, this, &TF_Posxs_Fk::tfkjePropertiesChange);
    connect(tmlje, &ui::CurrencyEdit::valueChanged, this, &TF_Posxs_Fk::tmljeKeyUp);
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Fk::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnSave);
    // F4 ticks the box and never unticks it, then moves to the number of copies.
    bindKey(Qt::Key_F4, [this] {
        chkXp->setChecked(true);
        txp->setFocus();
    });
}

// The result can be null, so callers check it before use.
TF_PosMainForm* TF_Posxs_Fk::screen() const {
    return ui::FormRegistry::instance().formAs<TF_PosMainForm>("TF_PosMainForm");
}

void TF_Posxs_Fk::FormActivate() {
    committed_ = false;
    btnSave->setEnabled(true);
    // Holds back both change handlers while the fields are set one by one. Otherwise resetting
    // tmlje could run the round-off rule on a mix of old and new amounts, with the limit of the
    // previous showing.
    suspended_ = true;
    TF_PosMainForm* sales = screen();
    due_ = amountDue(sales ? sales->totalText() : QString(), business::systemParams().cs_posfkws);
    yfje->setText(moneyText(due_));
    for (ui::CurrencyEdit* edit : {tmlje, tyhk, tzlje, twxje, tzfbje})
        edit->setValue(0);
    // The whole amount is proposed as cash: with 25.50 due, cash starts at 25.50 and the other
    // ways of paying at 0, so an exact cash sale needs only F5.
    tfkje->setValue(due_);
    limit_ = roundOffLimit(business::session().a_name);
    const db::ResultSet print =
        schema::database().select("select pp_zjdy, pp_fs from jxc_posprint order by id limit 1");
    // Without a settings row the box is unticked and one copy is set. A stored count of 0, or text
    // that is not a number, also becomes 1.
    chkXp->setChecked(!print.isEmpty() && business::isOn(print.textAt(0, 0)));
    txp->setValue(print.isEmpty() ? 1 : qMax(1, print.textAt(0, 1).toInt()));
    txp->setEnabled(true);
    tfkje->setFocus();
    tfkje->selectAll();
    suspended_ = false;
    tfkjePropertiesChange();
}

Payment TF_Posxs_Fk::payment() const {
    Payment paid;
    paid.due = due_;
    paid.cash = tfkje->value();
    paid.card = tyhk->value();
    paid.wechat = twxje->value();
    paid.alipay = tzfbje->value();
    paid.roundOff = tmlje->value();
    paid.limit = limit_;
    return paid;
}

void TF_Posxs_Fk::tfkjePropertiesChange() {
    if (suspended_) return;
    const QSignalBlocker quiet(tzlje);
    tzlje->setValue(changeOf(payment()));
}

// The round-off rule works on a copy of the payment, and its result is then written back to the
// fields. Suspending the handlers keeps these writes from starting the rule again; the change is
// computed once at the end.
void TF_Posxs_Fk::tmljeKeyUp() {
    if (suspended_) return;
    Payment paid = payment();
    applyRoundOff(paid);
    suspended_ = true;
    // Written only when the rule altered the figure, so an accepted entry is not replaced while
    // the cashier is typing it.
    if (paid.roundOff != tmlje->value()) tmlje->setValue(paid.roundOff);
    tfkje->setValue(paid.cash);
    tyhk->setValue(paid.card);
    twxje->setValue(paid.wechat);
    tzfbje->setValue(paid.alipay);
    suspended_ = false;
    tfkjePropertiesChange();
}

void TF_Posxs_Fk::btnSaveClick() {
    if (!openedByCheckout || !btnSave->isEnabled()) return;
    const Payment paid = payment();
    // An empty text means the payment is accepted; otherwise the form stays open and armed for a
    // correction.
    const QString refusal = paymentRefusal(paid);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    TF_PosMainForm* sales = screen();
    if (!sales) return;
    // A second F5 while the commit runs does nothing.
    btnSave->setEnabled(false);
    openedByCheckout = false;
    // Draws the disabled button at once, since the commit below keeps the event loop from doing
    // it.
    repaint();
    TillSale sale;
    sale.number = sales->billNo();
    sale.customer = sales->customerCode();
    sale.warehouse = sales->warehouseCode();
    const QString salesperson = sales->salespersonCode();
    // The sales screen's "-1" is booked as an empty salesperson.
    sale.salesperson = salesperson == "-1" ? QString() : salesperson;
    sale.note = sales->noteText();
    sale.account = sales->accountName();
    sale.operatorName = business::session().a_name;
    sale.holdKey = sales->sale().holdKey;
    QString number;
    try {
        number = commitTillSale(sale, paid);
    } catch (const StockShortage& shortage) {
        // Nothing was booked. The cashier changes the sale on the screen, which shows the stock
        // as it is now; another try starts again at the checkout key.
        ui::showRefusal(shortage.message());
        // openedByCheckout stays false on this path, unlike the two below, so this form cannot
        // book again until it is armed anew.
        closeForm(QDialog::Rejected);
        sales->openGridViewData(sales->billNo());
        return;
    } catch (const business::Refusal& refused) {
        // Nothing was booked: the lines stay for another try.
        btnSave->setEnabled(true);
        openedByCheckout = true;
        ui::showRefusal(refused.message());
        return;
    } catch (const std::exception& error) {
        // The transaction rolled back: the sale stays on the screen as it was.
        btnSave->setEnabled(true);
        openedByCheckout = true;
        ui::handleError(error);
        return;
    }
    committed_ = true;
    // From here the sale is booked. The receipt uses the number the commit returned, not one read
    // from the screen, and the screen is reset last.
    const bool print = chkXp->isChecked();
    closeForm(QDialog::Accepted);
    if (print) sales->printXp(number, txp->value());
    sales->setInitValue(QString());
}

} // namespace till
