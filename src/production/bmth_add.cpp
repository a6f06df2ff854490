/*
 * Picks outstanding requisition lines for a return or scrap document. Each activation finds the
 * target document through the caller's tag, lists the open lines of its warehouse and department,
 * and starts with no staged rows. Picks go into jxc_tempspxf, directly or through the line editor,
 * and copyPicks moves them into jxc_bmlysp in one transaction. Returning a whole requisition skips
 * the staging and closes the picker. The id of the requisition line travels along in ghs_sn, which
 * ties each staged row to its origin.
 */
#include "production/bmth_add.h"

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
#include "production/requisition.h"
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
        {"u_name", "经办人"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"ly_sl", "领用数", ColumnFormat::Quantity},
        {"ly_hhsl", "退回数", ColumnFormat::Quantity},
        {"gl_djh", "单据号"},
        {"color_name", "颜色"}};
    return columns;
}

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

TF_Bmth_Add::TF_Bmth_Add()
    : forms::WorkingRowsPicker(nullptr, "TF_Bmth_Add", "退回商品添加", "jxc_tempspxf") {
    setMultiSelect(true);
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name", "g.g_sptm"});
    addClassTree("cxTreeView", "g.gc_sn");
    btnZdth = ui::makeButton(this, "整单退回", "btnZdth");
    connect(btnZdth, &QPushButton::clicked, this, &TF_Bmth_Add::btnZdthClick);
    addCommandRow({btnSele, btnModi, btnDel, btnOK, btnCancel},
                  {.add = [this] { btnSeleClick(); }, .between = {btnZdth}, .menus = true});
    forms::applyColumns(grid(), lineColumns());
    forms::applyColumns(workingGrid(), stagedColumns());

    // A button press and a double click both reach pickRows with nothing but a row list; this flag
    // tells them apart.
    connect(grid()->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// Gives null when the return form is not registered, so the callers test the result before using
// it.
TF_Bmly* TF_Bmth_Add::callerForm() const {
    return ui::FormRegistry::instance().formAs<TF_Bmly>("TF_Bmth");
}

void TF_Bmth_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    tag_ = business::session().goodsCaller;
    TF_Bmly* form = callerForm();
    target_ = form ? form->target(tag_) : RequisitionTarget{};
    setWindowTitle(target_.number.startsWith("LF") ? "报废商品添加" : "退回商品添加");
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    fillGoodsClassTree();
    // The source is set anew at each activation because the warehouse and department belong to the
    // target document, which can differ from one opening to the next.
    setSource(schema::database(), openRequisitionLinesSource(target_.warehouse, target_.department));
    requery();
    forms::applyColumns(grid(), lineColumns());
    clearWorkingRows();
    openWorkingRows();
    forms::applyColumns(workingGrid(), stagedColumns());
}

// The left join keeps a staged row visible even if its goods record is missing. The descending id
// puts the latest pick on top.
db::Statement TF_Bmth_Add::workingRowsStatement() const {
    return db::Statement("select t.*, g.g_name, g.dw_name, g.gg_name, g.color_name from jxc_tempspxf t left "
                         "join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? order by t.id desc",
                         {workingKey()});
}

// Stages the full outstanding amount: with 6 left, ts_sl is 6 and returnLine works out cost and
// total for 6. The line id is stored as text in ghs_sn and the requisition number in t_zp;
// copyPicks later turns them into id2 and gl_djh2.
void TF_Bmth_Add::stageLine(qlonglong requisitionLine) {
    const RequisitionLineInfo line = requisitionLineInfo(requisitionLine);
    // An unknown line or one with nothing left is skipped silently, so the other rows of a
    // multiple pick are still staged.
    if (line.id == 0 || line.outstanding <= 0) return;
    const CostedRequisitionLine costed = returnLine(line.cost, line.outstanding);
    appendWorkingRow({{"g_sn", line.goods},
                      {"ts_dj", costed.cost},
                      {"t_ph", QString()},
                      {"ts_sl", line.outstanding},
                      {"ts_zje", costed.total},
                      {"ts_dzl", 0},
                      {"ghs_sn", QString::number(line.id)},
                      {"t_zp", line.requisition}});
}

void TF_Bmth_Add::pickRows(const QList<int>& rows) {
    // The flag is cleared before any return, otherwise the next button press would be taken for a
    // double click.
    const bool clicked = doubleClicked_;
    doubleClicked_ = false;
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    if (rows.isEmpty()) return;
    if (rows.size() > 1) {
        // Several rows are staged in one transaction, so a failure midway leaves none of them
        // behind.
        db::Transaction tx(schema::database());
        for (int row : rows)
            stageLine(grid()->value(row, "id").toLongLong());
        tx.commit();
        openWorkingRows();
        return;
    }
    // A single pick goes through the editor, where quantity and cost can be changed. It has no
    // staging row yet, hence the empty last argument.
    openEditor("bmly_add", grid()->value(rows.first(), "id").toString(), QString());
    searchBox()->setFocus();
}

void TF_Bmth_Add::btnSeleClick() {
    pickRows(pickedRows());
}

void TF_Bmth_Add::AutoSelect() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    stageLine(grid()->value(row, "id").toLongLong());
    openWorkingRows();
}

void TF_Bmth_Add::btnZdthClick() {
    const int row = grid()->focusedRow();
    TF_Bmly* form = callerForm();
    if (row < 0 || !form) return;
    // The requisition number comes from the focused line, but all its outstanding lines are
    // returned, not just that one. They are written straight to the document, past the staging
    // rows.
    returnWholeRequisition(grid()->value(row, "gl_djh").toString(), form->numberForNewLines(), false);
    form->pickerConfirmed();
    closeForm();
}

void TF_Bmth_Add::openEditor(const QString& mode, const QString& key, const QString& row) {
    {
        // The inner block limits the session values to the time the editor is open; the staged
        // rows are reloaded after it.
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key},
                                    {&business::Session::dialogExtra, row}};
        ui::openForm("TF_Bmth_Sele");
    }
    openWorkingRows();
}

void TF_Bmth_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    // The editor needs two ids: the requisition line from ghs_sn to show what is still out, and
    // the staging row to change.
    openEditor("bmly_modi", Q_Tempspxf.data().textAt(row, Q_Tempspxf.data().columnIndex("ghs_sn")),
               QString::number(workingRowId(row)));
    searchBox()->setFocus();
}

void TF_Bmth_Add::btnRDelAllClick() {
    deleteAllWorkingRows();
}

// Moves the staged rows into the document, or refuses as a whole. A Refusal thrown inside the try
// leaves before the commit, then the staged rows are cleared and the message is shown.
void TF_Bmth_Add::copyPicks() {
    if (workingRowCount() == 0) return;
    TF_Bmly* form = callerForm();
    const bool pending = !target_.entry;
    QString number;
    // The pending number is asked from the form again at this moment, not taken from target_,
    // which dates from the activation.
    if (form) number = pending ? form->target(tag_).number : form->numberForNewLines();
    try {
        if (number.isEmpty()) throw business::Refusal("没有可以写入商品的单据！");
        db::Connection& db = schema::database();
        db::Transaction tx(db);
        if (pending && !isPendingRequisition(number))
            throw business::Refusal("单据" + number + "已审核或已删除，不能修改！");
        // A goods the document has already is not returned twice.
        db.exec(
            db::Statement("delete from jxc_tempspxf where a_name=? and g_sn in (select g_sn from jxc_bmlysp "
                          "where gl_djh=?)",
                          {workingKey(), number}));
        // An entry with an empty source column writes the constant beside it: ly_flag -1, ly_hhsl
        // 0 and ly_qxsl 0. If the document holds goods A and A and B are staged, the delete above
        // leaves only B to copy.
        copyWorkingRows("jxc_bmlysp", "gl_djh", number,
                        {{"ly_sl", "ts_sl"},
                         {"ly_dj", "ts_dj"},
                         {"ly_zje", "ts_zje"},
                         {"g_sn", "g_sn"},
                         {"ly_flag", QString(), -1},
                         {"t_ph", "t_ph"},
                         {"ly_hhsl", QString(), 0},
                         {"ly_qxsl", QString(), 0},
                         {"gl_djh2", "t_zp"},
                         {"id2", "cast(ghs_sn as bigint)"}});
        // A pending document has a stored header whose total must follow its lines, so it is
        // updated in the same transaction.
        if (pending) updateRequisitionTotal(number);
        business::clearOperatorTemp();
        tx.commit();
    } catch (const business::Refusal& refused) {
        clearWorkingRows();
        ui::showRefusal(refused.message());
        return;
    }
    // The form is told only after the commit, so what it reloads is already stored.
    if (form && !pending) form->pickerConfirmed();
}

} // namespace production
