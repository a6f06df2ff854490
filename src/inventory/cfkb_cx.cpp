/*
 * Lets the operator pick a warehouse and a handler, and hands back no more than accepted or not.
 * The choice itself stays in the two combos, which are public for that purpose. Both are filled on
 * activation rather than in the constructor.
 */
#include "inventory/cfkb_cx.h"

#include "forms/combofill.h"
#include "forms/warehouses.h"
#include "platform/ui/controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

TF_Cfkb_Cx::TF_Cfkb_Cx(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Cfkb_Cx");
    setWindowTitle("拆分/捆绑查询");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    lblCk = new QLabel("拆分仓库：", this);
    lblCk->setObjectName("lblCk");
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    fields->addRow(lblCk, comCk);
    fields->addRow("经 办 人：", comUser);
    outer->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TF_Cfkb_Cx::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

// Refilling discards the earlier choice, so the dialog opens on the first entry of both lists and
// not on the filters last applied. An empty list gets index -1, no selection, instead of an index
// that does not exist.
void TF_Cfkb_Cx::FormActivate() {
    forms::fillWarehouseCombo(comCk, true);
    forms::fillUserCombo(comUser, "u_kc", "所有经办人");
    for (QComboBox* combo : {comCk, comUser})
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void TF_Cfkb_Cx::btnOKClick() {
    closeForm(QDialog::Accepted);
}

} // namespace inventory
