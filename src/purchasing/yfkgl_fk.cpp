#include "purchasing/yfkgl_fk.h"

#include "business/checksequence.h"
#include "business/ledgers.h"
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
#include "purchasing/documentpayment.h"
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

namespace purchasing {

namespace {

ui::CurrencyEdit* moneyEdit(QWidget* parent, const char* objectName, bool readOnly) {
    auto* edit = new ui::CurrencyEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace

TF_Yfkgl_Fk::TF_Yfkgl_Fk() {
    setObjectName("TF_Yfkgl_Fk");
    setWindowTitle("单据付款");
    auto* outer = new QVBoxLayout(this);
    auto* supplier = new QGroupBox("供货商信息", this);
    auto* supplierForm = new QFormLayout(supplier);
    ghsname = new QLabel(supplier);
    ghsname->setObjectName("ghsname");
    kh_ye = new QLabel(supplier);
    kh_ye->setObjectName("kh_ye");
    gldjh = new QLabel(supplier);
    gldjh->setObjectName("gldjh");
    dateCg = new QDateEdit(supplier);
    dateCg->setObjectName("dateCg");
    dateCg->setDisplayFormat("yyyy-MM-dd");
    dateCg->setCalendarPopup(true);
    supplierForm->addRow("供货商名称：", ghsname);
    supplierForm->addRow("应付金额：", kh_ye);
    supplierForm->addRow("单据编号：", gldjh);
    supplierForm->addRow("付款日期：", dateCg);
    outer->addWidget(supplier);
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
    form->addRow("应付金额：", tyfje);
    form->addRow("实付金额：", tsfje);
    form->addRow("已付金额：", thkje);
    form->addRow("付款金额：", tje);
    form->addRow("经办人：", comUser);
    form->addRow("付款账户：", comYhzh);
    form->addRow("备注：", tnote);
    outer->addLayout(form);
    chkQk = new QCheckBox("该单据已付款，直接清除本单据的欠款(不改变该供货商的应付款)", this);
    chkQk->setObjectName("chkQk");
    outer->addWidget(chkQk);
    outer->addWidget(
        new QLabel("注：超出本单据应付金额部分，将计入该供货商的应付账款，\n该供货商的应付款将减少。", this));
    btnOK = ui::makeButton(this, "保存(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Yfkgl_Fk::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(chkQk, &QCheckBox::toggled, this, [this] { proposeOpenAmount(); });
    bindKey(Qt::Key_F5, btnOK);
}

void TF_Yfkgl_Fk::FormActivate() {
    business::Session& session = business::session();
    number_ = session.dialogKey;
    forms::fillUserCombo(comUser, QString(), QString());
    forms::fillComboOrdered(comYhzh, "jxc_yhzh", "yh_name", "id", "yh_sn");
    const bool isReturn = number_.startsWith("CT");
    const db::ResultSet document = schema::database().select(db::Statement(
        isReturn
            ? "select h.ghs_sn, s.ghs_name, u.u_name, h.th_kmmc, h.th_yfje, h.th_sfje, h.th_hkje from "
              "jxc_thd h left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_user u on u.u_sn=h.u_sn "
              "where h.gl_djh=? order by h.id limit 1"
            : "select h.ghs_sn, s.ghs_name, u.u_name, h.j_kmmc, h.j_yfje, h.j_sfje, h.j_hkje from "
              "jxc_jhd h left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left join jxc_user u on u.u_sn=h.u_sn "
              "where h.j_sn=? order by h.id limit 1",
        {number_}));
    gldjh->setText(number_);
    {
        const QSignalBlocker quiet(chkQk);
        chkQk->setChecked(false);
    }
    tnote->clear();
    dateCg->setDate(QDate::currentDate());
    const auto field = [&document](int column) {
        return document.isEmpty() ? QString() : document.textAt(0, column);
    };
    ghsname->setText(field(1));
    session.dialogSupplierCode = field(0);
    const int handler = comUser->findText(field(2));
    comUser->setCurrentIndex(handler >= 0 ? handler : (comUser->count() > 0 ? 0 : -1));
    comYhzh->setCurrentIndex(comYhzh->findText(field(3)));
    const int places = business::systemParams().cs_xsws;
    for (ui::CurrencyEdit* edit : {tyfje, tsfje, thkje, tje}) {
        edit->setDecimalPlaces(places);
        forms::setMoneyEditFormat(edit);
    }
    tyfje->setValue(field(4).toDouble());
    tsfje->setValue(field(5).toDouble());
    thkje->setValue(field(6).toDouble());
    proposeOpenAmount();
    kh_ye->setText(business::getLedgerBalance(field(0), "ghs"));
    dateCg->setEnabled(business::hasRight("wlzk", 11));
    tje->setFocus();
}

void TF_Yfkgl_Fk::proposeOpenAmount() {
    tje->setValue(tyfje->value() - tsfje->value() - thkje->value());
}

void TF_Yfkgl_Fk::btnOKClick() {
    const double amount = tje->value();
    if (amount == 0) {
        ui::showRefusal("收款不能为0！");
        return;
    }
    if (comUser->currentIndex() < 0 || comUser->currentText().isEmpty()) {
        ui::showRefusal("经办人不能为空！");
        return;
    }
    DocumentPayment payment;
    payment.number = number_;
    payment.date = dateCg->date();
    payment.amount = amount;
    payment.handler = ui::comboCode(comUser);
    payment.account = comYhzh->currentIndex() < 0 ? QString() : comYhzh->currentText();
    payment.note = business::cleanInput(tnote->text().trimmed());
    payment.settleOnly = chkQk->isChecked();
    QString paymentNumber;
    {
        db::Transaction tx(schema::database());
        paymentNumber = recordDocumentPayment(payment);
        tx.commit();
    }
    business::session().dialogResult = db::plainNumber(amount);
    // Checked at once as documents are; otherwise the finance side checks it later.
    if (!paymentNumber.isEmpty() && forms::DocumentForm::checkOnSave())
        business::checkMoneyBill("FK", paymentNumber);
    closeForm(QDialog::Accepted);
}

} // namespace purchasing
