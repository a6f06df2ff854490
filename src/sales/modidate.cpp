/*
 * Lets the operator pick another date for a document and see the number that date would give it.
 * Activation records the number and date the opener has filled in; each later change is compared
 * with that record, and either restores it or draws a new proposal from it. Saving only closes the
 * dialog as accepted, leaving the values in the widgets. The entry point that registers the sales
 * forms is here as well.
 */
#include "sales/modidate.h"
#include "sales/dailyforms.h"
#include "sales/loanforms.h"
#include "sales/salesforms.h"

#include "business/session.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "sales/datechange.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>

namespace sales {

namespace {
const QString dateFormat = "yyyy-MM-dd";
}

TF_ModiDate::TF_ModiDate(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_ModiDate");
    setWindowTitle("修改开单日期");
    gldjh = new QLabel(this);
    gldjh->setObjectName("gldjh");
    dateCg = new QDateEdit(this);
    dateCg->setObjectName("dateCg");
    dateCg->setDisplayFormat(dateFormat);
    dateCg->setCalendarPopup(true);
    btnSave = new QPushButton("保存(F5)", this);
    btnSave->setObjectName("btnSave");
    btnExit = new QPushButton("退出(Esc)", this);
    btnExit->setObjectName("btnExit");

    auto* fields = new QFormLayout;
    fields->addRow("单号：", gldjh);
    fields->addRow("开单日期：", dateCg);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    bindKey(Qt::Key_F5, btnSave);
    bindKey(Qt::Key_Escape, btnExit);
}

// Has to run after the opener has set both widgets, because these values are what a cancelled or
// failed change goes back to.
void TF_ModiDate::FormActivate() {
    shownNumber_ = gldjh->text();
    shownDate_ = dateCg->date().toString(dateFormat);
    active_ = true;
}

void TF_ModiDate::FormClose() {
    active_ = false;
}

void TF_ModiDate::dateCgChange() {
    if (!active_) return;
    const QString date = dateCg->date().toString(dateFormat);
    const auto restore = [this] {
        // Without the blocker, setDate would emit dateChanged and enter dateCgChange again in the
        // middle of the restore.
        const QSignalBlocker blocker(dateCg);
        dateCg->setDate(QDate::fromString(shownDate_, dateFormat));
        gldjh->setText(shownNumber_);
    };
    // Returning to the first date brings back the document's own number rather than drawing a
    // fresh one.
    if (date == shownDate_) {
        gldjh->setText(shownNumber_);
        return;
    }
    const QString today = QDate::currentDate().toString(dateFormat);
    // Year first and zero-padded, the texts compare as the dates do: month 10 sorts after month
    // 09. Today itself needs no confirmation.
    if (date > today && !ui::askYesNo("您选择的日期：" + date + "，" + "\r\n\r\n" + "大于计算机的当前日期：" +
                                      today + "，" + "\r\n\r\n" + "确认继续吗？")) {
        restore();
        return;
    }
    // The proposal is drawn from the document's own number, not from a proposal shown before.
    try {
        gldjh->setText(numberForDate(shownNumber_, date));
    } catch (const std::exception& error) {
        // A number that cannot be drawn must not leave the date and number apart.
        restore();
        ui::handleError(error);
    }
}

void TF_ModiDate::btnSaveClick() {
    // Set before closing, so the session already holds the mark when the opener regains control.
    // Leaving by the exit button does not set it.
    business::session().dateDialogCaller = "1";
    closeForm(QDialog::Accepted);
}

void TF_ModiDate::btnExitClick() {
    closeForm(QDialog::Rejected);
}

void registerSalesForms() {
    ui::FormRegistry::instance().add<TF_ModiDate>("TF_ModiDate");
    registerLoanForms();
    registerSalesDocumentForms();
    registerDailyForms();
}

} // namespace sales
