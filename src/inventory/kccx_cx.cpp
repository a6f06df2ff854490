/*
 * Collects the filter for one stock query: warehouse, supplier and a comparison with a quantity.
 * The supplier lives in two places, the text in tSupplier and the code in supplierCode_; typing
 * clears the code and refills the list, and choosing a row sets both. Confirming merely closes the
 * dialog as accepted, and filter() then reads the controls as they stand, so it has to be called
 * before the next activation resets them.
 */
#include "inventory/kccx_cx.h"

#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace inventory {

TF_Kccx_Cx::TF_Kccx_Cx(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Kccx_Cx");
    setWindowTitle("查找");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    tSupplier = ui::makeCodeEdit(this, "tSupplier", 64);
    supplierPanel = new QFrame(this);
    supplierPanel->setObjectName("supplierPanel");
    supplierPanel->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(supplierPanel);
    lstSupplier = new QListWidget(supplierPanel);
    lstSupplier->setObjectName("lstSupplier");
    btnSupplierOK = ui::makeButton(supplierPanel, "确定", "btnSupplierOK");
    btnSupplierExit = ui::makeButton(supplierPanel, "退出", "btnSupplierExit");
    panel->addWidget(lstSupplier);
    panel->addLayout(ui::buttonRow({btnSupplierOK, btnSupplierExit}));
    comCompare = new QComboBox(this);
    comCompare->setObjectName("comCompare");
    // The blank first entry is what FormActivate() selects, so the comparison is an empty text
    // until the operator picks one.
    comCompare->addItem(QString());
    comCompare->addItems(stockComparisons());
    tQuantity = ui::makeCodeEdit(this, "tQuantity", 20);
    auto* compareRow = new QHBoxLayout;
    compareRow->addWidget(comCompare);
    compareRow->addWidget(tQuantity);
    fields->addRow("仓库：", comCk);
    fields->addRow("供货商：", tSupplier);
    fields->addRow(QString(), supplierPanel);
    fields->addRow("库存量：", compareRow);
    outer->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    // textEdited fires for typing but not for setText(). With textChanged, the setText() in
    // chooseSupplier() would refill the list and delete the very item that method goes on to read.
    connect(tSupplier, &QLineEdit::textEdited, this, &TF_Kccx_Cx::tSupplierChange);
    connect(lstSupplier, &QListWidget::itemDoubleClicked, this, &TF_Kccx_Cx::chooseSupplier);
    connect(btnSupplierOK, &QPushButton::clicked, this, &TF_Kccx_Cx::chooseSupplier);
    // Leaving the panel hides it and touches neither the typed text nor the code.
    connect(btnSupplierExit, &QPushButton::clicked, supplierPanel, &QWidget::hide);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Cx::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

// Each activation starts from an empty filter, so nothing from an earlier query carries over. The
// code is cleared here explicitly because clear() on the edit does not fire textEdited.
void TF_Kccx_Cx::FormActivate() {
    tSupplier->clear();
    tSupplier->setFocus();
    supplierCode_.clear();
    lstSupplier->clear();
    supplierPanel->hide();
    forms::fillWarehouseCombo(comCk, true);
    comCompare->setCurrentIndex(0);
    tQuantity->clear();
}

void TF_Kccx_Cx::tSupplierChange() {
    // A name typed but not chosen names no supplier.
    supplierCode_.clear();
    forms::Conditions where;
    where.add("coalesce(ghs_forbid, 0)=0");
    where.keyword({"ghs_name", "ghs_jm", "ghs_sn"}, tSupplier->text().trimmed());
    // Column 0 is the code and column 1 the name; the loop below shows the name and keeps the code
    // in the item's UserRole for chooseSupplier().
    const db::ResultSet found = schema::database().select(
        where.statement("select ghs_sn, ghs_name from jxc_ghsxx", " order by ghs_sn"));
    lstSupplier->clear();
    for (int r = 0; r < found.recordCount(); ++r) {
        // Passing the list as parent appends the item and gives the list ownership, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(found.textAt(r, 1), lstSupplier);
        item->setData(Qt::UserRole, found.textAt(r, 0));
    }
    // The first match is preselected, so "确定" in the panel can take it without a click on the
    // list.
    if (lstSupplier->count() > 0) lstSupplier->setCurrentRow(0);
    // Visibility follows the text, not the result: a text that matches nothing leaves the panel
    // open with an empty list.
    supplierPanel->setVisible(!tSupplier->text().trimmed().isEmpty());
}

void TF_Kccx_Cx::chooseSupplier() {
    QListWidgetItem* item = lstSupplier->currentItem();
    // With an empty list there is no current item; the panel then stays open and the text remains
    // unchosen.
    if (!item) return;
    tSupplier->setText(item->text());
    supplierCode_ = item->data(Qt::UserRole).toString();
    supplierPanel->hide();
}

void TF_Kccx_Cx::btnOKClick() {
    closeForm(QDialog::Accepted);
}

// bySupplier comes from the text and supplier from the choice, so the two can differ: a name typed
// but not chosen gives bySupplier true with an empty supplier, which is distinct from no supplier
// condition at all.
CurrentStockFilter TF_Kccx_Cx::filter() const {
    CurrentStockFilter f;
    f.warehouse = ui::comboCode(comCk);
    f.bySupplier = !tSupplier->text().trimmed().isEmpty();
    f.supplier = supplierCode_;
    f.comparison = comCompare->currentText();
    f.quantity = tQuantity->text().trimmed().toDouble();
    return f;
}

} // namespace inventory
