/*
 * Lets the operator pick goods from one warehouse's stock and add them to a loss or overflow
 * document. Picks are first staged in jxc_tempspxf under the operator's working key, either
 * directly or through the TF_Bsby_Sele editor, and reach the document's lines only when copyPicks
 * runs. FormActivate must come first: it fixes the target whose warehouse limits the goods list,
 * and copyPicks later uses that same target for the number, the kind and the cost.
 */
#include "inventory/bsby_add.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace inventory {

namespace {

// May be null when the adjustment form is not registered, so each caller tests the result before
// using it.
TF_Bsby* adjustmentForm() {
    return ui::FormRegistry::instance().formAs<TF_Bsby>("TF_Bsby");
}

} // namespace

TF_Bsby_Add::TF_Bsby_Add(QWidget* parent)
    : forms::WorkingRowsPicker(parent, "TF_Bsby_Add", "增加商品(商品报损)", "jxc_tempspxf") {
    setCloseQuestion("所选商品还未保存，是否保存？");
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name", "g.g_sptm"});
    addClassTree("tvClass", "g.gc_sn");
    btnSele = ui::makeButton(this, "加入所选商品", "btnSele");
    btnModi = ui::makeButton(this, "修改(F9)", "btnModi");
    btnDel = ui::makeButton(this, "删除(Del)", "btnDel");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    for (QPushButton* b : {btnSele, btnModi, btnDel, btnOK, btnCancel})
        bottomLayout()->addWidget(b);
    connect(btnSele, &QPushButton::clicked, this, &TF_Bsby_Add::btnSeleClick);
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
    connect(btnOK, &QPushButton::clicked, this, &TF_Bsby_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    // Only notes that a double click happened; pickRows reads and clears the flag to tell it from
    // other ways of picking.
    connect(grid()->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

void TF_Bsby_Add::FormActivate() {
    TF_Bsby* form = adjustmentForm();
    // The target is resolved before anything else because the goods query below binds its
    // warehouse. Without the form it stays empty, and copyPicks then inserts no lines.
    target_ = form ? form->target(business::session().goodsCaller) : AdjustmentTarget{};
    const business::SystemParams& p = business::systemParams();
    setSearchOnEnter(business::isOn(p.cs_hcj));
    setSearchLabel(business::isOn(p.cs_hcj) ? "输入商品编号或名称,回车查询："
                                            : "输入商品编号或名称查询商品：");
    searchBox()->clear();
    searchBox()->setFocus();

    ui::PagedFetch::Source source;
    source.columns = "k.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, k.kc_sl";
    source.from = "jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn";
    // A null g_jy counts as 0, so goods that never had the field set are still listed. The
    // reserved goods code is kept out of the choice.
    source.where = db::Statement("k.ck_sn=? and coalesce(g.g_jy, 0)=0 and g.g_sn<>?",
                                 {target_.warehouse, business::reservedGoodsCode});
    source.key = "k.id";
    source.order = "g.g_sn";
    // Maps the grid's column names to qualified ones, since g_sn exists in both joined tables and
    // would be ambiguous in an order clause.
    source.sortable = {{"g_sn", "g.g_sn"},       {"g_name", "g.g_name"},         {"dw_name", "g.dw_name"},
                       {"gg_name", "g.gg_name"}, {"color_name", "g.color_name"}, {"kc_sl", "k.kc_sl"}};
    setSource(schema::database(), source);

    // "商品清单" lists every goods of the warehouse; a class below it lists that class only.
    fillGoodsClassTree("商品清单");
    requery();
    forms::applyColumns(grid(), {{"g_sn", "商品编号", forms::ColumnFormat::Plain, forms::PriceTag::None,
                                  ui::Summary::Count, "商品数：0"},
                                 {"g_name", "商品名称"},
                                 {"dw_name", "单位"},
                                 {"gg_name", "规格型号"},
                                 {"color_name", "颜色"},
                                 {"kc_sl", "库存", forms::ColumnFormat::Quantity}});
    // The id has to be selected because it is the paging key, but it means nothing to the
    // operator.
    if (ui::GridColumn* key = grid()->column("id")) key->setVisible(false);

    // Staged rows left from an earlier use are dropped before the list is opened, so they cannot
    // slip into this document.
    clearWorkingRows();
    openWorkingRows();
    forms::applyColumns(workingGrid(), {{"g_name", "商品名称", forms::ColumnFormat::Plain,
                                         forms::PriceTag::None, ui::Summary::Count, "商品数：0"},
                                        {"dw_name", "单位"},
                                        {"gg_name", "规格型号"},
                                        {"color_name", "颜色"},
                                        {"ts_sl", "数量", forms::ColumnFormat::Quantity},
                                        {"ts_note", "备注"}});
}

// The left join keeps a staged row visible even if its goods record is gone, with empty names.
// Ordering by id shows the picks in the order they were staged.
db::Statement TF_Bsby_Add::workingRowsStatement() const {
    return db::Statement(
        "select t.id, t.g_sn, t.ts_sl, t.ts_note, g.g_name, g.dw_name, g.gg_name, g.color_name "
        "from jxc_tempspxf t left join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? "
        "order by t.id",
        {workingKey()});
}

// The meaning of the key follows the mode: a goods code for "bsby_add", the id of a staged row for
// "bsby_modi". The staged rows are read again afterwards because the editor may have changed them.
void TF_Bsby_Add::openEditor(const QString& mode, const QString& key) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, key}};
        ui::openForm("TF_Bsby_Sele");
    }
    openWorkingRows();
}

// Stages one piece without asking. Price and amount can stay 0 because copyPicks reads only the
// goods, quantity and note from the staged row and takes the price from the stock.
void TF_Bsby_Add::AutoSelect(int row) {
    if (row < 0) return;
    appendWorkingRow({{"g_sn", grid()->value(row, "g_sn").toString()},
                      {"ts_dj", 0},
                      {"ts_sl", 1},
                      {"ts_zje", 0},
                      {"ts_dzl", 0},
                      {"ts_note", QString()}});
    openWorkingRows();
}

void TF_Bsby_Add::btnSeleClick() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    openEditor("bsby_add", grid()->value(row, "g_sn").toString());
}

void TF_Bsby_Add::pickRows(const QList<int>& rows) {
    const bool doubleClick = doubleClicked_;
    // Cleared before the empty test, so a double click that yields no rows cannot make the next
    // ordinary pick count as a double click.
    doubleClicked_ = false;
    if (rows.isEmpty()) return;
    // With this parameter on, a double click stages the goods at once; every other pick opens the
    // editor. Both paths work on the focused row, and the list passed in is only tested for being
    // empty.
    if (doubleClick && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect(grid()->focusedRow());
        return;
    }
    btnSeleClick();
}

void TF_Bsby_Add::changeWorkingRow(int row) {
    if (row < 0 || row >= workingRowCount()) return;
    openEditor("bsby_modi", QString::number(workingRowId(row)));
}

void TF_Bsby_Add::acceptPicks() {
    // The staged rows are reread first, so the base class decides on what the table holds now and
    // not on an older view.
    openWorkingRows();
    forms::WorkingRowsPicker::acceptPicks();
}

void TF_Bsby_Add::copyPicks() {
    TF_Bsby* form = adjustmentForm();
    // For the entry the number is asked for again just before writing, as another operator may
    // have taken the one seen on activation. A pending document keeps its number.
    if (form && target_.entry) target_ = form->target(business::session().goodsCaller, true);
    db::Transaction tx(schema::database());
    if (!target_.number.isEmpty()) {
        // A pending document another program checked or deleted meanwhile takes no lines.
        business::requirePendingIfSaved(*business::documentKind(target_.prefix), target_.number);
        // Each staged goods becomes a line at the warehouse's cost; one without a stock row there
        // gives none.
        const AdjustmentTables& t = adjustmentTables(target_.prefix);
        // This subquery is inserted twice below and brings its own placeholder each time, so the
        // warehouse is bound twice between the number and the operator, and a third time for the
        // exists test. Changing the number of uses means changing the bindings too.
        const QString cost =
            "(select k.kc_cbj from jxc_kcsp k where k.g_sn=t.g_sn and k.ck_sn=? order by k.id "
            "limit 1)";
        // Price and amount both come from the stock's cost: a quantity of 3 at a cost of 2.50
        // gives a line of 7.50, rounded to two places. A stock row with a null cost still gives a
        // line, at price 0.
        schema::database().exec(db::Statement(
            QString(
                "insert into %1 (gl_djh, g_sn, %2_sl, %2_dj, %2_zje, %2_note, a_name) select ?, t.g_sn, "
                "t.ts_sl, coalesce(%3, 0), round(coalesce(%3, 0)*t.ts_sl, 2), t.ts_note, ? from "
                "jxc_tempspxf t where t.a_name=? and exists (select 1 from jxc_kcsp k where k.g_sn=t.g_sn "
                "and k.ck_sn=?) order by t.id")
                .arg(t.lines, t.column, cost),
            {target_.number, target_.warehouse, target_.warehouse, business::session().a_name, workingKey(),
             target_.warehouse}));
    }
    // Clearing the staged rows belongs to the same transaction as the insert: if the insert
    // throws, the commit is not reached and the picks are not lost.
    business::clearOperatorTemp();
    tx.commit();
    // Told only after the commit, so the form rereads lines that are really stored.
    if (form && target_.entry) form->pickerConfirmed();
}

} // namespace inventory
