/*
 * Stages goods marked as gifts and copies them as free lines into a sales document. FormActivate
 * fills target_ and must come before the goods query and the cost lookup, which depend on its
 * warehouse. A pick opens the gift editor, or AutoSelect adds one piece directly after a double
 * click when the setting allows it. Both routes stage working rows, which copyPicks later moves to
 * the document in one transaction.
 */
#include "sales/spxs_add2.h"

#include "business/datareset.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/salesrules.h"
#include "sales/spxs_add.h"
#include "schema/datamodule.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace sales {

TF_Spxs_Add2::TF_Spxs_Add2() : forms::WorkingRowsPicker(nullptr, "TF_Spxs_Add2", "增加商品(商品赠送)") {
    setCloseQuestion("所选商品还未保存，是否保存？");
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name", "g.color_name"});
    searchBox()->setObjectName("tkey");
    addClassTree("DBTreeView", "g.gc_sn");
    btnSele = ui::makeButton(this, "加入所选商品", "btnSele");
    topLayout()->addWidget(btnSele);
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    for (QPushButton* b : {btnModi, btnDel, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    ui::Grid* goods = grid();
    goods->addColumn("g_sn", "商品编号");
    goods->addColumn("g_name", "商品名称");
    goods->addColumn("dw_name", "单位");
    goods->addColumn("gg_name", "规格型号");
    goods->addColumn("color_name", "颜色");
    goods->addColumn("g_sj", "预设售价");
    goods->addColumn("kc_sl", "库存数");
    goods->column("g_sn")->setSummary(ui::Summary::Count, "商品数：0");
    ui::Grid* chosen = workingGrid();
    chosen->addColumn("g_name", "商品名称")->setSummary(ui::Summary::Count, "商品数：0");
    chosen->addColumn("dw_name", "单位");
    chosen->addColumn("gg_name", "规格型号");
    chosen->addColumn("color_name", "颜色");
    chosen->addColumn("ts_sl", "数量")->setSummary(ui::Summary::Sum);
    chosen->addColumn("ts_note", "备注");
    connect(btnSele, &QPushButton::clicked, this, &TF_Spxs_Add2::btnSeleClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
    // Only notes that the pick came from the mouse. pickRows reads the flag and clears it, so this
    // relies on the click being noted before the pick is handled.
    connect(goods->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// The target is emptied and read again before the query that binds its warehouse. Staged rows are
// then cleared, so gifts left from an earlier activation do not reach this document.
void TF_Spxs_Add2::FormActivate() {
    searchBox()->clear();
    searchBox()->setFocus();
    target_ = SalesTarget{};
    if (TF_Spxs* form = salesForm()) target_ = form->target(business::session().goodsCaller);
    fillGoodsClassTree();
    cxPageChange();
    clearWorkingRows();
    openWorkingRows();
    grid()->column("g_sj")->setVisible(business::systemParams().canSeeSalePrice);
}

void TF_Spxs_Add2::cxPageChange() {
    ui::PagedFetch::Source source;
    source.key = "g.id";
    source.order = "g.g_xspl desc";
    // Gift goods with a stock row in the warehouse, whatever the negative-stock setting.
    source.from = "jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn";
    // Both values belong to the where part and are bound in the order of their question marks,
    // reserved code first, warehouse second. A gift flag that is null counts as 0 and keeps the
    // goods out of the list.
    source.where =
        db::Statement("coalesce(g.g_jy, 0)=0 and coalesce(g.g_iszp, 0)<>0 and g.g_sn<>? and k.ck_sn=?",
                      {business::reservedGoodsCode, target_.warehouse});
    // With negative stock allowed, goods whose stock row shows 0 or less stay listed, and the
    // shortage is raised when they are picked. Otherwise they are filtered out here.
    if (!business::isOn(business::systemParams().cs_kc)) source.where.sql += " and k.kc_sl>0";
    source.columns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sj, k.kc_sl, g.g_jm, "
                     "g.g_sptm, g.gc_sn, g.g_xspl";
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_sj"})
        source.sortable.insert(field, QString("g.") + field);
    source.sortable.insert("kc_sl", "k.kc_sl");
    setSource(schema::database(), source);
    requery();
}

// Passes the mode and the goods code to the dialog through the session. The inner block closes
// that scope once the dialog call returns, before the staged rows are opened again.
void TF_Spxs_Add2::openGiftEditor(const QString& mode, const QString& goods) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, goods}};
        ui::openForm("TF_Spxs_Sele2");
    }
    openWorkingRows();
}

// Handles one row per pick, so it needs no remembered answers for a run. If several rows come in,
// only the first is opened in the editor.
void TF_Spxs_Add2::pickRows(const QList<int>& rows) {
    const bool clicked = doubleClicked_;
    // Reset at once, because the early returns below would otherwise leave the flag set for the
    // next pick by Enter or button.
    doubleClicked_ = false;
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    if (rows.isEmpty()) return;
    openGiftEditor("spxs_add", grid()->value(rows.first(), "g_sn").toString());
    searchBox()->setFocus();
}

void TF_Spxs_Add2::btnSeleClick() {
    pickRows(pickedRows());
}

// Stages exactly one piece of the focused goods, without the editor and without looking for the
// same goods among the staged rows.
void TF_Spxs_Add2::AutoSelect() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    // One piece is the quantity added, so stock below 1 is short: 0.5 raises the question, 1
    // passes. The answer is not kept, and the next short goods ask again.
    if (grid()->value(row, "kc_sl").toDouble() < 1) {
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal("库存数量小于出库数量，不能出库！");
            return;
        }
        if (!ui::askYesNo("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")) return;
    }
    const QString goods = grid()->value(row, "g_sn").toString();
    // The lowest id wins if the code occurs more than once, and a missing row leaves the unit and
    // the barcode empty.
    const db::ResultSet item = schema::database().select(
        db::Statement("select dw_name, g_sptm from jxc_goods where g_sn=? order by id limit 1", {goods}));
    const double cost = business::getCostAtDate(goods, target_.warehouse, target_.date);
    // Prices, tax and amounts are 0 and the line carries the gift mark, but the cost is real, so a
    // gift still counts as an expense. With a quantity of 1 the total cost equals the unit cost.
    appendWorkingRow({{"g_sn", goods},
                      {"ts_dj", 0.0},
                      {"ts_sl", 1.0},
                      {"ts_zje", 0.0},
                      {"ts_dzl", 1.0},
                      {"t_zp", giftMark},
                      {"ts_je", 0.0},
                      {"ts_tax", 0.0},
                      {"ts_taxdj", 0.0},
                      {"ts_taxje", 0.0},
                      {"ts_lsj", 0.0},
                      {"ts_zsl", 1.0},
                      {"dw_name", item.isEmpty() ? QString() : item.textAt(0, 0)},
                      {"g_sptm", item.isEmpty() ? QString() : item.textAt(0, 1)},
                      {"t_ph", QString()},
                      {"gl_djh2", QString()},
                      {"ts_cbj", cost},
                      {"ts_zcb", cost},
                      {"ts_zhdj", 1.0}});
    openWorkingRows();
}

// Does nothing without a staged or focused row. The row id is exposed through rowUnderEdit only
// while the editor call runs, then returns to 0 so that a following add is not taken for a change.
void TF_Spxs_Add2::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    rowUnderEdit_ = workingRowId(row);
    openGiftEditor("spxs_modi", workingRowGoods(row));
    rowUnderEdit_ = 0;
    searchBox()->setFocus();
}

void TF_Spxs_Add2::copyPicks() {
    TF_Spxs* form = salesForm();
    const QString caller = business::session().goodsCaller;
    // Pairs of document column and source expression over the working rows. The t_zp pair carries
    // the gift mark into the stored line, and ls_cksl is 0 unless lines are written as already
    // shipped.
    const QList<LineColumn> columns{
        {"g_sn", "g_sn"},         {"ls_dj", "ts_dj"},
        {"ls_sl", "ts_sl"},       {"ls_cksl", linesWrittenShipped() ? "ts_sl" : "0"},
        {"ls_zje", "ts_zje"},     {"ls_zhje", "ts_zje"},
        {"ls_dzl", "ts_dzl"},     {"t_zp", "t_zp"},
        {"ls_je", "ts_je"},       {"ls_tax", "ts_tax"},
        {"ls_taxdj", "ts_taxdj"}, {"ls_taxje", "ts_taxje"},
        {"ls_lsj", "ts_lsj"},     {"ls_zsl", "ts_zsl"},
        {"dw_name", "dw_name"},   {"g_sptm", "g_sptm"},
        {"t_ph", "t_ph"},         {"ls_cbj", "ts_cbj"},
        {"ls_zcb", "ts_zcb"},     {"g_zhxs", "ts_zhdj"},
        {"ls_bz", "ts_note"}};
    QString number;
    // Only these two callers supply a number. For any other, or without a sales form, it stays
    // empty and no line is copied.
    if (form && caller == "spxs") number = form->numberForNewLines();
    if (form && caller == "spxssh") number = form->pendingNumber();
    // Lines, pending amounts and the clearing of staged rows share one commit, so a stored gift
    // cannot remain staged and be copied twice.
    db::Transaction tx(schema::database());
    if (!number.isEmpty()) {
        copyWorkingRows("jxc_lsxssp", "gl_djh", number, columns);
        if (caller == "spxssh") updatePendingSalesAmounts(number);
    }
    business::clearOperatorTemp();
    tx.commit();
    // Runs after the commit so that the form under entry is notified about lines that are already
    // stored.
    if (form && caller == "spxs") {
        form->linesWritten(false);
        form->comUser->setFocus();
    }
}

} // namespace sales
