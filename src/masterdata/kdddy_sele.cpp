/*
 * Edits one waybill and can print it. FormActivate decides from the session whether to start a new
 * waybill, load an existing one or propose values from a sales document, and sets id_, modifying_
 * and salesNumber_ for the later save. Saving by button, by F5 or before printing goes through
 * save, which validates, stores and remembers the id. Two panels, past receivers and customers,
 * fill the receiver fields and take the keys while shown. The filling_ flag keeps changes made to
 * the company box by code from being taken for the user's choice.
 */
#include "masterdata/kdddy_sele.h"

#include "business/refusal.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "masterdata/kdddy.h"
#include "masterdata/kdgs.h"
#include "masterdata/waybills.h"
#include "platform/db/resultset.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// Shown as the last entry of the company box under the code "-1", which comKdgsChange tests for.
constexpr const char* newCompanyEntry = "增加新公司.....";

} // namespace

// Builds the fields in three groups, then the extra buttons, the two hidden panels and the key
// bindings. Nothing is loaded here; FormActivate does that at each opening.
TF_Kdddy_Sele::TF_Kdddy_Sele(QWidget* parent)
    : ui::RecordDialog(parent, "TF_Kdddy_Sele", "快递单信息设置", "快递信息") {
    using F = ui::RecordField;
    comKdgs = add<QComboBox>(F::choice("快递公司：", "comKdgs", "kg_sn"));
    kd_rq = add<QDateEdit>(F::date("日期：", "kd_rq", "kd_rq"));
    kd_dh = add<QLineEdit>(F::text("快递单号：", "kd_dh", "kd_dh", 32));
    kd_zl = add<ui::CurrencyEdit>(F::number("重量：", "kd_zl", "kd_zl", 2, "￥,0.00"));
    kd_je = add<ui::CurrencyEdit>(F::number("运费：", "kd_je", "kd_je", 2, "￥,0.00"));
    addGroup("寄件人信息", Place::Beside);
    kd_dwmc = add<QLineEdit>(F::text("单位名称：", "kd_dwmc", "kd_dwmc", 64));
    kd_address = add<QLineEdit>(F::text("寄件地址*：", "kd_address", "kd_address", 200));
    kd_zip = add<QLineEdit>(F::text("寄件邮编：", "kd_zip", "kd_zip", 6));
    kd_mobile = add<QLineEdit>(F::text("手机号码：", "kd_mobile", "kd_mobile", 32));
    kd_tele = add<QLineEdit>(F::text("联系电话*：", "kd_tele", "kd_tele", 32));
    kd_jjr = add<QLineEdit>(F::text("寄件人*：", "kd_jjr", "kd_jjr", 32));
    kd_src = add<QLineEdit>(F::text("始发地：", "kd_src", "kd_src", 32));
    addGroup("收件人信息", Place::Beside);
    kd_dwmc2 = add<QLineEdit>(F::text("单位名称：", "kd_dwmc2", "kd_dwmc2", 64));
    kd_address2 = add<QLineEdit>(F::text("收件地址*：", "kd_address2", "kd_address2", 200));
    kd_zip2 = add<QLineEdit>(F::text("收件邮编：", "kd_zip2", "kd_zip2", 6));
    kd_mobile2 = add<QLineEdit>(F::text("手机号码：", "kd_mobile2", "kd_mobile2", 32));
    kd_tele2 = add<QLineEdit>(F::text("联系电话*：", "kd_tele2", "kd_tele2", 32));
    kd_sjr = add<QLineEdit>(F::text("收件人*：", "kd_sjr", "kd_sjr", 32));
    kd_dest = add<QLineEdit>(F::text("目的地：", "kd_dest", "kd_dest", 32));
    kd_note = add<QLineEdit>(F::text("备注：", "kd_note", "kd_note", 200));
    btnSele = ui::makeButton(this, "...", "btnSele");
    btnSeleKh = ui::makeButton(this, "选择客户作为收件人", "btnSeleKh");
    placeBeside("kd_sjr", btnSele);
    chkSet = new QCheckBox("显示打印设置", this);
    chkSet->setObjectName("chkSet");
    btnPrin = ui::makeButton(this, "打印", "btnPrin");
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
    // The cast is unchecked, so the dialog's outer layout has to be a QVBoxLayout.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* extras = new QHBoxLayout;
    extras->addWidget(btnSeleKh);
    extras->addWidget(chkSet);
    extras->addStretch();
    extras->addWidget(btnPrin);
    // Inserting at count minus one puts this row just before the last item of the layout: with
    // three items it goes in at 2.
    outer->insertLayout(outer->count() - 1, extras);

    RzPanelGhs = new QFrame(this);
    RzPanelGhs->setObjectName("RzPanelGhs");
    RzPanelGhs->setFrameShape(QFrame::StyledPanel);
    auto* historyLayout = new QVBoxLayout(RzPanelGhs);
    // btnGhsOKClick also takes kd_dest and kd_zip2 from this grid, so the history statement must
    // return them although they have no column.
    cxGridKdView = new ui::Grid(RzPanelGhs);
    cxGridKdView->setObjectName("cxGridKdView");
    cxGridKdView->addColumn("kd_sjr", "收件人");
    cxGridKdView->addColumn("kd_dwmc2", "单位名称");
    cxGridKdView->addColumn("kd_tele2", "联系电话");
    cxGridKdView->addColumn("kd_mobile2", "手机");
    cxGridKdView->addColumn("kd_address2", "收件地址");
    // The query is a member because the grid keeps showing its rows while the dialog is open.
    history_.setConnection(&schema::database());
    cxGridKdView->setQuery(&history_);
    historyLayout->addWidget(cxGridKdView, 1);
    btnGhsOK = ui::makeButton(RzPanelGhs, "确定(F5)", "btnGhsOK");
    btnGhsExit = ui::makeButton(RzPanelGhs, "退出(Esc)", "btnGhsExit");
    historyLayout->addLayout(ui::buttonRow({btnGhsOK, btnGhsExit}));
    outer->insertWidget(0, RzPanelGhs);
    RzPanelGhs->hide();

    RzPanelKh = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, this, "RzPanelKh");
    RzPanelKh->setEditingAllowed(false);
    RzPanelKh->tkey->setPlaceholderText("输入编号,名称,拼音简码,联系电话,联系地址进行查询");
    // Inserted at 0 after the history panel, so it sits above it; both start at the top of the
    // dialog.
    outer->insertWidget(0, RzPanelKh);

    // Removes earlier connections from this button to the dialog, so that a click runs
    // btnSaveClick alone and cannot save twice.
    disconnect(okButton(), nullptr, this, nullptr);
    connect(okButton(), &QPushButton::clicked, this, &TF_Kdddy_Sele::btnSaveClick);
    connect(btnPrin, &QPushButton::clicked, this, &TF_Kdddy_Sele::btnPrinClick);
    connect(btnSele, &QPushButton::clicked, this, &TF_Kdddy_Sele::btnSeleClick);
    connect(btnSeleKh, &QPushButton::clicked, this, &TF_Kdddy_Sele::btnSeleKhClick);
    connect(btnGhsOK, &QPushButton::clicked, this, &TF_Kdddy_Sele::btnGhsOKClick);
    connect(btnGhsExit, &QPushButton::clicked, RzPanelGhs, &QWidget::hide);
    connect(cxGridKdView, &ui::Grid::rowActivated, this, [this](int) { btnGhsOKClick(); });
    // textEdited is sent for typing only. The setText calls in load, btnGhsOKClick and
    // takeCustomer therefore do not refilter the history, which matters while a row is being
    // copied from it.
    connect(kd_sjr, &QLineEdit::textEdited, this, [this](const QString& typed) { filterHistory(typed); });
    connect(RzPanelKh, &forms::PartnerPanel::chosen, this,
            [this](const QString& code, const QString&) { takeCustomer(code); });
    connect(comKdgs, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { comKdgsChange(); });
    // The panels take F5 and Esc while they are shown.
    bindKey(Qt::Key_F5, [this] {
        if (!RzPanelGhs->isHidden())
            btnGhsOKClick();
        else if (!RzPanelKh->isHidden())
            RzPanelKh->choose();
        else
            btnSaveClick();
    });
    // One press closes one thing: the history panel, else the customer panel, else the dialog.
    // isHidden tells whether a panel itself was hidden, whatever the state of the dialog around
    // it.
    bindKey(Qt::Key_Escape, [this] {
        if (!RzPanelGhs->isHidden())
            RzPanelGhs->hide();
        else if (!RzPanelKh->isHidden())
            RzPanelKh->hide();
        else
            closeForm();
    });
    bindKey(Qt::Key_F2, [this] {
        if (!RzPanelKh->isHidden()) RzPanelKh->tkey->setFocus();
    });
}

// An empty or unknown code falls back to the first entry. The flag spans the whole refill, because
// the index changes on the way and could pass over the "-1" entry, which would open the company
// form.
void TF_Kdddy_Sele::fillCompanies(const QString& selectCode) {
    filling_ = true;
    forms::fillComboOrdered(comKdgs, "jxc_kdgs", "kg_name", "id", "kg_sn");
    ui::addComboItem(comKdgs, newCompanyEntry, "-1");
    if (selectCode.isEmpty() || !ui::selectComboCode(comKdgs, selectCode)) comKdgs->setCurrentIndex(0);
    filling_ = false;
}

void TF_Kdddy_Sele::comKdgsChange() {
    if (filling_ || ui::comboCode(comKdgs) != "-1") return;
    filling_ = true;
    // The selection is dropped before the form opens, as currentIndexChanged is sent only for a
    // real change: choosing the same entry again would otherwise do nothing. The flag makes the
    // nested call return at once. Confirming in TF_Kdgs then calls fillCompanies with the company
    // chosen there.
    comKdgs->setCurrentIndex(-1);
    filling_ = false;
    ui::openForm("TF_Kdgs");
}

// Runs at each opening and has to reset what the last one left, since the dialog object may be
// used again. The order is rights, panels and history, company box, then one of three ways: a
// given waybill, an empty one, or one for a sales document.
void TF_Kdddy_Sele::FormActivate() {
    const business::Session& session = business::session();
    salesNumber_ = session.dialogRef;
    // Opened for a sales document, the editor asks what the register's button asks.
    const bool allowed = salesNumber_.isEmpty() ||
                         (business::isOn(business::systemParams().cs_kddy) && business::hasRight("xsgl", 10));
    // Set on both outcomes, so a refusal at one opening does not leave the buttons disabled at the
    // next.
    okButton()->setEnabled(allowed);
    btnPrin->setEnabled(allowed);
    if (!allowed) {
        ui::showRefusal("您没有权限进行快递打印！");
        // A zero timer fires once control is back in the event loop, so the dialog closes after
        // this activation has ended and not in the middle of it.
        QTimer::singleShot(0, this, [this] { closeForm(); });
        return;
    }
    RzPanelGhs->hide();
    RzPanelKh->hide();
    // Read again at each opening, so receivers of waybills saved since then are offered too.
    schema::openQuery(history_, receiverHistory());
    cxGridKdView->refresh();
    // Selects the first company for a new waybill; load refills the box when a saved waybill
    // brings its own company.
    fillCompanies();
    id_ = 0;
    modifying_ = session.dialogMode == "kdddy_modi";
    if (modifying_) {
        id_ = session.dialogKey.toLongLong();
        load(readWaybill(id_));
        return;
    }
    // A new waybill: the sender is the company, the receiver the document's customer.
    kd_dh->clear();
    kd_zl->setValue(0);
    kd_je->setValue(0);
    kd_rq->setDate(QDate::currentDate());
    const SenderProposal sender = senderOfCompany();
    kd_dwmc->setText(sender.company);
    kd_address->setText(sender.address);
    kd_tele->setText(sender.telephone);
    // The proposal has one telephone, which fills both number fields.
    kd_mobile->setText(sender.telephone);
    for (QLineEdit* receiver :
         {kd_dwmc2, kd_address2, kd_zip2, kd_mobile2, kd_tele2, kd_sjr, kd_dest, kd_note})
        receiver->clear();
    if (salesNumber_.isEmpty()) return;
    // A sales document keeps one waybill.
    if (const qlonglong existing = waybillOfSale(salesNumber_); existing != 0) {
        // From here on it is a change of the saved waybill, so save passes its id. The stored
        // values replace the company's sender details set above, and the freight and customer
        // proposal is not consulted.
        id_ = existing;
        modifying_ = true;
        load(readWaybill(id_));
        return;
    }
    const ReceiverProposal proposal = proposalForSale(salesNumber_);
    kd_je->setValue(proposal.freight);
    kd_sjr->setText(proposal.contact);
    kd_dest->setText(proposal.region);
    kd_dwmc2->setText(proposal.company);
    kd_address2->setText(proposal.address);
    kd_tele2->setText(proposal.telephone);
    kd_mobile2->setText(proposal.telephone);
}

// Writes each editable value of the waybill, so nothing entered for an earlier one remains.
void TF_Kdddy_Sele::load(const Waybill& w) {
    fillCompanies(w.kg_sn);
    // A date edit cannot show a missing date, so today stands in for it.
    kd_rq->setDate(w.kd_rq.isValid() ? w.kd_rq : QDate::currentDate());
    kd_dh->setText(w.kd_dh);
    kd_zl->setValue(w.kd_zl);
    kd_je->setValue(w.kd_je);
    // The pairs point into w and copy nothing. A new text field must be added here and in entered,
    // or it is lost on the way through the editor.
    const std::pair<QLineEdit*, const QString*> fields[] = {
        {kd_jjr, &w.kd_jjr},         {kd_src, &w.kd_src},           {kd_dwmc, &w.kd_dwmc},
        {kd_address, &w.kd_address}, {kd_tele, &w.kd_tele},         {kd_mobile, &w.kd_mobile},
        {kd_zip, &w.kd_zip},         {kd_sjr, &w.kd_sjr},           {kd_dest, &w.kd_dest},
        {kd_dwmc2, &w.kd_dwmc2},     {kd_address2, &w.kd_address2}, {kd_tele2, &w.kd_tele2},
        {kd_mobile2, &w.kd_mobile2}, {kd_zip2, &w.kd_zip2},         {kd_note, &w.kd_note}};
    for (const auto& [edit, value] : fields)
        edit->setText(*value);
}

// The counterpart of load: gathers the fields as they stand, without trimming or checking. save
// leaves the checks to waybillRefusal.
Waybill TF_Kdddy_Sele::entered() const {
    Waybill w;
    w.kd_dh = kd_dh->text();
    w.kg_sn = ui::comboCode(comKdgs);
    w.kd_rq = kd_rq->date();
    w.kd_zl = kd_zl->value();
    w.kd_je = kd_je->value();
    w.kd_jjr = kd_jjr->text();
    w.kd_src = kd_src->text();
    w.kd_dwmc = kd_dwmc->text();
    w.kd_address = kd_address->text();
    w.kd_tele = kd_tele->text();
    w.kd_mobile = kd_mobile->text();
    w.kd_zip = kd_zip->text();
    w.kd_sjr = kd_sjr->text();
    w.kd_dest = kd_dest->text();
    w.kd_dwmc2 = kd_dwmc2->text();
    w.kd_address2 = kd_address2->text();
    w.kd_tele2 = kd_tele2->text();
    w.kd_mobile2 = kd_mobile2->text();
    w.kd_zip2 = kd_zip2->text();
    w.kd_note = kd_note->text();
    // Taken from the session at activation; no field shows it.
    w.gl_djh = salesNumber_;
    return w;
}

// Returns true only once the waybill is stored, and callers close or print on that alone. A
// refusal leaves id_ and modifying_ as they were.
bool TF_Kdddy_Sele::save() {
    // F5 calls btnSaveClick directly and would bypass a disabled button, so the result of the
    // rights check is tested here as well.
    if (!okButton()->isEnabled()) return false;
    const Waybill w = entered();
    if (const QString refusal = waybillRefusal(w); !refusal.isEmpty()) {
        // Translates the message back into the field to point at: "寄件人必须填写！" gives kd_jjr. The
        // texts must equal those of waybillRefusal character by character; an unmatched one is
        // still shown, but with an empty field name.
        static const std::pair<const char*, const char*> fieldOf[] = {
            {"寄件人必须填写！", "kd_jjr"},
            {"寄件地址必须填写！", "kd_address"},
            {"寄件人联系电话必须填写！", "kd_tele"},
            {"收件人必须填写！", "kd_sjr"},
            {"收件人联系地址必须填写！", "kd_address2"},
            {"收件人联系电话必须填写！", "kd_tele2"},
            {"请选择快递公司！", "comKdgs"}};
        QString field;
        for (const auto& [text, name] : fieldOf)
            if (refusal == QString::fromUtf8(text)) field = name;
        refuse(refusal, field);
        return false;
    }
    // 0 stands for a waybill not yet stored. Keeping the returned id and setting modifying_ makes
    // a further save change this waybill instead of adding a second.
    id_ = saveWaybill(modifying_ ? id_ : 0, w);
    modifying_ = true;
    // Opened without a sales document, the dialog refreshes the waybill list, provided that form
    // has been made.
    if (salesNumber_.isEmpty()) {
        ui::FormRegistry& registry = ui::FormRegistry::instance();
        if (registry.isMade("TF_Kdddy"))
            if (auto* list = registry.formAs<TF_Kdddy>("TF_Kdddy")) list->btnSearch2Click();
    }
    return true;
}

// Leads the base dialog's own way of accepting to the same save as the button.
bool TF_Kdddy_Sele::acceptRecord() {
    return save();
}

void TF_Kdddy_Sele::btnSaveClick() {
    if (save()) closeForm(QDialog::Accepted);
}

// Saves first, because the print row is read from the database by id_ and a new waybill has none
// before that.
void TF_Kdddy_Sele::btnPrinClick() {
    if (!save()) return;
    // This query belongs to the data module and is shared by name, so it is closed again after
    // printing.
    db::Query& rows = schema::F_DataModule->query("Q_GoodsPrin");
    schema::openQuery(rows, waybillPrintRow(id_));
    report::Report report;
    // The box still holds the company just saved, so the template matches the stored waybill.
    loadWaybillTemplate(report, ui::comboCode(comKdgs));
    report.bindDataset("Q_GoodsPrin", rows);
    const bool printed =
        report.print(chkSet->isChecked() ? report::PrintMode::WithDialog : report::PrintMode::WithoutDialog);
    Q_UNUSED(printed)
    rows.close();
    // Closes as accepted whatever print returned, since the waybill is stored by then.
    closeForm(QDialog::Accepted);
}

void TF_Kdddy_Sele::btnSeleClick() {
    RzPanelKh->hide();
    RzPanelGhs->show();
    RzPanelGhs->raise();
    // The filter is applied again because a receiver set by code sends no textEdited. The panel
    // thus opens narrowed to the current name, or with the full history if it is empty.
    filterHistory(kd_sjr->text());
}

// Each typed key is tried against name, unit, both numbers and address, and Join::Any keeps a row
// that meets one of them. Blank input gives no conditions and so lifts the filter.
void TF_Kdddy_Sele::filterHistory(const QString& typed) {
    const QString key = typed.trimmed();
    QList<ui::Grid::FilterCondition> any;
    if (!key.isEmpty())
        for (const char* field : {"kd_sjr", "kd_dwmc2", "kd_tele2", "kd_mobile2", "kd_address2"})
            any.append({field, key});
    cxGridKdView->setFilterConditions(any, ui::Grid::Join::Any);
}

void TF_Kdddy_Sele::btnGhsOKClick() {
    RzPanelGhs->hide();
    const int row = cxGridKdView->focusedRow();
    // A filter may leave no rows to choose from; the panel then closes and the receiver fields
    // stay as they are.
    if (row < 0 || cxGridKdView->shownRowCount() == 0) return;
    kd_sjr->setText(cxGridKdView->value(row, "kd_sjr").toString());
    kd_dest->setText(cxGridKdView->value(row, "kd_dest").toString());
    kd_dwmc2->setText(cxGridKdView->value(row, "kd_dwmc2").toString());
    kd_address2->setText(cxGridKdView->value(row, "kd_address2").toString());
    kd_tele2->setText(cxGridKdView->value(row, "kd_tele2").toString());
    kd_mobile2->setText(cxGridKdView->value(row, "kd_mobile2").toString());
    kd_zip2->setText(cxGridKdView->value(row, "kd_zip2").toString());
}

// Hides the other panel, as btnSeleClick does in turn, so that F5 and Esc have one panel to act
// on. The empty text starts the customer list without a search key.
void TF_Kdddy_Sele::btnSeleKhClick() {
    RzPanelGhs->hide();
    RzPanelKh->showFiltered(QString());
}

void TF_Kdddy_Sele::takeCustomer(const QString& code) {
    // Columns are read by position below, so the select list and the indexes must change together.
    // If several customers share the code, the one with the lowest id is taken.
    const db::ResultSet r =
        schema::database().select(db::Statement("select kh_lxr, z_name, kh_name, kh_address, kh_tele from "
                                                "jxc_khxx where kh_sn = ? order by id limit 1",
                                                {code}));
    if (r.isEmpty()) return;
    kd_sjr->setText(r.textAt(0, 0));
    kd_dest->setText(r.textAt(0, 1));
    kd_dwmc2->setText(r.textAt(0, 2));
    kd_address2->setText(r.textAt(0, 3));
    kd_tele2->setText(r.textAt(0, 4));
    kd_mobile2->setText(r.textAt(0, 4));
    // The statement brings no postcode, and one left from an earlier receiver would belong to
    // another address.
    kd_zip2->clear();
}

} // namespace masterdata
