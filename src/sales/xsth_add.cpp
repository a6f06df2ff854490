/*
 * Collects goods for a customer return as temporary working rows and copies them onto the return's
 * lines when the picks are accepted. Activation first resolves the target from the session's
 * caller tag, because the goods query, the prices and the cost all depend on its customer,
 * warehouse or date. A pick then either becomes a working row directly or passes through the line
 * editor form, and the working grid is reopened after both. Accepting writes the rows, the pending
 * return's amounts and the clean-up in one transaction.
 */
#include "sales/xsth_add.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "sales/salesrules.h"
#include "sales/xsth.h"
#include "schema/datamodule.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace sales {

TF_Xsth_Add::TF_Xsth_Add() : forms::WorkingRowsPicker(nullptr, "TF_Xsth_Add", "增加商品(销售退货)") {
    setMultiSelect(true);
    // The g. prefix is the alias of jxc_goods in the from clause built by cxPageChange; the class
    // tree field uses it too, so the alias must stay the same in all three places.
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name", "g.color_name"});
    searchBox()->setObjectName("tkey");
    searchBox()->setToolTip("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("DBTreeView", "g.gc_sn");
    btnSele = ui::makeButton(this, "加入所选商品", "btnSele");
    btnSele->setToolTip("把左侧选中的的商品添加到当前的退货单据上!\n快捷键 F8");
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
    chosen->addColumn("g_name", "商品名称")->setSummary(ui::Summary::Count, "记录数：0");
    chosen->addColumn("dw_name", "单位");
    chosen->addColumn("gg_name", "规格型号");
    chosen->addColumn("color_name", "颜色");
    chosen->addColumn("ts_dj", "价格");
    chosen->addColumn("ts_dzl", "打折率");
    chosen->addColumn("ts_taxdj", "含税单价");
    chosen->addColumn("ts_sl", "数量")->setSummary(ui::Summary::Sum);
    chosen->addColumn("ts_zje", "总金额")->setSummary(ui::Summary::Sum);
    connect(btnSele, &QPushButton::clicked, this, &TF_Xsth_Add::btnSeleClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
    // Only marks that the next pick came from a double click; pickRows reads the mark and clears
    // it.
    connect(goods->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
    addListMenus([this] { btnSeleClick(); });
    bindKey(Qt::Key_F8, btnSele);
}

void TF_Xsth_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    // Reset first, so that a target from an earlier activation does not survive when no return
    // form exists.
    target_ = SalesTarget{};
    if (TF_Xsth* form = returnForm()) target_ = form->target(business::session().goodsCaller);
    fillGoodsClassTree();
    cxPageChange();
    // Each activation starts with an empty working list; picks not yet accepted are dropped here.
    clearWorkingRows();
    openWorkingRows();
    // Hiding is display only: the working rows still carry the prices, and copyPicks writes them.
    // The tax price needs both the price right and cs_hs.
    const bool prices = params.canSeeSalePrice;
    grid()->column("g_sj")->setVisible(prices);
    workingGrid()->column("ts_dj")->setVisible(prices);
    workingGrid()->column("ts_zje")->setVisible(prices);
    workingGrid()->column("ts_taxdj")->setVisible(prices && business::isOn(params.cs_hs));
    workingGrid()->column("ts_dzl")->setVisible(business::isOnFor(params.cs_jhzk, "xs"));
}

// Builds the goods query from the current target_ and runs it, so target_ must be set before the
// call.
void TF_Xsth_Add::cxPageChange() {
    ui::PagedFetch::Source source;
    source.key = "g.id";
    source.order = "g.g_xspl desc";
    source.where = db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {business::reservedGoodsCode});
    const QString& setting = business::systemParams().cs_xt;
    // Only "0" or "False" in any letter case turns the restriction off; any other text, an empty
    // one included, limits the list to goods sold to this customer.
    const bool soldOnly = !(setting == "0" || setting.compare("False", Qt::CaseInsensitive) == 0);
    QString stock = "g.g_kc";
    if (soldOnly) {
        // The inner join shows the stock of the target warehouse and drops goods without a stock
        // row there, even if the customer bought them. Without the restriction the figure comes
        // from the goods record itself.
        stock = "k.kc_sl";
        source.from = "jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn";
        source.where.sql +=
            " and k.ck_sn=? and g.g_sn in (select l.g_sn from jxc_lsxssp l join jxc_lsxsd h on "
            "h.gl_djh=l.gl_djh where h.ls_status=1 and h.kh_sn=? and h.ck_sn=?)";
        // The binds follow the order of the question marks, after the reserved goods code bound
        // above: stock warehouse, customer, then the warehouse of the sale.
        source.where.bind(target_.warehouse);
        source.where.bind(target_.customer);
        source.where.bind(target_.warehouse);
    } else {
        source.from = "jxc_goods g";
    }
    source.columns =
        QString("g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sj, %1 as kc_sl, "
                "g.g_jm, g.g_sptm, g.gc_sn, g.g_xspl")
            .arg(stock);
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_sj"})
        source.sortable.insert(field, QString("g.") + field);
    // Sorting by stock must use the expression selected as kc_sl, which differs between the two
    // sources.
    source.sortable.insert("kc_sl", stock);
    setSource(schema::database(), source);
    requery();
}

// Adds one working row with quantity 1 and discount rate 1. A customer price replaces the general
// unit price whenever its text is not empty: with 10 from unitPriceFor and "8.5" from
// getCustomerPrice the row gets 8.5, and "0" would give 0. The grid does not show the row until
// openWorkingRows is called.
void TF_Xsth_Add::AddGoods(const QString& goods) {
    const business::SystemParams& params = business::systemParams();
    double price = unitPriceFor(goods, QString(), target_.customer).price;
    const QString proposed = business::getCustomerPrice(target_.customer, goods);
    if (!proposed.isEmpty()) price = proposed.toDouble();
    const double cost = business::getCostAtDate(goods, target_.warehouse, target_.date);
    // Rounds only the totals, and only with cs_zjews on; the unit price and unit cost stay
    // unrounded. As the quantity is 1, each total is just its unit value passed through here.
    const auto total = [&](double value) {
        return business::isOn(params.cs_zjews) ? business::roundTo(value, params.cs_jews.toInt()) : value;
    };
    const db::ResultSet row = schema::database().select(db::Statement(
        "select dw_name, g_sptm, g_lsj from jxc_goods where g_sn=? order by id limit 1", {goods}));
    appendWorkingRow({{"g_sn", goods},
                      {"ts_dj", price},
                      {"ts_je", total(price)},
                      {"ts_zje", total(price)},
                      {"ts_taxdj", price},
                      {"ts_sl", 1.0},
                      {"ts_zsl", 1.0},
                      {"ts_dzl", 1.0},
                      {"ts_tax", 0.0},
                      {"ts_taxje", 0.0},
                      {"ts_lsj", row.isEmpty() ? 0.0 : row.valueAt(0, 2).toDouble()},
                      {"dw_name", row.isEmpty() ? QString() : row.textAt(0, 0)},
                      {"g_sptm", row.isEmpty() ? QString() : row.textAt(0, 1)},
                      {"ts_cbj", cost},
                      {"ts_zcb", total(cost)},
                      {"ts_zhdj", 1.0}});
}

// Decides between direct adding and the line editor. The double-click mark is cleared before any
// return, so it cannot affect a later pick by button or F8.
void TF_Xsth_Add::pickRows(const QList<int>& rows) {
    const bool clicked = doubleClicked_;
    doubleClicked_ = false;
    // With cs_tmzdsc on, a double click adds the focused row at once and the passed rows are
    // ignored.
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    if (rows.isEmpty()) return;
    // Several rows are added with the default quantity and price, without the editor; the working
    // grid is reopened once, after the last one.
    if (rows.size() > 1) {
        for (int row : rows)
            AddGoods(grid()->value(row, "g_sn").toString());
        openWorkingRows();
        return;
    }
    openLineEditorFor("xsth_add", grid()->value(rows.first(), "g_sn").toString());
    searchBox()->setFocus();
}

void TF_Xsth_Add::btnSeleClick() {
    pickRows(pickedRows());
}

void TF_Xsth_Add::AutoSelect() {
    const int row = grid()->focusedRow();
    if (row < 0) return;
    AddGoods(grid()->value(row, "g_sn").toString());
    openWorkingRows();
}

// The mode and goods code reach the editor through session fields held by the scope object. The
// inner block ends that scope before the working rows are read again.
void TF_Xsth_Add::openLineEditorFor(const QString& mode, const QString& goods) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, goods}};
        ui::openForm("TF_Xsth_Sele");
    }
    openWorkingRows();
}

void TF_Xsth_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    // The editor can find the row being changed through rowUnderEdit(); the id is nonzero only
    // during this call, so 0 means a new row.
    rowUnderEdit_ = workingRowId(row);
    openLineEditorFor("xsth_modi", workingRowGoods(row));
    rowUnderEdit_ = 0;
    searchBox()->setFocus();
}

void TF_Xsth_Add::copyPicks() {
    TF_Xsth* form = returnForm();
    const QString caller = business::session().goodsCaller;
    // Each pair names the return line column first and the working column second. The total ts_zje
    // fills both th_zje and th_zhje.
    const QList<LineColumn> columns{{"th_dj", "ts_dj"},    {"th_sl", "ts_sl"},       {"th_zje", "ts_zje"},
                                    {"th_zhje", "ts_zje"}, {"th_dzl", "ts_dzl"},     {"th_je", "ts_je"},
                                    {"th_tax", "ts_tax"},  {"th_taxdj", "ts_taxdj"}, {"th_taxje", "ts_taxje"},
                                    {"th_zsl", "ts_zsl"},  {"th_lsj", "ts_lsj"},     {"th_cbj", "ts_cbj"},
                                    {"th_zcb", "ts_zcb"},  {"g_zhxs", "ts_zhdj"},    {"th_bz", "ts_note"},
                                    {"g_sn", "g_sn"},      {"dw_name", "dw_name"},   {"g_sptm", "g_sptm"}};
    QString number;
    // The entry tab asks for a number for its new lines, the pending tab uses the number of its
    // document. Without a form or a known tag the number stays empty and no lines are copied.
    if (form && caller == "xsth") number = form->numberForNewLines();
    if (form && caller == "xsthsh") number = form->pendingNumber();
    db::Transaction tx(schema::database());
    if (!number.isEmpty()) {
        copyWorkingRows("jxc_xsthsp", "gl_djh", number, columns);
        // Runs inside the same transaction, so the pending header's amounts and its new lines are
        // committed together.
        if (caller == "xsthsh") updatePendingReturnAmounts(number);
    }
    business::clearOperatorTemp();
    tx.commit();
    // The entry form is told only after the commit, when the new lines can be read back.
    if (form && caller == "xsth") {
        form->linesWritten(false);
        form->comUser->setFocus();
    }
}

} // namespace sales
