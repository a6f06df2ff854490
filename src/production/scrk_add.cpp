/*
 * Collects goods for a production receipt or return as staging rows in jxc_tempspxf and turns them
 * into lines of jxc_scrksp when the operator confirms. Activation resolves the session's caller
 * tag to a document, offers the goods for its warehouse and starts with no staged rows. Picks add
 * rows either directly, with quantity 1, or through the line editor, and the staging grid is then
 * reread. The final copy is one transaction, and an entry form hears of it only after the commit.
 */
#include "production/scrk_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/productionreceipt.h"
#include "schema/datamodule.h"

#include <QHash>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

namespace production {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// goods query has to supply each field named here.
const QList<ColumnSpec>& goodsColumns() {
    static const QList<ColumnSpec> columns{
        {"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"cost_price", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
        {"kc_sl", "库存数", ColumnFormat::Quantity}};
    return columns;
}

// The ts_ fields are the staging table's own; the name and unit come from the join in
// workingRowsStatement.
const QList<ColumnSpec>& stagedColumns() {
    static const QList<ColumnSpec> columns{
        {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"dw_name", "单位"},
        {"ts_dj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
        {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"ts_zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum}};
    return columns;
}

} // namespace

// The g. prefixes rely on the goods query using g as the alias of its goods table.
TF_Scrk_Add::TF_Scrk_Add() : forms::WorkingRowsPicker(nullptr, "TF_Scrk_Add", "添加商品", "jxc_tempspxf") {
    setMultiSelect(true);
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name", "g.g_sptm"});
    addClassTree("cxTreeView", "g.gc_sn");
    addCommandRow({btnSele, btnModi, btnDel, btnOK, btnCancel},
                  {.add = [this] { btnSeleClick(); }, .menus = true});
    forms::applyColumns(grid(), goodsColumns());
    forms::applyColumns(workingGrid(), stagedColumns());

    // A double click stages at once where the setting says so; Enter still picks.
    connect(grid()->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// Null when the form of the tag's side is not registered. FormActivate then works with an empty
// target, and copyPicks refuses.
TF_Scrk* TF_Scrk_Add::callerForm() const {
    const bool returns = productionTwinOfTag(tag_).side == ProductionSide::Return;
    return ui::FormRegistry::instance().formAs<TF_Scrk>(returns ? "TF_Sctk" : "TF_Scrk");
}

void TF_Scrk_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    // Must come first: callerForm() and the twin lookup both go by tag_. The copy also serves
    // later steps, which do not read the session again.
    tag_ = business::session().goodsCaller;
    TF_Scrk* form = callerForm();
    target_ = form ? form->target(tag_) : ProductionTarget{};
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    fillGoodsClassTree();
    // Needs target_ to be resolved, as the offered goods depend on its warehouse.
    setSource(schema::database(), pickerGoodsSource(productionTwinOfTag(tag_).side, target_.warehouse));
    requery();
    forms::applyColumns(grid(), goodsColumns());
    // Rows left from an earlier run would otherwise be shown and copied into this document.
    clearWorkingRows();
    openWorkingRows();
    forms::applyColumns(workingGrid(), stagedColumns());
}

// Limited to the rows under this picker's working key, newest first, so a fresh pick appears at
// the top.
db::Statement TF_Scrk_Add::workingRowsStatement() const {
    return db::Statement("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_tempspxf t left "
                         "join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? order by t.id desc",
                         {workingKey()});
}

// Does not reread the grid, so a caller can stage many goods and refresh once.
void TF_Scrk_Add::stageGoods(const QString& goods) {
    const CostedLine line = costedLine(proposedCost(goods), 1);
    appendWorkingRow(
        {{"g_sn", goods}, {"ts_dj", line.cost}, {"ts_sl", 1}, {"ts_zje", line.total}, {"ts_dzl", 1}});
}

void TF_Scrk_Add::pickRows(const QList<int>& rows) {
    const bool clicked = doubleClicked_;
    // Cleared before any return, so a double click counts for one pick and cannot turn a later
    // Enter into direct staging.
    doubleClicked_ = false;
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    if (rows.isEmpty()) return;
    if (rows.size() > 1) {
        // Several goods skip the editor and are staged all or none: an error halfway leaves before
        // the commit.
        db::Transaction tx(schema::database());
        for (int row : rows)
            stageGoods(grid()->value(row, "g_sn").toString());
        tx.commit();
        openWorkingRows();
        return;
    }
    openEditor("scrk_add", grid()->value(rows.first(), "g_sn").toString());
    searchBox()->setFocus();
}

void TF_Scrk_Add::btnSeleClick() {
    pickRows(pickedRows());
}

// Goes by the focused row, not the selection, and does nothing when no row has the focus.
void TF_Scrk_Add::AutoSelect() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    stageGoods(grid()->value(row, "g_sn").toString());
    openWorkingRows();
}

// The key is a goods code in mode scrk_add and a staging row's id in scrk_modi. The rows are
// reread however the editor was closed.
void TF_Scrk_Add::openEditor(const QString& mode, const QString& key) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key}};
        ui::openForm("TF_Scrk_Sele");
    }
    openWorkingRows();
}

void TF_Scrk_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    openEditor("scrk_modi", QString::number(workingRowId(row)));
    searchBox()->setFocus();
}

void TF_Scrk_Add::btnRDelAllClick() {
    deleteAllWorkingRows();
}

void TF_Scrk_Add::copyPicks() {
    if (workingRowCount() == 0) return;
    TF_Scrk* form = callerForm();
    const ProductionTwin& twin = productionTwinOfTag(tag_);
    const bool pending = isPendingTag(tag_);
    QString number;
    // A pending number is asked for again instead of taken from target_, as the document may have
    // changed since activation. Without a form the number stays empty.
    if (form) number = pending ? form->target(tag_).number : form->numberForNewLines();
    try {
        // Thrown inside the try so that a missing number ends in the same handling as a document
        // refused below.
        if (number.isEmpty()) throw business::Refusal("没有可以写入商品的单据！");
        db::Transaction tx(schema::database());
        // Tested in the transaction and before the copy, so that no lines are added to a document
        // which is no longer pending.
        if (pending) requirePendingDocument(number);
        // Each entry pairs a line column with its staging column; sc_flag has no source column and
        // takes the twin's flag for each row.
        copyWorkingRows("jxc_scrksp", "gl_djh", number,
                        {{"sc_dj", "ts_dj"},
                         {"sc_sl", "ts_sl"},
                         {"sc_zje", "ts_zje"},
                         {"g_sn", "g_sn"},
                         {"sc_flag", QString(), twin.flag},
                         {"sc_bz", "ts_note"}});
        if (pending) updatePendingTotals(number, twin.flag);
        // Emptied together with the copy: if the commit fails, the staged goods are not lost
        // without having become lines.
        business::clearOperatorTemp();
        tx.commit();
    } catch (const business::Refusal& refused) {
        // The document the goods were meant for is gone: they have nowhere to go.
        clearWorkingRows();
        ui::showRefusal(refused.message());
        return;
    }
    // Told after the commit, so that the form finds the new lines in place. The pending tab
    // refreshes itself when the dialog closes.
    if (form && !pending) form->pickerConfirmed();
}

} // namespace production
