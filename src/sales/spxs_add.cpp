/*
 * Lets the user search goods page by page, stages the picked ones as working rows, and copies
 * these as lines into a sales document inside one transaction. FormActivate has to run first,
 * because it fills target_, whose warehouse, customer, date and number the query, the prices, the
 * costs and the duplicate check depend on. A pick arrives in pickRows and goes either to the line
 * editor dialog or straight to AddGoods. stock_ carries the answer about short stock through one
 * pick, and doubleClicked_ tells a double click from Enter. copyPicks ends the path by mapping
 * staged columns to document columns.
 */
#include "sales/spxs_add.h"

#include "business/combos.h"
#include "business/datareset.h"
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
#include "sales/salesrules.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace sales {

// The registry is asked whether the form exists before it is fetched, so the result is null when
// the sales form has not been made and callers must test it.
TF_Spxs* salesForm() {
    return ui::FormRegistry::instance().isMade("TF_Spxs")
               ? ui::FormRegistry::instance().formAs<TF_Spxs>("TF_Spxs")
               : nullptr;
}

TF_Spxs_Add::TF_Spxs_Add() : forms::WorkingRowsPicker(nullptr, "TF_Spxs_Add", "增加商品(商品销售)") {
    setMultiSelect(true);
    setSearchColumns({"g.g_name", "g.g_jm", "g.g_sn", "g.g_sptm", "g.gg_name", "g.color_name"});
    searchBox()->setObjectName("tkey");
    searchBox()->setToolTip("可以输入商品编号、商品名称、名称简码进行查询");
    addClassTree("DBTreeView", "g.gc_sn");
    auto* options = new QHBoxLayout;
    tsl = new ui::CurrencyEdit(this);
    tsl->setObjectName("tsl");
    chkKh = new QCheckBox("只显示当前客户的商品信息", this);
    chkKh->setObjectName("chkKh");
    btnSele = ui::makeButton(this, "加入所选商品", "btnSele");
    options->addWidget(new QLabel("默认添加数量："));
    options->addWidget(tsl);
    options->addWidget(chkKh);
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
    goods->addColumn("gg_name", "规格型号");
    goods->addColumn("color_name", "颜色");
    goods->addColumn("g_sj", "预设售价");
    goods->addColumn("kc_sl", "库存数");
    ui::Grid* chosen = workingGrid();
    chosen->addColumn("g_name", "商品名称");
    chosen->addColumn("dw_name", "单位");
    chosen->addColumn("gg_name", "规格型号");
    chosen->addColumn("color_name", "颜色");
    chosen->addColumn("ts_dj", "单价");
    chosen->addColumn("ts_dzl", "打折率");
    // The goods grid uses the same field name for the preset price, while here it heads the price
    // after discount. FormActivate therefore shows and hides the two columns separately.
    chosen->addColumn("g_sj", "折后价");
    chosen->addColumn("ts_taxdj", "含税单价");
    chosen->addColumn("ts_sl", "数量")->setSummary(ui::Summary::Sum);
    chosen->addColumn("ts_zje", "总金额")->setSummary(ui::Summary::Sum);

    addListMenus([this] { btnSeleClick(); });

    // The clicked signal comes from the user only. FormActivate can reset the box with setChecked
    // without starting a query against a target that is not yet filled.
    connect(chkKh, &QCheckBox::clicked, this, &TF_Spxs_Add::cxPageChange);
    connect(btnSele, &QPushButton::clicked, this, &TF_Spxs_Add::btnSeleClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { deleteWorking(); });
    // A double click adds at once where the setting says so; Enter still picks.
    connect(goods->view(), &QTableView::doubleClicked, this, [this] { doubleClicked_ = true; });
}

// Puts the picker back to its starting state at each activation. The target is read before
// cxPageChange because the query binds its warehouse and customer, and the staged rows are cleared
// so that picks left from before cannot be copied into this document.
void TF_Spxs_Add::FormActivate() {
    const business::SystemParams& params = business::systemParams();
    chkKh->setChecked(false);
    searchBox()->clear();
    searchBox()->setFocus();
    const bool onEnter = business::isOn(params.cs_hcj);
    setSearchOnEnter(onEnter);
    setSearchLabel(onEnter ? "输入商品编号或名称,回车查询：" : "输入商品编号或名称查询商品：");
    stock_ = Stock::Unasked;
    // Emptied first, so that without a sales form the picker holds a blank target and not the
    // document of the previous activation.
    target_ = SalesTarget{};
    if (TF_Spxs* form = salesForm()) target_ = form->target(business::session().goodsCaller);
    fillGoodsClassTree();
    cxPageChange();
    clearWorkingRows();
    openWorkingRows();
    const bool prices = params.canSeeSalePrice;
    grid()->column("g_sj")->setVisible(prices);
    ui::Grid* chosen = workingGrid();
    chosen->column("ts_dj")->setVisible(prices);
    chosen->column("ts_zje")->setVisible(prices);
    chosen->column("ts_taxdj")->setVisible(business::isOn(params.cs_hs));
    // The discount columns need both the right to see prices and cs_jhzk. A user without the price
    // right does not see them even when the setting is on.
    const bool discount = prices && business::isOn(params.cs_jhzk);
    chosen->column("ts_dzl")->setVisible(discount);
    chosen->column("g_sj")->setVisible(discount);
    tsl->setDecimalPlaces(2);
    forms::setQtyEditFormat(tsl);
    tsl->setValue(1);
}

// Builds the goods query afresh from the negative-stock setting, the target and the customer box,
// then runs it. Values are bound by position, so each one must be added in the order its question
// mark appears in the finished statement, with the from part ahead of the where part.
void TF_Spxs_Add::cxPageChange() {
    const bool negativeAllowed = business::isOn(business::systemParams().cs_kc);
    ui::PagedFetch::Source source;
    source.key = "g.id";
    source.order = "g.g_xspl desc";
    source.where = db::Statement("coalesce(g.g_jy, 0)=0 and g.g_sn<>?", {business::reservedGoodsCode});
    if (negativeAllowed) {
        // The warehouse test sits in the join condition, so goods without a stock row there stay
        // in the list and show 0 through the coalesce below. Moved to the where part, it would
        // drop them.
        source.from = "jxc_goods g left join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?";
        // Its question mark stands in the from part, ahead of the reserved code already bound in
        // the where part, so the warehouse goes to the front of the values.
        source.where.values.prepend(target_.warehouse);
    } else {
        // When negative stock is not allowed, only goods with stock above 0 in the warehouse are
        // listed. The plain join suffices, and the warehouse is bound after the reserved code
        // because its test is appended to the where part.
        source.from = "jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn";
        source.where.sql += " and k.ck_sn=? and k.kc_sl>0";
        source.where.bind(target_.warehouse);
    }
    // Narrows the list to goods found on this customer's documents with ls_status 1. The subquery
    // stays open until the last step so that the warehouse test can join it, which keeps the
    // binding order at customer, then warehouse.
    if (chkKh->isChecked()) {
        source.where.sql +=
            " and g.g_sn in (select l.g_sn from jxc_lsxssp l join jxc_lsxsd h on h.gl_djh=l.gl_djh "
            "where h.ls_status=1 and h.kh_sn=?";
        source.where.bind(target_.customer);
        if (!negativeAllowed) {
            source.where.sql += " and h.ck_sn=?";
            source.where.bind(target_.warehouse);
        }
        source.where.sql += ")";
    }
    source.columns =
        "g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sj, coalesce(k.kc_sl, 0) as "
        "kc_sl, g.g_jm, g.g_sptm, g.gc_sn, g.g_xspl";
    for (const char* field : {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "g_sj"})
        source.sortable.insert(field, QString("g.") + field);
    // Sorting uses the same expression as the displayed column, so goods without a stock row sort
    // as 0 and not as null.
    source.sortable.insert("kc_sl", "coalesce(k.kc_sl, 0)");
    setSource(schema::database(), source);
    requery();
}

// Repeats the query with the source already set. A change of target or of the customer box needs
// cxPageChange, which rebuilds the conditions.
void TF_Spxs_Add::hcjSx() {
    requery();
}

// Looks in the staged rows first and goes to the database only when they do not hold the goods. An
// empty document number means there are no stored lines to compare with, so only the staged rows
// count.
bool TF_Spxs_Add::isDuplicate(const QString& goods) const {
    if (workingRowsHold(goods)) return true;
    if (target_.number.isEmpty()) return false;
    return schema::database()
               .select(db::Statement("select count(*) from jxc_lsxssp where gl_djh=? and g_sn=?",
                                     {target_.number, goods}))
               .valueAt(0, 0)
               .toInt() > 0;
}

// Appends nothing when the duplicate or the shortage is declined, and the caller is not told. The
// test of duplicates() comes first so that a run already set to add duplicates skips the lookup
// for its remaining goods.
void TF_Spxs_Add::AddGoods(const QString& goods, double listedStock) {
    if (duplicates() != Duplicates::Add && isDuplicate(goods) && !mayAddDuplicate()) return;
    const business::SystemParams& params = business::systemParams();
    // Short is below one unit, whatever the default quantity: the line editor compares the
    // real quantity.
    if (listedStock < 1) {
        // The shortage question is settled once per run. With listed stocks of 5, 0 and 0, the
        // first goods pass, the second raise the question, and the third follow that answer
        // silently: skipped after a no, added after a yes.
        if (stock_ == Stock::Refused) return;
        if (stock_ == Stock::Unasked) {
            // With negative stock forbidden there is nothing to ask. The refusal is shown for the
            // first short goods and remembered, so later short goods in the run are passed over
            // without another message.
            if (!business::isOn(params.cs_kc)) {
                ui::showRefusal("库存数量小于销售数量，不能销售！");
                stock_ = Stock::Refused;
                return;
            }
            if (!ui::askYesNo("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")) {
                stock_ = Stock::Refused;
                return;
            }
            stock_ = Stock::Accepted;
        }
    }
    const double price = business::getCustomerPrice(target_.customer, goods).toDouble();
    const double cost = business::getCostAtDate(goods, target_.warehouse, target_.date);
    const double quantity = tsl->value();
    const bool roundTotals = business::isOn(params.cs_zjews);
    // Rounds amounts only when cs_zjews is on, to the places in cs_jews. A quantity of 3 at 1.234
    // gives 3.702, stored as 3.7 with one place. The unit price and unit cost are stored as they
    // come.
    const auto total = [&](double value) {
        return roundTotals ? business::roundTo(value, params.cs_jews.toInt()) : value;
    };
    // The lowest id decides if the code occurs more than once. If no row is found, the line is
    // still staged, with empty unit and barcode and a retail price of 0.
    const db::ResultSet row = schema::database().select(db::Statement(
        "select dw_name, g_sptm, g_lsj from jxc_goods where g_sn=? order by id limit 1", {goods}));
    // The line starts without discount or tax: the rate of 1 leaves the total at quantity times
    // price, and the taxed price equals the plain one. This is why the two amounts are computed
    // alike.
    appendWorkingRow({{"g_sn", goods},
                      {"ts_dj", price},
                      {"ts_sl", quantity},
                      {"ts_zsl", quantity},
                      {"ts_je", total(quantity * price)},
                      {"ts_zje", total(quantity * price)},
                      {"ts_dzl", 1.0},
                      {"ts_tax", 0.0},
                      {"ts_taxdj", price},
                      {"ts_taxje", 0.0},
                      {"ts_lsj", row.isEmpty() ? 0.0 : row.valueAt(0, 2).toDouble()},
                      {"dw_name", row.isEmpty() ? QString() : row.textAt(0, 0)},
                      {"g_sptm", row.isEmpty() ? QString() : row.textAt(0, 1)},
                      {"ts_cbj", cost},
                      {"ts_zcb", total(quantity * cost)},
                      {"ts_zhdj", 1.0},
                      {"t_zp", QString()},
                      {"t_ph", QString()},
                      {"gl_djh2", QString()}});
}

// Routes a pick three ways: a double click under cs_tmzdsc adds at once, several rows are added at
// the default quantity, and a single row opens the line editor.
void TF_Spxs_Add::pickRows(const QList<int>& rows) {
    const bool clicked = doubleClicked_;
    // Cleared before anything can return, so that a later Enter is not mistaken for a double
    // click.
    doubleClicked_ = false;
    if (clicked && business::isOn(business::systemParams().cs_tmzdsc)) {
        AutoSelect();
        return;
    }
    // Answers about duplicates and shortages hold for one pick only, so both are reset here before
    // the first goods are handled.
    beginAddingRun();
    stock_ = Stock::Unasked;
    if (rows.isEmpty()) return;
    if (rows.size() > 1) {
        // The default quantity is checked only on the routes that use it. A single pick goes on to
        // the line editor even when the box holds 0.
        if (tsl->value() <= 0) {
            ui::showInfo("默认添加数量必须大于0！");
            return;
        }
        for (int row : rows)
            AddGoods(grid()->value(row, "g_sn").toString(), grid()->value(row, "kc_sl").toDouble());
        openWorkingRows();
        return;
    }
    const QString goods = grid()->value(rows.first(), "g_sn").toString();
    // A single pick asks about the duplicate directly and does not consult the answer kept for a
    // run of several rows.
    if (isDuplicate(goods) && !ui::askYesNo("该商品已添加，需要重复添加吗？")) return;
    openLineEditorFor("spxs_add", goods);
    searchBox()->setFocus();
}

void TF_Spxs_Add::btnSeleClick() {
    pickRows(pickedRows());
}

// Adds the focused row, whatever rows are selected, under the same quantity check and per-run
// answers as a multiple pick.
void TF_Spxs_Add::AutoSelect() {
    beginAddingRun();
    stock_ = Stock::Unasked;
    const int row = grid()->focusedRow();
    if (row < 0) return;
    if (tsl->value() <= 0) {
        ui::showInfo("默认添加数量必须大于0！");
        return;
    }
    AddGoods(grid()->value(row, "g_sn").toString(), grid()->value(row, "kc_sl").toDouble());
    openWorkingRows();
}

// The dialog learns its task from the session: the mode says add or change, the key names the
// goods. The inner block ends that scope before openWorkingRows brings the staged rows up to date.
void TF_Spxs_Add::openLineEditorFor(const QString& mode, const QString& goods) {
    {
        business::DialogScope scope{{&business::Session::dialogMode, mode},
                                    {&business::Session::dialogKey, goods}};
        ui::openForm("TF_Spxs_Sele");
    }
    openWorkingRows();
}

void TF_Spxs_Add::changeWorkingRow(int row) {
    if (workingRowCount() == 0 || row < 0) return;
    // The editor reads this id to know which staged row to rewrite. It goes back to 0 after the
    // call, so that a later add is not tied to an old row.
    rowUnderEdit_ = workingRowId(row);
    openLineEditorFor("spxs_modi", workingRowGoods(row));
    rowUnderEdit_ = 0;
    searchBox()->setFocus();
}

void TF_Spxs_Add::btnRDelAllClick() {
    deleteAllWorkingRows();
}

void TF_Spxs_Add::copyPicks() {
    TF_Spxs* form = salesForm();
    const QString caller = business::session().goodsCaller;
    // Each pair names a document column and the expression that fills it from the working rows,
    // which is why the constants 0 and '' can stand in for a column. ls_cksl takes the full
    // quantity only when lines are written as already shipped.
    const QList<LineColumn> columns{{"ls_dj", "ts_dj"},
                                    {"ls_sl", "ts_sl"},
                                    {"ls_zje", "ts_zje"},
                                    {"ls_zhje", "ts_zje"},
                                    {"ls_je", "ts_je"},
                                    {"ls_dzl", "ts_dzl"},
                                    {"ls_tax", "ts_tax"},
                                    {"ls_taxdj", "ts_taxdj"},
                                    {"ls_taxje", "ts_taxje"},
                                    {"ls_lsj", "ts_lsj"},
                                    {"ls_cksl", linesWrittenShipped() ? "ts_sl" : "0"},
                                    {"ls_zsl", "ts_zsl"},
                                    {"dw_name", "dw_name"},
                                    {"g_sptm", "g_sptm"},
                                    {"t_ph", "t_ph"},
                                    {"t_ddh", "t_ddh"},
                                    {"t_zp", "t_zp"},
                                    {"g_sn", "g_sn"},
                                    {"ls_cbj", "ts_cbj"},
                                    {"ls_zcb", "ts_zcb"},
                                    {"g_zhxs", "ts_zhdj"},
                                    {"ls_bz", "ts_note"},
                                    {"gl_djh2", "''"}};
    QString number;
    // The number stays empty without a sales form or with another caller, and the copy below is
    // then skipped.
    if (form && caller == "spxs") number = form->numberForNewLines();
    if (form && caller == "spxssh") number = form->pendingNumber();
    // Copying the lines, updating the pending amounts and clearing the staged rows are committed
    // together. Otherwise lines could be stored while their picks remained staged, ready to be
    // copied a second time.
    db::Transaction tx(schema::database());
    if (!number.isEmpty()) {
        copyWorkingRows("jxc_lsxssp", "gl_djh", number, columns);
        if (caller == "spxssh") updatePendingSalesAmounts(number);
    }
    business::clearOperatorTemp();
    tx.commit();
    // The form under entry is told only after the commit, when the new lines are stored. A pending
    // document had its amounts updated inside the transaction instead.
    if (form && caller == "spxs") {
        form->linesWritten(false);
        form->comUser->setFocus();
    }
}

} // namespace sales
