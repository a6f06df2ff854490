/*
 * Shows salesmen's sales in four tabs, documents, goods totals, goods lines and commissions,
 * together with the filter dialog for the documents and the lines. The first three read filter(),
 * built from the tab's period, the strip's salesman and the choices last accepted in the dialog;
 * the goods totals use just the period and the salesman. The commissions stand apart: they have a
 * period, a salesman box and a rule of their own, gathered by commissionFilter(), and show a
 * summary or a detail table in one grid. lastView_ links the two sides by holding the last of the
 * first three tabs visited.
 */
#include "statistics/ywyxstj.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/partnerpanel.h"
#include "forms/warehouses.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

// ---- the filter dialog ----

TF_Ywyxstj_Cx::TF_Ywyxstj_Cx(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Ywyxstj_Cx");
    setWindowTitle("查询");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    auto* customerRow = new QHBoxLayout;
    tKh = ui::makeCodeEdit(this, "tKh", 64);
    btnKh = ui::makeButton(this, "...", "btnKh");
    customerRow->addWidget(tKh, 1);
    customerRow->addWidget(btnKh);
    fields->addRow("客户名称：", customerRow);
    comCk = new QComboBox(this);
    comCk->setObjectName("comCk");
    fields->addRow("仓库名称：", comCk);
    comDj = new QComboBox(this);
    comDj->setObjectName("comDj");
    comDj->addItems({"所有单据", "销售单", "退货单", "付款单"});
    fields->addRow("单据类型：", comDj);
    outer->addLayout(fields);
    pnlKh = new forms::PartnerPanel(forms::PartnerPanel::Partners::Customers, this, "pnlKh");
    pnlKh->setEditingAllowed(false);
    outer->addWidget(pnlKh);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    outer->addLayout(ui::buttonRow({btnOK, btnExit}));
    connect(btnKh, &QPushButton::clicked, this, [this] { pnlKh->showFiltered(QString()); });
    // textEdited fires for typing only, not for setText(), so writing the chosen name into tKh
    // below does not open the panel again.
    connect(tKh, &QLineEdit::textEdited, this,
            [this](const QString& typed) { pnlKh->showFiltered(typed.trimmed()); });
    connect(pnlKh, &forms::PartnerPanel::chosen, this, [this](const QString& code, const QString& name) {
        customerCode_ = code;
        tKh->setText(name);
    });
    connect(btnOK, &QPushButton::clicked, this, &TF_Ywyxstj_Cx::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { closeForm(); });
    // F5 and Esc act on the partner panel first while it is open: F5 takes its choice, Esc hides
    // it. Only with the panel closed do they confirm or close the dialog.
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

// Each opening starts without a customer and with a refilled warehouse list, while the document
// type keeps the choice made before; index 0 is set only when nothing is selected.
void TF_Ywyxstj_Cx::FormActivate() {
    tKh->clear();
    customerCode_.clear();
    pnlKh->hide();
    forms::fillWarehouseCombo(comCk, true);
    if (comDj->currentIndex() < 0) comDj->setCurrentIndex(0);
}

QString TF_Ywyxstj_Cx::warehouseName() const {
    return ui::comboCode(comCk) == "-1" ? QString() : comCk->currentText().trimmed();
}

// Turns the entry into the code the filter carries, for example "退货单" into "XT". The texts have to
// match the entries added in the constructor; "所有单据" and anything else give an empty kind.
QString TF_Ywyxstj_Cx::kind() const {
    const QString text = comDj->currentText();
    if (text == "销售单") return "XS";
    if (text == "退货单") return "XT";
    if (text == "付款单") return "KF";
    return QString();
}

void TF_Ywyxstj_Cx::btnOKClick() {
    closeForm(QDialog::Accepted);
}

// ---- the statistics ----

namespace {

// The position is the value: commissionFilter() passes the index of comTcfs as the rule, so "全部类别"
// is 0 and "商品按件数提成" is 3. Reordering the list changes which rule number a text stands for.
const QStringList rules{"全部类别",       "业务员按销售额提成", "业务员按利润提成",
                        "商品按件数提成", "商品按销售额提成",   "商品按利润提成"};

void selectByText(QComboBox* box, const QString& text) {
    const int at = text.isEmpty() ? -1 : box->findText(text);
    box->setCurrentIndex(at >= 0 ? at : (box->count() > 0 ? 0 : -1));
}

// Gives an empty string for a negative row, a row past the end or an unknown field, so the detail
// callbacks and focusedNumber() can pass a grid's row without checking it first.
QString text(const db::ResultSet& rows, int row, const char* field) {
    const int at = rows.columnIndex(field);
    return row < 0 || at < 0 || row >= rows.recordCount() ? QString() : rows.textAt(row, at);
}

QList<ColumnSpec> lineColumns(const QString& first, const QString& firstCaption) {
    return {{first, firstCaption, ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
            {"g_name", "商品名称"},
            {"dw_name", "单位"},
            {"cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice},
            {"dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice},
            {"sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
            {"zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
            {"je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
            {"tax", "税率", ColumnFormat::Plain, PriceTag::Tax},
            {"taxdj", "含税单价", ColumnFormat::Money, PriceTag::SalesTax},
            {"taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
            {"zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
            {"gg_name", "规格型号"},
            {"color_name", "颜色"}};
}

// Serves two grids. With goods it is the goods lines tab, where a row has to name its goods and
// also shows its margin. Without, it is the lower grid of the goods totals, where the focused row
// above already names the goods, so code and name are left out.
QList<ColumnSpec> ledgerColumns(bool withGoods) {
    QList<ColumnSpec> columns{
        {"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"gl_kdrq", withGoods ? "销售日期" : "开单日期"}};
    if (withGoods) columns << ColumnSpec{"g_sn", "商品编号"} << ColumnSpec{"g_name", "商品名称"};
    columns << ColumnSpec{"dw_name", "单位"}
            << ColumnSpec{"gl_cbj", "成本价", ColumnFormat::Money, PriceTag::CostPrice}
            << ColumnSpec{"gl_dj", "单价", ColumnFormat::Money, PriceTag::SalesPrice}
            << ColumnSpec{"gl_sl", "数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum}
            << ColumnSpec{"gl_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum}
            << ColumnSpec{"gl_je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
            << ColumnSpec{"gl_tax", "税率", ColumnFormat::Plain, PriceTag::Tax}
            << ColumnSpec{"gl_taxdj", "含税单价", ColumnFormat::Money, PriceTag::SalesTax}
            << ColumnSpec{"gl_taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum}
            << ColumnSpec{"gl_zje", "总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum}
            << ColumnSpec{"gl_lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum};
    if (withGoods) columns << ColumnSpec{"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit};
    columns << ColumnSpec{"gg_name", "规格型号"};
    if (!withGoods) columns << ColumnSpec{"color_name", "颜色"};
    columns << ColumnSpec{"ghs_name", "客户名称"};
    return columns;
}

// Go by the captions here, not by the field names: hz_rksl holds the sales profit and hz_cksl the
// commission quantity. g_sn is the salesman's code in this list, while detailColumns uses the same
// field for the goods code.
const QList<ColumnSpec> summaryColumns{
    {"g_sn", "业务员编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数:0"},
    {"hz_txt1", "业务员姓名"},
    {"hz_txt2", "统计类别"},
    {"hz_kc", "销售金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
    {"hz_kczje", "可提成金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
    {"hz_rksl", "销售利润", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
    {"hz_rkzje", "可提成利润", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
    {"hz_cksl", "提成数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
    {"hz_glkczje", "提成比例"},
    {"hz_glkc", "最低提成利润", ColumnFormat::Money},
    {"hz_ckzje", "提成金额", ColumnFormat::Money, PriceTag::None, Summary::Sum}};

const QList<ColumnSpec> detailColumns{
    {"u_sn", "业务员编号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
    {"u_name", "业务员姓名"},
    {"tcfs", "提成方式"},
    {"gl_kdrq", "开单日期"},
    {"gl_djh", "单据号"},
    {"gl_sl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
    {"gl_zje", "销售金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
    {"gl_lr", "提成利润", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
    {"u_tc", "提成比例"},
    {"u_zdlr", "最低提成利润", ColumnFormat::Money},
    {"tcje", "提成金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
    {"g_sn", "商品编号"},
    {"g_name", "商品名称"},
    {"dw_name", "单位"},
    {"gg_name", "规格型号"},
    {"ghs_name", "客户名称"}};

} // namespace

TF_Ywyxstj::TF_Ywyxstj(QWidget* parent) : forms::QueryForm("业务员销售统计", parent) {
    setObjectName("TF_Ywyxstj");
    resize(1050, 660);
    setExportsEmptyGrids(true);
    setLowerPanelRule({.fixedHeight = 245, .reserve = 320});
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    optionStrip()->addWidget(new QLabel("业务员：", this));
    optionStrip()->addWidget(comUser);
    optionStrip()->addStretch();
    btnView->show();
    btnCx = ui::makeButton(this, "查询", "btnCx");
    commandBar()->insertWidget(1, btnCx);
    connect(btnCx, &QPushButton::clicked, this, &TF_Ywyxstj::btnCxClick);
    // "查看单据" on the commissions goes back to the documents.
    disconnect(btnView, &QPushButton::clicked, this, nullptr);
    // viewClick calls the base handler itself on the tabs other than the commissions. Any earlier
    // connection from the button to this form therefore has to be gone, or one click would be
    // handled twice.
    connect(btnView, &QPushButton::clicked, this, &TF_Ywyxstj::viewClick);

    addView("销售单据表", {.lowerGrid = true, .searchCaption = "统计(F2)"});
    addView("销售商品汇总", {.lowerGrid = true, .searchCaption = "统计(F2)"});
    addView("销售商品明细", {.searchCaption = "统计(F2)"});
    addView("业务员业绩统计", {.searchCaption = "统计(F2)"});

    View& documents = view(documentsView);
    documents.columns = {
        {"djh", "单据号", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"rq", "开单日期"},
        {"uname", "业务员"},
        {"ckname", "仓库名称"},
        {"fktype", "单据说明"},
        {"yfje", "应付金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"sfje", "实付金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum},
        {"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit},
        {"aname", "操作员"},
        {"khname", "客户名称"},
        {"dnote", "备注"},
    };
    documents.lowerColumns = lineColumns("g_sn", "商品编号");
    documents.numberColumn = "djh";
    documents.templateName = "ywyxsdjb";
    documents.statement = [this] { return salesmanDocuments(filter()); };
    documents.detail = [this](int row) {
        const db::ResultSet& rows = view(documentsView).query->data();
        view(documentsView)
            .lowerCaption->setText("单据的详细信息：" + text(rows, row, "djh") + "  " +
                                   text(rows, row, "uname") + "  " + text(rows, row, "khname"));
        return salesmanDocumentLines(text(rows, row, "djh"));
    };

    View& goods = view(goodsView);
    goods.columns = {
        {"g_name", "商品名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"dw_name", "单位"},
        {"sl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"je", "金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
        {"taxje", "税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
        {"zje", "销售总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
        {"lr", "利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum},
        {"g_kc", "库存数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"},
        {"g_bz", "备注"},
    };
    goods.lowerColumns = ledgerColumns(false);
    goods.templateName = "ywyxshzb";
    goods.statement = [this] {
        SalesmanFilter f = filter();
        // Only the period and the salesman go into the goods totals. The customer, warehouse, kind
        // and keyword are left out, which goes with btnCx being disabled on this tab.
        return salesmanGoodsSummary({.begin = f.begin, .end = f.end, .salesman = f.salesman});
    };
    goods.detail = [this](int row) {
        const db::ResultSet& rows = view(goodsView).query->data();
        view(goodsView).lowerCaption->setText(text(rows, row, "g_name"));
        const SalesmanFilter f = filter();
        return salesmanGoodsRows({.begin = f.begin, .end = f.end, .salesman = f.salesman},
                                 text(rows, row, "g_sn"));
    };

    View& detail = view(detailView);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel("商品相关信息：", detail.page));
    tkey = ui::makeCodeEdit(detail.page, "tkey", 64);
    keyRow->addWidget(tkey);
    keyRow->addStretch();
    detail.strip->addLayout(keyRow);
    connect(tkey, &QLineEdit::returnPressed, this, [this] { search(detailView); });
    detail.columns = ledgerColumns(true);
    detail.numberColumn = "gl_djh";
    detail.templateName = "ywyxsmxb";
    detail.statement = [this] { return salesmanGoodsDetail(filter()); };

    View& commissions = view(commissionView);
    auto* ruleRow = new QHBoxLayout;
    comUser1 = new QComboBox(commissions.page);
    comUser1->setObjectName("comUser1");
    comTcfs = new QComboBox(commissions.page);
    comTcfs->setObjectName("comTcfs");
    comTcfs->addItems(rules);
    rbHzb = new QRadioButton("汇总表", commissions.page);
    rbHzb->setObjectName("rbHzb");
    rbMxb = new QRadioButton("明细表", commissions.page);
    rbMxb->setObjectName("rbMxb");
    ruleRow->addWidget(new QLabel("业务员：", commissions.page));
    ruleRow->addWidget(comUser1);
    ruleRow->addWidget(new QLabel("提成方式：", commissions.page));
    ruleRow->addWidget(comTcfs);
    ruleRow->addWidget(rbHzb);
    ruleRow->addWidget(rbMxb);
    ruleRow->addStretch();
    commissions.strip->addLayout(ruleRow);
    commissions.columns = summaryColumns;
    commissions.templateName = "ywyxstc";
    commissions.fillsWorkRows = true;
    // The summary and the detail share this view, so each run sets the columns and the template
    // anew; otherwise those of the other table would remain from the run before.
    commissions.statement = [this] {
        View& c = view(commissionView);
        if (rbMxb->isChecked()) {
            c.columns = detailColumns;
            c.templateName = "ywylrtc";
            return commissionDetail(commissionFilter());
        }
        c.columns = summaryColumns;
        c.templateName = "ywyxstc";
        // The summary rows are first built under workRowsKey() and then read back by the same key,
        // so this call must come before commissionSummary().
        buildCommissionSummary(commissionFilter(), workRowsKey());
        return commissionSummary(workRowsKey());
    };
    for (QRadioButton* radio : {rbHzb, rbMxb})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Switching fires toggled on both buttons, once with false and once with true; testing
            // the flag gives one search instead of two.
            if (on && !activating()) search(commissionView);
        });

    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        const int now = currentView();
        if (now < 0 || activating()) return;
        // The commissions return before lastView_ is set, so it keeps the last of the other three
        // tabs. Going from the documents to the commissions and on to the goods lines, lastView_
        // is still documentsView, and the lines take the documents' period.
        if (now == commissionView) {
            enterCommissions();
            return;
        }
        if (lastView_ != commissionView && now != lastView_)
            setPeriod(now, periodBegin(lastView_), periodEnd(lastView_));
        lastView_ = now;
        btnCx->setEnabled(now != goodsView);
        search(now);
    });
    connect(comUser, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating() && currentView() != commissionView) searchCurrent();
    });
}

// While the commissions are shown, the period comes from lastView_, since their own period belongs
// to commissionFilter(). The salesman goes out by name, and code "-1" becomes an empty name.
SalesmanFilter TF_Ywyxstj::filter() const {
    const int index =
        currentView() >= documentsView && currentView() <= detailView ? currentView() : lastView_;
    return {.begin = periodBegin(index),
            .end = periodEnd(index),
            .salesman = ui::comboCode(comUser) == "-1" ? QString() : comUser->currentText().trimmed(),
            .customerCode = customerCode_,
            .warehouseName = warehouseName_,
            .kind = kind_,
            .keyword = business::cleanInput(tkey->text().trimmed())};
}

// Unlike filter(), this passes the salesman's code, and does so unchanged, "-1" included. With no
// rule selected, the index -1 becomes 0, "全部类别".
CommissionFilter TF_Ywyxstj::commissionFilter() const {
    return {.begin = periodBegin(commissionView),
            .end = periodEnd(commissionView),
            .salesmanCode = ui::comboCode(comUser1),
            .rule = comTcfs->currentIndex() < 0 ? 0 : comTcfs->currentIndex()};
}

void TF_Ywyxstj::btnCxClick() {
    // Entering the commissions does not change the button's state, so it can still be enabled
    // there. This check makes a click do nothing on a tab whose statement takes none of the
    // dialog's choices.
    if (currentView() != documentsView && currentView() != detailView) return;
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Ywyxstj_Cx>("TF_Ywyxstj_Cx");
    if (!dialog) {
        ui::openForm("TF_Ywyxstj_Cx");
        return;
    }
    customerCode_.clear();
    if (ui::showModal(*dialog) != QDialog::Accepted) return;
    customerCode_ = dialog->customerCode();
    warehouseName_ = dialog->warehouseName();
    kind_ = dialog->kind();
    searchCurrent();
}

// focusedNumber() gives no number on the commissions, so there is no document to open, and the
// click moves to the documents tab instead.
void TF_Ywyxstj::viewClick() {
    if (currentView() == commissionView) {
        setCurrentView(documentsView);
        return;
    }
    forms::QueryForm::btnViewClick();
}

// Each visit starts afresh with the tab's own period, the first entry of the salesman box and the
// summary table, while the commission rule stays as chosen. The period is not carried over from
// the other tabs.
void TF_Ywyxstj::enterCommissions() {
    forms::QueryForm::resetPeriod(commissionView);
    {
        const QSignalBlocker quiet(comUser1);
        forms::fillUserCombo(comUser1, "u_xs", "所有员工");
        comUser1->setCurrentIndex(comUser1->count() > 0 ? 0 : -1);
    }
    {
        // Checking rbHzb after a visit that ended on the detail would start a search by itself;
        // with its signals blocked, only the search() at the end runs.
        const QSignalBlocker quiet(rbHzb);
        rbHzb->setChecked(true);
    }
    search(commissionView);
}

// In the goods totals the upper rows are goods, not documents, so the number comes from the row
// focused in the lower grid. It is empty while the lower query is not open or the focused row is
// out of range.
QString TF_Ywyxstj::focusedNumber() const {
    const int index = currentView();
    if (index == goodsView) {
        const View& v = view(goodsView);
        if (!v.lowerQuery->isOpen()) return QString();
        return text(v.lowerQuery->data(), v.lower->focusedRow(), "gl_djh");
    }
    if (index == commissionView) return QString();
    return forms::QueryForm::focusedNumber();
}

// Opens only numbers that start with XS, XT or XH, in upper or lower case: "xs01" passes as "XS",
// while a number starting with "KF" is ignored.
void TF_Ywyxstj::viewDocument(const QString& number) {
    const QString prefix = number.left(2).toUpper();
    if (prefix == "XS" || prefix == "XT" || prefix == "XH") forms::QueryForm::viewDocument(number);
}

// titles has one entry for each tab up to detailView, so the index must be checked before the
// lookup; the commissions get no variables. The goods totals with "所有员工" selected are titled
// "所有员工商品销售汇总表".
QList<QPair<QString, QString>> TF_Ywyxstj::reportVariables(int index) {
    const char* titles[] = {"销售明细单据表", "商品销售汇总表", "商品销售明细表"};
    if (index > detailView) return {};
    return {{"title", comUser->currentText() + titles[index]}};
}

void TF_Ywyxstj::activated() {
    customerCode_.clear();
    lastView_ = documentsView;
    tkey->clear();
    btnCx->setEnabled(true);
    forms::fillUserCombo(comUser, "u_xs", "所有员工");
    selectByText(comUser, business::session().dialogRef);
    {
        const QSignalBlocker quiet(rbHzb);
        rbHzb->setChecked(true);
    }
    const business::SystemParams& params = business::systemParams();
    btn_Prin->setEnabled(params.canSeeCostPrice && params.canSeeSalePrice);
}

void TF_Ywyxstj::searched(int index) {
    if (index != commissionView) return;
    // The summary and the detail share the grid: each shows its own columns only.
    View& c = view(commissionView);
    const db::ResultSet& rows = c.query->data();
    // The test goes by the fields of the result, not by the list a column comes from, because g_sn
    // is in both lists. A column left over from the detail, such as "tcje", is hidden when the
    // summary's rows have no such field.
    for (const QList<ColumnSpec>* list : {&summaryColumns, &detailColumns})
        for (const ColumnSpec& spec : *list)
            if (ui::GridColumn* column = c.grid->column(spec.field);
                column && rows.columnIndex(spec.field) < 0)
                column->setVisible(false);
}

} // namespace statistics
