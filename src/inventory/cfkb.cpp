/*
 * Runs the screen that takes one goods apart into several (split) or joins several into one
 * (bundle), with entry, pending and query pages for both kinds. composition_ selects the tables,
 * texts, columns and dialogs, so it has to be right before anything is read or shown. In the
 * entry, step one settles the header goods, warehouse and quantity, step two gathers the lines
 * through separate forms, and step three shows a preview from jxc_cfsptmp before the save. The
 * frame, DocumentForm, supplies the common document handling and works with the statements, values
 * and checks given here.
 */
#include "inventory/cfkb.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/columns.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "inventory/cfkb_cx.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace inventory {

namespace {

// The lookup result is dereferenced at once, so document kinds "CF" and "KB" must both be
// registered.
const business::DocumentKind& kindOf(Composition kind) {
    return *business::documentKind(kind == Composition::Split ? "CF" : "KB");
}

// The two kinds share only the caption. The constructor passes the split set to the frame, and
// switchTo passes the matching set each time the kind changes.
forms::DocumentTexts textsOf(Composition kind) {
    if (kind == Composition::Split)
        return {.caption = "商品拆分捆绑",
                .entryTab = "商品拆分",
                .pendingTab = "待审核拆分单",
                .queryTab = "拆分查询",
                .noLines = "请添加拆分成的商品！",
                .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                       "保存后如果有问题可以在“拆分查询”功能中取消审核！",
                .pendingQuestion =
                    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                    "处于“未审核”状态的拆分单，可以在“待审核拆\r\n\r\n分单”面板中，进行修改及审核操作！",
                .pendingListTemplate = "cfddsh.fr3",
                .billsTemplate = "cfdcx.fr3"};
    return {.caption = "商品拆分捆绑",
            .entryTab = "商品捆绑",
            .pendingTab = "待审核捆绑单",
            .queryTab = "捆绑查询",
            .noLines = "请添加被捆绑的商品！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“捆绑查询”功能中取消审核！",
            .pendingQuestion =
                "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                "处于“未审核”状态的捆绑单，可以在“待审核捆\r\n\r\n绑单”面板中，进行修改及审核操作！",
            .pendingListTemplate = "kbddsh.fr3",
            .billsTemplate = "kbdcx.fr3"};
}

// The note, quantity, price and amount columns carry the prefix of the kind's tables, so their
// names are built from it: prefix "cf" gives cf_note, cf_sl, cf_dj and cf_zje. The handler and
// warehouse columns have the same name in both kinds.
forms::DocumentColumns columnsOf(Composition kind) {
    const QString c = tablesOf(kind).column;
    return {.note = c + "_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = c + "_sl",
            .linePrice = c + "_dj",
            .lineAmount = c + "_zje",
            .handlerRole = "u_kc"};
}

// Prints six decimals, then strips trailing zeros together with a bare point: 12.500000 becomes
// 12.5 and 3.000000 becomes 3. Whole numbers keep their own zeros, because 100 is first printed as
// 100.000000 and the match that reaches the end of the text starts at the point.
QString numberText(double value) {
    return QString::number(value, 'f', 6).remove(QRegularExpression("\\.?0+$"));
}

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Takes a widget out of the layout that holds it, however deep, so that it can be placed anew.
bool removeFrom(QLayout* layout, QWidget* widget) {
    // An item that holds a widget or a spacer has no layout of its own, so the recursion passes
    // null here and ends.
    if (!layout) return false;
    if (layout->indexOf(widget) >= 0) {
        layout->removeWidget(widget);
        return true;
    }
    for (int i = 0; i < layout->count(); ++i)
        if (removeFrom(layout->itemAt(i)->layout(), widget)) return true;
    return false;
}

// The search starts at the parent's top layout and goes down, since the frame may have nested the
// widget several rows deep. A widget without a parent is left alone.
void detach(QWidget* widget) {
    if (widget->parentWidget()) removeFrom(widget->parentWidget()->layout(), widget);
}

} // namespace

TF_Cfkb::TF_Cfkb(QWidget* parent)
    : forms::DocumentForm(kindOf(Composition::Split), textsOf(Composition::Split),
                          columnsOf(Composition::Split), parent) {
    setObjectName("TF_Cfkb");
    for (db::Query* query : {&Q_Goods, &Q_Preview})
        query->setConnection(&schema::database());
    setBarcodePanelOffered(false);
    setQueryViews({forms::QueryView::Bills});
    buildEntry();

    // Six tabs over the frame's three pages: the chosen tab's kind is the frame's kind.
    tabKinds = new QTabBar(this);
    tabKinds->setObjectName("tabKinds");
    for (const char* caption :
         {"商品拆分", "商品捆绑", "待审核拆分单", "待审核捆绑单", "拆分查询", "捆绑查询"})
        tabKinds->addTab(caption);
    // The frame's own tab bar is hidden and tabKinds drives the pages: tabs 0 and 1 use page 0,
    // tabs 2 and 3 page 1, tabs 4 and 5 page 2.
    cxTab->tabBar()->hide();
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(0, tabKinds);
    connect(tabKinds, &QTabBar::currentChanged, this, [this](int tab) { chooseTab(tab); });

    // The query tabs' goods field beside the period.
    if (auto* row = qobject_cast<QHBoxLayout*>(cxTab3->layout()->itemAt(0)->layout())) {
        // The field is created only if the first item of the query page is a horizontal row, which
        // is why chooseTab and queryStatement test the pointer before using it.
        tQueryGoods = ui::makeCodeEdit(cxTab3, "tQueryGoods", 64);
        const int at = row->indexOf(btnSearch3);
        row->insertWidget(at, tQueryGoods);
        // Inserted at the same index as the field, so the label lands in front of it: with the
        // search button at 3, the label ends at 3, the field at 4 and the button at 5.
        row->insertWidget(at, new QLabel("商品编号：", cxTab3));
        connect(tQueryGoods, &QLineEdit::returnPressed, this, &TF_Cfkb::btnSearch3Click);
    }
    connect(gridBills, &ui::Grid::focusedRowChanged, this,
            [this](int) { composition_ == Composition::Split ? setCfspList() : setKbspList(); });
    // Must follow buildEntry, because it also sets the columns of gridPreview, which is created
    // there.
    declareColumns();
}

// Rebuilds the frame's entry page as three steps. The frame's widgets are taken out of their
// layouts and placed in new ones; their signal connections are not affected by the move. The
// insert positions 0 to 4 fix the order: header, goods information, goods panel, lines, preview.
void TF_Cfkb::buildEntry() {
    auto* entry = qobject_cast<QVBoxLayout*>(cxTab1->layout());
    // Widgets that lived in the header area get a new parent when they are added to the layouts of
    // head and step2, so hiding the area does not hide them.
    headerArea()->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblBillNo, dateCg, comCk, comUser, btnUser, tnote, btnAdd, btnModi,
                                         btnDel, btnPrint, btnOK, btnExit, gridLines})
        detach(w);
    // This button is taken out of its layout but not placed again, so it would float over the page
    // if shown. btnCancel2 and btnCancel3 close the form instead.
    btnExit->hide();
    btnAdd->setText("新增商品(F2)");
    // The entries are renamed by position, so this relies on the frame's menu holding print first
    // and preview second.
    const QList<QAction*> printItems = btnPrint->menu()->actions();
    if (printItems.size() >= 2) {
        printItems[0]->setText("打印单据(&Y)");
        printItems[1]->setText("预览单据(&Z)");
    }

    // Step 1: the goods on the header.
    auto* head = new QWidget(cxTab1);
    auto* grid = new QGridLayout(head);
    grid->setContentsMargins(0, 0, 0, 0);
    lblTitle = valueLabel(head, "lblTitle");
    lblTitle->setStyleSheet("font-weight: bold; font-size: 14pt;");
    grid->addWidget(lblTitle, 0, 0, 1, 2);
    grid->addWidget(new QLabel("单号：", head), 0, 2);
    grid->addWidget(lblBillNo, 0, 3);
    lblCk = valueLabel(head, "lblCk");
    grid->addWidget(lblCk, 1, 0);
    grid->addWidget(comCk, 1, 1);
    lblDate = valueLabel(head, "lblDate");
    grid->addWidget(lblDate, 1, 2);
    grid->addWidget(dateCg, 1, 3);
    lblGoodsCaption = valueLabel(head, "lblGoodsCaption");
    grid->addWidget(lblGoodsCaption, 2, 0);
    auto* goodsRow = new QHBoxLayout;
    tGoods = ui::makeCodeEdit(head, "tGoods", 32);
    btnGoods = new QToolButton(head);
    btnGoods->setObjectName("btnGoods");
    btnGoods->setText("...");
    goodsRow->addWidget(tGoods, 1);
    goodsRow->addWidget(btnGoods);
    grid->addLayout(goodsRow, 2, 1);
    lblQty = valueLabel(head, "lblQty");
    grid->addWidget(lblQty, 2, 2);
    tQty = ui::makeCodeEdit(head, "tQty", 20);
    grid->addWidget(tQty, 2, 3);
    entry->insertWidget(0, head);

    boxGoods = new QGroupBox(cxTab1);
    boxGoods->setObjectName("boxGoods");
    auto* info = new QFormLayout(boxGoods);
    lblName = valueLabel(boxGoods, "lblName");
    lblSize = valueLabel(boxGoods, "lblSize");
    lblUnit = valueLabel(boxGoods, "lblUnit");
    lblColour = valueLabel(boxGoods, "lblColour");
    lblStock = valueLabel(boxGoods, "lblStock");
    lblCost = valueLabel(boxGoods, "lblCost");
    lblTotal = valueLabel(boxGoods, "lblTotal");
    lblCostCaption = new QLabel("成  本  价：", boxGoods);
    lblTotalCaption = new QLabel(boxGoods);
    info->addRow(lblName);
    info->addRow("规格型号：", lblSize);
    info->addRow("单        位：", lblUnit);
    info->addRow("颜        色：", lblColour);
    info->addRow("当前库存：", lblStock);
    info->addRow(lblCostCaption, lblCost);
    info->addRow(lblTotalCaption, lblTotal);
    entry->insertWidget(1, boxGoods);

    // The goods panel, floating over the entry while it is open.
    goodsPanel = new QFrame(cxTab1);
    goodsPanel->setObjectName("goodsPanel");
    goodsPanel->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(goodsPanel);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel("查找商品：", goodsPanel));
    tFind = ui::makeCodeEdit(goodsPanel, "tFind", 64);
    findRow->addWidget(tFind, 1);
    panel->addLayout(findRow);
    gridGoods = new ui::Grid(goodsPanel);
    gridGoods->setObjectName("gridGoods");
    gridGoods->setQuery(&Q_Goods);
    panel->addWidget(gridGoods, 1);
    auto* panelButtons = new QHBoxLayout;
    btnGoodsOK = ui::makeButton(goodsPanel, "确定(F5)", "btnGoodsOK");
    btnGoodsExit = ui::makeButton(goodsPanel, "退出(Esc)", "btnGoodsExit");
    panelButtons->addStretch();
    panelButtons->addWidget(btnGoodsOK);
    panelButtons->addWidget(btnGoodsExit);
    panel->addLayout(panelButtons);
    entry->insertWidget(2, goodsPanel);
    goodsPanel->hide();

    // Step 2: the lines.
    step2 = new QGroupBox(cxTab1);
    step2->setObjectName("step2");
    auto* lines = new QVBoxLayout(step2);
    auto* lineButtons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{btnAdd, btnModi, btnDel, btnPrint})
        lineButtons->addWidget(w);
    lineButtons->addStretch();
    lines->addLayout(lineButtons);
    lines->addWidget(gridLines, 1);
    auto* handlerRow = new QHBoxLayout;
    handlerRow->addWidget(new QLabel("经办人：", step2));
    handlerRow->addWidget(comUser, 1);
    handlerRow->addWidget(btnUser);
    handlerRow->addWidget(new QLabel("备 注：", step2));
    handlerRow->addWidget(tnote, 3);
    lines->addLayout(handlerRow);
    auto* nextRow = new QHBoxLayout;
    btnNext = ui::makeButton(step2, "下一步(&N)", "btnNext");
    btnCancel2 = ui::makeButton(step2, "取消(Esc)", "btnCancel2");
    nextRow->addStretch();
    nextRow->addWidget(btnNext);
    nextRow->addWidget(btnCancel2);
    lines->addLayout(nextRow);
    entry->insertWidget(3, step2, 1);

    // Step 3: the preview before the save.
    step3 = new QGroupBox(cxTab1);
    step3->setObjectName("step3");
    auto* preview = new QVBoxLayout(step3);
    gridPreview = new ui::Grid(step3);
    gridPreview->setObjectName("gridPreview");
    gridPreview->setQuery(&Q_Preview);
    preview->addWidget(gridPreview, 1);
    preview->addWidget(
        new QLabel("提示：出库商品的库存金额与入库金额之间的差额将作为营业费用记入账中。", step3));
    auto* saveRow = new QHBoxLayout;
    btnPrior = ui::makeButton(step3, "上一步(&P)", "btnPrior");
    btnOK->setText("确定(F5)");
    btnCancel3 = ui::makeButton(step3, "取消(Esc)", "btnCancel3");
    saveRow->addStretch();
    saveRow->addWidget(btnPrior);
    saveRow->addWidget(btnOK);
    saveRow->addWidget(btnCancel3);
    preview->addLayout(saveRow);
    entry->insertWidget(4, step3, 1);
    // From here on setStepThree keeps exactly one of step2 and step3 shown.
    step3->hide();

    connect(btnGoods, &QToolButton::clicked, this, &TF_Cfkb::btnGoodsClick);
    connect(btnGoodsOK, &QPushButton::clicked, this, &TF_Cfkb::takeGoods);
    // Leaving only hides the panel, so an earlier choice in chosenGoods_ stays in force.
    connect(btnGoodsExit, &QPushButton::clicked, goodsPanel, &QWidget::hide);
    connect(gridGoods, &ui::Grid::rowActivated, this, [this](int) { takeGoods(); });
    // Moving in the panel's list leaves the stock it showed for the goods taken behind.
    connect(gridGoods, &ui::Grid::focusedRowChanged, this, [this](int) {
        // Moving back to the chosen row does not restore the figure; btnNextClick then passes no
        // shown stock to splitStepRefusal until the goods are taken again.
        if (selectedGoodsInPanel() != chosenGoods_) panelStock_.reset();
    });
    connect(tFind, &QLineEdit::textChanged, this, [this](const QString& text) { goodsFilter(text); });
    // textEdited fires for typing only, so the setText in clearStepOne does not recalculate the
    // total.
    connect(tQty, &QLineEdit::textEdited, this, [this] { quantityChanged(); });
    // This signal also fires when code moves the list, which is why entryPrepared raises starting_
    // around its reset.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] { warehouseChanged(); });
    connect(btnNext, &QPushButton::clicked, this, &TF_Cfkb::btnNextClick);
    connect(btnPrior, &QPushButton::clicked, this, &TF_Cfkb::btnPriorClick);
    for (QPushButton* b : {btnCancel2, btnCancel3})
        connect(b, &QPushButton::clicked, this, [this] { closeForm(); });
}

// Runs again at each change of kind because the captions depend on it: in a split the header
// warehouse is the outgoing one and the line warehouse the incoming one, in a bundle it is the
// reverse. The field names are the aliases from the select statements, such as dj, sl, zje and rq,
// so one declaration fits the tables of both kinds.
void TF_Cfkb::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    const bool split = composition_ == Composition::Split;
    const ColumnSpec goods{"g_sn", "商品编号"}, name{"g_name", "商品名称"}, unit{"dw_name", "单位"},
        size{"gg_name", "规格型号"}, colour{"color_name", "颜色"},
        warehouse{"ck_name", split ? "出库仓库" : "入库仓库"},
        lineWarehouse{"line_ck_name", split ? "入库仓库" : "出库仓库"},
        cost{"cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
        quantity{"sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        amount{"zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        date{"rq", split ? "拆分日期" : "捆绑日期"}, handler{"u_name", "经办人"}, clerk{"a_name", "操作员"},
        note{"note", "备注"}, checker{"checker", "审核人"}, checkDate{"chkrq", "审核日期"};
    // Differs from the plain goods column only by its row count, so billLines, which uses the
    // plain one, shows no count there.
    const ColumnSpec lineGoods{"g_sn",         "商品编号",         ColumnFormat::Plain,
                               PriceTag::None, ui::Summary::Count, "记录数：0"};
    setGridColumns(
        {.lines = {lineGoods,
                   {"g_name", split ? "拆分成商品的名称" : "被捆绑的商品名称"},
                   unit,
                   size,
                   colour,
                   {"dj", split ? "拆分单价" : "捆绑单价", ColumnFormat::Money, PriceTag::CostPrice},
                   {"sl", split ? "拆分数量" : "捆绑数量", ColumnFormat::Quantity, PriceTag::None,
                    ui::Summary::Sum},
                   amount,
                   lineWarehouse},
         .pending = {{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count,
                      "记录数：0"},
                     date,
                     warehouse,
                     goods,
                     name,
                     cost,
                     quantity,
                     amount,
                     handler,
                     clerk,
                     note},
         .bills = {{"gl_djh", split ? "拆分单号" : "捆绑单号", ColumnFormat::Plain, PriceTag::None,
                    ui::Summary::Count, "记录数：0"},
                   date,
                   warehouse,
                   goods,
                   name,
                   cost,
                   quantity,
                   amount,
                   unit,
                   size,
                   colour,
                   checker,
                   checkDate,
                   handler,
                   clerk,
                   note},
         .billLines = {goods,
                       name,
                       {"dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
                       quantity,
                       amount,
                       unit,
                       size,
                       colour,
                       lineWarehouse}});
    // The preview table has the same fields for both kinds; only the caption of tmp_kc changes.
    forms::applyColumns(
        gridPreview,
        {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
         {"g_name", "商品名称"},
         {"tmp_cksl", "出库数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
         {"tmp_ckje", "出库金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
         {"tmp_rksl", "入库数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
         {"tmp_rkje", "入库金额", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
         {"tmp_currkc", "当前库存数量", ColumnFormat::Quantity},
         {"tmp_kc", split ? "拆分后库存数量" : "捆绑后库存数量", ColumnFormat::Quantity}});
}

// ---- tabs and activation ----

void TF_Cfkb::FormActivate() {
    // Coming back from a print must keep the kind and tab as they were, otherwise a bundle in
    // progress would be replaced by the split page.
    if (returningFromPrint()) {
        forms::DocumentForm::FormActivate();
        return;
    }
    if (composition_ != Composition::Split) switchTo(Composition::Split);
    // With signals on, moving the tab bar would run chooseTab, and with it initTab, in addition to
    // the frame's activation below.
    const QSignalBlocker blocker(tabKinds);
    tabKinds->setCurrentIndex(SplitEntry);
    forms::DocumentForm::FormActivate();
}

// The order matters: declareColumns reads composition_, and setKind comes last because it starts a
// document of the new kind, by which time tables and columns must already match.
void TF_Cfkb::switchTo(Composition kind) {
    composition_ = kind;
    declareColumns();
    setKind(kindOf(kind), textsOf(kind), columnsOf(kind));
}

void TF_Cfkb::chooseTab(int tab) {
    if (tabKinds->currentIndex() != tab) {
        // Through the tab bar, which comes back here.
        tabKinds->setCurrentIndex(tab);
        return;
    }
    // Even tabs are splits and odd ones bundles, and half the index is the page. Tab 3 gives
    // remainder 1, a bundle, and 3 / 2 = 1, the pending page.
    const Composition wanted = tab % 2 == 0 ? Composition::Split : Composition::Bundle;
    const int page = tab / 2;
    // Both kinds share one search field per page, so text typed for the other kind is removed
    // before the list is loaded.
    if (page == 1) tSearch->clear();
    if (page == 2 && tQueryGoods) tQueryGoods->clear();
    if (wanted != composition_) {
        switchTo(wanted); // starts a document of the kind on the entry page
    } else if (page == 0) {
        // With the kind unchanged setKind does not run, so the entry page has to be prepared here.
        initTab();
    }
    if (page != 0) {
        // The tab widget signals only a real change of page. Going from tab 2 to tab 3 stays on
        // page 1, so the page is left for page 0 first and entering it again counts as a change.
        if (cxTab->currentIndex() == page) cxTab->setCurrentIndex(0);
        cxTab->setCurrentIndex(page);
    }
}

// Starts the split entry. From the bundle side it goes through chooseTab, so that tab bar, texts
// and kind change together.
void TF_Cfkb::initcxTab1() {
    if (composition_ != Composition::Split)
        chooseTab(SplitEntry);
    else
        initTab();
}

void TF_Cfkb::initcxTab2() {
    if (composition_ != Composition::Bundle)
        chooseTab(BundleEntry);
    else
        initTab();
}

// openGoodsPicker and openLineEditor put this tag into the session, and target() and
// goodsLeftOut() compare with it to tell the entry from the selected pending document.
QString TF_Cfkb::callerTag(Target target) const {
    return target == Target::Entry ? QString("cfkb") : QString("cfkb_sh");
}

// ---- a new document ----

void TF_Cfkb::entryPrepared() {
    // The frame has given the number of the date and shown the operator's lines left under it,
    // so that a stray choice of the tab loses no work.
    const bool split = composition_ == Composition::Split;
    lblTitle->setText(split ? "商品拆分" : "商品捆绑");
    lblTitle->setToolTip(split ? "商品拆分是把库存中已有的某种商品拆分成其他几种商品!"
                               : "商品捆绑是把库存中已有的几种商品捆绑成其他某种商品!");
    lblCk->setText(split ? "出库仓库：" : "入库仓库：");
    lblDate->setText(split ? "拆分日期：" : "捆绑日期：");
    lblGoodsCaption->setText(split ? "被拆商品编号：" : "捆绑成的商品：");
    lblQty->setText(split ? "拆分数量：" : "捆绑数量：");
    boxGoods->setTitle(split ? "被拆分的商品信息" : "捆绑成的商品信息");
    lblTotalCaption->setText(split ? "拆分总额：" : "捆绑总额：");
    step2->setTitle(split ? "拆分成的商品" : "捆绑的商品");
    step3->setTitle(split ? "拆分结果" : "捆绑结果");
    // Only the visibility changes. showGoods still fills lblCost and lblTotal, and quantityChanged
    // depends on that text being there.
    const bool costs = business::systemParams().canSeeCostPrice;
    for (QWidget* w : std::initializer_list<QWidget*>{lblCost, lblTotal, lblCostCaption, lblTotalCaption})
        w->setVisible(costs);

    // tGoods may still hold the previous goods when the list is moved, and warehouseChanged would
    // then query stock for it; starting_ makes it return at once.
    starting_ = true;
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1); // no default warehouse here
    clearStepOne();
    starting_ = false;
    goodsPanel->hide();
    tFind->clear();
    // If the last document ended in step three, its warehouse, quantity and date fields are still
    // disabled; this shows the lines again and enables them.
    setStepThree(false);
    setEntryButtons();
}

// Drops code, cost, remembered stock and labels together, because btnNextClick builds the preview
// from all of them. The labels become empty, which quantityChanged takes to mean that no goods are
// chosen, while the quantity goes back to 1.
void TF_Cfkb::clearStepOne() {
    chosenGoods_.clear();
    chosenCost_ = 0;
    panelStock_.reset();
    for (QLabel* l : {lblName, lblSize, lblUnit, lblColour, lblStock, lblCost, lblTotal})
        l->clear();
    tGoods->clear();
    tQty->setText("1");
}

// While the preview is shown the header inputs are locked, so the header that is saved still
// matches the previewed figures. To change them the operator has to step back.
void TF_Cfkb::setStepThree(bool shown) {
    step2->setVisible(!shown);
    step3->setVisible(shown);
    for (QWidget* w : std::initializer_list<QWidget*>{comCk, tQty, dateCg, btnGoods})
        w->setEnabled(!shown);
}

// isHidden reads the widget's own flag. isVisible would also be false while the page or form is
// off screen, and the step would be misread.
bool TF_Cfkb::stepThreeShown() const {
    return !step3->isHidden();
}

bool TF_Cfkb::goodsPanelShown() const {
    return !goodsPanel->isHidden();
}

// Empty or non-numeric text counts as 0, and btnNextClick passes that value to the step's refusal
// test.
double TF_Cfkb::quantity() const {
    return tQty->text().trimmed().toDouble();
}

// ---- step 1 ----

void TF_Cfkb::btnGoodsClick() {
    if (comCk->count() == 0) {
        ui::showRefusal("请添加仓库信息！");
        return;
    }
    // Clearing the field sends an empty text to goodsFilter, so no filter from the last search
    // hides rows of the new list.
    tFind->clear();
    // A split uses up goods that are in stock, so its panel depends on the chosen warehouse. A
    // bundle produces the goods, so its list is not tied to one.
    if (composition_ == Composition::Split)
        openGoods(ui::comboCode(comCk));
    else
        openGoods2();
    goodsPanel->show();
    tFind->setFocus();
}

// Lists the goods with a stock row in the warehouse, leaving out the reserved code, goods whose
// g_jy is neither 0 nor null, and goods already on a line of this document. The "is not null" in
// the subquery matters: a single null in a NOT IN list keeps the test from being true for any row,
// and the panel would come up empty.
void TF_Cfkb::openGoods(const QString& warehouse) {
    Q_Goods.setStatement(db::Statement(
        "select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, k.kc_sl as kcsl, k.kc_cbj "
        "from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn where k.ck_sn=? and coalesce(g.g_jy, 0)=0 and "
        "g.g_sn<>? and g.g_sn not in (select l.g_sn from jxc_cfsp l where l.gl_djh=? and l.g_sn is not null) "
        "order by g.g_sn",
        {warehouse, business::reservedGoodsCode, billNo()}));
    Q_Goods.open();
    gridGoods->refresh();
    // The list has been read again, so a stock figure remembered from the earlier one no longer
    // counts.
    panelStock_.reset();
    forms::applyColumns(gridGoods, {{"g_sn", "商品编号"},
                                    {"g_name", "商品名称"},
                                    {"dw_name", "单位"},
                                    {"gg_name", "规格型号"},
                                    {"color_name", "颜色"},
                                    {"kcsl", "库存数量", forms::ColumnFormat::Quantity}});
    // Both fields stay in the result because goodsFilter searches g_jm and takeGoods reads kc_cbj;
    // only their columns are hidden.
    for (const char* hidden : {"g_jm", "kc_cbj"})
        if (ui::GridColumn* column = gridGoods->column(hidden)) column->setVisible(false);
}

// Reads the goods table without joining the stock rows, so goods not yet held in the warehouse can
// be the result of a bundle. kcsl is here the g_kc of the goods record, not the chosen warehouse's
// figure, and takeGoods therefore looks the stock up separately.
void TF_Cfkb::openGoods2() {
    Q_Goods.setStatement(db::Statement(
        "select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_kc as kcsl from jxc_goods "
        "g "
        "where coalesce(g.g_jy, 0)=0 and g.g_sn<>? and g.g_sn not in (select l.g_sn from jxc_kbsp l where "
        "l.gl_djh=? and l.g_sn is not null) order by g.g_sn",
        {business::reservedGoodsCode, billNo()}));
    Q_Goods.open();
    gridGoods->refresh();
    panelStock_.reset();
    forms::applyColumns(gridGoods, {{"g_sn", "商品编号"},
                                    {"g_name", "商品名称"},
                                    {"dw_name", "单位"},
                                    {"gg_name", "规格型号"},
                                    {"color_name", "颜色"},
                                    {"kcsl", "库存数量", forms::ColumnFormat::Quantity}});
    if (ui::GridColumn* column = gridGoods->column("g_jm")) column->setVisible(false);
}

// The typed text is trimmed and put in capitals first, so typing ab12 searches for AB12 in name,
// g_jm and code.
void TF_Cfkb::goodsFilter(const QString& text) {
    // In memory, over the rows the panel holds: nothing typed reaches a statement.
    gridGoods->setFilterText(text.trimmed().toUpper(), QStringList{"g_name", "g_jm", "g_sn"});
}

// An empty result stands for no focused row as well as for a list that has not been opened.
QString TF_Cfkb::selectedGoodsInPanel() const {
    const int row = gridGoods->focusedRow();
    return row < 0 || !Q_Goods.isOpen() ? QString() : gridGoods->value(row, "g_sn").toString();
}

// Fills the goods box and sets chosenCost_, but leaves chosenGoods_ and panelStock_ to the caller.
// The total uses the quantity typed at that moment: 3 at a cost of 2.5 shows 7.5.
void TF_Cfkb::showGoods(const QString& code, const QString& name, const QString& size, const QString& unit,
                        const QString& colour, double stock, double cost) {
    tGoods->setText(code);
    lblName->setText(name);
    lblSize->setText(size);
    lblUnit->setText(unit);
    lblColour->setText(colour);
    lblStock->setText(numberText(stock));
    lblCost->setText(numberText(cost));
    lblTotal->setText(numberText(quantity() * cost));
    chosenCost_ = cost;
}

void TF_Cfkb::takeGoods() {
    const int row = gridGoods->focusedRow();
    // F5 can arrive with no row focused, for instance when the filter matches nothing; the panel
    // then stays open and the earlier choice is kept.
    if (row < 0 || !Q_Goods.isOpen()) return;
    auto value = [&](const char* field) { return gridGoods->value(row, field).toString(); };
    const QString code = value("g_sn");
    if (composition_ == Composition::Split) {
        const double stock = gridGoods->value(row, "kcsl").toDouble();
        showGoods(code, value("g_name"), value("gg_name"), value("dw_name"), value("color_name"), stock,
                  gridGoods->value(row, "kc_cbj").toDouble());
        // Kept so that btnNextClick can give splitStepRefusal the stock the operator saw when
        // choosing.
        panelStock_ = stock;
    } else {
        // Goods without a stock row in the warehouse are accepted here and shown with stock 0 and
        // cost 0.
        const StockRowValues stock = stockRowOf(code, ui::comboCode(comCk));
        showGoods(code, value("g_name"), value("gg_name"), value("dw_name"), value("color_name"),
                  stock.found ? stock.physical : 0, stock.found ? stock.cost : 0);
        panelStock_.reset();
    }
    chosenGoods_ = code;
    goodsPanel->hide();
    tQty->setFocus();
}

void TF_Cfkb::quantityChanged() {
    // Empty labels mean that no goods have been taken yet, so there is no cost to multiply.
    if (lblCost->text().isEmpty() || lblStock->text().isEmpty()) return;
    lblTotal->setText(numberText(chosenCost_ * quantity()));
}

// Reads stock and cost of the header goods again for the new warehouse. If it has no stock row
// there, both kinds drop the goods, but a split also sets the quantity back to 1 while a bundle
// keeps what was typed.
void TF_Cfkb::warehouseChanged() {
    if (starting_ || tGoods->text().trimmed().isEmpty()) return;
    // The remembered figure belongs to the previous warehouse.
    panelStock_.reset();
    const QString code = business::cleanInputKeepBrackets(tGoods->text().trimmed());
    const StockRowValues stock = stockRowOf(code, ui::comboCode(comCk));
    const bool split = composition_ == Composition::Split;
    if (stock.found) {
        if (!split) {
            const db::ResultSet goods = schema::database().select(db::Statement(
                "select g_name, gg_name, dw_name, color_name from jxc_goods where g_sn=? order by id limit 1",
                {code}));
            if (!goods.isEmpty()) {
                lblName->setText(goods.textAt(0, 0));
                lblSize->setText(goods.textAt(0, 1));
                lblUnit->setText(goods.textAt(0, 2));
                lblColour->setText(goods.textAt(0, 3));
            }
        }
        lblStock->setText(numberText(stock.physical));
        lblCost->setText(numberText(stock.cost));
        lblTotal->setText(numberText(stock.cost * quantity()));
        chosenCost_ = stock.cost;
        return;
    }
    if (split) {
        clearStepOne();
        return;
    }
    for (QLabel* l : {lblName, lblSize, lblUnit, lblColour})
        l->clear();
    tGoods->clear();
    // Zeros rather than empty texts, so quantityChanged goes on calculating and shows 0 for a cost
    // of 0.
    for (QLabel* l : {lblStock, lblCost, lblTotal})
        l->setText("0");
    chosenGoods_.clear();
    chosenCost_ = 0;
}

// ---- step 2 ----

db::Statement TF_Cfkb::linesStatement(const QString& number, bool ownLinesOnly) const {
    const CompositionTables& t = tablesOf(composition_);
    const QString c = t.column;
    // Column prefix and table name are filled in as text, since identifiers cannot be bound; the
    // document number is bound. The left joins keep a line in the list even when its goods or
    // warehouse record is missing, with the joined fields null.
    QString sql =
        QString("select l.*, l.%1_dj as dj, l.%1_sl as sl, l.%1_zje as zje, g.g_name, g.dw_name, "
                "g.gg_name, g.color_name, w.ck_name as line_ck_name from %2 l left join jxc_goods g on "
                "g.g_sn=l.g_sn left join jxc_ckxx w on w.ck_sn=l.ck_sn where l.gl_djh=?")
            .arg(c, t.lines);
    db::Statement select(sql, {number});
    // The added condition brings a second placeholder, so a_name has to be bound after the number,
    // in the order of the marks.
    if (ownLinesOnly) {
        select.sql += " and l.a_name=?" + ownLinesOrder();
        select.bind(business::session().a_name);
    } else {
        select.sql += " order by l.id";
    }
    return select;
}

// linesStatement picks the tables by composition_, so openCf and openKb come down to the same
// call.
void TF_Cfkb::openCf() {
    openGridViewData();
}

void TF_Cfkb::openKb() {
    openGridViewData();
}

void TF_Cfkb::linesReread() {
    setEntryButtons();
}

// The preview needs at least one line, so Next stays disabled for an empty document. The pointer
// test covers calls made before buildEntry has created the button.
void TF_Cfkb::setEntryButtons() {
    if (btnNext) btnNext->setEnabled(lineCount() > 0);
}

void TF_Cfkb::setCfButtons() {
    setButtons();
    setEntryButtons();
}

void TF_Cfkb::setKbButtons() {
    setButtons();
    setEntryButtons();
}

// Tells which document lines belong to: its number, date, warehouse and whether it is the entry.
// For the entry, forNewLines takes numberForNewLines() instead of the number shown. With no
// pending document selected the result is an empty target, which callers have to expect.
CompositionTarget TF_Cfkb::target(const QString& tag, bool forNewLines) {
    if (tag == callerTag(Target::Entry))
        return {forNewLines ? numberForNewLines() : billNo(), forms::documentDateText(billDate()),
                ui::comboCode(comCk), true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    return {number, pendingDate(number), ui::comboCode(comCk), false};
}

// Keeps the first ten characters, which cuts the time off a value that starts in the form
// yyyy-MM-dd.
QString TF_Cfkb::pendingDate(const QString& number) const {
    const CompositionTables& t = tablesOf(composition_);
    return schema::getValue(db::Statement(QString("select %1 from %2 where gl_djh=? order by id limit 1")
                                              .arg(t.dateColumn, t.header),
                                          {number}))
        .left(10);
}

// Finds the goods on the document's header: for the entry from chosenGoods_, for a pending
// document from its stored header row. openGoodsPicker passes the code on in dialogKey.
QString TF_Cfkb::goodsLeftOut(const QString& tag) const {
    if (tag == callerTag(Target::Entry)) return chosenGoods_;
    const CompositionTables& t = tablesOf(composition_);
    return schema::getValue(db::Statement(
        QString("select g_sn from %1 where gl_djh=? order by id limit 1").arg(t.header), {pendingNumber()}));
}

void TF_Cfkb::pickerConfirmed() {
    composition_ == Composition::Split ? openCf() : openKb();
    setCfButtons();
}

void TF_Cfkb::openGoodsPicker(Target target) {
    const QString tag = callerTag(target);
    // The picker gets its context through the session, so the scope object has to stay alive until
    // openForm returns.
    business::DialogScope scope{{&business::Session::goodsCaller, tag},
                                {&business::Session::dialogKey, goodsLeftOut(tag)}};
    ui::openForm(composition_ == Composition::Split ? "TF_Cfkb_Add" : "TF_Cfkb_Add2");
    if (target == Target::Entry) pickerConfirmed();
}

// The line id travels as text in dialogKey, and the caller tag serves as the mode too. The entry's
// lines are read again afterwards whether or not the editor was confirmed.
void TF_Cfkb::openLineEditor(Target target, qlonglong lineId) {
    business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)},
                                {&business::Session::dialogMode, callerTag(target)},
                                {&business::Session::dialogKey, QString::number(lineId)}};
    ui::openForm(composition_ == Composition::Split ? "TF_Cfkb_Sele" : "TF_Cfkb_Sele2");
    if (target == Target::Entry) openGridViewData();
}

// ---- step 2 to step 3 ----

void TF_Cfkb::btnNextClick() {
    // With no warehouse in the list an empty code is passed on, and the refusal functions have to
    // deal with it.
    const QString warehouse = comCk->count() == 0 ? QString() : ui::comboCode(comCk);
    std::optional<double> shown;
    // The remembered stock counts only while the panel's focused row is still the chosen goods.
    // Otherwise shown stays empty and splitStepRefusal gets no figure from the screen.
    if (panelStock_ && selectedGoodsInPanel() == chosenGoods_) shown = panelStock_;
    const QString refusal = composition_ == Composition::Split
                                ? splitStepRefusal(warehouse, chosenGoods_, quantity(), shown)
                                : bundleStepRefusal(warehouse, chosenGoods_, quantity());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    // The preview is rebuilt on each pass, so stepping back, changing lines and pressing Next
    // again shows the new figures. The rebuild must come before the select below, which reads the
    // rows by the working-rows key. The header amount is unit cost times quantity: 2 at 30 gives
    // 60.
    rebuildPreview(
        composition_, billNo(),
        {chosenGoods_, lblName->text(), quantity(), chosenCost_ * quantity(), lblStock->text().toDouble()});
    Q_Preview.setStatement(db::Statement("select g_sn, g_name, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, "
                                         "tmp_currkc, tmp_kc from jxc_cfsptmp where a_name=? order by id",
                                         {business::workRowsKey()}));
    Q_Preview.open();
    gridPreview->refresh();
    declareColumns();
    setStepThree(true);
}

void TF_Cfkb::btnPriorClick() {
    setStepThree(false);
}

// ---- the save ----

QString TF_Cfkb::entryRefusal() {
    // An empty result means nothing stands against the save. Goods and quantity are not tested
    // here: they went through the refusal test in btnNextClick, and setStepThree has locked their
    // inputs since.
    if (ui::comboCode(comUser).isEmpty() || comUser->currentText().isEmpty()) return "请选择经办人！";
    if (comCk->currentText().isEmpty()) return "请选择仓库！";
    return QString();
}

// The header fields particular to these documents. chosenCost_ is the cost of one unit, not the
// total; the list statements multiply it by the quantity themselves.
QList<QPair<QString, QVariant>> TF_Cfkb::headerValues() {
    const QString c = tablesOf(composition_).column;
    return {{"g_sn", chosenGoods_}, {c + "_cbj", chosenCost_}, {c + "_sl", quantity()}};
}

QString TF_Cfkb::negativeStockText(const QString& number) {
    // Neither kind tests the stock: the split's quantity was tested at step 2.
    Q_UNUSED(number)
    return QString();
}

// Does nothing unless both kind and step fit, so this path cannot save a document whose preview
// has not been shown.
void TF_Cfkb::btnOkCf3Click() {
    if (composition_ == Composition::Split && stepThreeShown()) btnOKClick();
}

void TF_Cfkb::btnOkKb3Click() {
    if (composition_ == Composition::Bundle && stepThreeShown()) btnOKClick();
}

business::CheckResult TF_Cfkb::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kindOf(Composition::Split), number, checkSteps(number, headerId));
}

business::CheckResult TF_Cfkb::checkDjKb(const QString& number, qlonglong headerId) {
    return business::checkBill(kindOf(Composition::Bundle), number, checkSteps(number, headerId));
}

// Chooses by the kind on screen, so number and headerId must come from that kind's tables.
business::CheckResult TF_Cfkb::checkDocument(const QString& number, qlonglong headerId) {
    return composition_ == Composition::Split ? checkDj(number, headerId) : checkDjKb(number, headerId);
}

// True means the key is used up, either handled here or meant to do nothing; false leaves it to
// the frame.
bool TF_Cfkb::keyTaken(int key) {
    // The open panel comes before the page rules, so that F5 takes the goods instead of saving and
    // Escape closes the panel instead of the form.
    if (goodsPanelShown()) {
        if (key == Qt::Key_F5) {
            takeGoods();
            return true;
        }
        if (key == Qt::Key_Escape) {
            goodsPanel->hide();
            return true;
        }
    }
    const int page = cxTab->currentIndex();
    switch (key) {
    case Qt::Key_F5:
        // F5 gets through only in step three of the entry, so the key cannot save before the
        // preview.
        return !(page == 0 && stepThreeShown());
    case Qt::Key_F2:
        // F2 stands for adding goods and is held back during the preview, because a line added
        // then would be missing from it.
        return page == 0 && stepThreeShown();
    case Qt::Key_Escape:
        // Escape gets through on the entry page only.
        return page != 0;
    default:
        return false;
    }
}

// ---- pending and query tabs ----

db::Statement TF_Cfkb::pendingStatement(const QString& keyword) const {
    // Status 0 selects the documents still waiting for their check; queryStatement takes those
    // with status 1, so the two lists never share a document.
    const CompositionTables& t = tablesOf(composition_);
    const QString c = t.column;
    forms::Conditions where;
    where.add(QString("h.%1_status=0").arg(c));
    where.keyword({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"}, keyword);
    // Added to the same conditions as the keyword, so a search cannot reach beyond this
    // restriction.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    // The aliases rq, cbj, sl, zje and note give both kinds the field names that declareColumns
    // expects. The amount is worked out from unit cost and quantity: 30 times 2 gives 60.
    return where.statement(
        QString(
            "select h.*, h.%1 as rq, h.%2_cbj as cbj, h.%2_sl as sl, h.%2_cbj*h.%2_sl as zje, h.%2_note as "
            "note, w.ck_name, u.u_name, g.g_name, g.dw_name, g.gg_name, g.color_name from %3 h "
            "left join jxc_ckxx w on w.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
            "left join jxc_goods g on g.g_sn=h.g_sn")
            .arg(t.dateColumn, c, t.header),
        " order by h.gl_djh");
}

db::Statement TF_Cfkb::queryStatement(forms::QueryView view) const {
    // The view makes no difference, since the constructor offers only the Bills view.
    Q_UNUSED(view)
    const CompositionTables& t = tablesOf(composition_);
    const QString c = t.column;
    forms::Conditions where;
    where.add(QString("h.%1_status=1").arg(c));
    where.period(QString("h.") + t.dateColumn, date1->date(), date2->date());
    if (tQueryGoods)
        where.keyword({"g.g_name", "g.g_jm", "g.g_sn", "g.gg_name"},
                      business::cleanInput(tQueryGoods->text().trimmed()));
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    where.code("h.ck_sn", filterWarehouse_);
    where.code("h.u_sn", filterHandler_);
    // Lists the highest document numbers first, the reverse of the pending list, and adds the
    // checker and check date under common names.
    return where.statement(
        QString(
            "select h.*, h.%1 as rq, h.%2_cbj as cbj, h.%2_sl as sl, h.%2_cbj*h.%2_sl as zje, h.%2_note as "
            "note, h.%2_checker as checker, h.%2_chkrq as chkrq, w.ck_name, u.u_name, g.g_name, g.dw_name, "
            "g.gg_name, g.color_name from %3 h left join jxc_ckxx w on w.ck_sn=h.ck_sn left join jxc_user u "
            "on u.u_sn=h.u_sn left join jxc_goods g on g.g_sn=h.g_sn")
            .arg(t.dateColumn, c, t.header),
        " order by h.gl_djh desc");
}

void TF_Cfkb::setCfshList() {
    setShspList();
}

void TF_Cfkb::setKbshList() {
    setShspList();
}

// Loads the lines first and then names the document in the caption, so both follow the bill
// focused in gridBills.
void TF_Cfkb::setCfspList() {
    setQueryLines();
    const QString number = queryNumber();
    lblQueryLines->setText("单据详细信息：" + number);
}

// Nothing in the shared method names a kind, so bundles can use it unchanged.
void TF_Cfkb::setKbspList() {
    setCfspList();
}

// Returns true only after a confirmed dialog. The choices are kept in members that queryStatement
// reads, so the hash passed in stays as it was.
bool TF_Cfkb::runFilterDialog(QHash<QString, QString>& filters) {
    Q_UNUSED(filters)
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Cfkb_Cx>("TF_Cfkb_Cx");
    // Without an instance to read from, the form is opened by name and its choices are not taken
    // over, so the answer is false.
    if (!dialog) {
        ui::openForm("TF_Cfkb_Cx");
        return false;
    }
    // One dialog serves both kinds, so its caption has to be set before each showing.
    dialog->lblCk->setText(composition_ == Composition::Split ? "拆分仓库：" : "捆绑仓库：");
    // Only a confirmed dialog changes the filters; the two query tabs share them.
    if (ui::showModal(*dialog) != QDialog::Accepted) return false;
    filterWarehouse_ = ui::comboCode(dialog->comCk);
    filterHandler_ = ui::comboCode(dialog->comUser);
    return true;
}

// ---- printing ----

QList<QPair<QString, QString>> TF_Cfkb::setPrintValue() const {
    // Takes the values from the screen, so the printout shows the entry as it stands, saved or
    // not. The keys starting with cf are used for bundles as well, and report templates of both
    // kinds have to refer to them by these names.
    return {{"jhDate", forms::documentDateText(billDate())},
            {"aName", business::session().a_name},
            {"ckName", comCk->currentText()},
            {"uName", comUser->currentText()},
            {"gName", lblName->text()},
            {"gSn", chosenGoods_},
            {"dwName", lblUnit->text()},
            {"ggName", lblSize->text()},
            {"colorName", lblColour->text()},
            {"cfCbj", lblCost->text()},
            {"cfSl", tQty->text()},
            {"cfZje", lblTotal->text()},
            {"cfNote", tnote->text()}};
}

QList<QPair<QString, QString>> TF_Cfkb::entryReportVariables() {
    return setPrintValue();
}

void TF_Cfkb::setPrinPara(const QString& number) {
    showDocumentPreview(number);
}

} // namespace inventory
