/*
 * Runs the dialog in which an operator confirms a pending document before it is posted. The
 * constructor builds the frame, present() loads one document into it, and the button or F5 leads
 * to saveCheckedValue(), which hands the number and header id to business::checkBill. Derived
 * dialogs take part through virtual calls: fillFromHeader() while presenting, confirmQuestions()
 * and writeConfirmedValues() as callbacks of the check. present() has to run first, because until
 * then the number is empty and the header id is 0.
 */
#include "forms/checkconfirm.h"

#include "business/rounding.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

CheckConfirm::CheckConfirm(const business::DocumentKind& kind, QWidget* parent)
    : ui::FormBase(parent), kind_(kind) {
    setWindowTitle("单据审核确认");
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox("待审核单据信息", this);
    fields_ = new QFormLayout(group);
    outer->addWidget(group);
    gl_djh = addInfo("单据编号：", "gl_djh");
    // The amount, the two lists and the note are created here without a place in the layout; a
    // kind's dialog puts them into fields().
    tsfje = new ui::CurrencyEdit(this);
    tsfje->setObjectName("tsfje");
    comJsfs = new QComboBox(this);
    comJsfs->setObjectName("comJsfs");
    comYhzh = new QComboBox(this);
    comYhzh->setObjectName("comYhzh");
    tnote = new QLineEdit(this);
    tnote->setObjectName("tnote");
    btnOK = ui::makeButton(this, "审核通过(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    outer->addLayout(ui::buttonRow({btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, &CheckConfirm::saveCheckedValue);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

QLabel* CheckConfirm::addInfo(const QString& label, const char* objectName) {
    auto* value = new QLabel(this);
    value->setObjectName(objectName);
    fields_->addRow(label, value);
    return value;
}

void CheckConfirm::present(const QString& number, qlonglong headerId) {
    number_ = number;
    headerId_ = headerId;
    // Starting again from Declined keeps result() from reporting the outcome of a document
    // presented earlier.
    result_ = {business::CheckOutcome::Declined, number};
    gl_djh->setText(number);
    tsfje->setDecimalPlaces(business::systemParams().cs_xsws);
    forms::setMoneyEditFormat(tsfje);
    fillFromHeader(headerId);
}

QString CheckConfirm::confirmedNote() const {
    // The cut comes last, so the 100 characters are counted after trimming and cleaning.
    return business::cleanInputKeepBrackets(tnote->text().trimmed()).left(100);
}

double CheckConfirm::confirmedPaid() const {
    const business::SystemParams& params = business::systemParams();
    const double paid = tsfje->value();
    // The setting is text: toInt() turns an empty or non-numeric cs_jews into 0.
    return business::isOn(params.cs_zjews) ? business::roundTo(paid, params.cs_jews.toInt()) : paid;
}

void CheckConfirm::saveCheckedValue() {
    business::CheckSteps steps;
    steps.headerId = headerId_;
    steps.confirm = [this] { return confirmQuestions(); };
    steps.beforeMarking = [this](const QString& number) { writeConfirmedValues(number); };
    result_ = business::checkBill(kind_, number_, steps);
    closeForm(result_.outcome == business::CheckOutcome::Posted ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace forms
