/*
 * Lets the operator overwrite the average cost of one goods item. The input arrives through the
 * session: the caller must set dialogKey, dialogExtra and dialogRef before the form is activated.
 * FormActivate() copies goods and warehouse into members and fills the labels, and btnOKClick()
 * checks the new figure and passes it with those members to setAverageCost(). The dialog closes as
 * accepted only when no refusal text comes back.
 */
#include "inventory/kccx_jj.h"

#include "business/session.h"
#include "inventory/stockmaintenance.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

TF_Kccx_Jj::TF_Kccx_Jj(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Kccx_Jj");
    setWindowTitle("修改当前库存均价");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    lblGoods = new QLabel(this);
    lblWarehouse = new QLabel(this);
    lblCost = new QLabel(this);
    tCost = ui::makeCodeEdit(this, "tCost", 20);
    fields->addRow("商品：", lblGoods);
    fields->addRow("仓库：", lblWarehouse);
    fields->addRow("当前均价：", lblCost);
    fields->addRow("新均价：", tCost);
    outer->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Jj::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

void TF_Kccx_Jj::FormActivate() {
    const business::Session& s = business::session();
    // Goods and warehouse are kept as members so that confirming acts on what the labels show,
    // even if the session fields change while the dialog is open.
    goods_ = s.dialogKey;
    // An empty warehouse is turned into "-1" here, so the label and setAverageCost() have one
    // value for all warehouses to deal with.
    warehouse_ = s.dialogExtra.isEmpty() ? QString("-1") : s.dialogExtra;
    lblGoods->setText(
        goods_ + "  " +
        schema::getValue(db::Statement("select g_name from jxc_goods where g_sn=? limit 1", {goods_})));
    // "-1" is no warehouse row, so its label is a fixed text instead of a lookup.
    lblWarehouse->setText(warehouse_ == "-1"
                              ? QString("所有仓库")
                              : schema::getValue(db::Statement(
                                    "select ck_name from jxc_ckxx where ck_sn=? limit 1", {warehouse_})));
    lblCost->setText(s.dialogRef);
    // The box starts with the current cost, fully selected, so typing replaces it at once.
    tCost->setText(s.dialogRef);
    tCost->selectAll();
    tCost->setFocus();
}

void TF_Kccx_Jj::btnOKClick() {
    bool number = false;
    const double cost = tCost->text().trimmed().toDouble(&number);
    if (!number) {
        ui::showRefusal("请输入正确的商品均价！");
        return;
    }
    // Zero is accepted; -0.01 is refused and the dialog stays open for a correction.
    if (cost < 0) {
        ui::showRefusal("商品均价不能为负数！");
        return;
    }
    db::Transaction tx(schema::database());
    const QString refusal = setAverageCost(goods_, warehouse_, cost);
    tx.commit();
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace inventory
