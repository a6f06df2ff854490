/*
 * Moves processing-order lines into a receipt, from the list of receivable lines through the
 * operator's staging rows to the receipt's own lines. Activation must come first: it takes the
 * caller tag from the session and asks the open receipt form for the target, whose warehouse
 * decides the list. A picked line is checked for duplicates and then staged, through the line
 * editor or directly. Confirmation copies the staging rows in one transaction, while a whole order
 * skips staging and is handed straight to the receipt form.
 */
#include "production/cprk_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/cprklines.h"
#include "production/productionreceipt.h"
#include "schema/datamodule.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace production {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

const QList<ColumnSpec>& lineColumns() {
    static const QList<ColumnSpec> columns{
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"gl_djh", "加工单号"},
        {"jg_sl", "加工数量", ColumnFormat::Quantity},
        {"jg_rksl", "入库数量", ColumnFormat::Quantity}};
    return columns;
}

const QList<ColumnSpec>& stagedColumns() {
    static const QList<ColumnSpec> columns{
        {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"dw_name", "单位"},
        {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"t_zp", "加工单号"}};
    return columns;
}

const char* const alreadyAdded = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";

} // namespace

TF_Cprk_Add::TF_Cprk_Add() : forms::WorkingRowsPicker(nullptr, "TF_Cprk_Add", "添加商品", "jxc_tempspxf") {
    // The aliases g and l are those of the from clause in receivableLinesSource, so renaming them
    // there breaks this search and the class filter below.
    setSearchColumns({"g.g_name", "g.g_jm", "l.g_sn", "g.gg_name"});
    setSearchLabel("输入商品编号或名称查询：");
    addClassTree("cxTreeView", "g.gc_sn");
    btnZdrk = ui::makeButton(this, "整单入库", "btnZdrk");
    connect(btnZdrk, &QPushButton::clicked, this, &TF_Cprk_Add::btnZdrkClick);
    addCommandRow({btnSele, btnModi, btnDel, btnOK, btnCancel},
                  {.add = [this] { btnSeleClick(); }, .between = {btnZdrk}});
    forms::applyColumns(grid(), lineColumns());
    forms::applyColumns(workingGrid(), stagedColumns());
    // A double click stages at once where the setting says so; Enter and F8 still pick.
    connect(grid()->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// Looked up anew on each use and null when no such form is registered, so each caller here tests
// the result.
TF_Cprk* TF_Cprk_Add::callerForm() const {
    return ui::FormRegistry::instance().formAs<TF_Cprk>("TF_Cprk");
}

void TF_Cprk_Add::FormActivate() {
    tag_ = business::session().goodsCaller;
    TF_Cprk* form = callerForm();
    target_ = form ? form->target(tag_) : ReceiptTarget{};
    searchBox()->clear();
    searchBox()->setFocus();
    fillGoodsClassTree();
    setSource(schema::database(), receivableLinesSource(target_.warehouse));
    requery();
    forms::applyColumns(grid(), lineColumns());
    clearWorkingRows();
    openWorkingRows();
    forms::applyColumns(workingGrid(), stagedColumns());
    showWholeOrder();
}

db::Statement TF_Cprk_Add::workingRowsStatement() const {
    return db::Statement("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_tempspxf t left "
                         "join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? order by t.id desc",
                         {workingKey()});
}

void TF_Cprk_Add::showWholeOrder() {
    // A whole order starts a receipt: only on an empty receipt under entry, nothing staged.
    TF_Cprk* form = callerForm();
    btnZdrk->setVisible(tag_ == "scrk" && form && form->lineCount() == 0 && workingRowCount() == 0);
}

// Reads the source again by id, so the checks and quantities use the database's present values and
// not those listed when the grid was filled. The list holds product lines only, hence the fixed
// kind.
ReceiptSource TF_Cprk_Add::sourceOfRow(int row) const {
    return receiptSource(grid()->value(row, "id").toLongLong(), SourceKind::Product);
}

bool TF_Cprk_Add::mayAdd(const ReceiptSource& source) {
    if (!source.found()) return false;
    // Staging is checked first, then the receipt, which is skipped while it has no number yet. For
    // the receipt under entry only the operator's own lines count.
    if (stagingHasSource(source.id, source.order) ||
        (!target_.number.isEmpty() &&
         receiptHasSource(target_.number, source.id, source.kind, target_.entry))) {
        ui::showRefusal(alreadyAdded);
        return false;
    }
    return true;
}

void TF_Cprk_Add::pickRows(const QList<int>& rows) {
    const bool clicked = doubleClicked_;
    // Cleared before any return, so a later pick by key is not taken for a double click.
    doubleClicked_ = false;
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    if (rows.isEmpty()) return;
    // Only the first picked row is handled, as the editor takes one source at a time.
    const ReceiptSource source = sourceOfRow(rows.first());
    if (!mayAdd(source)) return;
    {
        // The editor gets its mode, source id and kind through the session; "1" stands for a
        // product line. The block ends the scope before the staging rows are read again.
        business::DialogScope scope{{&business::Session::dialogMode, "scrk_add"},
                                    {&business::Session::dialogKey, QString::number(source.id)},
                                    {&business::Session::dialogExtra, "1"}};
        ui::openForm("TF_Cprk_Sele");
    }
    openWorkingRows();
    showWholeOrder();
    searchBox()->setFocus();
}

void TF_Cprk_Add::btnSeleClick() {
    pickRows(pickedRows());
}

void TF_Cprk_Add::AutoSelect() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    const ReceiptSource source = sourceOfRow(row);
    if (!mayAdd(source)) return;
    db::Transaction tx(schema::database());
    // With 10 made and 4 received, 6 is staged without asking.
    stageSource(source, source.made - source.received);
    tx.commit();
    openWorkingRows();
    showWholeOrder();
}

void TF_Cprk_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    {
        const db::ResultSet& rows = Q_Tempspxf.data();
        // The row's own id is not passed: the editor finds the row again by source id and kind,
        // which ghs_sn and ts_dzl hold.
        business::DialogScope scope{
            {&business::Session::dialogMode, "scrk_modi"},
            {&business::Session::dialogKey, rows.textAt(row, rows.columnIndex("ghs_sn"))},
            {&business::Session::dialogExtra, rows.textAt(row, rows.columnIndex("ts_dzl"))}};
        ui::openForm("TF_Cprk_Sele");
    }
    openWorkingRows();
    searchBox()->setFocus();
}

void TF_Cprk_Add::deleteWorkingRow(int row) {
    forms::WorkingRowsPicker::deleteWorkingRow(row);
    showWholeOrder();
}

void TF_Cprk_Add::btnZdrkClick() {
    const int row = grid()->focusedRow();
    TF_Cprk* form = callerForm();
    if (row < 0 || !form || tag_ != "scrk") return;
    form->receiveWholeOrder(grid()->value(row, "gl_djh").toString());
    closeForm(QDialog::Accepted);
}

void TF_Cprk_Add::copyPicks() {
    if (workingRowCount() == 0) return;
    TF_Cprk* form = callerForm();
    QString number;
    // A pending receipt's number is asked for again at confirmation; without the form the number
    // stays empty and is refused below.
    if (form) number = target_.entry ? form->numberForNewLines() : form->target(tag_).number;
    try {
        if (number.isEmpty()) throw business::Refusal("没有可以写入商品的单据！");
        db::Transaction tx(schema::database());
        // Checked inside the transaction and ahead of the copy, so that no line reaches a receipt
        // that is no longer pending.
        if (!target_.entry) requirePendingDocument(number);
        // Each pair is a receipt column and the staging expression that fills it. The source id
        // was staged as text and is cast back; a missing kind counts as 1, a product line.
        copyWorkingRows("jxc_jgrksp", "gl_djh", number,
                        {{"sc_sl", "ts_sl"},
                         {"g_sn", "g_sn"},
                         {"gl_djh2", "t_zp"},
                         {"id2", "cast(ghs_sn as bigint)"},
                         {"sc_flag", "cast(coalesce(ts_dzl, 1) as integer)"}});
        if (!target_.entry) updateReceiptAmounts(number);
        business::clearOperatorTemp();
        tx.commit();
    } catch (const business::Refusal& refused) {
        // The receipt the lines were meant for is gone: they have nowhere to go.
        clearWorkingRows();
        ui::showRefusal(refused.message());
    }
}

} // namespace production
