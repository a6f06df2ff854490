/*
 * Offers the sync directions and applies the chosen one to the pairs listed in the stock check
 * form. The pairs are not passed in: btnSaveClick() fetches the form from the registry and asks it
 * for listedPairs(), so the dialog depends on that form and its last search. The copy runs in one
 * transaction, after which the list is searched again.
 */
#include "inventory/kccx_tb.h"

#include "inventory/kccx_hd.h"
#include "inventory/stockmaintenance.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

TF_Kccx_Tb::TF_Kccx_Tb(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Kccx_Tb");
    setWindowTitle("库存同步");
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel("同步方式：", this));
    comDirection = new QComboBox(this);
    comDirection->setObjectName("comDirection");
    outer->addWidget(comDirection);
    btnSave = ui::makeButton(this, "确定(F5)", "btnSave");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this, &TF_Kccx_Tb::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnSave);
}

void TF_Kccx_Tb::FormActivate() {
    // The entries are rebuilt on each activation because they depend on separateStockStep();
    // without clear() they would pile up with every opening.
    comDirection->clear();
    comDirection->addItems(syncDirections(separateStockStep()));
    comDirection->setCurrentIndex(0);
}

void TF_Kccx_Tb::btnSaveClick() {
    if (!ui::askYesNo("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？")) {
        closeForm();
        return;
    }
    auto* check = ui::FormRegistry::instance().formAs<TF_kccx_Hd>("TF_kccx_Hd");
    if (check) {
        db::Transaction tx(schema::database());
        // The direction travels as the index in the combo, so the order given by syncDirections()
        // is the contract with synchroniseStock(). Both get the value of separateStockStep(),
        // since the same index may mean another direction under the other setting.
        synchroniseStock(check->listedPairs(), comDirection->currentIndex(), separateStockStep());
        tx.commit();
        // The list is rebuilt after the commit, as the pairs just copied may no longer differ.
        check->btnSearch1Click();
    }
    ui::showInfo("同步完成！");
    closeForm(QDialog::Accepted);
}

} // namespace inventory
