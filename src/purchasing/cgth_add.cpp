/*
 * Lets an operator search the goods that may go back to a supplier, gathers the choices as working
 * rows and copies them into jxc_thsp. FormActivate first settles the warehouse and supplier, from
 * the return under entry or from the pending return's header, because cxPageChange builds the
 * goods query from both. A pick goes through pickRows, which either appends rows at once with
 * quickAdd or opens TF_Cgth_Sele for a single goods. That dialog reads the warehouse, the supplier
 * and the row under edit back from this form, so they must be set before it opens. copyPicks
 * finally writes the rows under the return's number.
 */
#include "purchasing/cgth_add.h"

#include "business/datareset.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "purchasing/cgth.h"
#include "purchasing/purchaserules.h"
#include "purchasing/returnrules.h"
#include "schema/datamodule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace purchasing {

namespace {

// Compared with "0" and "False" only: an empty text counts as on.
bool onUnlessSwitchedOff(const QString& value) {
    // "0", "False" and "FALSE" switch a parameter off; other texts, "no" included, leave it on.
    return value != "0" && value.compare("False", Qt::CaseInsensitive) != 0;
}

// The result names have to match the fields given to addColumn, and pickRows reads g_sn and kc_sl
// from the grid by these names. The coalesce turns a missing stock row into 0.
const char* const goodsColumns = "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, "
                                 "coalesce(k.kc_sl, 0) as kc_sl, g.g_jm, g.g_sptm, g.gc_sn, g.g_cgpl";

} // namespace

// Builds the widgets and their connections once; whatever depends on parameters, rights or the
// calling return is left to FormActivate, which sets it anew at each activation.
TF_Cgth_Add::TF_Cgth_Add() : forms::WorkingRowsPicker(nullptr, "TF_Cgth_Add", "增加商品(采购退货)") {
    setMultiSelect(true);
    // The g. prefix here and in the class tree is the alias that cxPageChange gives jxc_goods, so
    // renaming the alias there means changing these too.
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name", "g.color_name"});
    searchBox()->setToolTip("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("cxTreeView", "g.gc_sn");
    auto* options = new QHBoxLayout;
    btnSele = ui::makeButton(this, "加入所选商品", "btnSele");
    options->addWidget(new QLabel("请输入商品编号或名称查询商品,双击列表可以直接选择商品"));
    options->addWidget(new QLabel("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选"));
    options->addWidget(btnSele);
    options->addStretch();
    topLayout()->addLayout(options);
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
    goods->addColumn("gg_name", "规格");
    goods->addColumn("color_name", "颜色");
    goods->addColumn("g_jj", "参考进价");
    goods->addColumn("kc_sl", "库存数");
    ui::Grid* chosen = workingGrid();
    chosen->addColumn("g_name", "商品名称");
    chosen->addColumn("dw_name", "单位");
    chosen->addColumn("gg_name", "规格型号");
    chosen->addColumn("color_name", "颜色");
    chosen->addColumn("ts_dj", "进价");
    chosen->addColumn("ts_dzl", "打折率");
    chosen->addColumn("ts_tax", "税率");
    chosen->addColumn("ts_taxdj", "含税单价");
    chosen->addColumn("ts_sl", "数量")->setSummary(ui::Summary::Sum);
    chosen->addColumn("ts_zje", "总金额")->setSummary(ui::Summary::Sum);

    // The menu entries call the same handlers as the buttons, so a change to changeWorking or
    // deleteWorking reaches both ways in.
    auto* chosenMenu = new QMenu(this);
    chosenMenu->addAction("修改(&X)", this, [this] { changeWorking(); });
    chosenMenu->addAction("删除全部(&Z)", this, [this] { deleteAllWorkingRows(); });
    chosenMenu->addAction("删除(&Y)", this, [this] { deleteWorking(); });
    connect(chosen, &ui::Grid::rightClicked, this, [chosenMenu](const QPoint& at) { chosenMenu->popup(at); });
    auto* goodsMenu = new QMenu(this);
    goodsMenu->addAction("加入选中商品(&Z)", this, [this] { btnSeleClick(); });
    connect(goods, &ui::Grid::rightClicked, this, [goodsMenu](const QPoint& at) { goodsMenu->popup(at); });

    connect(btnSele, &QPushButton::clicked, this, &TF_Cgth_Add::btnSeleClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
    // Only leaves a mark. pickRows reads and clears it, which is how it tells a double-click from
    // a pick made by the button or the menu.
    connect(goods->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// May give null, so the callers here test the result before they use it.
TF_Cgth* TF_Cgth_Add::returnForm() const {
    return ui::FormRegistry::instance().formAs<TF_Cgth>("TF_Cgth");
}

// Prepares one picking run. The order matters: the warehouse and supplier come first, then the
// goods query that binds them, then an emptied working list, and last the visibility of the price
// columns.
void TF_Cgth_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    // The fields of the previous run are cleared first, so a run that finds no return form or no
    // header doesn't go on with the old warehouse, supplier or number.
    shortage_ = Shortage::Unasked;
    warehouse_.clear();
    supplier_.clear();
    pendingNumber_.clear();
    if (TF_Cgth* form = returnForm()) {
        // For a pending return ("cgthsh") the stored header decides the warehouse and supplier,
        // and the session's supplier is overwritten to match. For a return under entry it is the
        // other way round: the form gives the warehouse and the session gives the supplier.
        if (business::session().goodsCaller == "cgthsh") {
            pendingNumber_ = form->pendingNumber();
            const db::ResultSet header = schema::database().select(db::Statement(
                "select ck_sn, ghs_sn from jxc_thd where gl_djh=? order by id limit 1", {pendingNumber_}));
            if (!header.isEmpty()) {
                warehouse_ = header.textAt(0, 0);
                supplier_ = header.textAt(0, 1);
                business::session().dialogSupplierCode = supplier_;
            }
        } else {
            warehouse_ = form->warehouseCode();
            supplier_ = business::session().dialogSupplierCode;
        }
    }
    fillGoodsClassTree();
    cxPageChange();
    // Clearing comes before opening, so the list shown starts without the rows of an earlier run.
    clearWorkingRows();
    openWorkingRows();
    const bool prices = params.canSeeCostPrice;
    grid()->column("g_jj")->setVisible(prices);
    ui::Grid* chosen = workingGrid();
    chosen->column("ts_dj")->setVisible(prices);
    chosen->column("ts_zje")->setVisible(prices);
    chosen->column("ts_tax")->setVisible(forms::mayShow(forms::PriceTag::CostTax));
    chosen->column("ts_taxdj")->setVisible(forms::mayShow(forms::PriceTag::CostTax));
    chosen->column("ts_dzl")->setVisible(forms::mayShow(forms::PriceTag::CostDiscount));
}

// Builds the goods query from the two parameters cs_ct and cs_kc and the current warehouse and
// supplier, then runs it. It must be called again whenever one of these changes, since their
// values are bound here.
void TF_Cgth_Add::cxPageChange() {
    const business::SystemParams& params = business::systemParams();
    const bool ownGoods = onUnlessSwitchedOff(params.cs_ct);
    const bool negativeAllowed = onUnlessSwitchedOff(params.cs_kc);
    // With negative stock allowed, a left join keeps goods that have no stock row in the
    // warehouse. Otherwise an inner join drops them and the later kc_sl>0 test drops the goods at
    // zero or below.
    ui::PagedFetch::Source source;
    source.key = "g.id";
    source.order = "g.g_cgpl desc";
    source.columns = goodsColumns;
    // The stock of the return's warehouse; goods without a row there have none.
    source.from = negativeAllowed ? "jxc_goods g left join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"
                                  : "jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?";
    // Fills the placeholder inside the join; the values of the where clause are bound separately,
    // in the order in which their question marks are added below.
    source.fromValues = {warehouse_};
    source.where = db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {business::reservedGoodsCode});
    if (!negativeAllowed) source.where.sql += " and k.kc_sl>0";
    // Limits the list to goods found on a purchase from this supplier with j_status=1. When
    // negative stock is not allowed, that purchase must also have gone to the return's warehouse.
    // The closing bracket is added last because the warehouse test belongs inside the subquery.
    if (ownGoods) {
        source.where.sql += " and g.g_sn in (select l.g_sn from jxc_jhsp l join jxc_jhd h on h.j_sn=l.j_sn "
                            "where h.j_status=1 and h.ghs_sn=?";
        source.where.bind(supplier_);
        if (!negativeAllowed) {
            source.where.sql += " and h.ck_sn=?";
            source.where.bind(warehouse_);
        }
        source.where.sql += ")";
    }
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_jj"})
        source.sortable.insert(field, QString("g.") + field);
    // Sorts by the same expression that is shown, so goods without a stock row are ordered as 0
    // and not as null.
    source.sortable.insert("kc_sl", "coalesce(k.kc_sl, 0)");
    setSource(schema::database(), source);
    requery();
}

// Appends without opening the line editor, so the row gets fixed values: quantity 1, no discount
// and no tax. It doesn't refresh the list; pickRows does that once after its loop.
void TF_Cgth_Add::quickAdd(const QString& goods, double stock) {
    // The row goes in at quantity 1, so less than 1 in stock is short. After a refusal, later
    // short goods of the run are skipped silently, while goods with enough stock are still added.
    // After a yes, short goods are added without asking again.
    if (stock < 1) {
        if (shortage_ == Shortage::Refused) return;
        if (shortage_ == Shortage::Unasked) {
            // Can be reached although the list then shows only stock above 0: a goods with 0.5 in
            // stock is listed but can't cover the one unit.
            if (!onUnlessSwitchedOff(business::systemParams().cs_kc)) {
                ui::showInfo("库存数量小于退货数量，不能退货！");
                shortage_ = Shortage::Refused;
                return;
            }
            if (!ui::askYesNo("库存数量小于退货数量，退货后将产生负库存，继续退货吗?")) {
                shortage_ = Shortage::Refused;
                return;
            }
            shortage_ = Shortage::Accepted;
        }
    }
    const business::SystemParams& params = business::systemParams();
    // Only the total is rounded, and only with cs_zjews on; ts_dj and ts_taxdj keep the price as
    // proposed.
    const double price = proposedPrice(goods);
    const double total =
        business::isOn(params.cs_zjews) ? business::roundTo(price, params.cs_jews.toInt()) : price;
    const db::ResultSet row = schema::database().select(
        db::Statement("select dw_name, g_sptm from jxc_goods where g_sn=? order by id limit 1", {goods}));
    // At quantity 1, discount rate 1 and tax 0 the amounts coincide: a price of 20 gives 20 for
    // ts_je, ts_zje and ts_taxdj, with ts_taxje at 0. Unit and barcode stay empty if the goods row
    // isn't found.
    appendWorkingRow({{"g_sn", goods},
                      {"ts_dj", price},
                      {"ts_sl", 1.0},
                      {"ts_zsl", 1.0},
                      {"ts_je", total},
                      {"ts_zje", total},
                      {"ts_dzl", 1.0},
                      {"ts_tax", 0.0},
                      {"ts_taxdj", price},
                      {"ts_taxje", 0.0},
                      {"dw_name", row.isEmpty() ? QString() : row.textAt(0, 0)},
                      {"g_sptm", row.isEmpty() ? QString() : row.textAt(0, 1)}});
}

void TF_Cgth_Add::pickRows(const QList<int>& rows) {
    // The mark is taken and reset before the empty check, so a double-click that picked nothing
    // can't influence the next pick.
    const bool clicked = doubleClicked_;
    doubleClicked_ = false;
    // Each call is a new run, so an answer about short stock never carries over to the next pick.
    shortage_ = Shortage::Unasked;
    if (rows.isEmpty()) return;
    // Several rows always go in directly. A single row does so only after a double-click with
    // cs_tmzdsc on; otherwise it opens the line editor.
    const bool quick = clicked && business::isOn(business::systemParams().cs_tmzdsc);
    if (rows.size() > 1 || quick) {
        for (int row : rows)
            quickAdd(grid()->value(row, "g_sn").toString(), grid()->value(row, "kc_sl").toDouble());
        openWorkingRows();
        return;
    }
    openLineEditorFor("cgth_add", grid()->value(rows.first(), "g_sn").toString());
    searchBox()->setFocus();
}

void TF_Cgth_Add::btnSeleClick() {
    pickRows(pickedRows());
}

// Passes the mode and goods code through the session, where TF_Cgth_Sele reads them on activation.
// The inner block ends the scope before the working rows are read again to show what the editor
// wrote.
void TF_Cgth_Add::openLineEditorFor(const QString& mode, const QString& goods) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, goods}};
        ui::openForm("TF_Cgth_Sele");
    }
    openWorkingRows();
}

void TF_Cgth_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    // Has to be set before the editor opens, because the editor loads and later updates the
    // working row with this id. It goes back to 0 afterwards, which stands for no row under edit.
    rowUnderEdit_ = workingRowId(row);
    openLineEditorFor("cgth_modi", workingRowGoods(row));
    rowUnderEdit_ = 0;
    searchBox()->setFocus();
}

// Copies the working rows to the lines of the return. Each pair in the list names the target
// column in jxc_thsp first and the working column second; a new line field needs a pair here to be
// carried over.
void TF_Cgth_Add::copyPicks() {
    TF_Cgth* form = returnForm();
    const QString caller = business::session().goodsCaller;
    const QList<LineColumn> columns{{"g_sn", "g_sn"},     {"th_dj", "ts_dj"},       {"th_sl", "ts_sl"},
                                    {"th_dzl", "ts_dzl"}, {"th_tax", "ts_tax"},     {"th_taxdj", "ts_taxdj"},
                                    {"th_je", "ts_je"},   {"th_taxje", "ts_taxje"}, {"th_zje", "ts_zje"},
                                    {"th_zsl", "ts_zsl"}, {"dw_name", "dw_name"},   {"g_sptm", "g_sptm"},
                                    {"th_bz", "ts_note"}};
    QString number;
    // A return under entry is asked for its number before the transaction starts; a pending one
    // uses the number noted in FormActivate.
    if (form && caller == "cgth") number = form->numberForNewLines();
    if (form && caller == "cgthsh") number = pendingNumber_;
    db::Transaction tx(schema::database());
    if (!number.isEmpty()) {
        copyWorkingRows("jxc_thsp", "gl_djh", number, columns);
        // Runs after the copying, so the amounts of the pending return are worked out with the new
        // lines present, and within the same transaction.
        if (caller == "cgthsh") updatePendingReturnAmounts(number);
    }
    business::clearOperatorTemp();
    tx.commit();
    // The form is told only after the commit, when the new lines are stored. A pending return gets
    // no such call here.
    if (form && caller == "cgth") form->linesWritten(false);
}

} // namespace purchasing
