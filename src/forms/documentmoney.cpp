/*
 * Builds and runs a dialog that books money against one document. The constructor only creates and
 * connects the widgets; each activation reads the document named in the session's dialogKey, fills
 * the fields and proposes the open amount. Saving validates the input, writes the entry in a
 * transaction and leaves the booked amount in the session's dialogResult. The side given at
 * construction decides which header is read, which ledger gives the balance and as which kind the
 * entry is checked.
 */
#include "forms/documentmoney.h"

#include "business/checksequence.h"
#include "business/ledgers.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/documentform.h"
#include "forms/formats.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

namespace {

// The caller decides through readOnly whether a field only shows a sum of the document or takes
// input; in this dialog tje alone is editable.
ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName, bool readOnly) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

DocumentMoneyDialog::DocumentMoneyDialog(business::MoneySide side, const Texts& texts) : side_(side) {
    setWindowTitle(texts.caption);
    auto* outer = new QVBoxLayout(this);
    auto* partner = new QGroupBox(texts.partnerGroup, this);
    auto* partnerForm = new QFormLayout(partner);
    partnerName = new QLabel(partner);
    partnerName->setObjectName(texts.partnerObjectName);
    kh_ye = new QLabel(partner);
    kh_ye->setObjectName("kh_ye");
    gldjh = new QLabel(partner);
    gldjh->setObjectName("gldjh");
    dateCg = new QDateEdit(partner);
    dateCg->setObjectName("dateCg");
    dateCg->setDisplayFormat("yyyy-MM-dd");
    dateCg->setCalendarPopup(true);
    partnerForm->addRow(texts.partnerLabel, partnerName);
    partnerForm->addRow(texts.balanceLabel, kh_ye);
    partnerForm->addRow("单据编号：", gldjh);
    partnerForm->addRow(texts.dateLabel, dateCg);
    outer->addWidget(partner);
    auto* form = new QFormLayout;
    tyfje = moneyEdit(this, "tyfje", true);
    tsfje = moneyEdit(this, "tsfje", true);
    thkje = moneyEdit(this, "thkje", true);
    tje = moneyEdit(this, "tje", false);
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    comYhzh = new QComboBox(this);
    comYhzh->setObjectName("comYhzh");
    tnote = ui::makeCodeEdit(this, "tnote", 64);
    form->addRow(texts.dueLabel, tyfje);
    form->addRow(texts.paidLabel, tsfje);
    form->addRow(texts.paidLaterLabel, thkje);
    form->addRow(texts.amountLabel, tje);
    form->addRow("经办人：", comUser);
    form->addRow(texts.accountLabel, comYhzh);
    form->addRow("备注：", tnote);
    outer->addLayout(form);
    chkQk = new QCheckBox(texts.settleBox, this);
    chkQk->setObjectName("chkQk");
    outer->addWidget(chkQk);
    outer->addWidget(new QLabel(texts.notice, this));
    btnOK = ui::makeButton(this, "保存(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &DocumentMoneyDialog::save);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // Both ticking and unticking the box write the proposal again, so an amount typed before is
    // replaced.
    connect(chkQk, &QCheckBox::toggled, this, [this] { proposeOpenAmount(); });
    bindKey(Qt::Key_F5, btnOK);
}

void DocumentMoneyDialog::FormActivate() {
    business::Session& session = business::session();
    number_ = session.dialogKey;
    forms::fillUserCombo(comUser, QString(), QString());
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    const business::DocumentMoneyHeader document = business::readDocumentMoneyHeader(side_, number_);
    gldjh->setText(number_);
    {
        // Without the blocker, clearing a box left ticked from the last opening would fire toggled
        // and compute a proposal from the previous document's sums.
        const QSignalBlocker quiet(chkQk);
        chkQk->setChecked(false);
    }
    tnote->clear();
    dateCg->setDate(QDate::currentDate());
    partnerName->setText(document.partnerName);
    partnerCode_ = document.partnerCode;
    if (side_ == business::MoneySide::Supplier) session.dialogSupplierCode = partnerCode_;
    // The document's handler is preselected. If the name is not in the list the first entry is
    // taken; with an empty list nothing is selected, which save() refuses.
    const int handler = comUser->findText(document.handlerName);
    comUser->setCurrentIndex(handler >= 0 ? handler : (comUser->count() > 0 ? 0 : -1));
    // An account that is not in the list gives index -1, so none is selected and save() stores an
    // empty one.
    comYhzh->setCurrentIndex(comYhzh->findText(document.account));
    const int places = business::systemParams().cs_xsws;
    for (ui::CurrencyEdit* edit : {tyfje, tsfje, thkje, tje}) {
        edit->setDecimalPlaces(places);
        forms::setMoneyEditFormat(edit);
    }
    tyfje->setValue(document.due);
    tsfje->setValue(document.paid);
    thkje->setValue(document.paidLater);
    proposeOpenAmount();
    kh_ye->setText(
        business::getLedgerBalance(partnerCode_, side_ == business::MoneySide::Supplier ? "ghs" : "kh"));
    dateCg->setEnabled(business::hasRight("wlzk", 11));
    tje->setFocus();
}

// The open amount is due less paid less paid later: 500, 200 and 50 propose 250. The three sums
// must be set first, hence the place of the call in FormActivate().
void DocumentMoneyDialog::proposeOpenAmount() {
    tje->setValue(tyfje->value() - tsfje->value() - thkje->value());
}

void DocumentMoneyDialog::save() {
    const double amount = tje->value();
    if (amount == 0) {
        ui::showRefusal("收款不能为0！");
        return;
    }
    if (comUser->currentIndex() < 0 || comUser->currentText().isEmpty()) {
        ui::showRefusal("经办人不能为空！");
        return;
    }
    business::DocumentMoney money;
    money.side = side_;
    money.number = number_;
    money.date = dateCg->date();
    money.amount = amount;
    money.handler = ui::comboCode(comUser);
    money.account = comYhzh->currentIndex() < 0 ? QString() : comYhzh->currentText();
    money.note = business::cleanInput(tnote->text().trimmed());
    money.settleOnly = chkQk->isChecked();
    try {
        // The entry, the document's record and the check at once are one action.
        db::Transaction tx(schema::database());
        // An empty entry number leaves nothing to check, so the check is skipped; otherwise it
        // runs in the same transaction, provided checkOnSave() says so.
        const QString entry = business::recordDocumentMoney(money);
        if (!entry.isEmpty() && forms::DocumentForm::checkOnSave())
            business::checkMoneyBill(business::moneyKindOf(side_), entry, true);
        tx.commit();
    } catch (const business::Refusal& refused) {
        // A refusal by the booking or the check leaves before commit(), and the dialog stays open
        // with the input kept for another try.
        ui::showRefusal(refused.message());
        return;
    }
    // Set only after the commit, so that a refused booking hands no amount back.
    business::session().dialogResult = db::plainNumber(amount);
    closeForm(QDialog::Accepted);
}

} // namespace forms
