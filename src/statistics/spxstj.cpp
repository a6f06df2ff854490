/*
 * Shows the sales of a period as rows, totals, classes and a chart, and by supplier and by
 * customer, and holds the filter dialogs that narrow them. Each view has a statement that collects
 * its boxes and the remembered dialog choices into a filter when it runs; the supplier and
 * customer views add a detail statement for the lower list. The four sales views act as one list:
 * viewChosen() carries period, keyword and warehouse from page to page. The supplier and customer
 * tabs share region_ and type_, which tabEntered() clears on a change between them. Dialog answers
 * are copied into members after the dialog closes, and then a search follows.
 */
#include "statistics/spxstj.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/rankingchart.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

namespace {

// This text is also a marker: supplierFilter() compares the supplier box with it and then drops
// the supplier code. The customer text below is display only, since customerFilter() goes by
// customerCode_.
constexpr const char* allSuppliers = "全部供货商";
constexpr const char* allCustomers = "全部客户";
// btnFxClick() opens no analysis for this code.
constexpr const char* reservedGoods = "00000000";

QComboBox* namedCombo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

// The columns of sales rows; the customer stands first on the first tab and last elsewhere.
QList<ColumnSpec> salesRowColumns(bool customerFirst, const QString& countFormat) {
    // The fields are the same in both layouts; customerFirst changes their order and some
    // captions. The price tag of a column ties it to the right needed to see it, so a new price
    // column needs a fitting one.
    QList<ColumnSpec> columns{
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, countFormat},
        {"gl_kdrq", "销售日期"},
    };
    if (customerFirst) columns << ColumnSpec{"ghs_name", "客户名称"};
    columns << ColumnSpec{"g_sn", "商品编号"} << ColumnSpec{"g_name", "商品名称"};
    if (customerFirst) columns << ColumnSpec{"dw_name", "单位"};
    // The unit cost, unit prices, tax rate and margin have no sum, as adding them over rows would
    // mean nothing; quantities and amounts do.
    columns << ColumnSpec{"gl_cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice}
            << ColumnSpec{"gl_dj", customerFirst ? "销售单价" : "单价", ColumnFormat::Money,
                          PriceTag::SalesPrice}
            << ColumnSpec{"gl_sl", customerFirst ? "销售数量" : "数量", ColumnFormat::Quantity,
                          PriceTag::None, Summary::Sum}
            << ColumnSpec{"gl_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum}
            << ColumnSpec{"gl_je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
            << ColumnSpec{"gl_tax", "税率", ColumnFormat::Plain, PriceTag::SalesTax}
            << ColumnSpec{"gl_taxdj", "含税单价", ColumnFormat::Money, PriceTag::SalesTax}
            << ColumnSpec{"gl_taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
            << ColumnSpec{"gl_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum}
            << ColumnSpec{"gl_lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum}
            << ColumnSpec{"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit};
    if (customerFirst)
        columns << ColumnSpec{"u_name", "经办人"} << ColumnSpec{"ck_name", "仓库名称"}
                << ColumnSpec{"gg_name", "规格型号"} << ColumnSpec{"color_name", "颜色"};
    else
        columns << ColumnSpec{"dw_name", "单位"} << ColumnSpec{"gg_name", "规格型号"}
                << ColumnSpec{"color_name", "颜色"} << ColumnSpec{"ck_name", "仓库"}
                << ColumnSpec{"u_name", "经办人"} << ColumnSpec{"ghs_name", "客户名称"};
    return columns;
}

// Appends the totals to the key columns of the caller, which arrive as a copy. The field names
// must equal those of the query: this group uses sl, zje and lr.
QList<ColumnSpec> salesTotals(QList<ColumnSpec> keys) {
    keys << ColumnSpec{"sl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}
         << ColumnSpec{"je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
         << ColumnSpec{"taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
         << ColumnSpec{"zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum}
         << ColumnSpec{"zje", "总销售额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum}
         << ColumnSpec{"lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum}
         << ColumnSpec{"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit};
    return keys;
}

// The customer totals call the same figures xssl, xsje and xslr, so the two lists cannot replace
// each other.
QList<ColumnSpec> customerTotals(QList<ColumnSpec> keys) {
    keys << ColumnSpec{"xssl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}
         << ColumnSpec{"je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
         << ColumnSpec{"taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
         << ColumnSpec{"zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum}
         << ColumnSpec{"xsje", "销售总额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum}
         << ColumnSpec{"xslr", "销售利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum}
         << ColumnSpec{"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit};
    return keys;
}

// Reads a field without failing: no focused row (-1), a row past the end or a column the result
// lacks gives an empty text. Callers rely on this and test for empty instead of checking rows
// themselves.
QString text(const db::ResultSet& rows, int row, const char* field) {
    const int at = rows.columnIndex(field);
    return row < 0 || at < 0 || row >= rows.recordCount() ? QString() : rows.textAt(row, at);
}

} // namespace

// ---- the filter dialog ----

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Spxstj_Cx");
    setWindowTitle("过滤");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    comCk = namedCombo(this, "comCk");
    comDj = namedCombo(this, "comDj");
    comDj->addItems({"所有单据", "销售单", "退货单"});
    comUser = namedCombo(this, "comUser");
    fields->addRow("仓        库：", comCk);
    fields->addRow("单      据：", comDj);
    fields->addRow("经 办 人：", comUser);
    auto* customerRow = new QHBoxLayout;
    tKh = ui::makeCodeEdit(this, "tKh", 64);
    btnKh = ui::makeButton(this, "...", "btnKh");
    customerRow->addWidget(tKh, 1);
    customerRow->addWidget(btnKh);
    fields->addRow("客户名称：", customerRow);
    outer->addLayout(fields);
    // The panel serves for picking here, so editing customers in it is switched off.
    pnlKh = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, this, "pnlKh");
    pnlKh->setEditingAllowed(false);
    outer->addWidget(pnlKh);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnKh, &QPushButton::clicked, this, [this] { pnlKh->showFiltered(QString()); });
    // textEdited is sent for typing only, so the setText() in the chosen handler below does not
    // open the panel again.
    connect(tKh, &QLineEdit::textEdited, this,
            [this](const QString& typed) { pnlKh->showFiltered(typed.trimmed()); });
    // The code is kept beside the name shown, because the name is there for the user and the code
    // identifies the customer.
    connect(pnlKh, &forms::PartnerPanel::chosen, this, [this](const QString& code, const QString& name) {
        customerCode_ = code;
        tKh->setText(name);
    });
    connect(btnOK, &QPushButton::clicked, this, &TF_Spxstj_Cx::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // F5 and Escape act on the customer panel first while it is open: F5 takes its customer, and
    // only a second F5 confirms the dialog. Escape likewise closes the panel before the dialog.
    bindKey(Qt::Key_F5, [this] {
        if (!pnlKh->isHidden())
            pnlKh->choose();
        else
            btnOKClick();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (!pnlKh->isHidden())
            pnlKh->hide();
        else
            closeForm();
    });
}

// The customer and the handler start empty at each opening. The kind of document keeps its last
// choice and is set to the first entry only when nothing is selected.
void TF_Spxstj_Cx::FormActivate() {
    tKh->clear();
    customerCode_.clear();
    pnlKh->hide();
    forms::fillWarehouseCombo(comCk, true);
    // Employees without a name are left out, as handler() passes the name on and an empty one
    // would read as all employees.
    forms::fillCxComboWhereAll(comUser, "jxc_user", "u_name", "所有员工",
                               db::Statement("where coalesce(u_name, '') <> ''"), "id", "u_sn");
    // An empty box gets -1, which handler() treats like the first entry.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    if (comDj->currentIndex() < 0) comDj->setCurrentIndex(0);
}

// The filter goes by the warehouse name. The code "-1" marks the entry for all warehouses and
// gives an empty text, so its caption is never taken for a name.
QString TF_Spxstj_Cx::warehouseName() const {
    return ui::comboCode(comCk) == "-1" ? QString() : comCk->currentText().trimmed();
}

// Compares with the captions added in the constructor, so a caption changed there must be changed
// here too. Any other entry, such as "所有单据", gives an empty text: no limit.
QString TF_Spxstj_Cx::kind() const {
    if (comDj->currentText() == "销售单") return "xs";
    if (comDj->currentText() == "退货单") return "xt";
    return QString();
}

// Entry 0 is "所有员工" and -1 is no selection; both mean no limit.
QString TF_Spxstj_Cx::handler() const {
    return comUser->currentIndex() <= 0 ? QString() : comUser->currentText().trimmed();
}

// Accepted is what btnGlClick() waits for before it copies the choices; the exit button closes
// without it.
void TF_Spxstj_Cx::btnOKClick() {
    closeForm(QDialog::Accepted);
}

// ---- the advanced dialogs ----

PartnerAdvancedDialog::PartnerAdvancedDialog(const char* objectName, const QString& typeLabel, bool customers,
                                             QWidget* parent)
    : ui::FormBase(parent), customers_(customers) {
    // The object name, the label and customers_ are all that tell the two derived dialogs apart;
    // customers_ selects the type table and the form in which type() answers.
    setObjectName(objectName);
    setWindowTitle("高级查询");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    comType = namedCombo(this, "comType");
    comZone = namedCombo(this, "comZone");
    fields->addRow(typeLabel, comType);
    fields->addRow("所属地区：", comZone);
    outer->addWidget(new QLabel("选择查询条件", this));
    outer->addLayout(fields);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnOK, &QPushButton::clicked, this, [this] { closeForm(QDialog::Accepted); });
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    bindKey(Qt::Key_F5, btnOK);
}

// Both boxes are filled anew at each opening, so new types and regions appear, and both return to
// the entry for all.
void PartnerAdvancedDialog::FormActivate() {
    if (customers_)
        forms::fillCxComboAll(comType, "jxc_khtype", "kt_name", "所有类型", "id", "kt_sn");
    else
        forms::fillCxComboAll(comType, "jxc_ghstype", "gt_name", "所有类型", "id", "gt_sn");
    forms::fillCxComboAll(comZone, "jxc_zone", "z_name", "所有地区", "id", "z_sn");
    comType->setCurrentIndex(0);
    comZone->setCurrentIndex(0);
}

// Customer types are returned as a code, supplier types as their name, so the two results are not
// interchangeable. The first entry gives an empty text in both cases.
QString PartnerAdvancedDialog::type() const {
    if (comType->currentIndex() <= 0) return QString();
    return customers_ ? ui::comboCode(comType) : comType->currentText().trimmed();
}

QString PartnerAdvancedDialog::region() const {
    return comZone->currentIndex() <= 0 ? QString() : comZone->currentText().trimmed();
}

TF_Spxstj_Ghs::TF_Spxstj_Ghs(QWidget* parent)
    : PartnerAdvancedDialog("TF_Spxstj_Ghs", "供货商类型：", false, parent) {}

TF_Spxstj_Kh::TF_Spxstj_Kh(QWidget* parent)
    : PartnerAdvancedDialog("TF_Spxstj_Kh", "客户类型：", true, parent) {}

// ---- the statistics ----

TF_Spxstj::TF_Spxstj(QWidget* parent) : forms::QueryForm("商品销售统计", parent) {
    setObjectName("TF_Spxstj");
    resize(1050, 660);
    setExportsEmptyGrids(true);
    setLowerPanelRule({.fixedHeight = 260, .reserve = -80});
    // Every tab filters by class; the tabs' other boxes are their own.
    addClassBox("商品类别：", true);
    optionStrip()->addStretch();
    btnView->show();
    btnGl = ui::makeButton(this, "过滤", "btnGl");
    btnFx = ui::makeButton(this, "单品分析", "btnFx");
    commandBar()->insertWidget(1, btnGl);
    commandBar()->insertWidget(2, btnFx);
    connect(btnGl, &QPushButton::clicked, this, &TF_Spxstj::btnGlClick);
    connect(btnFx, &QPushButton::clicked, this, &TF_Spxstj::btnFxClick);

    // Views are numbered in the order added, and the view constants must follow it. A new view put
    // in between would shift the numbers of those after it.
    addView("销售商品明细表");
    addView("销售商品汇总表");
    addView("销售商品分类统计表");
    addView("按供货商统计", {.lowerGrid = true});
    addView("按客户统计", {.lowerGrid = true});
    addView("按商品分类统计");
    classChart = new ui::RankingChart("分类销售额", {"销售额(元)"}, this);
    classChart->setObjectName("classChart");
    classChart->setPieMarks(false, true);
    addView("分类销售额图表显示", {.chart = classChart});
    // The first tab: its four lists as pages, each with the tab's filters, which a change of page
    // carries along.
    for (int index : salesViews) {
        // The names count from 1: view 0 gets tkey1 and comCk1. The boxes are appended in the
        // order of salesViews, and salesKeywordBox() finds them again by that position.
        const QString number = QString::number(index + 1);
        keywordBoxes_ << addViewKeywordBox(index, "商品名称或编号：",
                                           ("tkey" + number).toLatin1().constData(), {});
        addViewWarehouseBox(index, "仓库：", ("comCk" + number).toLatin1().constData());
    }
    salesGroup = groupViews("商品销售统计表", salesViews, GroupStyle::Pages);
    group(salesGroup).pages->setObjectName("cxSalesPages");
    tGhs = addViewPartnerBox(supplierView, Partner::Supplier, "供货商名称：", "tGhs");

    view(detailView).columns = salesRowColumns(true, "合计：0");
    view(detailView).numberColumn = "gl_djh";
    view(detailView).templateName = "spxstjmxb";
    // filter() runs inside the lambda, so each search reads the boxes and dialog choices as they
    // are at that moment.
    view(detailView).statement = [this] { return salesDetail(filter()); };
    view(summaryView).columns =
        salesTotals({{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "品种合计：0"},
                     {"gname", "商品名称"},
                     {"ghsname", "最近供货商名称"}});
    view(summaryView).templateName = "spxstjhzb";
    view(summaryView).statement = [this] { return salesSummary(filter()); };
    view(classView).columns = salesTotals(
        {{"gcname", "类别名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "品种合计：0"}});
    view(classView).templateName = "spxstjflb";
    view(classView).statement = [this] { return salesByClass(filter()); };
    // The chart view runs the query of the class view with its own period, keyword and warehouse;
    // drawClassChart() then draws from the result.
    view(chartView).columns = view(classView).columns;
    view(chartView).statement = [this] { return salesByClass(filter()); };

    // The supplier tab.
    View& suppliers = view(supplierView);
    auto* note =
        new QLabel("说明：若某商品从多个供货商处进货，统计时，最后一次采购的供货商，将作为该商品的供货商。",
                   suppliers.page);
    suppliers.strip->addWidget(note);
    auto* supplierRow = new QHBoxLayout;
    btnGhsCx = ui::makeButton(suppliers.page, "高级查询", "btnGhsCx");
    btnAllGhs = ui::makeButton(suppliers.page, "查询全部供货商", "btnAllGhs");
    supplierRow->addWidget(btnGhsCx);
    supplierRow->addWidget(btnAllGhs);
    supplierRow->addStretch();
    suppliers.strip->addLayout(supplierRow);
    connect(btnGhsCx, &QPushButton::clicked, this, &TF_Spxstj::btnGhsCxClick);
    // The empty code together with the marker text stands for all suppliers. Both must be set
    // before the search, as the statement reads them back through supplierFilter().
    connect(btnAllGhs, &QPushButton::clicked, this, [this] {
        setPartner(supplierView, QString(), allSuppliers);
        hidePartnerPanel();
        search(supplierView);
    });
    suppliers.columns = {
        {"ghs_name", "供货商名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "供货商数：0"},
        {"jhsl", "进货数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"jhje", "进货金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
        {"xssl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"xsje", "销售金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"xswcl", "销售完成率(%)"},
        {"xslr", "销售利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum},
        {"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit},
    };
    suppliers.lowerColumns = salesRowColumns(false, "记录数：0");
    // The supplier's rows hold its purchases beside the sales: their prices need both rights.
    for (ColumnSpec& c : suppliers.lowerColumns)
        if (c.field == "gl_dj" || c.field == "gl_zje") c.tag = PriceTag::Profit;
    suppliers.templateName = "spxstjghs";
    suppliers.statement = [this] { return salesBySupplier(supplierFilter()); };
    // Builds the lower list for a row of the upper one. The supplier's name goes into the caption
    // and its code into the query; the period and class come from the same filter as the upper
    // list, so the two agree.
    suppliers.detail = [this](int row) {
        const db::ResultSet& rows = view(supplierView).query->data();
        view(supplierView).lowerCaption->setText("供货商商品销售明细：" + text(rows, row, "ghs_name"));
        return supplierLedgerRows(supplierFilter(), text(rows, row, "ghs_sn"));
    };

    // The customer tab: its two views chosen by radio buttons under the tab's customer box.
    View& customers = view(customerView);
    // The two views become one tab, and both read the one customer kept in customerCode_.
    customerGroup = groupViews("按客户统计", {customerView, customerClassView});
    ViewGroup& customerTab = group(customerGroup);
    QHBoxLayout* customerRow = customerTab.strip;
    customerRow->addWidget(new QLabel("客户名称：", customerTab.page));
    tKh = ui::makeCodeEdit(customerTab.page, "tKh", 64);
    btnKh = ui::makeButton(customerTab.page, "...", "btnKh");
    btnKhCx = ui::makeButton(customerTab.page, "高级查询", "btnKhCx");
    btnAllKh = ui::makeButton(customerTab.page, "查询全部客户", "btnAllKh");
    customerRow->addWidget(tKh);
    customerRow->addWidget(btnKh);
    customerRow->addWidget(btnKhCx);
    customerRow->addWidget(btnAllKh);
    customerRow->addStretch();
    pnlKh = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, customerTab.page, "pnlKh");
    pnlKh->setEditingAllowed(false);
    pnlKh->hide();
    // The cast is unchecked: the page must have a vertical box layout, or the insertion below is
    // invalid.
    auto* tabLayout = static_cast<QVBoxLayout*>(customerTab.page->layout());
    // Places the panel directly under the row with the customer box; the position is looked up, as
    // other items may stand above it.
    tabLayout->insertWidget(tabLayout->indexOf(customerRow) + 1, pnlKh);
    connect(btnKh, &QPushButton::clicked, this, [this] { pnlKh->showFiltered(QString()); });
    connect(tKh, &QLineEdit::textEdited, this,
            [this](const QString& typed) { pnlKh->showFiltered(typed.trimmed()); });
    connect(pnlKh, &forms::PartnerPanel::chosen, this, &TF_Spxstj::chooseCustomer);
    connect(btnKhCx, &QPushButton::clicked, this, &TF_Spxstj::btnKhCxClick);
    // Takes the same way as a pick in the panel, with an empty code for all customers.
    connect(btnAllKh, &QPushButton::clicked, this, [this] { chooseCustomer(QString(), allCustomers); });
    customers.columns = customerTotals(
        {{"khname", "客户名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "客户数：0"}});
    // Its lower list holds the customer's rows or its goods; each shows its own columns.
    customers.lowerColumns = salesRowColumns(false, "记录数：0");
    // The lower grid gets the columns of both lists at once. customerLowerShown() hides those
    // whose field the loaded result lacks.
    customers.lowerColumns
        << ColumnSpec{"gname", "商品名称"} << ColumnSpec{"ghsname", "供货商名称"}
        << ColumnSpec{"xssl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}
        << ColumnSpec{"je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
        << ColumnSpec{"taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
        << ColumnSpec{"xsje", "销售总额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum}
        << ColumnSpec{"xslr", "销售利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum};
    customers.templateName = "spxstjkh";
    customers.statement = [this] { return salesByCustomer(customerFilter()); };
    customers.detail = [this](int row) {
        const db::ResultSet& rows = view(customerView).query->data();
        view(customerView).lowerCaption->setText("客户销售商品：" + text(rows, row, "khname"));
        const QString code = text(rows, row, "kh_sn");
        // "明细表" loads the single rows. "汇总表" and "图表" both load the totals per goods, because the
        // chart is drawn from them.
        return rbMx->isChecked() ? customerLedgerRows(customerFilter(), code)
                                 : customerGoods(customerFilter(), code);
    };
    auto* lowerRow = new QHBoxLayout;
    rbMx = new QRadioButton("明细表", customers.page);
    rbMx->setObjectName("rbMx");
    rbHz = new QRadioButton("汇总表", customers.page);
    rbHz->setObjectName("rbHz");
    rbTb = new QRadioButton("图表", customers.page);
    rbTb->setObjectName("rbTb");
    lowerRow->addWidget(rbMx);
    lowerRow->addWidget(rbHz);
    lowerRow->addWidget(rbTb);
    lowerRow->addStretch();
    auto* page = static_cast<QVBoxLayout*>(customers.page->layout());
    // The radio buttons go between the caption and the lower list; the chart added last shares the
    // space with the list, and one of the two is hidden.
    page->insertLayout(page->indexOf(customers.lowerCaption) + 1, lowerRow);
    customerChart =
        new ui::RankingChart("客户销售商品", {"销售金额", "销售数量", "销售利润"}, customers.page);
    customerChart->setObjectName("customerChart");
    customerChart->setPieMarks(true, true);
    customerChart->offerShapes({ui::RankingChart::Shape::Pie});
    customerChart->hide();
    page->addWidget(customerChart, 1);
    for (QRadioButton* radio : {rbMx, rbHz, rbTb})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice signals twice, once for the button going off and once for the one
            // going on; only the latter reloads.
            if (!on) return;
            // The reload must come first, since customerLowerShown() decides on the columns and
            // draws the chart from the loaded result.
            reloadDetail(customerView);
            customerLowerShown();
        });
    // Another customer means another result below, so the columns are sorted out again and a
    // visible chart is redrawn.
    connect(customers.grid, &ui::Grid::focusedRowChanged, this, [this] { customerLowerShown(); });

    view(customerClassView).columns = customerTotals(
        {{"khname", "客户名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
         {"gcname", "商品类别"}});
    view(customerClassView).templateName = "spxstjsplb";
    view(customerClassView).statement = [this] { return salesByCustomerAndClass(customerFilter()); };

    // This form's menus say "导出Excel(&E)"; the goods lists offer the analysis and the document
    // before it.
    for (int index = 0; index < viewCount(); ++index) {
        QMenu* menu = view(index).gridMenu;
        // The export item is taken to be the first in the menu. It is renamed, and on the two
        // goods lists it serves as the point before which the new items are inserted.
        QAction* exportItem = menu->actions().value(0);
        exportItem->setText("导出Excel(&E)");
        if (index != detailView && index != summaryView) continue;
        auto* analysis = new QAction("单品分析(&Y)", menu);
        connect(analysis, &QAction::triggered, this, &TF_Spxstj::btnFxClick);
        auto* document = new QAction("查看单据(&Z)", menu);
        connect(document, &QAction::triggered, this, &TF_Spxstj::btnViewClick);
        menu->insertActions(exportItem, {analysis, document});
    }
    // A double click on a list of goods opens the single-goods analysis, not the document.
    for (ui::Grid* grid : {view(detailView).grid, view(summaryView).grid, customers.lower}) {
        // With nullptr as the slot, each connection of this signal to the form is removed. Without
        // it a double click would still run the earlier handler beside the analysis.
        disconnect(grid, &ui::Grid::rowActivated, this, nullptr);
        connect(grid, &ui::Grid::rowActivated, this, [this] { btnFxClick(); });
    }
    connect(cxTab, &QTabWidget::currentChanged, this, [this] { tabEntered(cxTab->currentIndex()); });
}

bool TF_Spxstj::isSalesView(int index) {
    return salesViews.contains(index);
}

// keywordBoxes_ runs parallel to salesViews. For a view outside it indexOf() gives -1 and value()
// a null pointer, so callers pass sales views only.
QLineEdit* TF_Spxstj::salesKeywordBox(int index) const {
    return keywordBoxes_.value(salesViews.indexOf(index));
}

// Collects the limits of the first tab. When another tab is shown, the boxes of the sales view
// last used are read. The box's warehouse and the dialog's warehouse travel as separate fields.
SalesFilter TF_Spxstj::filter() const {
    const int index = isSalesView(currentView()) ? currentView() : lastView_;
    const QComboBox* warehouse = warehouseBoxOf(index);
    return {.begin = periodBegin(index),
            .end = periodEnd(index),
            .keyword = keyword(salesKeywordBox(index)),
            .goodsClass = classCode(),
            .warehouseName = warehouseCode(index) == "-1" ? QString() : warehouse->currentText().trimmed(),
            .customerCode = dialogCustomer_,
            .dialogWarehouseName = dialogWarehouse_,
            .handler = dialogHandler_,
            .kind = dialogKind_};
}

// An empty partner code means all suppliers. The marker text decides first; any other text leaves
// the choice to the code held by the supplier box.
PartnerSalesFilter TF_Spxstj::supplierFilter() const {
    const QString shown = tGhs->text().trimmed();
    return {.begin = periodBegin(supplierView),
            .end = periodEnd(supplierView),
            .goodsClass = classCode(),
            .partnerCode = shown == allSuppliers ? QString() : partnerCode(supplierView),
            .region = region_,
            .type = type_};
}

// The two customer views have separate periods, so the one shown decides which is read; customer,
// region and type are common to both.
PartnerSalesFilter TF_Spxstj::customerFilter() const {
    const int index = currentView() == customerClassView ? customerClassView : customerView;
    return {.begin = periodBegin(index),
            .end = periodEnd(index),
            .goodsClass = classCode(),
            .partnerCode = customerCode_,
            .region = region_,
            .type = type_};
}

void TF_Spxstj::viewChosen(int index) {
    if (!isSalesView(index)) return;
    // The first tab's pages are one list seen four ways: the page chosen takes the period, the
    // keyword and the warehouse of the page left.
    const int from = lastView_;
    // Remembered before the checks below, so the last view stays right even when nothing is
    // carried over, as during activation.
    lastView_ = index;
    if (from == index || !isSalesView(from) || activating()) return;
    setPeriod(index, periodBegin(from), periodEnd(from));
    {
        // The copied keyword and warehouse are set with signals blocked, so handlers on these
        // boxes do not react to the transfer as if the user had changed them.
        const QSignalBlocker quiet(salesKeywordBox(index));
        salesKeywordBox(index)->setText(salesKeywordBox(from)->text());
    }
    const QSignalBlocker quiet(warehouseBoxOf(index));
    // The index is copied, not the name, so the boxes must hold the same warehouses in the same
    // order.
    warehouseBoxOf(index)->setCurrentIndex(warehouseBoxOf(from)->currentIndex());
}

// Entering the supplier or customer tab starts it afresh. The first tab is left as it was, with
// its period, keyword and warehouse.
void TF_Spxstj::tabEntered(int tab) {
    if (currentView() < 0 || activating() || tab == salesTab) return;
    // Both tabs use these two members, and the type is a name for suppliers but a code for
    // customers. A value left from one tab would be wrong in the other's query.
    region_.clear();
    type_.clear();
    if (tab == supplierTab) {
        setPartner(supplierView, QString(), allSuppliers);
        hidePartnerPanel();
    } else {
        customerCode_.clear();
        tKh->setText(allCustomers);
        pnlKh->hide();
        // Blocked so that the choice does not reload the lower list before the tab's query has
        // run. The button going off still signals, but with false, which the handler ignores.
        const QSignalBlocker quiet(rbMx);
        rbMx->setChecked(true);
        // Both customer views are reset, although one is shown, so a later change between them
        // does not meet an old period.
        QueryForm::resetPeriod(customerView);
        QueryForm::resetPeriod(customerClassView);
    }
    QueryForm::resetPeriod(currentView());
    // The class goes back to all classes, which runs the tab's query.
    confirmClass(QString());
    // Brings the lower part in line with "明细表": the list is shown again and the chart hidden.
    customerLowerShown();
}

void TF_Spxstj::btnGlClick() {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Spxstj_Cx>("TF_Spxstj_Cx");
    if (!dialog) {
        ui::openForm("TF_Spxstj_Cx");
        return;
    }
    // Cleared before the dialog is answered. A cancelled dialog therefore leaves no customer from
    // it, while warehouse, kind and handler stay as last confirmed.
    dialogCustomer_.clear();
    if (ui::showModal(*dialog) != QDialog::Accepted) return;
    dialogWarehouse_ = dialog->warehouseName();
    dialogKind_ = dialog->kind();
    dialogHandler_ = dialog->handler();
    dialogCustomer_ = dialog->customerCode();
    for (int index : salesViews) {
        // The chosen warehouse is put into the boxes of all sales views, by index. With signals
        // blocked this leaves one search, the one below, instead of one per box.
        const QSignalBlocker quiet(warehouseBoxOf(index));
        warehouseBoxOf(index)->setCurrentIndex(dialog->comCk->currentIndex());
    }
    search(lastView_);
}

void TF_Spxstj::btnGhsCxClick() {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Spxstj_Ghs>("TF_Spxstj_Ghs");
    if (!dialog) {
        ui::openForm("TF_Spxstj_Ghs");
        return;
    }
    ui::showModal(*dialog);
    region_ = dialog->region();
    type_ = dialog->type();
    search(supplierView);
}

void TF_Spxstj::btnKhCxClick() {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Spxstj_Kh>("TF_Spxstj_Kh");
    if (!dialog) {
        ui::openForm("TF_Spxstj_Kh");
        return;
    }
    ui::showModal(*dialog);
    region_ = dialog->region();
    type_ = dialog->type();
    // The dialog can be opened from either view of the customer tab, so the view shown is the one
    // searched.
    searchCurrent();
}

// Common end of a pick in the panel and of "查询全部客户". The code is stored before the search, because
// customerFilter() reads it from the member.
void TF_Spxstj::chooseCustomer(const QString& code, const QString& name) {
    customerCode_ = code;
    tKh->setText(name);
    pnlKh->hide();
    searchCurrent();
}

// Returns code and name of the goods in focus, or empty texts when the view has none. Single rows
// call the name g_name and totals call it gname, so the field follows the list shown.
QPair<QString, QString> TF_Spxstj::focusedGoods() const {
    const int index = currentView();
    if (index == detailView || index == summaryView) {
        const db::ResultSet& rows = view(index).query->data();
        const int row = view(index).grid->focusedRow();
        return {text(rows, row, "g_sn"), text(rows, row, index == detailView ? "g_name" : "gname")};
    }
    // While the chart is shown the lower grid is hidden, so its focused row must not count; the
    // query may also not have been opened yet.
    if (index == customerView && !rbTb->isChecked() && view(index).lowerQuery->isOpen()) {
        const db::ResultSet& rows = view(index).lowerQuery->data();
        const int row = view(index).lower->focusedRow();
        return {text(rows, row, "g_sn"), text(rows, row, rbMx->isChecked() ? "g_name" : "gname")};
    }
    return {};
}

void TF_Spxstj::btnFxClick() {
    const auto [code, name] = focusedGoods();
    if (code.isEmpty() || code == reservedGoods) return;
    // Hands the goods to the analysis form through the session. The scope is a named object so
    // that it lasts until openForm() has returned; a temporary would end before the call.
    business::DialogScope scope{{&business::Session::dialogKey, code}, {&business::Session::dialogRef, name}};
    ui::openForm("TF_Spxstj_Fx");
}

// Gives the document of the focused row for viewing. In the supplier and customer tabs it comes
// from the lower list; the totals per goods name no document and give an empty text.
QString TF_Spxstj::focusedNumber() const {
    const int index = currentView();
    if (index == detailView) return forms::QueryForm::focusedNumber();
    if (index == supplierView || (index == customerView && rbMx->isChecked())) {
        const View& v = view(index);
        if (!v.lowerQuery->isOpen()) return QString();
        return text(v.lowerQuery->data(), v.lower->focusedRow(), "gl_djh");
    }
    return QString();
}

void TF_Spxstj::viewDocument(const QString& number) {
    // Only sales, returns and exchanges; the purchase rows of the supplier tab show nothing.
    const QString prefix = number.left(2).toUpper();
    // The prefix is compared in upper case, so a number beginning "xs" passes as "XS". Any other
    // prefix ends here without a message.
    if (prefix == "XS" || prefix == "XT" || prefix == "XH") forms::QueryForm::viewDocument(number);
}

bool TF_Spxstj::chartShown() const {
    return currentView() == chartView;
}

// The chart view has no list to print or export, so both commands do nothing while it is shown.
void TF_Spxstj::btn_PrinClick() {
    if (!chartShown()) forms::QueryForm::btn_PrinClick();
}

void TF_Spxstj::btn_ExportClick() {
    if (!chartShown()) forms::QueryForm::btn_ExportClick();
}

QList<QPair<QString, QString>> TF_Spxstj::reportVariables(int index) {
    // The first tab's prints name the warehouse of its own box.
    if (!isSalesView(index)) return {};
    return {{"ckName", warehouseBoxOf(index)->currentText()}};
}

void TF_Spxstj::activated() {
    // The customer is forgotten at every opening, the filter dialog's as well as the tab's; the
    // dialog's other choices hold until it is confirmed again.
    customerCode_.clear();
    dialogCustomer_.clear();
    region_.clear();
    type_.clear();
    // Makes the first list the source for filter() and for the next viewChosen() until another
    // sales view is chosen.
    lastView_ = detailView;
    // Returns the customer tab to the first of its two views.
    chooseView(customerView, true);
    {
        // As in tabEntered(), the handler is kept from reloading a lower list while the form is
        // still being set up.
        const QSignalBlocker quiet(rbMx);
        rbMx->setChecked(true);
    }
    classChart->reset();
    pnlKh->hide();
    const business::SystemParams& params = business::systemParams();
    btn_Prin->setEnabled(params.canSeeCostPrice && params.canSeeSalePrice);
}

// Runs after a view's query: the class chart is drawn from the new rows, and the lower part of the
// customer view is adjusted to them.
void TF_Spxstj::searched(int index) {
    if (index == chartView) drawClassChart();
    if (index == customerView) customerLowerShown();
}

// Draws one value per class, the total sales amount zje, as a single series. The title repeats the
// period and warehouse of the chart's own boxes, so the picture can be read by itself.
void TF_Spxstj::drawClassChart() {
    const db::ResultSet& rows = view(chartView).query->data();
    QStringList labels;
    QList<double> values;
    for (int r = 0; r < rows.recordCount(); ++r) {
        labels << text(rows, r, "gcname");
        values << rows.valueAt(r, rows.columnIndex("zje")).toDouble();
    }
    classChart->setTitle("分类销售额(" + periodBegin(chartView).toString("yyyy-MM-dd") + "至" +
                         periodEnd(chartView).toString("yyyy-MM-dd") + ") 统计仓库：" +
                         warehouseBoxOf(chartView)->currentText());
    classChart->setRows(labels, {values});
    classChart->build();
}

// Shows either the lower list or the chart, and fits the columns to the result. It must run after
// each reload, as it works from the fields of the data then loaded.
void TF_Spxstj::customerLowerShown() {
    View& v = view(customerView);
    const bool chart = rbTb->isChecked();
    v.lower->setVisible(!chart);
    customerChart->setVisible(chart);
    if (v.lowerQuery->isOpen()) {
        const db::ResultSet& rows = v.lowerQuery->data();
        for (const ColumnSpec& c : v.lowerColumns)
            if (ui::GridColumn* column = v.lower->column(c.field); column && rows.columnIndex(c.field) < 0)
                column->setVisible(false);
    }
    if (chart) drawCustomerChart();
}

// Expects the totals per goods in the lower query, which the detail statement loads while "图表" is
// chosen. With the query closed, empty lists are passed and the chart shows no rows.
void TF_Spxstj::drawCustomerChart() {
    const View& v = view(customerView);
    QStringList labels;
    QList<QList<double>> values(3);
    if (v.lowerQuery->isOpen()) {
        const db::ResultSet& rows = v.lowerQuery->data();
        for (int r = 0; r < rows.recordCount(); ++r) {
            labels << text(rows, r, "gname");
            int c = 0;
            // The order follows the captions given to the chart in the constructor: amount,
            // quantity, profit. Field 0, xsje, thus fills the list shown as "销售金额".
            for (const char* field : {"xsje", "xssl", "xslr"})
                values[c++] << rows.valueAt(r, rows.columnIndex(field)).toDouble();
        }
    }
    customerChart->setRows(labels, values);
    customerChart->build();
}

} // namespace statistics
