/*
 * Lets the operator choose the two warehouses and the handler that narrow the transfer query.
 * FormActivate refills the combos and so drops earlier choices; OK merely closes with Accepted,
 * and the query itself is left to the caller, which takes the codes from filters().
 */
#include "inventory/kcdb_cx.h"

#include "forms/combofill.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Kcdb_Cx");
    setWindowTitle("库存调拨高级查询");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    comOut = new QComboBox(this);
    comOut->setObjectName("comOut");
    comIn = new QComboBox(this);
    comIn->setObjectName("comIn");
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    fields->addRow("调出仓库：", comOut);
    fields->addRow("调入仓库：", comIn);
    fields->addRow("经 办 人：", comUser);
    outer->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcdb_Cx::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

void TF_Kcdb_Cx::FormActivate() {
    forms::fillWarehouseCombo(comOut, true);
    forms::fillWarehouseCombo(comIn, true);
    forms::fillUserCombo(comUser, "u_kc", "所有经办人");
    // The first entry is preselected; an empty combo gets -1, Qt's index for no selection.
    for (QComboBox* combo : {comOut, comIn, comUser})
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Reads the combos as they stand, so it must be called before the next activation resets them. The
// values are the entries' codes, not the names shown.
QHash<QString, QString> TF_Kcdb_Cx::filters() const {
    return {
        {"ck_out", ui::comboCode(comOut)}, {"ck_in", ui::comboCode(comIn)}, {"u_sn", ui::comboCode(comUser)}};
}

void TF_Kcdb_Cx::btnOKClick() {
    closeForm(QDialog::Accepted);
}

} // namespace inventory
