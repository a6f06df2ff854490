/*
 * Collects the conditions of a quotation search and leaves them in the dialog's fields, where the
 * accessors read them for the opener. The customer box and the partner panel work as a pair:
 * typing filters the panel, and a choice there writes the name back into the box.
 */
#include "sales/bjgl_cx.h"

#include "business/session.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sales {

TF_Bjgl_Cx::TF_Bjgl_Cx(QWidget* parent) : ui::RecordDialog(parent, "TF_Bjgl_Cx", "我方报价高级查询") {
    using ui::RecordField;
    addField(RecordField::text("客户名称：", "tkh", "kh_name", 64).withFilter());
    addField(RecordField::choice("操 作员：", "comUser", "u_sn"));
    addField(RecordField::text("商品信息：", "tgoods", "goods", 64).withFilter());
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
    btnKh = ui::makeButton(this, "...", "btnKh");
    fieldLayout()->addRow(QString(), btnKh);
    pnlKh = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, this, "pnlKh");
    pnlKh->setEditingAllowed(false);
    // The cast is unchecked, so the dialog's outer layout has to stay a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, pnlKh);
    connect(btnKh, &QPushButton::clicked, this, [this] { pnlKh->showFiltered(QString()); });
    connect(textField("tkh"), &QLineEdit::textEdited, this,
            [this](const QString& text) { pnlKh->showFiltered(text.trimmed()); });
    // The partner code is dropped; the condition is the name as text, so a typed fragment and a
    // chosen customer are read the same way.
    connect(pnlKh, &forms::PartnerPanel::chosen, this,
            [this](const QString&, const QString& name) { textField("tkh")->setText(name); });
}

void TF_Bjgl_Cx::FormActivate() {
    // Cleared at each activation, so a "1" left by an earlier dialog can't pass for a confirmation
    // of this one.
    business::session().dialogResult.clear();
    QComboBox* employees = choiceField("comUser");
    // The where clause leaves out employees whose name is null or empty, who would show as blank
    // entries.
    forms::fillCxComboWhereAll(employees, "jxc_user", "u_name", "所有报价人",
                               db::Statement("where coalesce(u_name, '')<>''"), "id", "u_sn");
    employees->setCurrentIndex(0);
    pnlKh->hide();
    textField("tkh")->setFocus();
}

bool TF_Bjgl_Cx::acceptRecord() {
    business::session().dialogResult = "1";
    return true;
}

QString TF_Bjgl_Cx::customerText() const {
    return value("kh_name").toString();
}

QString TF_Bjgl_Cx::employeeCode() const {
    return value("u_sn").toString();
}

QString TF_Bjgl_Cx::goodsText() const {
    return value("goods").toString();
}

} // namespace sales
