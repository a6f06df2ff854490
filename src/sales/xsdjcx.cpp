/*
 * Builds and runs the sales and returns query form: a bill list, a summary by goods, a list of
 * single lines and a daily chart. The constructor gives each view its columns and a statement
 * closure; the closures call filter() at the moment of use, so they see the current period, boxes,
 * keyword and stored filters. After a search, searched() sets column visibility again, colours the
 * bills or rebuilds the chart. The chart draws either its view's own rows or those of one picked
 * goods, and goodsChart_ tells which. The commands take their document from the focused row and
 * pass it to other forms through the shared session.
 */
#include "sales/xsdjcx.h"

#include "business/combos.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/billprint.h"
#include "forms/columns.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "platform/ui/rankingchart.h"
#include "sales/xsth.h"
#include "sales/xsth_search.h"
#include "schema/datamodule.h"

#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace sales {

namespace {

using forms::ColumnFormat;
using forms::PriceTag;
using Spec = forms::ColumnSpec;

// The footer counts records instead of adding values, so this suits text and date columns; each
// view's grids use it for their first column.
Spec countColumn(const char* field, const char* caption) {
    return {field, caption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
}
// The tag defaults to the sales price right. A column that must not depend on that right has to
// pass its own tag, as "hkje" does with None.
Spec money(const char* field, const char* caption, PriceTag tag = PriceTag::SalesPrice) {
    return {field, caption, ColumnFormat::Money, tag, ui::Summary::Sum};
}
// Formatted like money() but without a footer sum, because unit prices do not add up: two lines at
// 10 and 15 would show a meaningless 25.
Spec price(const char* field, const char* caption, PriceTag tag = PriceTag::SalesPrice) {
    return {field, caption, ColumnFormat::Money, tag};
}
// The default field is the one in the line grids; the summary passes "sl" and the chart "xssl".
Spec quantity(const char* field = "gl_sl") {
    return {field, "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
}

// The tax columns of the row grids: amount before tax, rate, price with tax and tax.
QList<Spec> taxColumns() {
    // applyRightsAndSettings() shows and hides these four columns by field name, so a field
    // renamed here must be renamed in its list too.
    return {money("gl_je", "金额", PriceTag::SalesTax),
            {"gl_tax", "税率", ColumnFormat::Plain, PriceTag::SalesTax},
            price("gl_taxdj", "含税单价", PriceTag::SalesTax),
            money("gl_taxje", "税额", PriceTag::SalesTax)};
}

// The numbers used throughout this form are positions within the "xsgl" rights.
bool hasRight(int position) {
    return business::hasRight("xsgl", position);
}

// A field the grid does not have at the moment is passed over, so callers may name columns without
// testing for them first.
void showColumn(ui::Grid* grid, const char* field, bool shown) {
    if (ui::GridColumn* column = grid->column(field)) column->setVisible(shown);
}

// The chart's contents in the order of the content box, and the rows' columns that carry them.
const QStringList chartContents{"销售总金额", "销售总数量", "销售总利润"};
// Runs parallel to chartContents: setChartValue() uses one index for both, so they need the same
// length and the same order.
const char* const chartColumns[] = {"xsje", "xssl", "xslr"};

} // namespace

// The views are added in the order in which the constants Bills, Summary, Details and Chart
// address them below. Signals of the option boxes are connected near the end, after the boxes are
// filled, so filling them starts no search.
TF_Xsdjcx::TF_Xsdjcx() : forms::QueryForm("销售退货查询") {
    setObjectName("TF_Xsdjcx");
    addView("单据表", {.lowerGrid = true});
    addView("汇总表", {.lowerGrid = true});
    addView("明细表");
    addView("日销售统计图");
    setSharedPeriod(true);
    keywordBox = addKeywordBox("按客户/单据号/单据备注查询：", "tchkKey", {});
    keywordBox->setPlaceholderText("回车键开始查询");
    comSort = new QComboBox(this);
    comSort->setObjectName("comSort");
    // filter() reads position 0 as descending, so the order of these two entries matters and the
    // first is the default.
    comSort->addItems({"倒序", "顺序"});
    comRq = new QComboBox(this);
    comRq->setObjectName("comRq");
    // filter() tests for position 1 to search by check date instead of the bill's opening date.
    comRq->addItems({"开单日期", "审核日期"});
    optionStrip()->addWidget(new QLabel("日期排列："));
    optionStrip()->addWidget(comSort);
    optionStrip()->addWidget(new QLabel("查询日期："));
    optionStrip()->addWidget(comRq);
    optionStrip()->addStretch();

    QHBoxLayout* bar = commandBar();
    btnView->show();
    btnUncheck->show();
    btnAdvanced = ui::makeButton(this, "高级查询", "btnAdvanced");
    btn_Zdth = ui::makeButton(this, "整单退货", "btn_Zdth");
    btnFilter = new QToolButton(this);
    btnFilter->setObjectName("btnFilter");
    btnFilter->setText("数据过滤");
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    auto* kinds = new QMenu(btnFilter);
    // An empty kind means no restriction. The entries share the single field kind_, so "qk"
    // replaces "xs" or "xt" and cannot be combined with them.
    kinds->addAction("所有单据(&W)", this, [this] { setKindFilter(QString()); });
    kinds->addAction("销售单(&X)", this, [this] { setKindFilter("xs"); });
    kinds->addAction("退货单(&Y)", this, [this] { setKindFilter("xt"); });
    kinds->addAction("欠款单据查询(&Z)", this, [this] { setKindFilter("qk"); });
    btnFilter->setMenu(kinds);
    btnSk = ui::makeButton(this, "销售收款", "btnSk");
    btnKddy = ui::makeButton(this, "打快递单", "btnKddy");
    btnUncheckAll = ui::makeButton(this, "全部取消", "btnUncheckAll");
    // "查看单据", "高级查询", "退出", "打印", then the document commands; the layout closes the
    // gap of a hidden command by itself.
    bar->insertWidget(bar->indexOf(btnUncheck), btnAdvanced);
    // Each insert goes to the present place of btnUncheck and pushes that button one to the right,
    // which keeps the order of the list. With btnUncheck at 3, btn_Zdth lands at 3, btnUncheck
    // moves to 4, and btnFilter lands at 4.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_Zdth, btnFilter})
        bar->insertWidget(bar->indexOf(btnUncheck), w);
    for (QWidget* w : std::initializer_list<QWidget*>{btnSk, btnKddy, btnUncheckAll})
        bar->insertWidget(bar->indexOf(btn_Prin), w);

    View& bills = view(Bills);
    bills.numberColumn = "gl_djh";
    bills.templateName = "xsdjcxdjb";
    bills.grid->setToolTip("已做过“整单退货”的采购单，“类型”字段显示为红色文字。");
    bills.columns = {countColumn("gl_djh", "单据号"),
                     {"ls_fdmc", "制造单号"},
                     {"rq", "开单日期"},
                     {"kh_name", "客户名称"},
                     {"ck_name", "仓库名称"},
                     money("yfje", "应收金额"),
                     money("sfje", "实收金额"),
                     money("wfje", "欠款金额"),
                     money("hkje", "回款金额", PriceTag::None),
                     money("yhje", "优惠金额"),
                     money("ls_yf", "运费", PriceTag::None),
                     money("ls_bzf", "包装费", PriceTag::None),
                     {"ls_yffs", "付费方式"},
                     {"ckrq", "交货日期"},
                     {"ht_sn", "合同编号"},
                     {"gtype", "单据类型"},
                     {"checker", "审核人"},
                     {"chkrq", "审核日期"},
                     {"u_name", "经办人"},
                     {"a_name", "操作员"},
                     {"gl_djh2", "原始单号"},
                     {"dnote", "备注 "}};
    bills.lowerColumns = {countColumn("g_sn", "商品编号"),
                          {"g_name", "商品名称"},
                          {"gg_name", "规格型号"},
                          {"color_name", "颜色"},
                          {"dw_name", "单位"},
                          price("gl_cbj", "成本价", PriceTag::CostPrice),
                          price("g_lsj", "零售价"),
                          price("sj", "单价"),
                          {"gl_dzl", "打折率", ColumnFormat::Plain, PriceTag::SalesDiscount},
                          quantity(),
                          money("gl_zcb", "总成本", PriceTag::CostPrice)};
    bills.lowerColumns << taxColumns();
    bills.lowerColumns << QList<Spec>{
        money("gl_zje", "总金额"), {"t_ddh", "制造单号"}, {"a_name", "操作员"}, {"gl_bz", "备注"}};
    // Only the form is captured, so each call builds the statement from the filter as it stands
    // then.
    bills.statement = [this] { return salesBillsStatement(filter()); };
    // Sets the caption above the lower grid and returns the statement for its rows. The lines are
    // chosen by bill number alone, without the filter.
    bills.detail = [this](int row) {
        const db::ResultSet& rows = view(Bills).query->data();
        const QString number = rows.textAt(row, rows.columnIndex("gl_djh"));
        view(Bills).lowerCaption->setText(number + "  " + rows.textAt(row, rows.columnIndex("kh_name")));
        return salesBillLedgerRowsStatement(number);
    };

    // No number column is set here, since a row is a goods and not a document; focusedNumber()
    // takes the number from the lower grid instead.
    View& summary = view(Summary);
    summary.templateName = "xsdjcxhzb";
    summary.columns = {countColumn("g_sn", "商品编号"),
                       {"g_name", "商品名称"},
                       {"gc_name", "商品类别"},
                       {"dw_name", "单位"},
                       quantity("sl"),
                       money("je", "金额", PriceTag::SalesTax),
                       money("taxje", "税额", PriceTag::SalesTax),
                       money("zje", "总金额"),
                       {"g_kc", "库存数量", ColumnFormat::Quantity},
                       {"gg_name", "规格型号"},
                       {"color_name", "颜色"},
                       {"g_sccs", "生产厂商"},
                       {"g_bz", "备注"}};
    summary.lowerColumns = {countColumn("kh_name", "客户名称"),
                            {"gl_djh", "单据号"},
                            {"gl_fdmc", "制造单号"},
                            {"gl_kdrq", "开单日期"},
                            price("g_lsj", "零售价"),
                            price("gl_dj", "单价"),
                            quantity()};
    summary.lowerColumns << taxColumns();
    summary.lowerColumns << QList<Spec>{money("gl_zje", "总金额"), {"dw_name", "单位"},
                                        {"gg_name", "规格型号"},   {"color_name", "颜色"},
                                        {"gc_name", "商品类别"},   {"t_ddh", "订单号"}};
    summary.statement = [this] { return salesSummaryStatement(filter()); };
    // Unlike the bill list, this passes the filter along with the goods code, so the lines below
    // are picked under the same conditions as the summary row above them.
    summary.detail = [this](int row) {
        const db::ResultSet& rows = view(Summary).query->data();
        view(Summary).lowerCaption->setText(rows.textAt(row, rows.columnIndex("g_name")));
        return salesSummaryLinesStatement(filter(), rows.textAt(row, rows.columnIndex("g_sn")));
    };

    View& details = view(Details);
    details.numberColumn = "gl_djh";
    details.templateName = "xsthmxb";
    details.columns = {countColumn("gl_kdrq", "开单日期"),
                       {"gl_djh", "单据号"},
                       {"gl_fdmc", "制造单号"},
                       {"g_sn", "商品编号"},
                       {"g_name", "商品名称"},
                       {"kh_name", "客户名称"},
                       price("gl_cbj", "成本价", PriceTag::CostPrice),
                       price("g_lsj", "零售价"),
                       price("gl_dj", "单价"),
                       quantity(),
                       money("gl_zcb", "总成本", PriceTag::CostPrice)};
    details.columns << taxColumns();
    details.columns << QList<Spec>{money("gl_zje", "总金额"),
                                   money("lr", "利润", PriceTag::Profit),
                                   price("lrl", "利润率", PriceTag::Profit),
                                   {"dw_name", "单位"},
                                   {"gg_name", "规格型号"},
                                   {"color_name", "颜色"},
                                   {"gc_name", "商品类别"},
                                   {"ck_name", "仓库"},
                                   {"t_ddh", "订单号"},
                                   {"gl_djh2", "原始单号"},
                                   {"gl_checker", "审核人"},
                                   {"gl_chkrq", "审核日期"},
                                   {"u_name", "经办人"},
                                   {"gl_bz", "商品备注"},
                                   {"gl_note", "单据备注"},
                                   {"kh_lxr", "客户联系人"},
                                   {"kh_address", "客户地址"},
                                   {"kh_tele", "联系电话"}};
    details.statement = [this] { return salesDetailsStatement(filter()); };

    // The chart view: its per-day rows under "表格显示", the chart under "图形显示".
    View& chart = view(Chart);
    // The three value fields are those of chartColumns; setChartValue() looks them up by name.
    chart.columns = {countColumn("rq", "日期"), quantity("xssl"), money("xsje", "销售总金额"),
                     money("xslr", "销售总利润", PriceTag::Profit)};
    chart.statement = [this] { return salesChartStatement(filter()); };
    // The form owns two queries besides the one of the chart view: chartQuery_ for the days of one
    // picked goods, goodsQuery_ for the picking list. The grid below gets a bare pointer to
    // goodsQuery_, so that object must not be replaced while the grid is in use.
    chartQuery_ = std::make_unique<db::Query>("Q_GoodsChart", &schema::database());
    goodsQuery_ = std::make_unique<db::Query>("Q_GoodsCX", &schema::database());
    auto* chartPage = new QWidget(chart.page);
    auto* chartLayout = new QVBoxLayout(chartPage);
    auto* goodsRow = new QHBoxLayout;
    tTjtKey = ui::makeCodeEdit(chartPage, "tTjtKey", 64);
    btnTjtGoods = ui::makeButton(chartPage, "...", "btnTjtGoods");
    goodsRow->addWidget(new QLabel("统计商品："));
    goodsRow->addWidget(tTjtKey);
    goodsRow->addWidget(btnTjtGoods);
    goodsRow->addStretch();
    chartLayout->addLayout(goodsRow);
    RzPanel_Goods = new QFrame(chartPage);
    RzPanel_Goods->setObjectName("RzPanel_Goods");
    RzPanel_Goods->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(RzPanel_Goods);
    cxGrid6View = new ui::Grid(RzPanel_Goods);
    cxGrid6View->setObjectName("cxGrid6View");
    cxGrid6View->setQuery(goodsQuery_.get());
    panel->addWidget(cxGrid6View, 1);
    auto* goodsOK = ui::makeButton(RzPanel_Goods, "确定(F5)", "btnGoodsOK");
    auto* goodsExit = ui::makeButton(RzPanel_Goods, "退出(Esc)", "btnGoodsExit");
    panel->addLayout(ui::buttonRow({goodsOK, goodsExit}));
    RzPanel_Goods->hide();
    chartLayout->addWidget(RzPanel_Goods);
    DBChart_Tjh = new ui::RankingChart(QString(), chartContents, chartPage);
    DBChart_Tjh->setObjectName("DBChart_Tjh");
    DBChart_Tjh->offerShapes({ui::RankingChart::Shape::Bar, ui::RankingChart::Shape::Line},
                             {"以柱形图显示", "以曲线图显示"});
    // comNr, rZxt and rQxt are no new controls but second names for those inside the chart, which
    // is why they are only given object names here and not placed in a layout.
    comNr = DBChart_Tjh->comContent;
    comNr->setObjectName("comNr");
    rZxt = DBChart_Tjh->rbBar;
    rZxt->setObjectName("rZxt");
    rQxt = DBChart_Tjh->rbLine;
    rQxt->setObjectName("rQxt");
    chartLayout->addWidget(DBChart_Tjh, 1);
    addChartPage(Chart, chartPage)->setCurrentIndex(1);
    connect(btnTjtGoods, &QPushButton::clicked, this, [this] { showGoodsPanel(tTjtKey->text()); });
    // textEdited fires on typing only. The setText() in takeGoods() and the clear() in searched()
    // therefore do not open the panel again.
    connect(tTjtKey, &QLineEdit::textEdited, this, [this](const QString& text) { showGoodsPanel(text); });
    connect(goodsOK, &QPushButton::clicked, this, &TF_Xsdjcx::takeGoods);
    connect(goodsExit, &QPushButton::clicked, this, &TF_Xsdjcx::hideGoodsPanel);
    connect(cxGrid6View, &ui::Grid::rowActivated, this, [this] { takeGoods(); });

    // The document list's menu.
    auto* billsMenu = new QMenu(this);
    actUncheck = billsMenu->addAction("取消审核(&W)", this, [this] { btnUncheckClick(); });
    actZdth = billsMenu->addAction("整单退货(&X)", this, [this] { btn_ZdthClick(); });
    actSk = billsMenu->addAction("单据收款(&Y)", this, [this] { btnSkClick(); });
    actContract = billsMenu->addAction("查看合同(&Z)", this, [this] { btnHtClick(); });
    // Drops whatever was connected to this grid's right click so that only the menu below appears.
    // It must stay ahead of the connect that follows, which it would otherwise remove as well.
    bills.grid->disconnect(SIGNAL(rightClicked(QPoint)));
    connect(bills.grid, &ui::Grid::rightClicked, this,
            [billsMenu](const QPoint& at) { billsMenu->popup(at); });
    for (int index : {Summary, Details})
        connect(view(index).grid, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });
    connect(summary.lower, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });

    // Connections already made from this button to the form are cut first; otherwise one click
    // could run two handlers. The same holds for the print button below.
    disconnect(btnUncheck, nullptr, this, nullptr);
    connect(btnUncheck, &QPushButton::clicked, this, &TF_Xsdjcx::btnUncheckClick);
    disconnect(btn_Prin, nullptr, this, nullptr);
    connect(btn_Prin, &QPushButton::clicked, this, &TF_Xsdjcx::btn_PrinClick);
    bills.exportCaption = "单据表(&Y)";
    bills.lowerExportCaption = "单据的详细信息(&Z)";
    summary.exportCaption = "汇总表(&Y)";
    summary.lowerExportCaption = "单据明细表(&Z)";
    connect(btnAdvanced, &QPushButton::clicked, this, &TF_Xsdjcx::btnAdvancedClick);
    connect(btnUncheckAll, &QPushButton::clicked, this, &TF_Xsdjcx::btnUncheckAllClick);
    connect(btn_Zdth, &QPushButton::clicked, this, &TF_Xsdjcx::btn_ZdthClick);
    connect(btnSk, &QPushButton::clicked, this, &TF_Xsdjcx::btnSkClick);
    connect(btnKddy, &QPushButton::clicked, this, &TF_Xsdjcx::btnKddyClick);
    // A change made while the form is being activated must not start a search of its own.
    for (QComboBox* box : {comSort, comRq})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!activating()) searchCurrent();
        });
    // F5 has an effect only while the goods panel is open, where it stands for the panel's OK
    // button.
    bindKey(Qt::Key_F5, [this] {
        if (goodsPanelVisible()) takeGoods();
    });
    // With the goods panel open, Escape closes just the panel; it takes a second press to close
    // the form.
    bindKey(Qt::Key_Escape, [this] {
        if (goodsPanelVisible())
            hideGoodsPanel();
        else
            closeForm();
    });
}

// The default period runs from the first day of the previous month to today: on 15 March 2024 it
// is 1 February to 15 March. Going to day 1 before stepping back avoids days the shorter month
// lacks, and January steps back to 1 December of the year before.
void TF_Xsdjcx::resetPeriod(int index) {
    const QDate today = this->today();
    setPeriod(index, QDate(today.year(), today.month(), 1).addMonths(-1), today);
}

// Clears what an earlier use left behind, above all the warehouse, operator and class filters of
// the advanced search, which have no field of their own on this form and would narrow the results
// unseen.
void TF_Xsdjcx::activated() {
    business::session().returnSourceBillNo.clear();
    warehouseFilter_.clear();
    operatorFilter_.clear();
    classFilter_.clear();
    DBChart_Tjh->reset();
    {
        // Position 1 is chosen silently, so that nothing listening to the box reacts to it; the
        // block ends with the braces.
        const QSignalBlocker quiet(comNr);
        comNr->setCurrentIndex(1); // "销售总数量"
    }
    hideGoodsPanel();
    tTjtKey->clear();
    applyRightsAndSettings();
}

// Runs on activation and again after each search, so every setting is written in both directions,
// shown or hidden, and never relies on the state before. Menu entries are set together with their
// buttons.
void TF_Xsdjcx::applyRightsAndSettings() {
    const business::SystemParams& params = business::systemParams();
    // Any one of the three rights is enough to cancel a single check, while cancelling all needs
    // the three together. A user with right 12 alone gets the first button but not the second.
    btnUncheck->setEnabled(hasRight(11) || hasRight(12) || hasRight(16));
    actUncheck->setEnabled(btnUncheck->isEnabled());
    btnUncheckAll->setEnabled(hasRight(11) && hasRight(12) && hasRight(16));
    btn_Zdth->setEnabled(hasRight(2));
    actZdth->setEnabled(hasRight(2));
    // Printing needs sight of both cost and sale prices; one of the two is not enough.
    btn_Prin->setEnabled(params.canSeeCostPrice && params.canSeeSalePrice);
    // Money against a document belongs to the current accounts; waybills to express printing.
    const bool receipts = business::isOn(params.cs_zerocost);
    btnSk->setVisible(receipts && hasRight(3));
    actSk->setVisible(receipts && hasRight(3));
    const bool waybills = business::isOn(params.cs_kddy);
    btnKddy->setVisible(waybills && hasRight(10));
    const bool contracts = business::isOn(params.cs_ht);
    actContract->setVisible(contracts);

    ui::Grid* bills = view(Bills).grid;
    ui::Grid* billRows = view(Bills).lower;
    ui::Grid* summary = view(Summary).grid;
    ui::Grid* goodsRows = view(Summary).lower;
    ui::Grid* details = view(Details).grid;
    showColumn(bills, "hkje", receipts);
    for (const char* field : {"ls_yf", "ls_bzf", "ls_yffs"})
        showColumn(bills, field, waybills);
    const bool retail = business::isOn(params.cs_lsj);
    // showColumn() sets visibility outright, so the price right has to be combined with the
    // setting here. The setting alone would show the retail price to a user without that right.
    for (ui::Grid* grid : {billRows, goodsRows, details})
        showColumn(grid, "g_lsj", retail && params.canSeeSalePrice);
    const bool planning = business::isOn(params.cs_scjh);
    showColumn(bills, "ckrq", planning);
    showColumn(bills, "ls_fdmc", planning);
    showColumn(goodsRows, "gl_fdmc", planning);
    showColumn(details, "gl_fdmc", planning);
    // The manufacturing number appears once: with planning on it comes from the bill's "ls_fdmc"
    // in the upper grid, with planning off from each line's "t_ddh".
    showColumn(billRows, "t_ddh", !planning);
    const bool originalNumbers = business::isOn(params.cs_ysdh);
    showColumn(bills, "gl_djh2", originalNumbers);
    showColumn(details, "gl_djh2", originalNumbers);
    showColumn(bills, "ht_sn", contracts);
    // Tax entry for sales decides over the price right on the tax columns, the goods discount
    // over it on the document's discount rates.
    const bool tax = business::isOnFor(params.cs_hs, "xs");
    for (ui::Grid* grid : {billRows, goodsRows, details})
        for (const char* field : {"gl_je", "gl_tax", "gl_taxdj", "gl_taxje"})
            showColumn(grid, field, tax);
    // The summary names its tax columns differently, so they are set apart from the loop; its
    // total "zje" stays regardless of the tax setting.
    showColumn(summary, "je", tax);
    showColumn(summary, "taxje", tax);
    showColumn(billRows, "gl_dzl", business::isOnFor(params.cs_jhzk, "xs"));
}

void TF_Xsdjcx::searched(int index) {
    // The columns the settings hide stay hidden after the grids were read again.
    applyRightsAndSettings();
    if (index == Bills) colourBills();
    if (index == Chart) {
        tTjtKey->clear();
        // A new search returns the chart to all goods. The flag has to fall before
        // setChartValue(), which picks its rows by it.
        goodsChart_ = false;
        setChartValue();
        loadGoodsList();
    }
}

void TF_Xsdjcx::colourBills() {
    ui::Grid* grid = view(Bills).grid;
    // Colours are set for the three columns together or not at all.
    if (!grid->column("gtype") || !grid->column("hkje") || !grid->column("wfje")) return;
    // Looks the rows up on every call and keeps no reference to them, so the colour functions stay
    // right when the query is read again.
    const auto value = [this](int row, const char* column) {
        const db::ResultSet& rows = view(Bills).query->data();
        return rows.valueAt(row, rows.columnIndex(column));
    };
    // A sale already returned whole, a document collected later and one still owed stand out.
    grid->column("gtype")->setTextColour(
        [value](int row) { return value(row, "ls_th").toInt() == 1 ? QColor(Qt::red) : QColor(); });
    grid->column("hkje")->setTextColour(
        [value](int row) { return value(row, "hkje").toDouble() != 0 ? QColor(Qt::blue) : QColor(); });
    grid->column("wfje")->setTextColour(
        [value](int row) { return value(row, "wfje").toDouble() != 0 ? QColor(Qt::red) : QColor(); });
}

// Gathers the form's state into one value for the statement builders. While no view is current
// (index below 0), the period of the first view is used.
SalesQueryFilter TF_Xsdjcx::filter() const {
    const int index = currentView() < 0 ? 0 : currentView();
    SalesQueryFilter f;
    f.from = periodBegin(index);
    f.to = periodEnd(index);
    f.byCheckDate = comRq->currentIndex() == 1;
    f.descending = comSort->currentIndex() == 0;
    f.kind = kind_;
    f.keyword = keyword();
    f.warehouse = warehouseFilter_;
    f.operatorName = operatorFilter_;
    f.classPrefix = classFilter_;
    return f;
}

// The kind is kept in the form, so later searches use it too until another entry of the menu is
// chosen.
void TF_Xsdjcx::setKindFilter(const QString& kind) {
    kind_ = kind;
    searchCurrent();
}

// In the summary the document is that of the focused line in the lower grid. The result is empty
// when no line is focused or the lower query has not been opened; callers test for that.
QString TF_Xsdjcx::focusedNumber() const {
    const int index = currentView();
    if (index == Summary) {
        const View& v = view(Summary);
        const int row = v.lower->focusedRow();
        if (row < 0 || !v.lowerQuery->isOpen()) return QString();
        return v.lowerQuery->data().textAt(row, v.lowerQuery->data().columnIndex("gl_djh"));
    }
    return forms::QueryForm::focusedNumber();
}

// Reads the focused row of the bill list whichever view is current. Without a focused row or an
// open query the text is empty, which callers converting it to an amount get as 0.
QString TF_Xsdjcx::billsValue(const QString& column) const {
    const View& v = view(Bills);
    const int row = v.grid->focusedRow();
    if (row < 0 || !v.query->isOpen()) return QString();
    return v.query->data().textAt(row, v.query->data().columnIndex(column));
}

// ---- the chart ----

const db::Query& TF_Xsdjcx::chartRows() const {
    // Both queries must deliver "rq" and the three fields of chartColumns, as setChartValue() does
    // not ask which one it got.
    return goodsChart_ ? *chartQuery_ : *view(Chart).query;
}

// Turns rows into one series per content. Two days with amounts 100 and 50, quantities 4 and 2 and
// profits 30 and 10 become {100, 50}, {4, 2} and {30, 10}, with the two dates as labels. No rows
// give empty labels and three empty series.
void TF_Xsdjcx::setChartValue() {
    const db::ResultSet& rows = chartRows().data();
    QStringList labels;
    QList<QList<double>> values(chartContents.size());
    for (int row = 0; row < rows.recordCount(); ++row) {
        labels << rows.textAt(row, rows.columnIndex("rq"));
        for (int content = 0; content < chartContents.size(); ++content)
            values[content] << rows.valueAt(row, rows.columnIndex(chartColumns[content])).toDouble();
    }
    DBChart_Tjh->setRows(labels, values);
    DBChart_Tjh->build();
}

// Reads the picking list without a search text and then sets its columns. showGoodsPanel() only
// changes the statement and leaves the columns to this method.
void TF_Xsdjcx::loadGoodsList() {
    goodsQuery_->setStatement(chartGoodsStatement(QString(), QString(), false));
    goodsQuery_->open();
    cxGrid6View->refresh();
    forms::applyColumns(cxGrid6View, {{"g_sn", "商品编号"},
                                      {"g_name", "商品名称"},
                                      {"gc_name", "商品类别"},
                                      {"dw_name", "单位"},
                                      {"gg_name", "规格型号"},
                                      {"color_name", "颜色"},
                                      {"g_sccs", "生产厂商"},
                                      {"g_bz", "备注"}});
}

// Runs on each edit of the goods box as well as on its button, so the list is read again with
// every keystroke.
void TF_Xsdjcx::showGoodsPanel(const QString& text) {
    goodsQuery_->setStatement(chartGoodsStatement(text, QString(), false));
    goodsQuery_->open();
    cxGrid6View->refresh();
    RzPanel_Goods->show();
}

void TF_Xsdjcx::takeGoods() {
    const int row = cxGrid6View->focusedRow();
    if (row < 0 || !goodsQuery_->isOpen()) return;
    const db::ResultSet& goods = goodsQuery_->data();
    tTjtKey->setText(goods.textAt(row, goods.columnIndex("g_name")));
    // Only the panel disappears; goodsQuery_ stays open, and the goods code is still read from it
    // below.
    hideGoodsPanel();
    // That goods alone: its sales lines of any status, without returns.
    chartQuery_->setStatement(goodsChartStatement(periodBegin(Chart), periodEnd(Chart),
                                                  goods.textAt(row, goods.columnIndex("g_sn"))));
    // The days of this goods go into a query of their own, so the chart view's own rows remain as
    // searched. Just the period and the goods code count here; keyword, kind and the advanced
    // filters are not passed.
    chartQuery_->open();
    goodsChart_ = true;
    setChartValue();
}

void TF_Xsdjcx::hideGoodsPanel() {
    RzPanel_Goods->hide();
}

bool TF_Xsdjcx::goodsPanelVisible() const {
    // isHidden() asks for the panel's own state. isVisible() would also be false whenever a page
    // around the panel is not on screen.
    return !RzPanel_Goods->isHidden();
}

// ---- the advanced search ----

void TF_Xsdjcx::btnAdvancedClick() {
    // The search dialog answers through the session: "1" in dialogExtra for a confirmed search and
    // the class in dialogKey. Both are emptied before it opens, so that an old value is not taken
    // for an answer, and again after they are read.
    if (currentView() == Chart) return;
    business::Session& session = business::session();
    {
        business::DialogScope scope{{&business::Session::pickerCaller, "xsdjcx"}};
        session.dialogKey.clear();
        session.dialogExtra.clear();
        ui::openForm("TF_Xsth_Search");
    }
    const bool confirmed = session.dialogExtra == "1";
    session.dialogExtra.clear();
    // The dates, customer and other choices are read from the dialog's controls after it has
    // closed, through the form held in the registry.
    auto* search = ui::FormRegistry::instance().formAs<TF_Xsth_Search>("TF_Xsth_Search");
    if (confirmed && search) {
        setPeriod(currentView(), search->tdate1->date(), search->tdate2->date());
        keywordBox->setText(search->tkh->text().trimmed());
        const QString warehouse = ui::comboCode(search->comCk);
        // The code "-1" stands for no particular warehouse and becomes an empty filter, as the
        // entry for all operators does below.
        warehouseFilter_ = warehouse == "-1" ? QString() : warehouse;
        const QString operatorName = search->comAdmin->currentText();
        operatorFilter_ = operatorName == "所有操作员" ? QString() : operatorName;
        classFilter_ = session.dialogKey;
    }
    session.dialogKey.clear();
    if (confirmed) searchCurrent();
}

// ---- cancelling checks ----

void TF_Xsdjcx::btnUncheckClick() {
    // The right is tested here as well as on the button, because the menu entry calls this method
    // directly.
    if (!btnUncheck->isEnabled()) return;
    if (currentView() != Bills) {
        ui::showInfo("取消审核操作只能在“单据表”进行。");
        return;
    }
    forms::QueryForm::btnUncheckClick();
}

void TF_Xsdjcx::btnUncheckAllClick() {
    if (!btnUncheck->isEnabled() || !btnUncheckAll->isEnabled()) return;
    if (currentView() != Bills) {
        ui::showInfo("取消审核只能在单据表进行！");
        return;
    }
    uncheckAllListed(Bills);
}

// ---- the whole-order return ----

void TF_Xsdjcx::btn_ZdthClick() {
    if (!hasRight(2)) return;
    if (currentView() == Chart) {
        ui::showInfo("整单退货不能在统计图界面完成！");
        return;
    }
    const QString number = focusedNumber();
    if (number.isEmpty()) return;
    // A non-empty text is the reason why this document cannot be returned whole, and it is shown
    // to the user as it is.
    const QString refusal = wholeSaleReturnRefusal(number);
    if (!refusal.isEmpty()) {
        ui::showInfo(refusal);
        return;
    }
    // A number without a header row in jxc_lsxsd ends the command without a message.
    if (schema::getValue(db::Statement("select count(*) from jxc_lsxsd where gl_djh=?", {number})).toInt() ==
        0)
        return;
    // This form may have been opened from the return form itself. Then that form is filled and
    // this one closes with Accepted; otherwise the return form is filled and shown from here. The
    // second argument of prepareWholeReturn() tells it which case applies.
    const bool fromReturnForm = business::session().dialogMode == "xsth";
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    if (!form) {
        ui::openForm("TF_Xsth"); // says that it is not there
        return;
    }
    form->prepareWholeReturn(number, !fromReturnForm);
    if (fromReturnForm) {
        closeForm(QDialog::Accepted);
        return;
    }
    ui::showModal(*form);
    business::openCustomerList();
    // The rows are read again once the return form has closed, as a return may have changed what
    // the view lists.
    search(currentView());
}

// ---- money against a document, waybills, contracts ----

void TF_Xsdjcx::btnSkClick() {
    // The button is hidden when either the setting or right 3 is missing, so its state serves as
    // the permission test for the menu entry too.
    if (btnSk->isHidden()) return;
    if (currentView() != Bills) {
        ui::showInfo("收款只能在“单据表”进行！");
        return;
    }
    const QString number = billsValue("gl_djh");
    // Numbers beginning with "XH" are left without a message, like an empty selection.
    if (number.isEmpty() || number.startsWith("XH")) return;
    // The four amounts come from the focused row as text; an empty one counts as 0.
    if (receiptNotNeeded(number, billsValue("yfje").toDouble(), billsValue("sfje").toDouble(),
                         billsValue("yhje").toDouble(), billsValue("hkje").toDouble())) {
        ui::showInfo("该单据不需要收款！");
        return;
    }
    QString saved;
    {
        business::DialogScope scope{{&business::Session::dialogKey, number},
                                    {&business::Session::dialogResult, QString()}};
        ui::openForm("TF_Yskgl_Sk");
        // The result is copied out while the scope still stands, since dialogResult belongs to the
        // values the scope manages.
        saved = business::session().dialogResult;
    }
    // An empty result means that nothing was saved, and the list is not read again.
    if (!saved.isEmpty()) search(Bills);
}

void TF_Xsdjcx::btnKddyClick() {
    if (btnKddy->isHidden() || currentView() == Chart) return;
    const QString number = focusedNumber();
    if (number.isEmpty()) return;
    // The scope lasts to the end of the method, so the number and the mode are in place while the
    // waybill form opens.
    business::DialogScope scope{{&business::Session::dialogRef, number},
                                {&business::Session::dialogMode, "kdddy_add"}};
    ui::openForm("TF_Kdddy_Sele");
}

void TF_Xsdjcx::btnHtClick() {
    // Contracts have no button whose state could be asked, so the setting itself is tested. A bill
    // without a contract number ends the command silently.
    if (!business::isOn(business::systemParams().cs_ht)) return;
    const QString contract = billsValue("ht_sn");
    if (contract.isEmpty()) return;
    business::DialogScope scope{{&business::Session::dialogExtra, contract}};
    ui::openForm("TF_Htgl_Chakan");
}

// ---- prints and exports ----

void TF_Xsdjcx::btn_PrinClick() {
    // The chart view has no print through this command, and the price rights behind the disabled
    // button are honoured for other callers as well.
    if (currentView() == Chart || !btn_Prin->isEnabled()) return;
    forms::QueryForm::btn_PrinClick();
}

void TF_Xsdjcx::FormClose() {
    // The base form closes first; the two queries created by this class are then closed here.
    forms::QueryForm::FormClose();
    chartQuery_->close();
    goodsQuery_->close();
    // The return form shows the lines a whole-order return copied.
    if (TF_Xsth* form = returnForm()) form->openGridViewData();
}

} // namespace sales
