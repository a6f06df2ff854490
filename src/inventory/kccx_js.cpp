/*
 * Asks for a start date and a warehouse and, after a confirmation, runs recalculateStock() inside
 * one transaction. Once that is committed, the stock check form, if the registry has it, repeats
 * its search so that its list shows the new balances. The dialog keeps no state of its own beyond
 * the two controls, which are preset on each activation.
 */
#include "inventory/kccx_js.h"

#include "forms/warehouses.h"
#include "inventory/kccx_hd.h"
#include "inventory/stockmaintenance.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

TF_Kccx_Js::TF_Kccx_Js(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Kccx_Js");
    setWindowTitle("重新计算结存数据");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    dateStart = new QDateEdit(this);
    dateStart->setObjectName("dateStart");
    dateStart->setDisplayFormat("yyyy-MM-dd");
    dateStart->setCalendarPopup(true);
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    fields->addRow("开始计算日期：", dateStart);
    fields->addRow("当前仓库：", comCk);
    outer->addLayout(fields);
    auto* note = new QGroupBox("重新计算进销存统计说明", this);
    auto* noteText =
        new QLabel("从开始计算日期起，按商品和仓库重新计算库存台账的结存数量、成本均价和库存金额，"
                   "并更新仓库成本、商品均价、商品库存和销售数量。\n"
                   "重新计算会修改数据，并且不可恢复。计算前请做好备份。",
                   note);
    noteText->setWordWrap(true);
    (new QVBoxLayout(note))->addWidget(noteText);
    outer->addWidget(note);
    btnSave = ui::makeButton(this, "确定(F5)", "btnSave");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this, &TF_Kccx_Js::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnSave);
}

void TF_Kccx_Js::FormActivate() {
    const QDate today = QDate::currentDate();
    // The default is the first day of the previous month: on 2024-03-15 this gives 2024-03-01 and
    // then 2024-02-01, and in January it lands in December of the year before. Going to day 1
    // before stepping back keeps the month lengths out of it.
    dateStart->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
    forms::fillWarehouseCombo(comCk, true);
}

void TF_Kccx_Js::btnSaveClick() {
    // The recalculation cannot be undone, so it runs only after a yes; any other answer closes the
    // dialog without touching the data.
    if (!ui::askYesNo("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？")) {
        closeForm();
        return;
    }
    {
        // The inner block ends the transaction before the list is searched again and before the
        // message box, so no transaction stays open while the operator reads.
        db::Transaction tx(schema::database());
        // The date goes over as ISO text, independent of the display format of the date box.
        recalculateStock(dateStart->date().toString("yyyy-MM-dd"), ui::comboCode(comCk));
        tx.commit();
    }
    // The search runs with the boxes of the stock check as they stand; without that form there is
    // no list to refresh.
    if (auto* check = ui::FormRegistry::instance().formAs<TF_kccx_Hd>("TF_kccx_Hd")) check->btnSearch1Click();
    ui::showInfo("重新计算完成！");
    closeForm(QDialog::Accepted);
}

} // namespace inventory
