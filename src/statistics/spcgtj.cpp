/*
 * Shows purchase statistics as a detail listing, a summary per goods and a summary per class, the
 * last also drawn as a chart, together with the dialog that narrows them. Each listing gets its
 * statement from a function that calls filter() when a search runs, which joins the period,
 * keyword and class on the form with the values last accepted in the dialog. Those values live in
 * members of the form, are replaced only when the dialog is accepted and are emptied on
 * activation. After a search of the class listing, searched() redraws the chart if its page is
 * showing.
 */
#include "statistics/spcgtj.h"

#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "platform/ui/rankingchart.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

// ---- the filter dialog ----

PurchaseFilterDialog::PurchaseFilterDialog(const char* objectName, const QString& handlerLabel,
                                           const QStringList& kinds, QWidget* parent)
    : ui::FormBase(parent) {
    setObjectName(objectName);
    setWindowTitle("查找");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    auto* supplierRow = new QHBoxLayout;
    tGhs = ui::makeCodeEdit(this, "tGhs", 64);
    btnGhs = ui::makeButton(this, "...", "btnGhs");
    supplierRow->addWidget(tGhs, 1);
    supplierRow->addWidget(btnGhs);
    fields->addRow("供 货 商：", supplierRow);
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    fields->addRow(handlerLabel, comUser);
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    fields->addRow("仓        库：", comCk);
    comDj = new QComboBox(this);
    comDj->setObjectName("comDj");
    comDj->addItems(kinds);
    fields->addRow("单      据：", comDj);
    outer->addLayout(fields);
    pnlGhs = new forms::PartnerPanel(forms::PartnerPanel::Partners::Suppliers, this, "pnlGhs");
    pnlGhs->setEditingAllowed(false);
    outer->addWidget(pnlGhs);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnGhs, &QPushButton::clicked, this, [this] { pnlGhs->showFiltered(QString()); });
    // textEdited fires for typing only, not for setText, so filling in the chosen supplier's name
    // below does not open the panel again.
    connect(tGhs, &QLineEdit::textEdited, this, [this](const QString& text) { pnlGhs->showFiltered(text.trimmed()); });
    connect(pnlGhs, &forms::PartnerPanel::chosen, this, [this](const QString& code, const QString& name) {
        supplierCode_ = code;
        tGhs->setText(name);
    });
    connect(btnOK, &QPushButton::clicked, this, &PurchaseFilterDialog::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // While the supplier panel is open, F5 picks its current supplier and Escape closes just the
    // panel; otherwise the keys accept or leave the dialog.
    bindKey(Qt::Key_F5, [this] {
        if (!pnlGhs->isHidden())
            pnlGhs->choose();
        else
            btnOKClick();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (!pnlGhs->isHidden())
            pnlGhs->hide();
        else
            closeForm();
    });
}

// Each activation starts without a supplier and refills the handler and warehouse lists, so new
// users and warehouses appear. The document kind is kept from the last time, as it is set only
// when nothing is selected.
void PurchaseFilterDialog::FormActivate() {
    tGhs->clear();
    supplierCode_.clear();
    pnlGhs->hide();
    pnlGhs->filter(QString());
    forms::fillCxComboWhereAll(comUser, "jxc_user", "u_name", "所有业务员",
                               db::Statement("where coalesce(u_name, '') <> ''"), "id", "u_sn");
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    forms::fillWarehouseCombo(comCk, true);
    if (comDj->currentIndex() < 0) comDj->setCurrentIndex(0);
}

QString PurchaseFilterDialog::supplierText() const {
    return business::cleanInput(tGhs->text().trimmed());
}

// Gives the handler's name, not the code. Position 0 holds the entry for all handlers, so it and
// an empty list both give an empty string, meaning no restriction.
QString PurchaseFilterDialog::handler() const {
    return comUser->currentIndex() <= 0 ? QString() : comUser->currentText().trimmed();
}

// The entry for all warehouses has the code "-1", which becomes empty here so that the filter has
// one way to say "all".
QString PurchaseFilterDialog::warehouse() const {
    const QString code = ui::comboCode(comCk);
    return code == "-1" ? QString() : code;
}

// Recognises the kind by its caption, so the kinds given to the constructor must use exactly these
// texts. Anything else, such as "所有单据", gives an empty string for both kinds.
QString PurchaseFilterDialog::kind() const {
    const QString text = comDj->currentText();
    if (text == "进货单") return "cj";
    if (text == "退货单") return "ct";
    return QString();
}

// Only closes the dialog; the caller reads the choices through the getters after the modal call
// returns.
void PurchaseFilterDialog::btnOKClick() {
    closeForm(QDialog::Accepted);
}

TF_Spcgtj_Cx::TF_Spcgtj_Cx(QWidget* parent)
    : PurchaseFilterDialog("TF_Spcgtj_Cx", "经 办 人：", {"所有单据", "进货单", "退货单"}, parent) {}

// ---- the statistics ----

namespace {

// Puts the four summed columns after the caller's key columns, so listings grouped in different
// ways share the same totals.
QList<ColumnSpec> purchaseTotals(QList<ColumnSpec> keys) {
    keys << ColumnSpec{"sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}
         << ColumnSpec{"je", "金额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum}
         << ColumnSpec{"taxje", "税额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum}
         << ColumnSpec{"zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum};
    return keys;
}

} // namespace

// The rows of a purchase listing, as the detail grids show them.
QList<ColumnSpec> purchaseRowColumns(const QString& dateCaption, const QString& supplierCaption) {
    return {
        {"gl_djh", "单号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "合计数：0"},
        {"gl_kdrq", dateCaption},
        {"ghs_name", supplierCaption},
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        {"ck_name", "仓库"},
        {"dw_name", "单位"},
        {"gl_dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
        {"gl_sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"gl_je", "金额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
        {"gl_tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
        {"gl_taxdj", "含税单价", ColumnFormat::Money, PriceTag::CostTax},
        {"gl_taxje", "税额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
        {"gl_zje", "总金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"u_name", "经办人"},
    };
}

QList<ColumnSpec> purchaseGoodsColumns() {
    // The supplier is added after the totals and so stands last in the grid.
    return purchaseTotals({{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "品种合计：0"},
                           {"gname", "商品名称"},
                           {"dwname", "单位"},
                           {"ggname", "规格型号"},
                           {"colorname", "颜色"}})
           << ColumnSpec{"ghsname", "供货商名称"};
}

TF_Spcgtj::TF_Spcgtj(QWidget* parent) : forms::QueryForm("商品采购统计", parent) {
    setObjectName("TF_Spcgtj");
    resize(1000, 640);
    setExportsEmptyGrids(true);
    addKeywordBox("商品名称或编号：", "tkey", {});
    addClassBox("商品类别：", true);
    optionStrip()->addStretch();
    btnView->show();
    btnCx = ui::makeButton(this, "高级查找", "btnCx");
    commandBar()->insertWidget(1, btnCx);
    connect(btnCx, &QPushButton::clicked, this, &TF_Spcgtj::btnCxClick);

    // The pages are added in the order detailView, summaryView, classView, and the view() calls
    // below address them by these constants, so the order must stay in step.
    addView("商品采购明细表", {.searchCaption = "统计(F2)", .periodCaption = "采购时间："});
    addView("商品采购汇总表", {.searchCaption = "统计(F2)", .periodCaption = "采购时间："});
    addView("商品采购分类统计表", {.searchCaption = "统计(F2)", .periodCaption = "采购时间："});
    chart = new ui::RankingChart("分类采购额", {"采购额(元)"}, this);
    chart->setObjectName("chart");
    // The chart page has no query of its own; it is tied to the class view, whose rows it draws.
    chartTab = addPage("商品采购额分类图表显示", chart, classView);

    view(detailView).columns = purchaseRowColumns("日期", "供货商");
    view(detailView).numberColumn = "gl_djh";
    view(detailView).templateName = "spcgtjmxb";
    // filter() is called inside the function, not now, so each search takes the values current at
    // that moment.
    view(detailView).statement = [this] { return purchaseDetail(filter()); };
    view(summaryView).columns = purchaseGoodsColumns();
    view(summaryView).templateName = "spcgtjhzb";
    view(summaryView).statement = [this] { return purchaseSummary(filter()); };
    view(classView).columns = {
        {"gcname", "类别名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"sl", "采购数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"je", "金额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
        {"taxje", "税额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
        {"zje", "总采购额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
    };
    view(classView).templateName = "spcgtjflb";
    view(classView).statement = [this] { return purchaseByClass(filter()); };

    // One period for every page: a page shown takes the one of the page before.
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        const int now = currentView();
        if (now < 0) return;
        // The period must be carried over before lastView_ changes and before the search reads it.
        // From the detail to the class page, the detail's dates are copied. From the class page to
        // its chart the view stays the same, so nothing is copied, but the search still runs and
        // its end draws the chart.
        if (now != lastView_) setPeriod(now, periodBegin(lastView_), periodEnd(lastView_));
        lastView_ = now;
        btnCx->setEnabled(now == detailView || now == summaryView);
        // While the form is being activated the page may change too; no search is started then.
        if (!activating()) search(now);
    });
}

PurchaseFilter TF_Spcgtj::filter() const {
    // Falls back to the detail view's period when the current page belongs to no view.
    const int index = currentView() < 0 ? detailView : currentView();
    return {.begin = periodBegin(index),
            .end = periodEnd(index),
            .keyword = keyword(),
            .goodsClass = classCode(),
            .supplierCode = supplierCode_,
            .supplierText = supplierText_,
            .handler = handler_,
            .kind = kind_,
            .warehouse = warehouse_};
}

void TF_Spcgtj::btnCxClick() {
    if (currentView() != detailView && currentView() != summaryView) return;
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Spcgtj_Cx>("TF_Spcgtj_Cx");
    // Without a dialog of this type in the registry, the form is opened by name and the current
    // filter stays as it is.
    if (!dialog) {
        ui::openForm("TF_Spcgtj_Cx");
        return;
    }
    // Leaving the dialog any other way keeps the values of the last accepted one, and no search is
    // run.
    if (ui::showModal(*dialog) != QDialog::Accepted) return;
    supplierCode_ = dialog->supplierCode();
    supplierText_ = dialog->supplierText();
    handler_ = dialog->handler();
    kind_ = dialog->kind();
    warehouse_ = dialog->warehouse();
    searchCurrent();
}

// Compares the tab itself, because currentView() gives classView for the chart page as well as for
// the class listing.
bool TF_Spcgtj::chartShown() const {
    return cxTab->currentIndex() == chartTab;
}

void TF_Spcgtj::btn_PrinClick() {
    // The chart page counts as the class view, so without this check the command would go on to
    // the base form while no grid is showing.
    if (chartShown()) return;
    forms::QueryForm::btn_PrinClick();
}

void TF_Spcgtj::btn_ExportClick() {
    if (chartShown()) return;
    forms::QueryForm::btn_ExportClick();
}

void TF_Spcgtj::activated() {
    supplierCode_.clear();
    supplierText_.clear();
    handler_.clear();
    kind_.clear();
    warehouse_.clear();
    // The tab handler copies the period from this view at the next page change, so it starts at
    // the first page.
    lastView_ = detailView;
    btnCx->setEnabled(true);
    chart->reset();
    // The listings carry purchase prices, so printing is open only to operators who may see cost
    // prices.
    btn_Prin->setEnabled(business::systemParams().canSeeCostPrice);
}

void TF_Spcgtj::searched(int index) {
    // With the chart hidden nothing is drawn; switching to its page searches again and comes back
    // here.
    if (index == classView && chartShown()) drawChart();
}

void TF_Spcgtj::drawChart() {
    // Uses the rows the class view has already loaded, so its search must have finished. Labels
    // and values are filled in the same loop and match by position: the third class name belongs
    // to the third amount. No rows give two empty lists.
    const db::ResultSet& rows = view(classView).query->data();
    QStringList labels;
    QList<double> values;
    for (int r = 0; r < rows.recordCount(); ++r) {
        labels << rows.textAt(r, rows.columnIndex("gcname"));
        values << rows.valueAt(r, rows.columnIndex("zje")).toDouble();
    }
    chart->setTitle("分类采购额(" + periodBegin(classView).toString("yyyy-MM-dd") + "至" +
                    periodEnd(classView).toString("yyyy-MM-dd") + ")");
    // One list of values for the single series named in the constructor. The title and rows are
    // set before build(), which comes last.
    chart->setRows(labels, {values});
    chart->build();
}

} // namespace statistics
