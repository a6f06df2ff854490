/*
 * Answers stock questions on three tabs: present stock, stock at a past date, and the goods list
 * filtered by a class tree. Each tab has a statement lambda that reads its controls when search()
 * is called with the tab's index, and searched() then colours the rows of the first tab. Control
 * changes lead to search(), with activating() holding back several of them while the form is being
 * reset. Details, cost changes and the stock check are done in other windows, which get the
 * focused goods through session values set for the time of the call.
 */
#include "inventory/kccx.h"

#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "forms/gridmsg.h"
#include "forms/warehouses.h"
#include "forms/workingrows.h"
#include "inventory/kccx_cx.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace inventory {

namespace {

// Tree nodes show the class name and keep the class code under this role, where the goods query
// reads it.
constexpr int classCodeRole = Qt::UserRole + 1;

// Builds the goods list from the conditions that apply. The class code is matched as a prefix, so
// a node with code 01 also brings goods of class 0102. The left join keeps goods whose class
// record does not exist; their class name stays empty.
db::Statement goodsInfoStatement(const QString& key, const QString& classCode, bool withDisabled) {
    forms::Conditions where;
    where.add("g.g_sn<>?", {business::reservedGoodsCode});
    // A null g_jy counts as not disabled, so goods that never had the flag set stay in the list.
    if (!withDisabled) where.add("coalesce(g.g_jy, 0)=0");
    where.keyword({"g.gc_sn"}, classCode, forms::Match::Prefix);
    where.keyword({"g.g_jm", "g.g_name", "g.g_sn", "g.gg_name"}, key.toUpper());
    // The list's own columns only: its print binds what it reads.
    return where.statement(
        "select g.g_sn, g.g_name, gc.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, g.g_sj, g.g_sccs, "
        "g.g_jy, g.g_bz from jxc_goods g left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn",
        " order by g.g_sn");
}

} // namespace

TF_Kccx::TF_Kccx(QWidget* parent) : forms::QueryForm("当前库存查询", parent) {
    setObjectName("TF_Kccx");
    resize(1000, 600);
    using forms::ColumnFormat;
    using forms::PriceTag;
    using ui::Summary;

    // The order of the three addView calls gives the views the numbers 0, 1 and 2. Those numbers
    // are written out in the search() and setCurrentView() calls below, so a view put in between
    // would shift them.
    const int current = addView("库存变动情况", {.period = false});
    View& v = view(current);
    cxGrid = v.grid;
    cxGrid->setObjectName("cxGrid");
    v.templateName = "kccx";
    v.columns = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::None, "合计："},
                 {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "0"},
                 {"gc_name", "商品类别"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"hj_name", "所在库位"},
                 {"kcsl", "当前库存", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"kczsl", "帐面库存", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"xssl", "销售总数", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"g_scjj", "上次进价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"cbjj", "成本均价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"kczje", "库存总值", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
                 {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice},
                 {"xszje", "售价总值", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
                 {"g_sccs", "生产厂商"},
                 {"g_jy", "禁用"},
                 {"g_bz", "备注"}};
    addWarehouseBox("仓库：");
    // The class chosen here also limits the history tab, whose statement calls the same
    // classCode().
    addClassBox("商品类别：", true);
    tkey = addKeywordBox("商品编号或名称：", "tkey", {});
    chkNoZero = new QCheckBox("不显示库存为零的商品", this);
    chkNoZero->setObjectName("chkNoZero");
    chkDisabled = new QCheckBox("显示禁用商品", this);
    chkDisabled->setObjectName("chkDisabled");
    optionStrip()->addWidget(chkNoZero);
    optionStrip()->addWidget(chkDisabled);
    optionStrip()->addStretch();
    for (QCheckBox* box : {chkNoZero, chkDisabled})
        connect(box, &QCheckBox::toggled, this, [this] {
            // activated() clears both boxes when the form opens, and without this test a box that
            // was ticked would start a query in the middle of that reset.
            if (!activating()) search(0);
        });
    v.statement = [this] {
        // The filter from the find dialog serves a single query: building the statement uses it
        // up, and the next query starts from an empty one. Calling this lambda an extra time would
        // therefore lose the filter.
        CurrentStockFilter filter = findPending_ ? findFilter_ : CurrentStockFilter{};
        findPending_ = false;
        // These five fields come from the form's own controls in either case and overwrite what
        // the find filter holds for them. The filter's other conditions stay in force.
        filter.warehouse = ui::comboCode(warehouseBox);
        filter.classCode = classCode();
        filter.key = business::cleanInput(keyword(tkey));
        filter.withoutZero = chkNoZero->isChecked();
        filter.withDisabled = chkDisabled->isChecked();
        return currentStockStatement(filter);
    };
    cxGrid->setToolTip("红色代表当前库存小于最低库存");

    const int history = addView("历史库存查询", {.period = false});
    View& h = view(history);
    h.columns = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "0"},
                 {"g_name", "商品名称"},
                 {"gc_name", "商品类别"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"gl_kc", "库存数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"gl_pjjj", "商品均价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"gl_kczje", "库存总值", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum}};
    auto* historyRow = new QHBoxLayout;
    comCk2 = new QComboBox(this);
    comCk2->setObjectName("comCk2");
    dateEnd = new QDateEdit(this);
    dateEnd->setObjectName("dateEnd");
    dateEnd->setDisplayFormat("yyyy-MM-dd");
    dateEnd->setCalendarPopup(true);
    tkey2 = ui::makeCodeEdit(this, "tkey2", 64);
    historyRow->addWidget(new QLabel("仓库："));
    historyRow->addWidget(comCk2);
    historyRow->addWidget(new QLabel("截止时间："));
    historyRow->addWidget(dateEnd);
    historyRow->addWidget(new QLabel("商品名称或编号："));
    historyRow->addWidget(tkey2);
    historyRow->addStretch();
    h.strip->addLayout(historyRow);
    h.statement = [this] {
        // The date goes in as year-month-day text, whatever format the system uses for dates.
        return historyStockStatement(ui::comboCode(comCk2), dateEnd->date().toString("yyyy-MM-dd"),
                                     classCode(), business::cleanInput(tkey2->text().trimmed()));
    };
    connect(comCk2, &QComboBox::currentIndexChanged, this, [this] {
        // activated() refills this combo, which changes its index; the test keeps that from
        // querying before the date and keys are set.
        if (!activating()) search(1);
    });
    connect(tkey2, &QLineEdit::returnPressed, this, [this] { search(1); });

    const int goods = addView("商品信息查询", {.period = false});
    View& g = view(goods);
    g.columns = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "商品合计：0"},
                 {"g_name", "商品名称"},
                 {"gc_name", "所属分类"},
                 {"dw_name", "单位"},
                 {"gg_name", "规格型号"},
                 {"color_name", "颜色"},
                 {"g_jj", "预设进价", ColumnFormat::Money, PriceTag::CostPrice},
                 {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice},
                 {"g_sccs", "生产厂商"},
                 {"g_jy", "禁用"},
                 {"g_bz", "备注"}};
    auto* goodsRow = new QHBoxLayout;
    tkey3 = ui::makeCodeEdit(this, "tkey3", 64);
    chkDisabled3 = new QCheckBox("显示禁用商品", this);
    tClassName = ui::makeCodeEdit(this, "tClassName", 32);
    goodsRow->addWidget(new QLabel("类别名称："));
    goodsRow->addWidget(tClassName);
    goodsRow->addWidget(new QLabel("商品信息查询(F6)："));
    goodsRow->addWidget(tkey3);
    goodsRow->addWidget(chkDisabled3);
    goodsRow->addStretch();
    g.strip->addLayout(goodsRow);
    DBTreeView = new QTreeWidget(this);
    DBTreeView->setObjectName("DBTreeView");
    DBTreeView->setHeaderHidden(true);
    DBTreeView->setMaximumWidth(200);
    placeBesideGrid(goods, DBTreeView);
    g.statement = [this] {
        // The tree can be without a current node, for instance before it is first filled; the
        // class code is then empty, as for the top node.
        const QTreeWidgetItem* node = DBTreeView->currentItem();
        return goodsInfoStatement(tkey3->text().trimmed(),
                                  node ? node->data(0, classCodeRole).toString() : QString(),
                                  chkDisabled3->isChecked());
    };
    // This is also how locateClass() gets its result on screen: it only moves the current node,
    // and the query follows from here.
    connect(DBTreeView, &QTreeWidget::currentItemChanged, this, [this] {
        if (!activating()) search(2);
    });
    // textEdited reports typing but not changes made by code, so clearing the field in activated()
    // does not start a class search.
    connect(tClassName, &QLineEdit::textEdited, this, &TF_Kccx::locateClass);
    // Queries at each change of the text, unlike the history key, which waits for the Enter key.
    connect(tkey3, &QLineEdit::textChanged, this, [this] { search(2); });
    connect(chkDisabled3, &QCheckBox::toggled, this, [this] { search(2); });
    bindKey(Qt::Key_F6, [this] {
        setCurrentView(2);
        tkey3->setFocus();
    });

    btnAll = ui::makeButton(this, "全部", "btnAll");
    btnFind = ui::makeButton(this, "查找", "btnFind");
    btnDetail = ui::makeButton(this, "查看明细", "btnDetail");
    btnCheck = ui::makeButton(this, "库存核对", "btnCheck");
    btnCost = ui::makeButton(this, "修改均价", "btnCost");
    if (QHBoxLayout* bar = commandBar())
        for (QPushButton* b : {btnAll, btnFind, btnDetail, btnCheck, btnCost})
            bar->insertWidget(bar->indexOf(btn_Prin), b);
    connect(btnAll, &QPushButton::clicked, this, &TF_Kccx::btnAllClick);
    connect(btnFind, &QPushButton::clicked, this, &TF_Kccx::btnFindClick);
    connect(btnDetail, &QPushButton::clicked, this, &TF_Kccx::btnDetailClick);
    connect(btnCheck, &QPushButton::clicked, this, &TF_Kccx::btnCheckClick);
    connect(btnCost, &QPushButton::clicked, this, &TF_Kccx::btnCostClick);
    // The row number is dropped because btnDetailClick() works on the focused row.
    connect(cxGrid, &ui::Grid::rowActivated, this, [this](int) { btnDetailClick(); });

    auto* menu = new QMenu(this);
    menu->addAction("查看该商品变动情况(&X)", this, [this] { btnDetailClick(); });
    // Kept in a variable so that the right-click handler can bring its state in line with the
    // button.
    QAction* cost = menu->addAction("修改成本均价(&W)", this, [this] { btnCostClick(); });
    menu->addAction("导出为Excel(&E)", this, [this] { btn_ExportClick(); });
    menu->addAction("复制商品编号(&Z)", this, [this] { QApplication::clipboard()->setText(focusedGoods()); });
    menu->addAction("复制商品名称(&Y)", this, [this] {
        const int row = cxGrid->focusedRow();
        if (row >= 0) QApplication::clipboard()->setText(cxGrid->value(row, "g_name").toString());
    });
    forms::addLayoutItem(menu, "kccx", *cxGrid);
    connect(cxGrid, &ui::Grid::rightClicked, this, [this, menu, cost](const QPoint& at) {
        // The right to change costs is set on the button when the form opens; copying it at each
        // popup keeps the menu and the button alike.
        cost->setEnabled(btnCost->isEnabled());
        menu->popup(at);
    });

    // The history tab opens with an empty key and queries; the goods tab queries as it opens.
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        if (activating()) return;
        if (currentView() == 1) {
            // Clearing does not query by itself, since this field reacts only to the Enter key;
            // the one query is the next call.
            tkey2->clear();
            search(1);
        } else if (currentView() == 2) {
            search(2);
        }
    });
}

// Rebuilds the class tree below one top node that stands for no class limit. The callback returns
// the node it made, so that the classes beneath it can be attached to it.
void TF_Kccx::fillGoodsTree() {
    // Clearing the tree and choosing the top node both change the current item; unblocked, each
    // could start a goods query.
    const QSignalBlocker quiet(DBTreeView);
    DBTreeView->clear();
    auto* all = new QTreeWidgetItem(DBTreeView, {"所有类别"});
    all->setData(0, classCodeRole, QString());
    forms::addGoodsClasses(all, [](QTreeWidgetItem* parent, const QString& caption, const QString& code) {
        auto* node = new QTreeWidgetItem(parent, {caption});
        node->setData(0, classCodeRole, code);
        return node;
    });
    all->setExpanded(true);
    DBTreeView->setCurrentItem(all);
}

// Finds a class by the first letters of its name or of gc_jm and makes its node current. The
// database picks the first match by id, and the tree is then searched for that name. Empty input
// or no match leaves the selection as it was.
void TF_Kccx::locateClass(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return;
    forms::Conditions where;
    where.add("gc_pid<>0");
    where.keyword({"gc_jm", "gc_name"}, typed, forms::Match::Prefix);
    const db::ResultSet found = schema::database().select(
        where.statement("select gc_name from jxc_goodsclass", " order by id limit 1"));
    if (found.isEmpty()) return;
    const QList<QTreeWidgetItem*> named =
        DBTreeView->findItems(found.textAt(0, 0), Qt::MatchExactly | Qt::MatchRecursive);
    if (named.isEmpty()) return;
    // Opens the node and its parents up to the top, as a node under a closed parent would stay
    // hidden.
    for (QTreeWidgetItem* up = named.first(); up; up = up->parent())
        up->setExpanded(true);
    DBTreeView->setCurrentItem(named.first());
}

// Puts the form back to its starting state on opening: boxes cleared, warehouses and classes read
// anew, the date set to today, and rights applied to the buttons.
void TF_Kccx::activated() {
    chkNoZero->setChecked(false);
    chkDisabled->setChecked(false);
    chkDisabled3->setChecked(false);
    forms::fillWarehouseCombo(comCk2, false);
    dateEnd->setDate(today());
    tkey2->clear();
    tkey3->clear();
    tClassName->clear();
    fillGoodsTree();
    // A find filter that was set but not yet used must not slip into the first query of a newly
    // opened form.
    findPending_ = false;
    forms::loadGridLayout("kccx", *cxGrid);
    btnCheck->setEnabled(business::hasRight("kcgl", 16));
    btnCost->setEnabled(business::hasRight("kcgl", 17));
    const business::SystemParams& p = business::systemParams();
    // The printed list has both cost and sales prices, so one of the two rights is not enough.
    btn_Prin->setEnabled(p.canSeeCostPrice && p.canSeeSalePrice);
}

// Only the stock tab needs work after a query. Book stock is shown as a column of its own only
// when separateStockStep() says so.
void TF_Kccx::searched(int index) {
    if (index != 0) return;
    if (ui::GridColumn* book = cxGrid->column("kczsl")) book->setVisible(separateStockStep());
    // Below the minimum stock the row turns red.
    for (ui::GridColumn* column : cxGrid->shownColumns())
        column->setTextColour([this](int row) {
            const db::Query& query = *view(0).query;
            // A cell can ask for its colour while the query is closed or has fewer rows than
            // before; an invalid QColor means no special colour.
            if (!query.isOpen() || row >= query.recordCount()) return QColor();
            const db::ResultSet& rows = query.data();
            // g_zdkc is not a column of the grid, so the values are taken from the result set. The
            // comparison is strict: a stock of 3 against a minimum of 5 is red, 5 against 5 is
            // not.
            return rows.valueAt(row, rows.columnIndex("kcsl")).toDouble() <
                           rows.valueAt(row, rows.columnIndex("g_zdkc")).toDouble()
                       ? QColor(Qt::red)
                       : QColor();
        });
}

// A negative row means that nothing is focused. The callers treat the empty string as a sign to do
// nothing.
QString TF_Kccx::focusedGoods() const {
    const int row = cxGrid->focusedRow();
    return row < 0 ? QString() : cxGrid->value(row, "g_sn").toString();
}

void TF_Kccx::btnAllClick() {
    {
        // Blocked so that moving the box back to its first entry does not start a query; the
        // single search at the end sees the filters already reset.
        const QSignalBlocker blockWarehouse(warehouseBox);
        if (warehouseBox->count() > 0) warehouseBox->setCurrentIndex(0);
    }
    confirmClass(QString());
    if (classBox) classBox->setText("所有类别");
    tkey->clear();
    btnCheck->setEnabled(business::hasRight("kcgl", 16));
    search(0);
}

void TF_Kccx::btnFindClick() {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Kccx_Cx>("TF_Kccx_Cx");
    if (!dialog) {
        ui::openForm("TF_Kccx_Cx");
        return;
    }
    if (ui::showModal(*dialog) != QDialog::Accepted) return;
    // The filter has to be in place before search(0), since the statement lambda picks it up
    // there. A cancelled dialog leaves before this point and changes nothing.
    findFilter_ = dialog->filter();
    findPending_ = true;
    {
        const QSignalBlocker blockWarehouse(warehouseBox);
        // The statement takes the warehouse from the box and not from the filter, so the choice
        // made in the dialog has to be carried over to it.
        ui::selectComboCode(warehouseBox, findFilter_.warehouse);
    }
    // The tab handler queries for tabs 1 and 2 only, so switching to tab 0 adds no second query.
    setCurrentView(0);
    search(0);
}

void TF_Kccx::btnDetailClick() {
    const QString goods = focusedGoods();
    if (goods.isEmpty()) return;
    const QString name = cxGrid->value(cxGrid->focusedRow(), "g_name").toString();
    // The scope is a named variable so that it lasts through openForm, during which the opened
    // window can read the goods number and the title.
    business::DialogScope scope{{&business::Session::dialogKey, goods},
                                {&business::Session::dialogExtra, "商品库存明细表(" + name + ")"}};
    ui::openForm("TF_Jxctj");
}

void TF_Kccx::btnCheckClick() {
    ui::openForm("TF_kccx_Hd");
}

void TF_Kccx::btnCostClick() {
    // The menu and the button both lead here, so the right is tested once more at the common
    // point.
    if (!btnCost->isEnabled()) return;
    const QString goods = focusedGoods();
    if (goods.isEmpty()) return;
    {
        // Passes the goods, the warehouse code and the average cost now shown. The inner block
        // ends the scope before the list is queried again.
        business::DialogScope scope{
            {&business::Session::dialogKey, goods},
            {&business::Session::dialogExtra, ui::comboCode(warehouseBox)},
            {&business::Session::dialogRef, cxGrid->value(cxGrid->focusedRow(), "cbjj").toString()}};
        ui::openForm("TF_Kccx_Jj");
    }
    search(0);
    // The new query may put the goods in another row, so it is looked for by number. shownRow()
    // turns the place on screen into the row that value() and setFocusedRow() expect. If the goods
    // are no longer listed, the focus is left alone.
    for (int r = 0; r < cxGrid->shownRowCount(); ++r)
        if (cxGrid->value(cxGrid->shownRow(r), "g_sn").toString() == goods) {
            cxGrid->setFocusedRow(cxGrid->shownRow(r));
            break;
        }
}

} // namespace inventory
