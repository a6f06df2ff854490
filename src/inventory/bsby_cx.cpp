/*
 * Builds a small dialog that collects a warehouse, a handler and a stocktaking flag and hands them
 * out as one AdjustmentFilter. The caller sets the captions for losses or overflows, shows the
 * form and calls filter() once it has closed with Accepted. The widgets themselves hold the
 * choice, so filter() reads whatever they show at that moment.
 */
#include "inventory/bsby_cx.h"

#include "forms/combofill.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Bsby_Cx");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    lblCk = new QLabel(this);
    lblCk->setObjectName("lblCk");
    fields->addRow(lblCk, comCk);
    fields->addRow("经 办 人：", comUser);
    outer->addLayout(fields);
    chkPd = new QCheckBox(this);
    chkPd->setObjectName("chkPd");
    outer->addWidget(chkPd);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Bsby_Cx::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
    // lblCk and chkPd have no text until this call, so it must come after both are created.
    setKindCaptions(false);
}

void TF_Bsby_Cx::setKindCaptions(bool overflow) {
    setWindowTitle(overflow ? "库存报溢查询" : "库存报损查询");
    lblCk->setText(overflow ? "报溢仓库：" : "报损仓库：");
    chkPd->setText(overflow ? "只查询盘点报溢商品" : "只查询盘点报损商品");
}

// Refilling puts both lists back on their first entry; chkPd is not reset here.
void TF_Bsby_Cx::FormActivate() {
    forms::fillWarehouseCombo(comCk, true);
    forms::fillUserCombo(comUser, "u_kc", "所有经办人");
    // An empty list has no entry 0, so its index becomes -1, which is Qt's value for no selection.
    for (QComboBox* combo : {comCk, comUser})
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

AdjustmentFilter TF_Bsby_Cx::filter() const {
    return {ui::comboCode(comCk), ui::comboCode(comUser), chkPd->isChecked()};
}

void TF_Bsby_Cx::btnOKClick() {
    closeForm(QDialog::Accepted);
}

} // namespace inventory
