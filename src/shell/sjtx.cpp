/*
 * Shows what needs attention on five tabs, with a record count for each below them. runQuery is
 * the centre: it reads a tab's filters, fetches the rows into rows_ and passes them to the grid
 * and the counter, and printing and export start from rows_ too. FormActivate resets the filters,
 * runs the queries and picks the tab to show, while opening_ holds back the queries that the
 * changing controls would start. The Tab numbers serve as index for the tab widget and the arrays
 * alike, so their orders must agree. FormClose stores the startup tick box.
 */
#include "shell/sjtx.h"

#include "shell/rowcolour.h"

#include "shell/reminders.h"
#include "shell/sjtxgl.h"

#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/combo.h"
#include "platform/ui/daterange.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// Non-zero quantities of the named columns are drawn in their colours.
void colourNonZero(ui::Grid* grid, const QHash<QString, QColor>& colours) {
    // The callback outlives this call, so it holds its own copy of the colour table. In the
    // materials grid a xqsl of 12 comes out red. A 0, a text that is no number, or a column that
    // is not in the table gives an invalid QColor instead.
    setCellTextColour(grid, [grid, colours](int row, const QString& field) {
        const auto found = colours.find(field);
        if (found == colours.end() || grid->value(row, field).toDouble() == 0) return QColor();
        return found.value();
    });
}

// In a Qt dialog an auto-default button can be clicked by Enter pressed in another field.
// Switching that off keeps Enter in a search box from setting off a command.
QPushButton* button(QWidget* parent, const QString& caption) {
    auto* result = new QPushButton(caption, parent);
    result->setAutoDefault(false);
    return result;
}

// The quantity flag gives a column a total. FormActivate later recognises quantity columns by that
// same Sum summary when it sets their number format.
struct ColumnSpec {
    const char* field;
    const char* caption;
    bool quantity;
};

ui::Grid* grid(QWidget* parent, const char* name, std::initializer_list<ColumnSpec> columns) {
    auto* result = new ui::Grid(parent);
    result->setObjectName(name);
    bool first = true;
    for (const ColumnSpec& spec : columns) {
        ui::GridColumn* column = result->addColumn(spec.field, spec.caption);
        // The first column carries the record count. A quantity column in first place would be
        // given a Sum summary right after it, so the lists here begin with a code or a name.
        if (first) column->setSummary(ui::Summary::Count, "记录数：0");
        if (spec.quantity) column->setSummary(ui::Summary::Sum);
        first = false;
    }
    return result;
}

// Indexed by Tab. The nullptr stands for Receivables: its page gets no print button, and printTab
// returns at once for it.
const char* const templates[] = {"sjtxsp.fr3", "sjtxkc.fr3", "sjtxpj.fr3", "sjtxcgjh.fr3", nullptr};
const char* const counterCaptions[] = {"商品提醒：", "库存提醒：", "配料提醒：", "采购提醒：", "欠款提醒："};

} // namespace

TF_Sjtx::TF_Sjtx(QWidget* parent) : ui::FormBase(parent, Kind::List) {
    setObjectName("TF_Sjtx");
    setWindowTitle("今日事件提醒");
    pageControl = new QTabWidget(this);
    pageControl->setObjectName("pageControl");

    // Goods events.
    auto* events = new QWidget(this);
    dateBar = new ui::DateRangeBar(events);
    tname2 = new QLineEdit(events);
    tname2->setObjectName("tname2");
    ui::installCharacterFilter(tname2);
    gridEvents = grid(events, "gridEvents",
                      {{"g_sn", "商品编号", false},
                       {"g_name", "商品名称", false},
                       {"dw_name", "单位", false},
                       {"gg_name", "规格型号", false},
                       {"color_name", "颜色", false},
                       {"tx_sj", "提醒时间", false},
                       {"tx_dxname", "提醒对象", false},
                       {"tx_note", "提醒内容", false}});
    btnAdd = button(events, "增加");
    btnModi = button(events, "修改");
    btnDele = button(events, "删除");

    auto* stock = new QWidget(this);
    comCk = new QComboBox(stock);
    comCk->setObjectName("comCk");
    tkey = new QLineEdit(stock);
    tkey->setObjectName("tkey");
    ui::installCharacterFilter(tkey);
    gridStock = grid(stock, "gridStock",
                     {{"g_sn", "商品编号", false},
                      {"g_name", "商品名称", false},
                      {"dw_name", "单位", false},
                      {"gg_name", "规格型号", false},
                      {"color_name", "颜色", false},
                      {"dqkc", "当前库存", true},
                      {"g_zdkc", "最低库存", true}});

    auto* materials = new QWidget(this);
    tKey4 = new QLineEdit(materials);
    tKey4->setObjectName("tKey4");
    ui::installCharacterFilter(tKey4);
    comCk4 = new QComboBox(materials);
    comCk4->setObjectName("comCk4");
    gridMaterials = grid(materials, "gridMaterials",
                         {{"g_sn", "商品编号", false},
                          {"g_name", "商品名称", false},
                          {"dw_name", "单位", false},
                          {"gg_name", "规格型号", false},
                          {"color_name", "颜色", false},
                          {"ck_name", "所在仓库", false},
                          {"kc_sl", "库存数量", true},
                          {"xqsl", "需求数量", true},
                          {"bcsl", "需补充数量", true}});
    colourNonZero(gridMaterials, {{"xqsl", Qt::red}, {"bcsl", Qt::blue}});

    auto* purchases = new QWidget(this);
    tKey5 = new QLineEdit(purchases);
    tKey5->setObjectName("tKey5");
    ui::installCharacterFilter(tKey5);
    comCk5 = new QComboBox(purchases);
    comCk5->setObjectName("comCk5");
    gridPurchases = grid(purchases, "gridPurchases",
                         {{"g_sn", "商品编号", false},
                          {"g_name", "商品名称", false},
                          {"dw_name", "单位", false},
                          {"gg_name", "规格型号", false},
                          {"color_name", "颜色", false},
                          {"jh_sl", "进货数量", true},
                          {"jh_rksl", "到货数量", true},
                          {"wdh", "未到货", true},
                          {"ck_name", "入库仓库", false},
                          {"j_sn", "单据号", false}});
    colourNonZero(gridPurchases, {{"jh_rksl", Qt::blue}, {"wdh", Qt::red}});

    auto* receivables = new QWidget(this);
    tKhName = new QLineEdit(receivables);
    tKhName->setObjectName("tKhName");
    customerPicker = new QWidget(receivables);
    customerGrid = grid(customerPicker, "customerGrid",
                        {{"kh_sn", "编号", false},
                         {"kh_name", "客户名称", false},
                         {"kh_lxr", "联系人", false},
                         {"kh_tele", "联系电话", false},
                         {"kh_address", "联系地址", false}});
    (new QVBoxLayout(customerPicker))->addWidget(customerGrid);
    customerPicker->hide();
    gridReceivables = grid(receivables, "gridReceivables",
                           {{"kh_name", "客户名称", false},
                            {"gl_djh", "单据号", false},
                            {"k_rq", "开单日期", false},
                            {"k_ljje", "欠款金额", true},
                            {"k_fkfs", "收款方式", false},
                            {"u_name", "经办人", false},
                            {"k_djtxt", "单据类型", false},
                            {"k_note", "备注", false}});

    // The page() calls below look their widget up here by tab number, so all five entries have to
    // be set before the first of them.
    pages_[GoodsEvents] = events;
    pages_[StockAlarm] = stock;
    pages_[Materials] = materials;
    pages_[Purchases] = purchases;
    pages_[Receivables] = receivables;

    // Each page: its filter bar, its grid, then its buttons.
    auto page = [this](int tab, const QList<QPair<QString, QWidget*>>& filters, QList<QPushButton*> extra) {
        // The button handlers connected below capture the tab number by value, so they go on
        // serving their own page after this helper has returned.
        QWidget* widget = pages_[tab];
        // The filters and the search take the first row, the commands a row of their own, so
        // that the page fits a small screen.
        auto* layout = new QVBoxLayout(widget);
        auto* filterBar = new QHBoxLayout;
        for (const auto& [caption, field] : filters) {
            if (qobject_cast<ui::DateRangeBar*>(field)) {
                // The period with its shortcuts is a row by itself.
                auto* periodBar = new QHBoxLayout;
                periodBar->addWidget(new QLabel(caption, widget));
                periodBar->addWidget(field, 1);
                layout->addLayout(periodBar);
                continue;
            }
            if (!caption.isEmpty()) filterBar->addWidget(new QLabel(caption, widget));
            if (qobject_cast<QLineEdit*>(field)) field->setMinimumWidth(160);
            filterBar->addWidget(field);
        }
        QPushButton* search = button(widget, "查询(F2)");
        filterBar->addWidget(search);
        filterBar->addStretch();
        layout->addLayout(filterBar);
        connect(search, &QPushButton::clicked, this, [this, tab] { runQuery(tab); });
        auto* bar = new QHBoxLayout;
        for (QPushButton* each : extra)
            bar->addWidget(each);
        QPushButton* exportButton = button(widget, "导出");
        connect(exportButton, &QPushButton::clicked, this, [this, tab] { exportTab(tab); });
        bar->addWidget(exportButton);
        if (templates[tab]) {
            QPushButton* print = button(widget, "打印");
            connect(print, &QPushButton::clicked, this, [this, tab] { printTab(tab); });
            bar->addWidget(print);
        }
        QPushButton* exit = button(widget, "退出");
        connect(exit, &QPushButton::clicked, this, [this] { closeForm(); });
        bar->addWidget(exit);
        bar->addStretch();
        layout->addLayout(bar);
        // The picker sits between the commands and the list. It was hidden when it was built, so
        // it takes room on the page only while a customer is being chosen.
        if (tab == Receivables) layout->addWidget(customerPicker);
        layout->addWidget(gridOf(tab), 1);
    };
    page(GoodsEvents, {{"提醒时间：", dateBar}, {"输入商品或事件信息进行查询：", tname2}},
         {btnAdd, btnModi, btnDele});
    page(StockAlarm, {{"当前仓库：", comCk}, {"输入商品相关信息进行查询：", tkey}}, {});
    page(Materials, {{"商品名称/编号：", tKey4}, {"仓库：", comCk4}}, {});
    page(Purchases, {{"商品名称/编号：", tKey5}, {"仓库：", comCk5}}, {});
    page(Receivables, {{"客户名称：", tKhName}}, {});
    // Pages are added in the order of the Tab values, because currentIndex() and currentChanged
    // deliver a position that is used directly as a Tab. A page put in between without changing
    // the enum would make F2 query the wrong list.
    pageControl->addTab(events, "商品事件提醒");
    pageControl->addTab(stock, "商品库存量报警");
    pageControl->addTab(materials, "配料存量提醒");
    pageControl->addTab(purchases, "采购计划提醒");
    pageControl->addTab(receivables, "我方收款提醒");

    auto* counters = new QHBoxLayout;
    for (int tab = 0; tab < 5; ++tab) {
        counters->addWidget(new QLabel(counterCaptions[tab], this));
        lblCounts[tab] = new QLabel("0 条", this);
        // Object names count from 1 while Tab counts from 0: the label of StockAlarm, tab 1, is
        // lblCount2.
        lblCounts[tab]->setObjectName(QString("lblCount%1").arg(tab + 1));
        counters->addWidget(lblCounts[tab]);
    }
    counters->addStretch();
    chkTc = new QCheckBox("程序启动时不再弹出本窗口", this);
    chkTc->setObjectName("chkTc");
    counters->addWidget(chkTc);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl, 1);
    layout->addLayout(counters);

    // Right-click menus of the goods-event and stock-alarm grids.
    auto* eventMenu = new QMenu(this);
    connect(eventMenu->addAction("增加(&W)"), &QAction::triggered, this, &TF_Sjtx::btnAddClick);
    connect(eventMenu->addAction("修改(&X)"), &QAction::triggered, this, &TF_Sjtx::btnModiClick);
    connect(eventMenu->addAction("删除(&Y)"), &QAction::triggered, this, &TF_Sjtx::btnDeleClick);
    connect(eventMenu->addAction("导出到Excel(&E)"), &QAction::triggered, this,
            [this] { exportTab(GoodsEvents); });
    connect(eventMenu->addAction("打印(&Z)"), &QAction::triggered, this, [this] { printTab(GoodsEvents); });
    connect(gridEvents, &ui::Grid::rightClicked, eventMenu,
            [eventMenu](const QPoint& at) { eventMenu->popup(at); });
    auto* stockMenu = new QMenu(this);
    connect(stockMenu->addAction("导出到Excel(&E)"), &QAction::triggered, this,
            [this] { exportTab(StockAlarm); });
    connect(stockMenu->addAction("打印(&Z)"), &QAction::triggered, this, [this] { printTab(StockAlarm); });
    connect(gridStock, &ui::Grid::rightClicked, stockMenu,
            [stockMenu](const QPoint& at) { stockMenu->popup(at); });

    connect(btnAdd, &QPushButton::clicked, this, &TF_Sjtx::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Sjtx::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Sjtx::btnDeleClick);
    connect(dateBar, &ui::DateRangeBar::searchRequested, this, [this] { runQuery(GoodsEvents); });
    // Connected after the pages were added: QTabWidget already reports a change of current page
    // when it gets its first one, and that must not start a query here.
    connect(pageControl, &QTabWidget::currentChanged, this, &TF_Sjtx::tabShown);
    // Refilling a warehouse list also changes its current index. The opening_ check keeps
    // FormActivate from querying a tab once for that and again in its own loop.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!opening_) runQuery(StockAlarm);
    });
    connect(comCk4, &QComboBox::currentIndexChanged, this, [this] {
        if (!opening_) runQuery(Materials);
    });
    connect(comCk5, &QComboBox::currentIndexChanged, this, [this] {
        if (!opening_) runQuery(Purchases);
    });
    // textEdited reports typing only, not setText() or clear(). That is why takeCustomer can write
    // the chosen name into this field without opening the picker again.
    connect(tKhName, &QLineEdit::textEdited, this,
            [this](const QString& text) { showCustomerPicker(text.trimmed()); });
    connect(customerGrid, &ui::Grid::rowActivated, this, &TF_Sjtx::takeCustomer);
    bindKey(Qt::Key_F2, [this] { runQuery(pageControl->currentIndex()); });
    bindKey(Qt::Key_F5, [this] {
        if (customerPicker->isVisibleTo(this)) takeCustomer();
    });
    // isVisibleTo(this) is false when the picker or the page around it is hidden. With another tab
    // in front, Escape therefore closes the form even if the picker was left open on its own page.
    bindKey(Qt::Key_Escape, [this] {
        if (customerPicker->isVisibleTo(this))
            customerPicker->hide();
        else
            closeForm();
    });
}

ui::Grid* TF_Sjtx::gridOf(int tab) const {
    switch (tab) {
    case GoodsEvents:
        return gridEvents;
    case StockAlarm:
        return gridStock;
    case Materials:
        return gridMaterials;
    case Purchases:
        return gridPurchases;
    default:
        return gridReceivables;
    }
}

// Fills a list with warehouse names and their codes. With cs_cgyh off, or for operator 100001, it
// offers every warehouse and puts an entry with code -1 for all of them first. Other operators get
// just the warehouses that pass the warehouseListsOperator condition, and no entry for all.
// Clearing and filling emit index changes, so the caller must have opening_ set.
void TF_Sjtx::fillWarehouses(QComboBox* list) {
    list->clear();
    const business::Session& session = business::session();
    db::Statement select("select ck_name, ck_sn from jxc_ckxx");
    if (!business::isOn(business::systemParams().cs_cgyh) || session.r_sn == "100001") {
        ui::addComboItem(list, "所有仓库", "-1");
    } else {
        // The condition brings its own bound values. Text and values are taken over together so
        // that placeholders and values stay matched.
        const db::Statement listed = business::warehouseListsOperator();
        select.sql += " where " + listed.sql;
        select.values = listed.values;
    }
    select.sql += " order by id";
    const db::ResultSet rows = schema::database().select(select);
    for (int row = 0; row < rows.recordCount(); ++row)
        ui::addComboItem(list, rows.textAt(row, 0), rows.textAt(row, 1));
    list->setCurrentIndex(0);
}

// The order matters. Filters and warehouse lists are set before the queries that read them, and
// opening_ is cleared last, because filling lists, hiding tabs and choosing the current tab all
// emit signals that would otherwise run further queries or clear fields.
void TF_Sjtx::FormActivate() {
    opening_ = true;
    // Reads the row with the lowest id. FormClose writes its value to all rows of the table, so
    // the choice saved there is found again here.
    const QString startDisplay =
        schema::getValue(db::Statement("select t_sjtx from jxc_txdisp order by id limit 1"));
    chkTc->setChecked(startDisplay == "1");
    for (QComboBox* list : {comCk, comCk4, comCk5})
        fillWarehouses(list);
    for (QLineEdit* field : {tname2, tkey, tKey4, tKey5, tKhName})
        field->clear();
    customerCode.clear();
    customerPicker->hide();
    dateBar->setRange({QDate::currentDate(), QDate::currentDate()});
    const bool planning = business::isOn(business::systemParams().cs_scjh);
    pageControl->setTabVisible(Materials, planning);
    pageControl->setTabVisible(Purchases, planning);
    // All five tabs are emptied, though the two planning tabs may not be queried below. With
    // planning off they would otherwise keep rows and a count from an earlier activation.
    for (int tab = 0; tab < 5; ++tab) {
        rows_[tab] = db::ResultSet();
        gridOf(tab)->setResultSet(rows_[tab]);
        lblCounts[tab]->setText("0 条");
    }
    QList<int> order{Receivables, GoodsEvents, StockAlarm};
    if (planning) order << Materials << Purchases;
    for (int tab : order)
        runQuery(tab);
    // The last non-empty tab in this order stays shown; with all empty the goods events.
    int shown = GoodsEvents;
    // Later entries win. With 3 stock rows, no events and 2 receivables, shown goes to StockAlarm,
    // stays there, and ends at Receivables. With planning on, a non-empty Materials list beats the
    // other four.
    QList<int> showOrder{StockAlarm, GoodsEvents, Receivables};
    if (planning) showOrder << Purchases << Materials;
    for (int tab : showOrder)
        if (rows_[tab].recordCount() > 0) shown = tab;
    pageControl->setCurrentIndex(shown);
    for (ui::Grid* quantities : {gridMaterials, gridPurchases})
        for (ui::GridColumn* column : quantities->columns())
            if (column->summary() == ui::Summary::Sum) forms::setQtyColumnFormat(column);
    opening_ = false;
}

void TF_Sjtx::setCount(int tab) {
    lblCounts[tab]->setText(QString::number(rows_[tab].recordCount()) + " 条");
}

// Replaces the tab's rows and then refreshes its grid and counter from them, so the three agree
// after each call. A number outside the five tabs changes nothing. The filters are read from the
// controls at the time of the call, so the callers set these first.
void TF_Sjtx::runQuery(int tab) {
    switch (tab) {
    case GoodsEvents:
        rows_[tab] =
            dueReminders(dateBar->beginDate(), dateBar->endDate(), tname2->text(), QDate::currentDate());
        break;
    case StockAlarm:
        rows_[tab] = stockAlarm(ui::comboCode(comCk), tkey->text());
        break;
    case Materials:
        rows_[tab] = materialShortage(ui::comboCode(comCk4), tKey4->text());
        break;
    case Purchases:
        rows_[tab] = openPurchaseLines(ui::comboCode(comCk5), tKey5->text());
        break;
    case Receivables: {
        // The text only decides whether to filter at all. An empty box or 全部客户 passes an empty
        // code, and otherwise the code last taken from the picker is used, not the typed name.
        const QString box = tKhName->text().trimmed();
        rows_[tab] = openReceivables(box.isEmpty() || box == "全部客户" ? QString() : customerCode);
        break;
    }
    default:
        return;
    }
    gridOf(tab)->setResultSet(rows_[tab]);
    setCount(tab);
}

// Switching to a tab by hand starts it afresh: its text filter is emptied, for goods events the
// period returns to today, and the list is queried again. The chosen warehouse is kept. While
// FormActivate runs, its own tab changes are ignored, since it queries the tabs itself.
void TF_Sjtx::tabShown(int index) {
    if (opening_) return;
    switch (index) {
    case Receivables:
        tKhName->clear();
        break;
    case GoodsEvents:
        dateBar->setRange({QDate::currentDate(), QDate::currentDate()});
        tname2->clear();
        break;
    case StockAlarm:
        tkey->clear();
        break;
    case Materials:
        tKey4->clear();
        break;
    default:
        return; // the purchase tab keeps its list
    }
    runQuery(index);
}

// Lists the customers whose kh_forbid is 0 or null and shows the picker. With an empty filter all
// of these appear. Otherwise the text may occur anywhere in the name, in kh_jm or in the code.
void TF_Sjtx::showCustomerPicker(const QString& filter) {
    db::Statement select("select kh_sn, kh_name, kh_lxr, kh_tele, kh_address from jxc_khxx "
                         "where coalesce(kh_forbid,0)=0");
    if (!filter.isEmpty()) {
        // Both sides are lowered so that the case of Latin letters does not matter. The pattern is
        // bound three times, once for each placeholder, and the parentheses keep the "or" parts
        // from bypassing the kh_forbid condition.
        const QString pattern = db::likeContains(db::lowerAscii(filter));
        select.sql += " and (lower(kh_name) like ? escape '\\' or lower(coalesce(kh_jm,'')) like ? escape "
                      "'\\' or lower(kh_sn) like ? "
                      "escape '\\')";
        select.values << pattern << pattern << pattern;
    }
    select.sql += " order by id";
    customers_ = schema::database().select(select);
    customerGrid->setResultSet(customers_);
    customerPicker->show();
}

// Serves both an activated row and F5. The code and the name are stored before runQuery, which
// needs a non-empty name field to apply the code. Without a focused row nothing changes and the
// picker stays open.
void TF_Sjtx::takeCustomer() {
    const int row = customerGrid->focusedRow();
    if (row < 0) return;
    customerCode = customerGrid->value(row, "kh_sn").toString();
    tKhName->setText(customerGrid->value(row, "kh_name").toString());
    customerPicker->hide();
    runQuery(Receivables);
}

void TF_Sjtx::btnAddClick() {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Sjtxgl_Add>("TF_Sjtxgl_Add");
    // The list is read again only after the dialog was accepted, so cancelling leaves the rows and
    // the focused row as they were.
    if (dialog && ui::showModal(*dialog) == QDialog::Accepted) runQuery(GoodsEvents);
}

void TF_Sjtx::btnModiClick() {
    const int row = gridEvents->focusedRow();
    if (gridEvents->shownRowCount() == 0 || row < 0) return;
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Sjtxgl_Modi>("TF_Sjtxgl_Modi");
    if (!dialog) return;
    // Must be set before the dialog is shown, as its FormActivate loads the reminder by this id.
    // The grid has no id column, so dueReminders has to deliver the field in its rows.
    dialog->reminderId = gridEvents->value(row, "id").toString();
    if (ui::showModal(*dialog) == QDialog::Accepted) runQuery(GoodsEvents);
}

void TF_Sjtx::btnDeleClick() {
    const int row = gridEvents->focusedRow();
    if (gridEvents->shownRowCount() == 0 || row < 0) return;
    // The deletion is confirmed first. The list is then fetched again instead of removing the row
    // from the grid, which keeps rows_ and the counter in step.
    if (!ui::askYesNo("您确定要删除该提醒信息吗！")) return;
    deleteReminder(gridEvents->value(row, "id").toString());
    runQuery(GoodsEvents);
}

void TF_Sjtx::printTab(int tab) {
    // Stops for a tab without a template and for an empty result. The first check also matters
    // further down, where the choice of warehouse list takes every remaining tab for Purchases.
    if (!templates[tab] || rows_[tab].isEmpty()) return;
    report::Report report;
    report.loadTemplate(templates[tab]);
    report.clearVariables();
    if (tab == GoodsEvents) {
        // The goods events print their period and the other tabs the name of the chosen warehouse.
        // These are read from the controls now, while the rows are those of the last query.
        report.setVariable("date1", report::quoted(dateBar->beginDate().toString("yyyy-MM-dd")));
        report.setVariable("date2", report::quoted(dateBar->endDate().toString("yyyy-MM-dd")));
    } else {
        const QComboBox* list = tab == StockAlarm ? comCk : tab == Materials ? comCk4 : comCk5;
        report.setVariable("ckName", report::quoted(list->currentText()));
    }
    report.bindDataset("frxDBDataset1", rows_[tab]);
    report.showPreview();
}

void TF_Sjtx::exportTab(int tab) {
    // An empty result opens no export dialog. The tab's caption is handed over as the title, which
    // again relies on tab positions matching the Tab values.
    if (rows_[tab].isEmpty()) return;
    gridOf(tab)->exportWithDialog(pageControl->tabText(tab));
}

// Saves the tick box whenever the form closes, in a transaction of its own. The update has no
// where clause, so it reaches every row, including the one that FormActivate reads.
void TF_Sjtx::FormClose() {
    db::Transaction tx(schema::database());
    schema::execSQL(
        db::Statement("update jxc_txdisp set t_sjtx=?", {QString(chkTc->isChecked() ? "1" : "0")}));
    tx.commit();
}

} // namespace shell
