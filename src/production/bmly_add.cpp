/*
 * Lets the operator collect goods for a requisition as staged rows in jxc_tempspxf and copies them
 * into the document's lines on confirmation. FormActivate has to run first, because it reads the
 * caller tag, asks the calling form for the target and clears earlier staged rows. Picks then go
 * through pickRows, which stages goods with quantity 1 or opens the editor TF_Bmly_Sele. copyPicks
 * finally writes everything in one transaction. The stock answer in answer_ is shared by all goods
 * of one pick.
 */
#include "production/bmly_add.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "production/requisition.h"
#include "schema/datamodule.h"

#include <QLineEdit>
#include <QTableView>

namespace production {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

// kc_sl is more than a display column: pickRows and AutoSelect read the stock from it to decide
// whether to ask about short goods.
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

// The ts_ fields are the staged counterparts of the line's ly_ fields; copyPicks maps ts_sl to
// ly_sl, ts_dj to ly_dj and ts_zje to ly_zje.
const QList<ColumnSpec>& stagedColumns() {
    static const QList<ColumnSpec> columns{
        {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"dw_name", "单位"},
        {"ts_dj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
        {"ts_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"ts_zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"t_ph", "备注"}};
    return columns;
}

} // namespace

TF_Bmly_Add::TF_Bmly_Add()
    : forms::WorkingRowsPicker(nullptr, "TF_Bmly_Add", "领用商品添加", "jxc_tempspxf") {
    setMultiSelect(true);
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name", "g.g_sptm"});
    addClassTree("cxTreeView", "g.gc_sn");
    addCommandRow({btnSele, btnModi, btnDel, btnOK, btnCancel},
                  {.add = [this] { btnSeleClick(); }, .menus = true});
    forms::applyColumns(grid(), goodsColumns());
    forms::applyColumns(workingGrid(), stagedColumns());

    // This only leaves a mark. pickRows reads it to tell a double click from the select button and
    // then clears it.
    connect(grid()->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// The form is looked up on each call and not kept, and callers test the result for null. Only the
// requisition form is sought, not its return twin.
TF_Bmly* TF_Bmly_Add::callerForm() const {
    return ui::FormRegistry::instance().formAs<TF_Bmly>("TF_Bmly");
}

// Each activation starts afresh, so neither a target nor staged rows from an earlier opening can
// slip into another document.
void TF_Bmly_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    tag_ = business::session().goodsCaller;
    TF_Bmly* form = callerForm();
    target_ = form ? form->target(tag_) : RequisitionTarget{};
    answer_ = StockAnswer::Unasked;
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    fillGoodsClassTree();
    // The goods list depends on the target's warehouse, so target_ has to be set before this line.
    setSource(schema::database(), requisitionGoodsSource(target_.warehouse));
    requery();
    forms::applyColumns(grid(), goodsColumns());
    clearWorkingRows();
    openWorkingRows();
    forms::applyColumns(workingGrid(), stagedColumns());
}

db::Statement TF_Bmly_Add::workingRowsStatement() const {
    return db::Statement("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_tempspxf t left "
                         "join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? order by t.id desc",
                         {workingKey()});
}

// Goods are staged with quantity 1, so any stock below 1, such as 0.5, counts as short. The first
// short goods settles the matter for the whole pick: the refusal or question appears once and its
// result is kept in answer_. Goods with enough stock pass even after a no.
bool TF_Bmly_Add::mayStage(double stock) {
    if (stock >= 1 || answer_ == StockAnswer::Draw) return true;
    if (answer_ == StockAnswer::Skip) return false;
    // Tested against "0" and "False" only: an empty setting allows negative stock.
    const QString& allowed = business::systemParams().cs_kc;
    if (allowed == "0" || allowed == "False") {
        ui::showRefusal(overStockRefusal);
        answer_ = StockAnswer::Skip;
        return false;
    }
    answer_ = ui::askYesNo(overStockQuestion) ? StockAnswer::Draw : StockAnswer::Skip;
    return answer_ == StockAnswer::Draw;
}

bool TF_Bmly_Add::stageGoods(const QString& goods, double stock) {
    if (!mayStage(stock)) return false;
    stage(goods);
    return true;
}

// Cost and total are fixed now, for the target's warehouse and date, and copyPicks later takes
// them over unchanged.
void TF_Bmly_Add::stage(const QString& goods) {
    const CostedRequisitionLine line =
        requisitionLine(business::getCostAtDate(goods, target_.warehouse, target_.date), 1);
    appendWorkingRow({{"g_sn", goods},
                      {"ts_dj", line.cost},
                      {"t_ph", QString()},
                      {"ts_sl", 1},
                      {"ts_zje", line.total},
                      {"ts_dzl", 0}});
}

void TF_Bmly_Add::pickRows(const QList<int>& rows) {
    // The mark is copied and cleared at once, so that no early return can leave it set for the
    // next pick.
    const bool clicked = doubleClicked_;
    doubleClicked_ = false;
    answer_ = StockAnswer::Unasked;
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    if (rows.isEmpty()) return;
    if (rows.size() > 1) {
        // The question first, then every goods that passed it in one transaction.
        QStringList staged;
        // With stocks of 5, 0 and 3, a no stages the first and third goods and a yes all three.
        // Asking before the transaction starts means none is held open while the user decides.
        for (int row : rows)
            if (mayStage(grid()->value(row, "kc_sl").toDouble()))
                staged << grid()->value(row, "g_sn").toString();
        db::Transaction tx(schema::database());
        for (const QString& goods : staged)
            stage(goods);
        tx.commit();
        openWorkingRows();
        return;
    }
    openEditor("bmly_add", grid()->value(rows.first(), "g_sn").toString());
    searchBox()->setFocus();
}

void TF_Bmly_Add::btnSeleClick() {
    pickRows(pickedRows());
}

// Works on the focused row and ignores the selection. It resets the stock answer itself, so an
// earlier yes or no does not carry over.
void TF_Bmly_Add::AutoSelect() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    answer_ = StockAnswer::Unasked;
    stageGoods(grid()->value(row, "g_sn").toString(), grid()->value(row, "kc_sl").toDouble());
    openWorkingRows();
}

// The key depends on the mode: "bmly_add" expects a goods code, "bmly_modi" the id of a staged
// row. The rows are reread after the editor closes, whatever its outcome.
void TF_Bmly_Add::openEditor(const QString& mode, const QString& key) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key}};
        ui::openForm("TF_Bmly_Sele");
    }
    openWorkingRows();
}

void TF_Bmly_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    openEditor("bmly_modi", QString::number(workingRowId(row)));
    searchBox()->setFocus();
}

void TF_Bmly_Add::btnRDelAllClick() {
    deleteAllWorkingRows();
}

// For a pending document the number is asked from the form again, not taken from target_, because
// the document may have been checked while goods were being picked. An empty number leads to a
// refusal.
void TF_Bmly_Add::copyPicks() {
    if (workingRowCount() == 0) return;
    TF_Bmly* form = callerForm();
    const bool pending = !target_.entry;
    QString number;
    if (form) number = pending ? form->target(tag_).number : form->numberForNewLines();
    try {
        if (number.isEmpty()) throw business::Refusal("没有可以写入商品的单据！");
        db::Transaction tx(schema::database());
        // Checked inside the transaction, just before writing, so that no lines are added to a
        // document that has left the pending state.
        if (pending && !isPendingRequisition(number))
            throw business::Refusal("单据" + number + "已审核或已删除，不能修改！");
        // An entry with an empty source field writes its constant instead: each line gets ly_flag
        // 1, the mark of a requisition, and an empty gl_djh2.
        copyWorkingRows("jxc_bmlysp", "gl_djh", number,
                        {{"ly_sl", "ts_sl"},
                         {"ly_dj", "ts_dj"},
                         {"ly_zje", "ts_zje"},
                         {"g_sn", "g_sn"},
                         {"ly_flag", QString(), 1},
                         {"t_ph", "t_ph"},
                         {"gl_djh2", QString(), QString()}});
        if (pending) updateRequisitionTotal(number);
        // Clearing the staged rows belongs to the same transaction as the copy, so the same goods
        // cannot end up both in the document and still staged.
        business::clearOperatorTemp();
        tx.commit();
    } catch (const business::Refusal& refused) {
        // The transaction object has already gone out of scope here, so this clearing is not part
        // of it. The staged rows are dropped and must be picked again; errors other than a refusal
        // pass on to the caller.
        clearWorkingRows();
        ui::showRefusal(refused.message());
        return;
    }
    // Only the entry tab is told here. For a pending document, openGoodsPicker refreshes the list
    // once this dialog has closed.
    if (form && !pending) form->pickerConfirmed();
}

} // namespace production
