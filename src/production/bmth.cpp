/*
 * Turns the requisition form into the return form by adding two buttons to its third tab, both
 * acting on the requisition chosen there. One copies what is outstanding into the return under
 * entry and takes over the requisition's header choices; the other writes the outstanding goods
 * off after a question. Both do nothing when no requisition is chosen.
 */
#include "production/bmth.h"

#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "production/requisition.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace production {

namespace {

// Chooses the item of the name, as the requisition names it.
void chooseByName(QComboBox* combo, const QString& name) {
    // A name missing from the list leaves the present choice as it is.
    const int index = combo->findText(name);
    if (index >= 0) combo->setCurrentIndex(index);
}

} // namespace

TF_Bmth::TF_Bmth(QWidget* parent) : TF_Bmly(true, parent) {
    btnZdth = ui::makeButton(cxTab3, "整单退回", "btnZdth");
    btnQxth = ui::makeButton(cxTab3, "取消退回", "btnQxth");
    if (auto* layout = qobject_cast<QVBoxLayout*>(cxTab3->layout()))
        if (auto* filters = qobject_cast<QHBoxLayout*>(layout->itemAt(0)->layout())) {
            filters->addWidget(btnZdth);
            filters->addWidget(btnQxth);
        }
    connect(btnZdth, &QPushButton::clicked, this, &TF_Bmth::btnZdthClick);
    connect(btnQxth, &QPushButton::clicked, this, &TF_Bmth::btnQxthClick);
}

void TF_Bmth::btnZdthClick() {
    const QString requisition = queryNumber();
    if (requisition.isEmpty()) return;
    // Only a checked header (ly_status=1) is accepted. The left joins still return it when its
    // warehouse, department or user record is gone; that name then comes back without a match.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select c.ck_name, d.de_name, u.u_name from jxc_bmlyd h left join jxc_ckxx c on c.ck_sn=h.ck_sn left "
        "join jxc_dept d on d.de_sn=h.de_sn left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? and "
        "h.ly_status=1 order by h.id limit 1",
        {requisition}));
    if (header.isEmpty()) return;
    returnWholeRequisition(requisition, numberForNewLines(), true);
    chooseByName(comDept, header.textAt(0, 1));
    comCk->setEnabled(true);
    chooseByName(comCk, header.textAt(0, 0));
    chooseByName(comUser, header.textAt(0, 2));
    // Called once the lines are stored and the header boxes are set, before the entry tab is
    // brought to the front.
    linesWritten(true);
    cxTab->setCurrentIndex(0);
}

void TF_Bmth::btnQxthClick() {
    const QString requisition = queryNumber();
    if (requisition.isEmpty()) return;
    if (!ui::askYesNo("您的操作将取消当前单据所有未退回的商品，\r\n\r\n将当前单据未退回的商品作为消耗品处理，"
                      "\r\n\r\n无需退回，确认吗？"))
        return;
    writeOffRequisition(requisition);
    // Searching again makes the third tab show the state after the write-off.
    btnSearch3Click();
}

} // namespace production
