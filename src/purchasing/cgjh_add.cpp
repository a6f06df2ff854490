/*
 * Lets the user gather goods in a list of working rows and then writes them as lines of a purchase
 * document. FormActivate finds the document's warehouse and supplier, cxPageChange turns the two
 * check boxes into the goods query, and a pick goes either through AddGoods or to the line editor.
 * On acceptance copyPicks moves the working rows to jxc_jhsp in one transaction. The session's
 * goodsCaller decides the target throughout: "cgjh" is the document under entry, "cgjhsh" the
 * pending one. It therefore has to be set before the form is activated and keep its value until
 * the rows are copied.
 */
#include "purchasing/cgjh_add.h"

#include "business/datareset.h"
#include "business/rights.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/columns.h"
#include "forms/formats.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "purchasing/cgjh.h"
#include "purchasing/purchaserules.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace purchasing {

namespace {

// The %1 takes the stock expression, g.g_kc or k.kc_sl; the fixed alias kc_sl lets one grid column
// show either.
const char* const goodsColumns =
    "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, %1 as kc_sl, "
    "g.g_jm, g.g_sptm, g.gc_sn, g.g_cgpl";
// The goods of the supplier's checked purchases (into the warehouse, for kind "2").
const char* const boughtFromSupplier = " and g.g_sn in (select l.g_sn from jxc_jhsp l join jxc_jhd h on "
                                       "h.j_sn=l.j_sn where h.j_status=1 and h.ghs_sn=?%1)";

} // namespace

TF_Cgjh_Add::TF_Cgjh_Add() : forms::WorkingRowsPicker(nullptr, "TF_Cgjh_Add", "增加商品(采购进货)") {
    setMultiSelect(true);
    // These names, like the tree's g.gc_sn, rely on the alias g for jxc_goods, so each source
    // built in cxPageChange has to keep that alias.
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name", "g.color_name"});
    searchBox()->setToolTip("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("cxTreeView", "g.gc_sn");
    auto* options = new QHBoxLayout;
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    chkCk = new QCheckBox("只显示所选仓库的商品信息", this);
    chkCk->setObjectName("chkCk");
    chkGhs = new QCheckBox("只显示当前供货商的商品信息", this);
    chkGhs->setObjectName("chkGhs");
    btnSele = ui::makeButton(this, "加入所选商品", "btnSele");
    btnSele->setToolTip("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8");
    btnAddNew = ui::makeButton(this, "添加新商品", "btnAdd");
    options->addWidget(new QLabel("默认添加数量："));
    options->addWidget(tsl);
    options->addWidget(chkCk);
    options->addWidget(chkGhs);
    options->addWidget(btnSele);
    options->addStretch();
    // What to do, step by step, beside the search ("查询商品列表").
    auto* steps = new QGridLayout;
    auto* stepsTitle = new QLabel("查询商品列表", this);
    stepsTitle->setStyleSheet("font-weight: bold;");
    steps->addWidget(stepsTitle, 0, 0, 1, 3);
    steps->addWidget(new QLabel("步骤一：", this), 1, 0);
    // Step one is the search box and its caption under the steps.
    steps->addWidget(new QLabel("步骤二：", this), 2, 0);
    steps->addWidget(new QLabel("请输入商品编号或名称查询商品,双击列表或按回车键可以选择商品", this), 2, 1, 1,
                     2);
    steps->addWidget(new QLabel("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选", this), 3, 1, 1,
                     2);
    steps->addWidget(new QLabel("步骤三：", this), 4, 0);
    steps->addWidget(new QLabel("如果是新的商品项目,即商品名称不在列表中,请点", this), 4, 1);
    steps->addWidget(btnAddNew, 4, 2, Qt::AlignLeft);
    steps->setColumnStretch(2, 1);
    topLayout()->addLayout(steps);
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
    goods->addColumn("gg_name", "规格型号");
    goods->addColumn("color_name", "颜色");
    goods->addColumn("g_jj", "参考进价");
    goods->addColumn("kc_sl", "库存数");
    goods->column("g_sn")->setSummary(ui::Summary::Count, "合计：0");
    ui::Grid* chosen = workingGrid();
    chosen->addColumn("g_name", "商品名称");
    chosen->addColumn("dw_name", "单位");
    chosen->addColumn("gg_name", "规格型号");
    chosen->addColumn("color_name", "颜色");
    chosen->addColumn("ts_dj", "进价");
    chosen->addColumn("ts_dzl", "打折率");
    chosen->addColumn("g_sj", "折后价");
    // Hidden here and not shown again by FormActivate, but the value is still copied to jh_tax.
    chosen->addColumn("ts_tax", "税率")->setVisible(false);
    chosen->addColumn("ts_taxdj", "含税单价");
    chosen->addColumn("ts_sl", "数量")->setSummary(ui::Summary::Sum);
    chosen->addColumn("ts_zje", "总金额")->setSummary(ui::Summary::Sum);

    auto* chosenMenu = new QMenu(this);
    chosenMenu->addAction("修改(&X)", this, [this] { changeWorking(); });
    chosenMenu->addAction("删除(&Y)", this, [this] { deleteWorking(); });
    chosenMenu->addAction("删除全部(&Z)", this, [this] { btnRDelAllClick(); });
    connect(chosen, &ui::Grid::rightClicked, this, [chosenMenu](const QPoint& at) { chosenMenu->popup(at); });
    auto* goodsMenu = new QMenu(this);
    goodsMenu->addAction("加入选中商品(&Z)", this, [this] { btnSeleClick(); });
    connect(goods, &ui::Grid::rightClicked, this, [goodsMenu](const QPoint& at) { goodsMenu->popup(at); });

    // The clicked signal fires on user action only, so the setChecked calls in FormActivate don't
    // start a query before the warehouse and supplier are known.
    connect(chkCk, &QCheckBox::clicked, this, &TF_Cgjh_Add::cxPageChange);
    connect(chkGhs, &QCheckBox::clicked, this, &TF_Cgjh_Add::cxPageChange);
    connect(btnSele, &QPushButton::clicked, this, &TF_Cgjh_Add::btnSeleClick);
    connect(btnAddNew, &QPushButton::clicked, this, &TF_Cgjh_Add::btnAddClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
    // A double click adds at once where the setting says so; Enter still picks.
    connect(goods->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// The form is looked up at each use instead of being kept, and callers have to expect null.
TF_Cgjh* TF_Cgjh_Add::purchaseForm() const {
    return ui::FormRegistry::instance().formAs<TF_Cgjh>("TF_Cgjh");
}

// Empty when the purchase form isn't found or the caller is neither of the two known ones;
// isDuplicate then looks at the working rows alone.
QString TF_Cgjh_Add::targetNumber() const {
    TF_Cgjh* form = purchaseForm();
    if (!form) return QString();
    const QString& caller = business::session().goodsCaller;
    if (caller == "cgjh") return form->billNo();
    if (caller == "cgjhsh") return form->pendingNumber();
    return QString();
}

// Resets the picker for each use. The warehouse and supplier must be settled before cxPageChange
// runs, since the query binds them when a box is ticked.
void TF_Cgjh_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    chkCk->setChecked(false);
    chkGhs->setChecked(false);
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    warehouse_.clear();
    supplier_.clear();
    if (TF_Cgjh* form = purchaseForm()) {
        // A pending document has its own warehouse and supplier, so they are read from its header;
        // the entry tab's choice belongs to another document. With no header found both stay
        // empty.
        if (business::session().goodsCaller == "cgjhsh") {
            const db::ResultSet header = schema::database().select(
                db::Statement("select ck_sn, ghs_sn from jxc_jhd where j_sn=? order by id limit 1",
                              {form->pendingNumber()}));
            if (!header.isEmpty()) {
                warehouse_ = header.textAt(0, 0);
                supplier_ = header.textAt(0, 1);
            }
        } else {
            warehouse_ = form->warehouseCode();
            supplier_ = business::session().dialogSupplierCode;
        }
    }
    fillGoodsClassTree();
    queryKind_ = "1";
    cxPageChange();
    // Rows left from an earlier use are dropped before the list is opened, so they can't end up in
    // this document.
    clearWorkingRows();
    openWorkingRows();
    btnAddNew->setVisible(business::hasRight("qtcz", 1));
    // Only the columns are hidden. AddGoods still fills the prices and copyPicks still writes
    // them, whoever the operator is.
    const bool prices = params.canSeeCostPrice;
    grid()->column("g_jj")->setVisible(prices);
    ui::Grid* chosen = workingGrid();
    chosen->column("ts_dj")->setVisible(prices);
    chosen->column("ts_zje")->setVisible(prices);
    chosen->column("ts_taxdj")->setVisible(forms::mayShow(forms::PriceTag::CostTax));
    chosen->column("ts_dzl")->setVisible(forms::mayShow(forms::PriceTag::CostDiscount));
    chosen->column("g_sj")->setVisible(forms::mayShow(forms::PriceTag::CostDiscount));
    tsl->setDecimalPlaces(params.cs_cbjs);
    forms::setQtyEditFormat(tsl);
    tsl->setValue(1);
}

// Rebuilds the whole goods source from the check boxes and runs it. Values are bound in the order
// their question marks appear in the text: with both boxes ticked that is reserved code,
// warehouse, supplier, warehouse. A new condition has to add its text and its value at the same
// point.
void TF_Cgjh_Add::cxPageChange() {
    const bool byWarehouse = chkCk->isChecked();
    const bool bySupplier = chkGhs->isChecked();
    ui::PagedFetch::Source source;
    source.key = "g.id";
    source.order = "g.g_cgpl desc";
    // The coalesce keeps goods whose g_jy is null, which a plain comparison with 0 would drop.
    source.where = db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {business::reservedGoodsCode});
    QString stock = "g.g_kc";
    if (byWarehouse) {
        queryKind_ = "2";
        stock = "k.kc_sl";
        // The inner join leaves out goods without a jxc_kcsp row for this warehouse, and the stock
        // shown is that row's kc_sl instead of the goods' own g_kc.
        source.from = "jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn";
        source.where.sql += " and k.ck_sn=?";
        source.where.bind(warehouse_);
        if (bySupplier) {
            source.where.sql += QString(boughtFromSupplier).arg(" and h.ck_sn=?");
            source.where.bind(supplier_);
            source.where.bind(warehouse_);
        }
    } else if (bySupplier) {
        queryKind_ = "3";
        source.from = "jxc_goods g";
        // The empty argument removes the %1, so purchases into any warehouse count here.
        source.where.sql += QString(boughtFromSupplier).arg(QString());
        source.where.bind(supplier_);
    } else {
        queryKind_ = "1";
        source.from = "jxc_goods g";
    }
    source.columns = QString(goodsColumns).arg(stock);
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_jj"})
        source.sortable.insert(field, QString("g.") + field);
    // Sorting by stock has to use the same expression as the column shown, so it follows the
    // warehouse choice.
    source.sortable.insert("kc_sl", stock);
    setSource(schema::database(), source);
    requery();
}

void TF_Cgjh_Add::hcjSx() {
    requery();
}

// The working rows are checked first, which saves the database query when they already hold the
// goods; after that the lines already written to the target document count too.
bool TF_Cgjh_Add::isDuplicate(const QString& goods) const {
    if (workingRowsHold(goods)) return true;
    const QString number = targetNumber();
    if (number.isEmpty()) return false;
    return schema::database()
               .select(
                   db::Statement("select count(*) from jxc_jhsp where j_sn=? and g_sn=?", {number, goods}))
               .valueAt(0, 0)
               .toInt() > 0;
}

// Adds one goods with the default quantity and no line editor. A duplicate is left out unless the
// current duplicates() choice is Add or mayAddDuplicate agrees. Callers run beginAddingRun before
// the first call and openWorkingRows after the last.
void TF_Cgjh_Add::AddGoods(const QString& goods) {
    if (duplicates() != Duplicates::Add && isDuplicate(goods) && !mayAddDuplicate()) return;
    const business::SystemParams& params = business::systemParams();
    const double price = proposedPrice(goods);
    const double quantity = tsl->value();
    double total = quantity * price;
    // Rounding touches the total only; the unit price is stored as proposed.
    if (business::isOn(params.cs_zjews)) total = business::roundTo(total, params.cs_jews.toInt());
    const db::ResultSet row = schema::database().select(
        db::Statement("select dw_name, g_sptm from jxc_goods where g_sn=? order by id limit 1", {goods}));
    // The row starts without discount or tax, so the amounts agree: 3 pieces at 2.5 give 7.5 in
    // both ts_je and ts_zje, 2.5 in ts_taxdj and 0 in ts_taxje.
    appendWorkingRow({{"g_sn", goods},
                      {"ts_dj", price},
                      {"ts_sl", quantity},
                      {"ts_zsl", quantity},
                      {"ts_je", total},
                      {"ts_zje", total},
                      {"ts_dzl", 1.0},
                      {"ts_tax", 0.0},
                      {"ts_taxdj", price},
                      {"ts_taxje", 0.0},
                      {"dw_name", row.isEmpty() ? QString() : row.textAt(0, 0)},
                      {"g_sptm", row.isEmpty() ? QString() : row.textAt(0, 1)}});
}

// Several rows are added at once with the default quantity, while a single row opens the line
// editor. A double click goes to AutoSelect instead when cs_tmzdsc is on.
void TF_Cgjh_Add::pickRows(const QList<int>& rows) {
    // The flag is read and cleared before any return, so a later Enter isn't mistaken for a double
    // click.
    const bool clicked = doubleClicked_;
    doubleClicked_ = false;
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    beginAddingRun();
    if (rows.isEmpty()) return;
    if (rows.size() > 1) {
        // Checked before the loop, so a quantity of 0 or less adds none of the rows instead of
        // some.
        if (tsl->value() <= 0) {
            ui::showInfo("默认添加数量必须大于0！");
            return;
        }
        for (int row : rows)
            AddGoods(grid()->value(row, "g_sn").toString());
        openWorkingRows();
        return;
    }
    const QString goods = grid()->value(rows.first(), "g_sn").toString();
    // A single pick asks its own question each time and doesn't consult the choice AddGoods uses
    // for a run.
    if (isDuplicate(goods) && !ui::askYesNo("该商品已添加，需要重复添加吗？")) return;
    openLineEditorFor("cgjh_add", goods);
    searchBox()->setFocus();
}

void TF_Cgjh_Add::btnSeleClick() {
    pickRows(pickedRows());
}

// Adds just the focused row, even if more are selected, and skips the line editor; without a
// focused row it does nothing.
void TF_Cgjh_Add::AutoSelect() {
    beginAddingRun();
    const int row = grid()->focusedRow();
    if (row < 0) return;
    if (tsl->value() <= 0) {
        ui::showInfo("默认添加数量必须大于0！");
        return;
    }
    AddGoods(grid()->value(row, "g_sn").toString());
    openWorkingRows();
}

// The mode and goods code reach the editor through the session. The inner block ends their scope
// before the working rows are read again to show what the editor changed.
void TF_Cgjh_Add::openLineEditorFor(const QString& mode, const QString& goods) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, goods}};
        ui::openForm("TF_Cgjh_Sele");
    }
    openWorkingRows();
}

void TF_Cgjh_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    // Holds the id of the row being changed while the editor is open and goes back to 0
    // afterwards, so 0 means no row is under edit.
    rowUnderEdit_ = workingRowId(row);
    openLineEditorFor("cgjh_modi", workingRowGoods(row));
    rowUnderEdit_ = 0;
    searchBox()->setFocus();
}

void TF_Cgjh_Add::btnRDelAllClick() {
    deleteAllWorkingRows();
}

void TF_Cgjh_Add::btnAddClick() {
    // FormActivate shows the button only with the right "qtcz", so its visibility stands for the
    // right here.
    if (!btnAddNew->isVisible()) return;
    // Cleared first, so that a code found after the form returns is that of a goods just added,
    // not one left from an earlier dialog.
    business::session().dialogKey.clear();
    ui::openForm("TF_Spxxgl_Add");
    const QString goods = business::session().dialogKey;
    // Only the document under entry takes a new goods at once.
    if (!goods.isEmpty() && business::session().goodsCaller == "cgjh") openLineEditorFor("cgjh_add", goods);
    business::session().dialogKey.clear();
    business::session().dialogMode.clear();
    fillGoodsClassTree();
    requery();
}

// Writes the working rows to the target document. The number is obtained before the transaction
// opens; the lines, the pending document's amounts and the clearing of the temporary data are then
// committed together.
void TF_Cgjh_Add::copyPicks() {
    TF_Cgjh* form = purchaseForm();
    const QString caller = business::session().goodsCaller;
    const double receivedFactor = linesWrittenReceived() ? 1 : 0;
    // Each pair names the document column and its source in the working rows. jh_rksl takes the
    // quantity when lines are written as received, otherwise the constant 0: a row of 5 gives 5 or
    // 0.
    const QList<LineColumn> columns{
        {"jh_dj", "ts_dj"},       {"jh_sl", "ts_sl"},       {"jh_zje", "ts_zje"},
        {"g_sn", "g_sn"},         {"jh_je", "ts_je"},       {"jh_tax", "ts_tax"},
        {"jh_taxdj", "ts_taxdj"}, {"jh_taxje", "ts_taxje"}, {"jh_rksl", receivedFactor > 0 ? "ts_sl" : "0"},
        {"jh_zsl", "ts_zsl"},     {"dw_name", "dw_name"},   {"g_sptm", "g_sptm"},
        {"jh_dzl", "ts_dzl"},     {"jh_bz", "ts_note"}};
    QString number;
    if (form && caller == "cgjh") number = form->numberForNewLines();
    if (form && caller == "cgjhsh") number = form->pendingNumber();
    db::Transaction tx(schema::database());
    if (!number.isEmpty()) {
        copyWorkingRows("jxc_jhsp", "j_sn", number, columns);
        // Done in the same transaction as the lines, so a pending document's amounts and lines
        // can't be committed apart.
        if (caller == "cgjhsh") updatePendingAmounts(number);
    }
    business::clearOperatorTemp();
    tx.commit();
    // Runs after the commit, so the entry form is told about lines that are already stored.
    if (form && caller == "cgjh") {
        form->linesWritten(false);
        form->comUser->setFocus();
    }
}

} // namespace purchasing
