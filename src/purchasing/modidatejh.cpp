/*
 * Runs the dialog that edits the header of one pending purchase or return. Each activation reads
 * from the session which form called, asks that form for its pending number, loads the header row
 * and fills the controls. The number, date, contract and document kind found then are kept as
 * members for the later steps. A date change puts another number on display, while the loaded
 * number still identifies the document. Saving gathers controls and kept values in one HeaderEdit,
 * runs two extra warehouse checks for a return, and calls saveHeaderEdit inside a transaction.
 */
#include "purchasing/modidatejh.h"

#include "business/negativestock.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/formats.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgth.h"
#include "purchasing/headeredit.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchasing {

namespace {

// Shared by display, parsing and comparison. Zero-padded year, month and day sort as text in
// calendar order, which dateCgChange relies on.
const char* const dateFormat = "yyyy-MM-dd";

ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// A text that is not in the list selects entry 0 if firstWhenMissing is set and the list has
// entries; otherwise the index becomes -1, which is no selection. FormActivate uses the first way
// for warehouse and supplier and the second for the handler.
void selectText(QComboBox* combo, const QString& text, bool firstWhenMissing) {
    const int found = combo->findText(text);
    combo->setCurrentIndex(found >= 0 ? found : (firstWhenMissing && combo->count() > 0 ? 0 : -1));
}

} // namespace

TF_ModiDateJh::TF_ModiDateJh() {
    setObjectName("TF_ModiDateJh");
    setWindowTitle("修改开单日期");
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName("gldjh");
    dateCg = new QDateEdit(this);
    dateCg->setObjectName("dateCg");
    dateCg->setDisplayFormat(dateFormat);
    dateCg->setCalendarPopup(true);
    comCk2 = new QComboBox(this);
    comCk2->setObjectName("comCk2");
    comGhs = new QComboBox(this);
    comGhs->setObjectName("comGhs");
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    tyf = moneyEdit(this, "tyf");
    tbzf = moneyEdit(this, "tbzf");
    chkYf = new QCheckBox("我方付费", this);
    chkYf->setObjectName("chkYf");
    tfpno = ui::makeCodeEdit(this, "tfpno", 32);
    tfpje = moneyEdit(this, "tfpje");
    form->addRow("单号：", gldjh);
    form->addRow("开单日期：", dateCg);
    form->addRow("进货仓库：", comCk2);
    form->addRow("供货商名称：", comGhs);
    form->addRow("经办人：", comUser);
    auto* charges = new QHBoxLayout;
    auto* freightLabel = new QLabel("运费：", this);
    auto* packingLabel = new QLabel("包装费：", this);
    charges->addWidget(freightLabel);
    charges->addWidget(tyf);
    charges->addWidget(packingLabel);
    charges->addWidget(tbzf);
    charges->addWidget(chkYf);
    form->addRow(charges);
    // The labels are listed with their edits because FormActivate shows or hides the row widget by
    // widget; a widget left out of this list would stay visible.
    chargeFields_ = {freightLabel, tyf, packingLabel, tbzf, chkYf};
    auto* invoice = new QHBoxLayout;
    auto* invoiceLabel = new QLabel("发票号码：", this);
    auto* invoiceAmountLabel = new QLabel("发票金额：", this);
    invoice->addWidget(invoiceLabel);
    invoice->addWidget(tfpno);
    invoice->addWidget(invoiceAmountLabel);
    invoice->addWidget(tfpje);
    form->addRow(invoice);
    invoiceFields_ = {invoiceLabel, tfpno, invoiceAmountLabel, tfpje};
    outer->addLayout(form);
    btnOK = ui::makeButton(this, "保存(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_ModiDateJh::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // Dates set by the program raise the same signal as dates chosen by the operator, so the flag
    // tells them apart.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (!filling_) dateCgChange();
    });
    bindKey(Qt::Key_F5, btnOK);
}

// setDate emits dateChanged before it returns, so the flag has to be up around the call. Without
// it, loading a document would run dateCgChange and could raise the question about a future date.
void TF_ModiDateJh::setDateQuietly(const QDate& date) {
    filling_ = true;
    dateCg->setDate(date);
    filling_ = false;
}

// The session's dateDialogCaller must be set before the dialog is activated: "cgth" means a
// return, and every other value is handled as a purchase.
void TF_ModiDateJh::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    isReturn_ = business::session().dateDialogCaller == "cgth";
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // Cleared first, so that an opener not found in the registry leaves the number empty.
    // btnOKClick then does nothing instead of saving to the document of the previous activation.
    number_.clear();
    if (isReturn_) {
        if (auto* form = registry.formAs<TF_Cgth>("TF_Cgth")) number_ = form->pendingNumber();
    } else {
        if (auto* form = registry.formAs<TF_Cgjh>("TF_Cgjh")) number_ = form->pendingNumber();
    }
    // Both selects give the same ten columns in the same order, so the field numbers below serve
    // either kind; a return has constants for freight, packing, payer and contract. Only status 0
    // is read, so a document no longer pending yields no row and empty fields.
    const db::ResultSet header = schema::database().select(db::Statement(
        isReturn_
            ? "select h.th_thrq, h.th_fpno, h.th_fpje, 0, 0, '', '', c.ck_name, s.ghs_name, u.u_name from "
              "jxc_thd h left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn "
              "left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? and h.th_status=0 order by h.id limit 1"
            : "select h.j_jhrq, h.j_fpno, h.j_fpje, h.j_yf, h.j_bzf, h.j_yffs, h.ht_sn, c.ck_name, "
              "s.ghs_name, "
              "u.u_name from jxc_jhd h left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_ghsxx s on "
              "s.ghs_sn=h.ghs_sn left join jxc_user u on u.u_sn=h.u_sn where h.j_sn=? and h.j_status=0 "
              "order by h.id limit 1",
        {number_}));
    const auto field = [&header](int column) {
        return header.isEmpty() ? QString() : header.textAt(0, column);
    };
    gldjh->setText(number_);
    // Only the first ten characters are parsed, so a time stored behind the date does not spoil
    // it. This date is what dateCgChange compares with and what the save receives as the old date.
    date_ = QDate::fromString(field(0).left(10), dateFormat);
    setDateQuietly(date_);
    tfpno->setText(field(1));
    for (ui::CurrencyEdit* edit : {tfpje, tyf, tbzf}) {
        edit->setDecimalPlaces(params.cs_xsws);
        forms::setMoneyEditFormat(edit);
    }
    tfpje->setValue(field(2).toDouble());
    tyf->setValue(field(3).toDouble());
    tbzf->setValue(field(4).toDouble());
    chkYf->setChecked(field(5) == "我方付运费");
    // The contract has no control here; it is kept so that the save can pass it on as loaded.
    contract_ = field(6);
    forms::fillWarehouseCombo(comCk2, false);
    selectText(comCk2, field(7), true);
    comGhs->clear();
    // A null ghs_forbid counts as not forbidden. Each entry carries its ghs_sn as code, which
    // btnOKClick reads back through comboCode.
    const db::ResultSet suppliers = schema::database().select(
        db::Statement("select ghs_name, ghs_sn from jxc_ghsxx where coalesce(ghs_forbid, 0)=0 order by id"));
    for (int row = 0; row < suppliers.recordCount(); ++row)
        ui::addComboItem(comGhs, suppliers.textAt(row, 0), suppliers.textAt(row, 1));
    selectText(comGhs, field(8), true);
    forms::fillUserCombo(comUser, "u_cg", QString());
    selectText(comUser, field(9), false);
    const bool charges = !isReturn_ && business::isOn(params.cs_kddy);
    // Hiding does not clear: the loaded amounts stay in the hidden edits and still go into the
    // HeaderEdit on saving.
    for (QWidget* w : chargeFields_)
        w->setVisible(charges);
    const bool invoices = business::isOn(params.cs_kp);
    for (QWidget* w : invoiceFields_)
        w->setVisible(invoices);
}

void TF_ModiDateJh::dateCgChange() {
    const QDate chosen = dateCg->date();
    // Returning to the loaded date brings back the document's own number instead of asking
    // numberForDate for another.
    if (chosen == date_) {
        gldjh->setText(number_);
        return;
    }
    const QString chosenText = chosen.toString(dateFormat);
    const QString now = today().toString(dateFormat);
    // Only a date after today raises the question. With a document of the 5th opened on the 10th,
    // choosing the 8th goes straight to a new number, while choosing the 12th asks first; a "no"
    // restores the 5th and the original number.
    if (chosenText > now &&
        !ui::askYesNo("您选择的日期：" + chosenText + "，" + "\r\n\r\n" + "大于计算机的当前日期：" + now +
                      "，" + "\r\n\r\n" + "确认继续吗？")) {
        setDateQuietly(date_);
        gldjh->setText(number_);
        return;
    }
    gldjh->setText(numberForDate(isReturn_, chosen));
}

void TF_ModiDateJh::btnOKClick() {
    if (number_.isEmpty()) return;
    HeaderEdit edit;
    edit.isReturn = isReturn_;
    edit.number = number_;
    edit.oldDate = date_;
    // The loaded number names the stored document, while this is the number on display for the
    // chosen date; the two differ once the date change has produced another one.
    edit.shown = gldjh->text();
    edit.date = dateCg->date();
    edit.supplier = ui::comboCode(comGhs);
    edit.warehouse = ui::comboCode(comCk2);
    edit.handler = ui::comboCode(comUser);
    edit.invoiceNumber = tfpno->text();
    edit.invoiceAmount = tfpje->value();
    edit.freight = tyf->value();
    edit.packing = tbzf->value();
    edit.wePay = chkYf->isChecked();
    edit.contract = contract_;
    // Only a return goes through these checks. A refusal by the warehouse rule leaves the dialog
    // open, so that another warehouse can be chosen.
    if (isReturn_) {
        const QString refusal = returnWarehouseRefusal(number_, edit.warehouse);
        if (!refusal.isEmpty()) {
            ui::showRefusal(refusal);
            return;
        }
        const QString shortage = business::checkNegativeStock(number_, edit.warehouse, "CT");
        if (!shortage.isEmpty()) {
            // With cs_kc off a shortage ends the edit; with it on the operator may accept the
            // shortage and go on to the save. Both ways of stopping close the dialog with nothing
            // saved.
            if (!business::isOn(business::systemParams().cs_kc)) {
                ui::showRefusal(shortage);
                closeForm();
                return;
            }
            if (!ui::askYesNo(shortage)) {
                closeForm();
                return;
            }
        }
    }
    QString number;
    try {
        // A Refusal thrown by saveHeaderEdit skips the commit and leaves the dialog open with its
        // entries, so they can be corrected and saved again. Other exceptions are not caught here.
        db::Transaction tx(schema::database());
        number = saveHeaderEdit(edit);
        tx.commit();
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return;
    }
    // The number returned by the save replaces the one on display before the dialog closes as
    // accepted.
    gldjh->setText(number);
    closeForm(QDialog::Accepted);
}

} // namespace purchasing
