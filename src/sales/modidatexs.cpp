/*
 * Edits the header of a pending sales document and saves it from the dialog itself. Activation
 * asks the form that opened it for the pending number, derives the tables and prefix from that
 * number, and loads the header plus whatever charges and invoice data the kind has. A changed date
 * proposes a new number on the label. Saving runs the refusals in turn, then passes all fields in
 * one SalesHeaderEdit to saveSalesHeaderEdit, which returns the number to show. The session's
 * dateDialogCaller must name the opener before activation.
 */
#include "sales/modidatexs.h"

#include "business/combos.h"
#include "business/negativestock.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/documentform.h"
#include "forms/formats.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "sales/headeredit.h"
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

namespace sales {

namespace {

const char* const dateFormat = "yyyy-MM-dd";

// Turns the session's caller code into a form name; a code other than xsth or xshh means TF_Spxs.
// Returns null if that form has not been made or is not a DocumentForm, and activation then goes
// on with an empty number.
forms::DocumentForm* opener() {
    const QString caller = business::session().dateDialogCaller;
    const QString name = caller == "xsth" ? "TF_Xsth" : caller == "xshh" ? "TF_Xshh" : "TF_Spxs";
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    return registry.isMade(name) ? qobject_cast<forms::DocumentForm*>(registry.form(name)) : nullptr;
}

} // namespace

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_ModiDateXs");
    setWindowTitle("修改开单日期");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName("gldjh");
    dateCg = new QDateEdit(this);
    dateCg->setObjectName("dateCg");
    dateCg->setDisplayFormat(dateFormat);
    dateCg->setCalendarPopup(true);
    comKh = new QComboBox(this);
    comKh->setObjectName("comKh");
    comCk2 = new QComboBox(this);
    comCk2->setObjectName("comCk2");
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    tyf = new ui::CurrencyEdit(this);
    tyf->setObjectName("tyf");
    tbzf = new ui::CurrencyEdit(this);
    tbzf->setObjectName("tbzf");
    chkYf = new QCheckBox("我方付费", this);
    chkYf->setObjectName("chkYf");
    tfpno = ui::makeCodeEdit(this, "tfpno", 32);
    tfpje = new ui::CurrencyEdit(this);
    tfpje->setObjectName("tfpje");
    fields->addRow("单号：", gldjh);
    fields->addRow("开单日期：", dateCg);
    fields->addRow("客户名称：", comKh);
    fields->addRow("出货仓库：", comCk2);
    fields->addRow("经办人：", comUser);
    fields->addRow("运费：", tyf);
    fields->addRow("包装费：", tbzf);
    fields->addRow(QString(), chkYf);
    fields->addRow("发票号码：", tfpno);
    fields->addRow("发票金额：", tfpje);
    outer->addLayout(fields);
    btnSave = ui::makeButton(this, "保存(F5)", "btnSave");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this, &TF_ModiDateXs::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(dateCg, &QDateEdit::dateChanged, this, &TF_ModiDateXs::dateCgChange);
    bindKey(Qt::Key_F5, btnSave);
}

// A valid date set here replaces the computer's date in the check for future dates; an invalid one
// brings the computer's date back.
void TF_ModiDateXs::setToday(const QDate& today) {
    today_ = today;
}

void TF_ModiDateXs::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    forms::DocumentForm* form = opener();
    number_ = form ? form->pendingNumber() : QString();
    // The table and date column names put into the statement below come from this lookup, while
    // the number itself is bound as a parameter.
    kind_ = salesHeaderTables(number_);
    const db::ResultSet header = schema::database().select(
        db::Statement(QString("select %1, kh_sn, ck_sn, u_sn from %2 where gl_djh=? order by id limit 1")
                          .arg(kind_.date, kind_.header),
                      {number_}));
    // Held until the end of loading, because setDate emits dateChanged and dateCgChange would
    // otherwise draw a new number for a date nobody chose.
    filling_ = true;
    gldjh->setText(number_);
    // The first ten characters are the yyyy-MM-dd part, so a stored time of day cannot make an
    // unchanged date look different in dateCgChange.
    date_ = header.isEmpty() ? QString() : header.textAt(0, 0).left(10);
    dateCg->setDate(QDate::fromString(date_, dateFormat));
    forms::fillWarehouseCombo(comCk2, false);
    forms::fillCxComboWhere(comKh, "jxc_khxx", "kh_name", QString(), db::Statement("where kh_forbid = 0"),
                            "id", "kh_sn");
    forms::fillCxComboWhere(comUser, "jxc_user", "u_name", QString(), db::Statement("where u_xs <> 0"), "id",
                            "u_sn");
    if (!header.isEmpty()) {
        if (!ui::selectComboCode(comCk2, header.textAt(0, 2)) && comCk2->count() > 0)
            comCk2->setCurrentIndex(0);
        if (!ui::selectComboCode(comKh, header.textAt(0, 1)) && comKh->count() > 0) comKh->setCurrentIndex(0);
        // A handler missing from the list, for instance one whose u_xs is now 0, leaves the combo
        // without a selection rather than naming someone else.
        if (!ui::selectComboCode(comUser, header.textAt(0, 3))) comUser->setCurrentIndex(-1);
    }
    // Cleared before the kind is looked at: XS fills all of these, XT only the two invoice fields
    // and other kinds none, so values from an earlier activation would otherwise remain.
    contract_.clear();
    tyf->setValue(0);
    tbzf->setValue(0);
    chkYf->setChecked(false);
    tfpno->clear();
    tfpje->setValue(0);
    if (kind_.prefix == "XS") {
        const db::ResultSet extra =
            schema::database().select(db::Statement("select ls_fpno, ls_fpje, ls_yf, ls_bzf, ls_yffs, ht_sn "
                                                    "from jxc_lsxsd where gl_djh=? order by id limit 1",
                                                    {number_}));
        if (!extra.isEmpty()) {
            tfpno->setText(extra.textAt(0, 0));
            tfpje->setValue(extra.valueAt(0, 1).toDouble());
            tyf->setValue(extra.valueAt(0, 2).toDouble());
            tbzf->setValue(extra.valueAt(0, 3).toDouble());
            chkYf->setChecked(extra.textAt(0, 4) == "我方付运费");
            // The contract number has no widget; it is kept only to be handed back unchanged on
            // saving.
            contract_ = extra.textAt(0, 5);
        }
    } else if (kind_.prefix == "XT") {
        const db::ResultSet extra = schema::database().select(db::Statement(
            "select th_fpno, th_fpje from jxc_xsthd where gl_djh=? order by id limit 1", {number_}));
        if (!extra.isEmpty()) {
            tfpno->setText(extra.textAt(0, 0));
            tfpje->setValue(extra.valueAt(0, 1).toDouble());
        }
    }
    // Freight and packing need the cs_kddy parameter and an XS document, invoice fields the cs_kp
    // parameter and any kind but XH. Hiding does not clear a field: its loaded value still goes
    // into the edit on saving.
    const bool charges = business::isOn(params.cs_kddy) && kind_.prefix == "XS";
    for (QWidget* w : std::initializer_list<QWidget*>{tyf, tbzf, chkYf})
        w->setVisible(charges);
    const bool invoices = business::isOn(params.cs_kp) && kind_.prefix != "XH";
    tfpno->setVisible(invoices);
    tfpje->setVisible(invoices);
    filling_ = false;
}

void TF_ModiDateXs::dateCgChange() {
    if (filling_) return;
    const QString chosen = dateCg->date().toString(dateFormat);
    // Back at the stored date the document shows its own number again, and no new one is drawn.
    if (chosen == date_) {
        gldjh->setText(number_);
        return;
    }
    const QString now = (today_.isValid() ? today_ : QDate::currentDate()).toString(dateFormat);
    if (chosen > now && !ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" +
                                      "大于计算机的当前日期：" + now + "，" + "\r\n\r\n" + "确认继续吗？")) {
        // Guards the restoring setDate, which would otherwise call this method again through
        // dateChanged.
        filling_ = true;
        dateCg->setDate(QDate::fromString(date_, dateFormat));
        filling_ = false;
        gldjh->setText(number_);
        return;
    }
    // Only a proposal for the label. The number that counts is the one saveSalesHeaderEdit returns
    // later.
    gldjh->setText(business::getNextBillNoByDate(kind_.lines, "gl_djh", kind_.prefix, chosen));
}

// Checks run in the order date right, warehouse, stock, and the first refusal ends the attempt
// with the dialog still open and the entries kept. Without a pending number there is nothing to
// save and the click has no effect.
void TF_ModiDateXs::btnSaveClick() {
    if (number_.isEmpty()) return;
    const QString refused = business::billDateChangeRefusal();
    if (!refused.isEmpty()) {
        ui::showRefusal(refused);
        return;
    }
    SalesHeaderEdit edit;
    edit.number = number_;
    // After a date change the two numbers differ: number is the one the document was loaded under,
    // shown is the proposal on the label.
    edit.shown = gldjh->text();
    edit.date = dateCg->date().toString(dateFormat);
    edit.oldDate = date_;
    edit.customer = ui::comboCode(comKh);
    edit.warehouse = ui::comboCode(comCk2);
    edit.handler = ui::comboCode(comUser);
    edit.invoiceNumber = tfpno->text();
    edit.invoiceAmount = tfpje->value();
    edit.freight = tyf->value();
    edit.packing = tbzf->value();
    edit.wePay = chkYf->isChecked();
    edit.contract = contract_;
    const QString missing = salesWarehouseRefusal(number_, edit.warehouse);
    if (!missing.isEmpty()) {
        ui::showRefusal(missing);
        return;
    }
    // Stock is checked for XS documents only, against the warehouse now chosen rather than the
    // stored one. With cs_kc off a shortage refuses the save; with it on the operator may accept
    // it, and the accepted text goes along in the edit.
    if (kind_.prefix == "XS") {
        const QString shortage = business::checkNegativeStock(number_, edit.warehouse, "XS");
        if (!shortage.isEmpty()) {
            if (!business::isOn(business::systemParams().cs_kc)) {
                ui::showRefusal(shortage);
                return;
            }
            if (!ui::askYesNo(shortage)) return;
            edit.acceptedShortage = shortage;
        }
    }
    try {
        gldjh->setText(saveSalesHeaderEdit(edit));
    } catch (const business::Refusal& refused) {
        // Only a business refusal is handled here, and the dialog stays open for another try;
        // other exceptions pass on to the caller.
        ui::showRefusal(refused.message());
        return;
    }
    // Reached only after a successful save. It overwrites the code opener() reads, so an opener
    // has to set its own code again before the next activation.
    business::session().dateDialogCaller = "1";
    closeForm(QDialog::Accepted);
}

} // namespace sales
