/*
 * Lets the operator change the header of the pending document named by the session's dialogKey.
 * Activation loads the header into stored_ and the fields, a new date previews the number it would
 * give, and accepting checks the fields, asks about stock and writes through applyHeaderChange.
 * stored_ stays as loaded, so that comparisons and the write start from the same header. filling_
 * marks dates set by the code, which must not count as the operator's choice.
 */
#include "production/modidately.h"

#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace production {

namespace {

// Year first and zero padded, so that comparing the texts compares the dates: "2024-03-09" sorts
// before "2024-03-10".
QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

// Chooses the item of the code; none when the list lacks it.
void chooseCode(QComboBox* combo, const QString& code) {
    combo->setCurrentIndex(-1);
    for (int i = 0; i < combo->count(); ++i)
        if (ui::comboCodeAt(combo, i) == code) {
            combo->setCurrentIndex(i);
            return;
        }
}

} // namespace

TF_ModiDateLy::TF_ModiDateLy() : ui::RecordDialog(nullptr, "TF_ModiDateLy", "修改开单日期") {
    gldjh = new QLabel(this);
    gldjh->setObjectName("gldjh");
    gldjh->setStyleSheet("color: red;");
    fieldLayout()->addRow("单号：", gldjh);
    dateCg = add<QDateEdit>(ui::RecordField::date("开单日期：", "dateCg", "date"));
    dateCg->setDisplayFormat("yyyy-MM-dd");
    comCk = add<QComboBox>(ui::RecordField::choice("仓库名称：", "comCk", "ck_sn"));
    comUser = add<QComboBox>(ui::RecordField::choice("经办人：", "comUser", "u_sn"));
    comDept = add<QComboBox>(ui::RecordField::choice("部门名称：", "comDept", "de_sn"));
    tnote = add<QLineEdit>(ui::RecordField::text("备         注：", "tnote", "note", 100));
    setButtons("保存(F5)", "btnOK", "退出(Esc)", "btnExit");
    // Qt sends dateChanged for setDate calls in code too, hence the test of filling_.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (!filling_) dateCgChange();
    });
}

void TF_ModiDateLy::FormActivate() {
    stored_ = pendingHeader(business::session().dialogKey);
    // Without this, loading a document with a future date would at once ask the operator to
    // confirm it.
    filling_ = true;
    gldjh->setText(stored_.number);
    dateCg->setDate(QDate::fromString(stored_.date, "yyyy-MM-dd"));
    forms::fillComboOrdered(comDept, "jxc_dept", "de_name", "id", "de_sn");
    forms::fillWarehouseCombo(comCk, false);
    // The handlers the document forms offer, so that a document's own handler can be kept.
    forms::fillUserCombo(comUser, "u_cg", QString());
    // The codes can be chosen only after the lists are filled, as chooseCode searches the items
    // present.
    chooseCode(comDept, stored_.department);
    chooseCode(comCk, stored_.warehouse);
    chooseCode(comUser, stored_.handler);
    tnote->setText(stored_.note);
    filling_ = false;
}

void TF_ModiDateLy::dateCgChange() {
    if (stored_.number.isEmpty()) return;
    const QString chosen = dateText(dateCg->date());
    if (chosen == stored_.date) {
        gldjh->setText(stored_.number);
        return;
    }
    const QString today = dateText(QDate::currentDate());
    if (chosen > today &&
        !ui::askYesNo("您选择的日期：" + chosen + "，" + "\r\n\r\n" + "大于计算机的当前日期：" + today +
                      "，" + "\r\n\r\n" + "确认继续吗？")) {
        // The answer No puts the stored date back. The handler is held off meanwhile, so the label
        // is reset by hand.
        filling_ = true;
        dateCg->setDate(QDate::fromString(stored_.date, "yyyy-MM-dd"));
        filling_ = false;
        gldjh->setText(stored_.number);
        return;
    }
    // Worked out from stored_, not from the label, so trying several dates in a row does not build
    // one number on another.
    gldjh->setText(numberForDate(stored_, chosen));
}

bool TF_ModiDateLy::acceptRecord() {
    const HeaderChangeKind* kind = headerChangeKindOf(stored_.number);
    // An empty stored number means that activation found no pending header. The kind is needed
    // below for its department message.
    if (!kind || stored_.number.isEmpty()) {
        refuse("单据" + business::session().dialogKey + "已审核或已删除，不能修改！");
        return false;
    }
    // The values follow the field order of HeaderChange; acceptedShortage stays empty until a
    // shortage has been answered with Yes.
    HeaderChange change{gldjh->text(),          dateText(dateCg->date()), ui::comboCode(comCk),
                        ui::comboCode(comDept), ui::comboCode(comUser),   tnote->text()};
    if (change.warehouse.isEmpty()) {
        refuse("请选择仓库！", "comCk");
        return false;
    }
    if (change.handler.isEmpty()) {
        refuse("请选择经办人！", "comUser");
        return false;
    }
    if (change.department.isEmpty()) {
        refuse(kind->departmentRefusal, "comDept");
        return false;
    }
    // The kinds that take stock out: the check's stock test, asked before anything is written.
    const QString missing = missingStockRowRefusal(stored_.number, change.warehouse);
    if (!missing.isEmpty()) {
        ui::showRefusal(missing);
        return false;
    }
    const QString shortage = shortageText(stored_.number, change.warehouse);
    if (!shortage.isEmpty()) {
        // With cs_kc off a shortage ends the attempt; with it on, the operator decides.
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal(shortage);
            return false;
        }
        if (!ui::askYesNo(shortage)) return false;
        // The accepted text goes along so that the write can tell whether the shortage is still
        // the one shown.
        change.acceptedShortage = shortage;
    }
    try {
        // The number taken may differ from the one previewed, so the label shows what the document
        // really got.
        gldjh->setText(applyHeaderChange(stored_, change));
    } catch (const business::Refusal& refused) {
        ui::showRefusal(refused.message());
        return false;
    }
    return true;
}

} // namespace production
