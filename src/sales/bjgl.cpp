/*
 * Shows customer and supplier quotations as two tabs of one query form and lets the operator add,
 * change and delete them. The constructor builds both tabs through declareTab and gives each view
 * a statement that reads the tab's boxes when the query is built. The buttons and the context menu
 * share the same handlers, which act on the current view, open a dialog or delete the row, and
 * then search again. Dialogs receive their input through session fields, and the advanced filter
 * waits in members until the next customer query uses it up.
 */
#include "sales/bjgl.h"

#include "business/combos.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/partnerpanel.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/openform.h"
#include "sales/bjgl_cx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sales {

using forms::ColumnFormat;
using forms::PriceTag;

TF_Bjgl::TF_Bjgl(QWidget* parent) : forms::QueryForm("报价管理", parent) {
    setObjectName("TF_Bjgl");
    // The customer tab must be declared first: addView hands out the index, and customerView is 0
    // and supplierView 1. Declaring it also creates btnCx, which the connect below needs.
    declareTab(customerView, QuotationKind::Customer);
    declareTab(supplierView, QuotationKind::Supplier);
    connect(btnCx, &QPushButton::clicked, this, &TF_Bjgl::btnCxClick);

    View& customers = view(customerView);
    customers.columns = {
        {"kh_name", "客户名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "品种合计：0"},
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"kb_bjrq", "报价日期"},
        {"kb_bj", "我方报价", ColumnFormat::Money, PriceTag::SalesPrice},
        {"g_jj", "预设进价", ColumnFormat::Money, PriceTag::CostPrice},
        {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice},
        {"u_name", "报价人"},
        {"kb_note", "备注"}};
    customers.templateName = "bjglkh";
    customers.datasetName = "frxDBDataset1";
    // The boxes are read when the statement is built, not when this lambda is set, so each search
    // sees their current text.
    customers.statement = [this] {
        QuotationFilter filter{periodBegin(customerView), periodEnd(customerView),
                               tabs[customerView].goods->text(), tabs[customerView].partner->text(),
                               QString()};
        if (advancedPending_) {
            // The advanced filter serves this one query.
            if (!advancedGoods_.isEmpty()) filter.goodsText = advancedGoods_;
            filter.employeeCode = advancedEmployee_;
            // The flag and both texts are dropped as soon as they are read, so a later search goes
            // by the boxes and the period alone.
            advancedPending_ = false;
            advancedGoods_.clear();
            advancedEmployee_.clear();
        }
        return quotationQuery(QuotationKind::Customer, filter);
    };

    View& suppliers = view(supplierView);
    suppliers.columns = {
        {"ghs_name", "供货商名称", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "品种合计：0"},
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"gb_bjrq", "报价日期"},
        {"gb_bj", "供货商报价", ColumnFormat::Money, PriceTag::CostPrice},
        {"g_jj", "预设进价", ColumnFormat::Money, PriceTag::CostPrice},
        {"g_sj", "预设售价", ColumnFormat::Money, PriceTag::SalesPrice},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"gb_note", "备注"}};
    suppliers.templateName = "bjglghs";
    suppliers.datasetName = "frxDBDataset1";
    suppliers.statement = [this] {
        return quotationQuery(QuotationKind::Supplier, {periodBegin(supplierView), periodEnd(supplierView),
                                                        tabs[supplierView].goods->text(),
                                                        tabs[supplierView].partner->text(), QString()});
    };

    connect(cxTab, &QTabWidget::currentChanged, this, [this](int tab) {
        // Tab changes during activation are ignored; otherwise showing the form could already
        // reset and query the supplier tab.
        if (!activating() && tab == supplierView) enterSupplierTab();
    });
    // Esc works in steps: with the customer panel open it only hides the panel, and the form
    // stays; the next Esc closes the form.
    bindKey(Qt::Key_Escape, [this] {
        if (!tabs[customerView].panel->isHidden())
            tabs[customerView].panel->hide();
        else
            closeForm();
    });
    bindKey(Qt::Key_F5, [this] {
        if (!tabs[customerView].panel->isHidden()) takeFocusedPartner(customerView);
    });
}

QuotationKind TF_Bjgl::kindOfView(int view) const {
    return view == customerView ? QuotationKind::Customer : QuotationKind::Supplier;
}

// The first argument is not used: the index comes from addView and picks both the view and the
// entry in tabs, so the order of the calls decides which tab is which. The lambdas below capture
// that index, which lets both tabs share one set of handlers.
void TF_Bjgl::declareTab(int, QuotationKind kind) {
    const bool customer = kind == QuotationKind::Customer;
    const int at = addView(customer ? "我方报价" : "供货商报价");
    View& v = view(at);
    Tab& tab = tabs[at];
    auto* row = new QHBoxLayout;
    tab.partner = ui::makeCodeEdit(v.page, customer ? "tkh" : "tghs", 64);
    ui::installCharacterFilter(tab.partner);
    tab.partnerButton = ui::makeButton(v.page, "...", customer ? "btnKh" : "btnGhs");
    tab.goods = ui::makeCodeEdit(v.page, customer ? "tgoods" : "tgoods2", 64);
    ui::installCharacterFilter(tab.goods);
    row->addWidget(new QLabel(customer ? "按客户名称：" : "按供货商名称：", v.page));
    row->addWidget(tab.partner);
    row->addWidget(tab.partnerButton);
    row->addWidget(new QLabel("按商品信息：", v.page));
    row->addWidget(tab.goods);
    auto* buttons = new QHBoxLayout;
    tab.add = ui::makeButton(v.page, "增加报价", customer ? "btnAdd" : "btnAdd2");
    tab.modify = ui::makeButton(v.page, "修改", customer ? "btnModi" : "btnModi2");
    tab.remove = ui::makeButton(v.page, "删除单据", customer ? "btnDel" : "btnDel2");
    for (QPushButton* b : {tab.add, tab.modify, tab.remove})
        buttons->addWidget(b);
    if (customer) {
        btnCx = ui::makeButton(v.page, "高级查询", "btnCx");
        buttons->addWidget(btnCx);
    }
    buttons->addStretch();
    v.strip->addLayout(buttons);
    v.strip->addLayout(row);
    tab.panel = new forms::PartnerPanel(customer ? forms::PartnerPanel::Partners::Customers
                                                 : forms::PartnerPanel::Partners::Suppliers,
                                        v.page, customer ? "pnlKh" : "pnlGhs");
    tab.panel->setEditingAllowed(false);
    tab.all = new QCheckBox(customer ? "查询全部客户" : "查询全部供货商", tab.panel);
    tab.all->setObjectName(customer ? "chkAllKh" : "chkAllGhs");
    tab.panel->layout()->addWidget(tab.all);
    v.strip->addWidget(tab.panel);

    connect(tab.partnerButton, &QPushButton::clicked, this, [this, at] {
        tabs[at].all->setChecked(false);
        tabs[at].panel->showFiltered(QString());
    });
    // textEdited is sent for typing only, not for setText. Filling the box from a chosen partner
    // or with the words for everyone therefore does not open the panel again.
    connect(tab.partner, &QLineEdit::textEdited, this, [this, at](const QString& text) {
        tabs[at].all->setChecked(false);
        tabs[at].panel->showFiltered(text.trimmed());
    });
    connect(tab.panel, &forms::PartnerPanel::chosen, this, [this, at](const QString&, const QString& name) {
        tabs[at].partner->setText(name);
        search(at);
    });
    // clicked is not sent by setChecked, so unticking the box from code starts nothing; unticking
    // it by hand does nothing either, as only a tick runs the search.
    connect(tab.all, &QCheckBox::clicked, this, [this, at](bool on) {
        if (on) takeAllPartners(at);
    });
    connect(tab.add, &QPushButton::clicked, this, &TF_Bjgl::btnAddClick);
    connect(tab.modify, &QPushButton::clicked, this, &TF_Bjgl::btnModiClick);
    connect(tab.remove, &QPushButton::clicked, this, &TF_Bjgl::btnDelClick);

    // The list's own menu in place of the frame's export menu.
    disconnect(v.grid, &ui::Grid::rightClicked, nullptr, nullptr);
    auto* menu = new QMenu(v.grid);
    menu->setObjectName(customer ? "PopupMenu1" : "PopupMenu2");
    menu->addAction("增加报价(&X)", this, &TF_Bjgl::btnAddClick);
    menu->addAction("修改报价(&Y)", this, &TF_Bjgl::btnModiClick);
    menu->addAction("删除报价(&Z)", this, &TF_Bjgl::btnDelClick);
    // popup() expects a global position and returns at once, so the menu has to outlive this call;
    // the grid owns it.
    connect(v.grid, &ui::Grid::rightClicked, this, [menu](const QPoint& point) { menu->popup(point); });
}

bool TF_Bjgl::supplierTabShown() const {
    return cxTab->isTabVisible(supplierView);
}

void TF_Bjgl::activated() {
    for (Tab& tab : tabs) {
        tab.partner->clear();
        tab.goods->clear();
        tab.panel->hide();
        tab.all->setChecked(false);
    }
    // The filter texts may keep old values here, since they are read only while the flag is set,
    // and btnCxClick writes both before setting it.
    advancedPending_ = false;
    business::openCustomerList();
    // The right to see cost prices is checked at each activation, so the tab follows the
    // operator's current rights. Supplier quotations are themselves cost prices, which is why the
    // whole tab goes.
    cxTab->setTabVisible(supplierView, business::systemParams().canSeeCostPrice);
    cxTab->tabBar()->setVisible(true);
}

// Each visit to the supplier tab starts afresh with an empty filter. The supplier list is opened
// here rather than in activated(), which opens only the customer list.
void TF_Bjgl::enterSupplierTab() {
    resetPeriod(supplierView);
    tabs[supplierView].partner->clear();
    tabs[supplierView].goods->clear();
    tabs[supplierView].panel->hide();
    business::openSupplierList();
    search(supplierView);
}

void TF_Bjgl::takeFocusedPartner(int index) {
    tabs[index].panel->choose();
}

void TF_Bjgl::takeAllPartners(int index) {
    // These are the same words reportVariables uses for an empty box, so the printed title reads
    // alike in both cases.
    tabs[index].partner->setText(index == customerView ? "全部客户" : "全部供货商");
    tabs[index].panel->hide();
    search(index);
}

// Returns 0 when no row can be acted on, and the callers take that as a reason to stop. The grid's
// row number is used directly as the row in the query's data, and both statements must deliver an
// id column although the grid does not show it.
qint64 TF_Bjgl::focusedId(int index) const {
    const View& v = view(index);
    const int row = v.grid->focusedRow();
    if (row < 0 || !v.query->isOpen() || v.query->recordCount() == 0) return 0;
    return v.query->data().valueAt(row, v.query->data().columnIndex("id")).toLongLong();
}

void TF_Bjgl::btnAddClick() {
    const int index = currentView();
    if (index < 0) return;
    ui::openForm(index == customerView ? "TF_Bjgl_Add" : "TF_Bjgl_Add2");
    search(index);
}

void TF_Bjgl::btnModiClick() {
    const int index = currentView();
    const qint64 id = index < 0 ? 0 : focusedId(index);
    if (id == 0) return;
    const View& v = view(index);
    const bool customer = index == customerView;
    // The scope object must stay alive across openForm, because the dialog gets its input from
    // these session fields. The mode tells the dialog whether the id in dialogExtra belongs to a
    // customer or a supplier quotation.
    business::DialogScope scope{
        {&business::Session::dialogMode, customer ? "bjgl" : "bjgl2"},
        {&business::Session::dialogKey, v.grid->value(v.grid->focusedRow(), "g_sn").toString()},
        {&business::Session::dialogExtra, QString::number(id)},
        {&business::Session::dialogRef, customer ? "我方报价：" : "供货商报价："}};
    ui::openForm("TF_Bjgl_Modi");
    search(index);
    const db::ResultSet& rows = view(index).query->data();
    // The search may have changed the row order, so the focus is put back by id and not by row
    // number: a quotation that moved from row 5 to row 3 is found at 3. If it no longer matches
    // the filter, the focus is left alone.
    for (int row = 0; row < rows.recordCount(); ++row)
        if (rows.valueAt(row, rows.columnIndex("id")).toLongLong() == id)
            view(index).grid->setFocusedRow(row);
}

void TF_Bjgl::btnDelClick() {
    const int index = currentView();
    const qint64 id = index < 0 ? 0 : focusedId(index);
    if (id == 0) return;
    if (!ui::askYesNo(index == customerView ? "您确定要删除该客户报价信息吗！"
                                            : "您确定要删除该供货商报价信息吗！"))
        return;
    deleteQuotation(kindOfView(index), id);
    search(index);
}

void TF_Bjgl::btnCxClick() {
    if (currentView() != customerView) return;
    // The result starts out empty so that a "1" left by an earlier dialog is not taken for a
    // confirmation of this one.
    business::DialogScope scope{{&business::Session::dialogResult, QString()}};
    ui::openForm("TF_Bjgl_Cx");
    if (business::session().dialogResult != "1") return;
    auto* filter = ui::FormRegistry::instance().formAs<TF_Bjgl_Cx>("TF_Bjgl_Cx");
    if (!filter) return;
    tabs[customerView].partner->setText(filter->customerText());
    // The code "-1" means no restriction by employee and is turned into an empty code, which is
    // also what an ordinary search passes.
    advancedEmployee_ = filter->employeeCode() == "-1" ? QString() : filter->employeeCode();
    advancedGoods_ = filter->goodsText().trimmed();
    // The flag must be set before the search, since the statement looks at it while it is built.
    advancedPending_ = true;
    search(customerView);
}

QList<QPair<QString, QString>> TF_Bjgl::reportVariables(int index) {
    const bool customer = index == customerView;
    QString partner = tabs[index].partner->text().trimmed();
    // With an empty customer box the title becomes "(全部客户)报价表"; with a name in it, the name stands
    // in the brackets.
    if (partner.isEmpty()) partner = customer ? "全部客户" : "全部供货商";
    return {{"title", "(" + partner + ")报价表"}};
}

} // namespace sales
