/*
 * Takes the quantity and cost of one goods in one warehouse and writes them as a new opening entry
 * or as a change to one. The list form fills the labels, the fields, btnFlag and the old figures
 * before each showing. Confirming checks for blank fields, saves and closes as accepted, which
 * tells the list form to reload; cancelling writes nothing.
 */
#include "shell/qcjz_add.h"

#include "shell/openingstock.h"

#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace shell {

namespace {
QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}
} // namespace

TF_Qcjz_Add::TF_Qcjz_Add(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Qcjz_Add");
    setWindowTitle("库存商品期初建帐");
    gsn = valueLabel(this, "gsn");
    gname = valueLabel(this, "gname");
    dwname = valueLabel(this, "dwname");
    ckname = valueLabel(this, "ckname");
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    tsl->setMaxLength(9);
    tcbj = new ui::CurrencyEdit(this);
    tcbj->setObjectName("tcbj");
    tcbj->setMaxLength(9);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "取消(Esc)", "btnExit");

    auto* group = new QGroupBox("商品情况", this);
    auto* fields = new QFormLayout(group);
    fields->addRow("商品编号：", gsn);
    fields->addRow("商品名称：", gname);
    fields->addRow("单位：", dwname);
    fields->addRow("存入仓库：", ckname);
    fields->addRow("期初数量：", tsl);
    auto* cost = new QHBoxLayout;
    cost->addWidget(tcbj);
    cost->addWidget(new QLabel("(元)", this));
    fields->addRow("成本价：", cost);
    auto* note = new QLabel("说明：成本价格在计算利润时会用到，建议您正确填写！", this);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Qcjz_Add::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Qcjz_Add::btnExitClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Qcjz_Add::FormActivate() {
    forms::setQtyEditFormat(tsl);
    forms::setMoneyEditFormat(tcbj);
    // The limit of nine is set again after the formats, so it holds whatever those helpers do to
    // the fields.
    tsl->setMaxLength(9);
    tcbj->setMaxLength(9);
    tsl->setFocus();
}

void TF_Qcjz_Add::saveValue() {
    // The values are taken as typed, zero and negative ones too.
    const double quantity = tsl->value();
    const double cost = tcbj->value();
    // Any flag other than "2" makes a new entry. Changing 10 at 2.5 to 12 at 2.5 passes 12 and 2.5
    // followed by the old 10 and 2.5.
    if (btnFlag == "2")
        changeOpeningStock(gsn->text(), warehouseCode, quantity, cost, oldSl.toDouble(), OldCbj.toDouble());
    else
        addOpeningStock(gsn->text(), warehouseCode, quantity, cost);
}

void TF_Qcjz_Add::btnOKClick() {
    // Neither field may be left empty; a typed zero stands.
    for (const auto& [field, message] :
         {std::pair{tsl, "请输入期初数量！"}, std::pair{tcbj, "请输入成本价！"}}) {
        // The quantity is looked at before the cost, and the first blank field ends the attempt
        // with its own message and the focus on it, so nothing is saved until both are filled.
        if (!field->isBlank()) continue;
        ui::showRefusal(message);
        field->setFocus();
        return;
    }
    // Saving comes before closing because the list form runs its queries as soon as the accepted
    // dialog returns.
    saveValue();
    closeForm(QDialog::Accepted);
}

void TF_Qcjz_Add::btnExitClick() {
    closeForm();
}

} // namespace shell
