/*
 * Stages products in the operator's temporary rows and lists them beside the product list. A
 * screen calls addBillGrid and setStagedColumns once, then beginStaging at each use; from there
 * every add or change goes through openEditor, which opens the line dialog and reads the staged
 * rows again. The screen's btnOKClick writes them and ends with closeConfirmed. The flag
 * confirmed_ separates that close from one that would abandon staged rows.
 */
#include "production/stagedproducts.h"

#include "business/datareset.h"
#include "business/rights.h"
#include "business/session.h"
#include "platform/db/transaction.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/billofmaterials.h"
#include "schema/datamodule.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace production {

namespace {

void emptyOperatorTemp() {
    db::Transaction tx(schema::database());
    business::clearOperatorTemp();
    tx.commit();
}

} // namespace

StagedProductsPicker::StagedProductsPicker(QWidget* parent, const char* objectName, const QString& caption,
                                           Staging staging)
    : ui::Picker(parent, objectName, caption), staging_(staging) {
    Q_Staged.setConnection(&schema::database());
    Q_Bill.setConnection(&schema::database());
    addWorkingRows("gridStaged")->setQuery(&Q_Staged);
}

void StagedProductsPicker::addBillGrid(const QList<forms::ColumnSpec>& columns) {
    billColumns_ = columns;
    gridBill = new ui::Grid(this);
    gridBill->setObjectName("gridBill");
    gridBill->setQuery(&Q_Bill);
    topLayout()->addWidget(new QLabel("配料明细：", this));
    topLayout()->addWidget(gridBill);
    // showBill uses gridBill unchecked, so the connection is made only after the grid exists.
    connect(grid(), &ui::Grid::focusedRowChanged, this, [this] { showBill(); });
}

void StagedProductsPicker::setStagedColumns(const QList<forms::ColumnSpec>& columns,
                                            const QStringList& hidden) {
    stagedColumns_ = columns;
    stagedHidden_ = hidden;
}

void StagedProductsPicker::showBill() {
    const int row = grid()->focusedRow();
    // Without a focused product the query is closed, so the bill of the previous one does not stay
    // on screen.
    if (row < 0) {
        Q_Bill.close();
        gridBill->refresh();
        return;
    }
    Q_Bill.setStatement(billRowsStatement(grid()->value(row, "g_sn").toString()));
    Q_Bill.open();
    gridBill->refresh();
    forms::applyColumns(gridBill, billColumns_);
}

// Needs gridBill, so addBillGrid must have been called before.
void StagedProductsPicker::beginStaging(int billRight) {
    confirmed_ = false;
    gridBill->setVisible(business::hasRight("qtcz", billRight));
    searchBox()->setFocus();
    classTree()->clear();
    QTreeWidgetItem* all = addClass(nullptr, "全部商品", QString());
    const db::ResultSet classes = schema::database().select(
        db::Statement("select gc_name, gc_sn from jxc_goodsclass where coalesce(gc_pid, 0)<>0 order by id"));
    for (int i = 0; i < classes.recordCount(); ++i)
        addClass(all, classes.textAt(i, 0), classes.textAt(i, 1));
    all->setExpanded(true);
    classTree()->setCurrentItem(all);
    // Emptied before the reads below, so rows left from an earlier use do not appear as staged.
    emptyOperatorTemp();
    setListSource();
    openStaged();
}

void StagedProductsPicker::openStaged() {
    Q_Staged.setStatement(staging_.staged());
    Q_Staged.open();
    workingGrid()->refresh();
    // Columns are applied after every opening, and the hidden ones switched off after that, since
    // applying the specs covers them too.
    forms::applyColumns(workingGrid(), stagedColumns_);
    for (const QString& hidden : stagedHidden_)
        if (ui::GridColumn* column = workingGrid()->column(hidden)) column->setVisible(false);
}

int StagedProductsPicker::stagedCount() const {
    return Q_Staged.isOpen() ? Q_Staged.recordCount() : 0;
}

void StagedProductsPicker::openEditor(const QString& mode, const QString& key, const QString& ref) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key}};
        // Set when either column is named: an add without listRef then passes an empty reference
        // instead of one left in the session.
        if (staging_.listRef || staging_.stagedRef) scope.set(&business::Session::dialogRef, ref);
        ui::openForm(staging_.form);
    }
    // Read only after the scope has closed, when the dialog's own mode and key no longer stand in
    // the session.
    openStaged();
    requery();
}

void StagedProductsPicker::pickRows(const QList<int>& rows) {
    if (rows.isEmpty()) return;
    // However many rows are selected, one is entered: the focused one, as the dialog takes a
    // single product.
    addFocused();
}

void StagedProductsPicker::addFocused() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    openEditor(staging_.addMode, grid()->value(row, "g_sn").toString(),
               staging_.listRef ? grid()->value(row, staging_.listRef).toString() : QString());
}

void StagedProductsPicker::changeWorkingRow(int row) {
    const db::ResultSet& staged = Q_Staged.data();
    openEditor(staging_.changeMode, staged.textAt(row, staged.columnIndex(staging_.stagedKey)),
               staging_.stagedRef ? staged.textAt(row, staged.columnIndex(staging_.stagedRef)) : QString());
}

void StagedProductsPicker::btnModiClick() {
    changeWorking();
}

void StagedProductsPicker::deleteWorkingRow(int row) {
    if (!ui::askYesNo("您确定要删除当前选中的商品吗！")) return;
    staging_.remove(Q_Staged.data().valueAt(row, Q_Staged.data().columnIndex("id")).toLongLong());
    openStaged();
    requery();
}

void StagedProductsPicker::btnDelClick() {
    deleteWorking();
}

void StagedProductsPicker::clearStaged() {
    emptyOperatorTemp();
    openStaged();
}

void StagedProductsPicker::acceptPicks() {
    btnOKClick();
}

void StagedProductsPicker::closeConfirmed() {
    // Must be set before closeForm, or FormCloseQuery could ask about rows that were just written.
    confirmed_ = true;
    openStaged();
    closeForm(QDialog::Accepted);
}

bool StagedProductsPicker::FormCloseQuery() {
    if (confirmed_ || stagedCount() == 0) return true;
    return ui::mayCloseUnsaved(
        "所选商品还未保存，是否保存？",
        [this] {
            btnOKClick();
            // btnOKClick may return without writing, for instance on a refusal; confirmed_ stays
            // false then and the picker remains open.
            return confirmed_;
        },
        [this] { clearStaged(); });
}

} // namespace production
