/*
 * Searches purchases and returns in three views, by document, by goods and by line, and starts the
 * preview, uncheck, whole return and payment of a chosen document. The constructor gives each view
 * its columns and a statement callback; the callbacks call filter() when they run, so a search
 * takes the period, sorting, kind and advanced limits in force at that moment. After a search of
 * the documents the rights, settings and colours are applied again. Dialogs opened from here hand
 * values over in the business session, so its fields are cleared before the call and read right
 * after it.
 */
#include "purchasing/jthcx.h"

#include "business/combos.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/billprint.h"
#include "forms/columns.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "purchasing/cgth.h"
#include "purchasing/cgth_zdth_search.h"
#include "purchasing/returnrules.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace purchasing {

namespace {

using forms::ColumnFormat;
using forms::PriceTag;
using Spec = forms::ColumnSpec;

// Goes on a view's first column, where the summary counts the rows instead of adding values.
const Spec countColumn(const char* field, const char* caption) {
    return {field, caption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
}
// Tagged as a cost price unless told otherwise; freight and packing pass PriceTag::None.
const Spec money(const char* field, const char* caption, PriceTag tag = PriceTag::CostPrice) {
    return {field, caption, ColumnFormat::Money, tag, ui::Summary::Sum};
}
// Like money() but without a sum, since unit prices of different goods added together mean
// nothing.
const Spec price(const char* field, const char* caption, PriceTag tag = PriceTag::CostPrice) {
    return {field, caption, ColumnFormat::Money, tag};
}
const Spec quantity(const char* field = "gl_sl") {
    return {field, "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
}

// The ledger rows of a document, as the document view's lower grid shows them.
QList<Spec> ledgerLines() {
    return {countColumn("g_sn", "商品编号"),
            {"g_name", "商品名称"},
            {"dw_name", "单位"},
            price("gl_dj", "单价"),
            {"gl_dzl", "打折率", ColumnFormat::Plain, PriceTag::CostDiscount},
            quantity(),
            money("gl_je", "金额", PriceTag::CostTax),
            {"gl_tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
            price("gl_taxdj", "含税单价", PriceTag::CostTax),
            money("gl_taxje", "税额", PriceTag::CostTax),
            money("gl_zje", "总金额"),
            {"gg_name", "规格型号"},
            {"color_name", "颜色"},
            {"a_name", "操作员"},
            {"gl_note", "备注"}};
}

// Positions are those of the "cggl" module: this form asks 2 for returning goods and 10 and 11 for
// cancelling checks.
bool hasRight(int position) {
    return business::hasRight("cggl", position);
}

} // namespace

// The views are added in the order of the indexes Bills, Summary and Details by which they are
// fetched below. A new view in between would shift them.
TF_Jthcx::TF_Jthcx() : forms::QueryForm("进退货查询") {
    setObjectName("TF_Jthcx");
    addView("单据表", {.lowerGrid = true});
    addView("汇总表", {.lowerGrid = true});
    addView("明细表");
    keywordBox = addKeywordBox("按供货商/单据号/单据备注查询：", "tchkKey", {});
    keywordBox->setPlaceholderText("回车键开始查询");
    comSort = new QComboBox(this);
    comSort->setObjectName("comSort");
    // filter() reads the position, not the text: index 0 means descending. Swapping the entries
    // would turn the order round.
    comSort->addItems({"倒序", "顺序"});
    comRq = new QComboBox(this);
    comRq->setObjectName("comRq");
    // Index 1 makes filter() go by the check date, so the order of these entries matters too.
    comRq->addItems({"开单日期", "审核日期"});
    optionStrip()->addWidget(new QLabel("日期排列："));
    optionStrip()->addWidget(comSort);
    optionStrip()->addWidget(new QLabel("查询日期："));
    optionStrip()->addWidget(comRq);
    optionStrip()->addStretch();

    // Relies on the base form having its button bar as the first item of its layout; with anything
    // else there the cast gives null and the insertions below have no bar.
    auto* bar = qobject_cast<QHBoxLayout*>(layout()->itemAt(0)->layout());
    btnView->show();
    btnUncheck->show();
    btnPay = ui::makeButton(this, "采购付款", "btnPay");
    btnAdvanced = ui::makeButton(this, "高级查询", "btnAdvanced");
    btn_Zdth = ui::makeButton(this, "整单退货", "btn_Zdth");
    btnFilter = new QToolButton(this);
    btnFilter->setObjectName("btnFilter");
    btnFilter->setText("数据过滤");
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    auto* kinds = new QMenu(btnFilter);
    // These codes reach the statements through filter(); the empty one lifts the limit on the
    // kind.
    kinds->addAction("所有单据(&W)", this, [this] { setKindFilter(QString()); });
    kinds->addAction("进货单(&X)", this, [this] { setKindFilter("cj"); });
    kinds->addAction("退货单(&Y)", this, [this] { setKindFilter("ct"); });
    kinds->addAction("欠款单据查询(&Z)", this, [this] { setKindFilter("qk"); });
    btnFilter->setMenu(kinds);
    btnUncheckAll = ui::makeButton(this, "全部取消", "btnUncheckAll");
    // "查看单据", the payment, then the others; "取消审核" and "全部取消" last.
    for (QWidget* w : std::initializer_list<QWidget*>{btnPay, btnAdvanced})
        bar->insertWidget(bar->indexOf(btnUncheck), w);
    // Each button is put directly before btn_Exit, so the order of these calls is the order on the
    // bar.
    bar->insertWidget(bar->indexOf(btn_Exit), btn_Zdth);
    bar->insertWidget(bar->indexOf(btn_Exit), btnFilter);
    bar->insertWidget(bar->indexOf(btn_Exit), btnUncheckAll);

    View& bills = view(Bills);
    bills.numberColumn = "djh";
    bills.templateName = "jthcxdjb";
    bills.exportCaption = "采购单据表(&Y)";
    bills.lowerExportCaption = "单据的详细信息(&Z)";
    bills.grid->setToolTip("已做过“整单退货”的采购单，“类型”字段显示为红色文字。");
    bills.columns = {countColumn("djh", "单据号"),
                     {"rq", "开单日期"},
                     {"ghs_name", "供货商名称"},
                     {"ck_name", "仓库名称"},
                     money("yfje", "应付金额"),
                     money("sfje", "实付金额"),
                     money("wfje", "欠款金额"),
                     money("hkje", "付款金额"),
                     money("yhje", "优惠金额"),
                     {"gtype", "单据类型"},
                     money("j_yf", "运费", PriceTag::None),
                     money("j_bzf", "包装费", PriceTag::None),
                     {"j_yffs", "付费方式"},
                     {"ht_sn", "合同编号"},
                     {"checker", "审核人"},
                     {"chkrq", "审核日期"},
                     {"u_name", "经办人"},
                     {"a_name", "操作员"},
                     {"j_sn2", "原始单号"},
                     {"dnote", "备注"}};
    bills.lowerColumns = ledgerLines();
    bills.statement = [this] { return purchaseBillsStatement(filter()); };
    // The row counts in the query's result, and columns are found by field name, so rearranging
    // the grid's columns does not disturb this.
    bills.detail = [this](int row) {
        const db::ResultSet& rows = view(Bills).query->data();
        const QString number = rows.textAt(row, rows.columnIndex("djh"));
        view(Bills).lowerCaption->setText("单据详细信息：" + number + "  " +
                                          rows.textAt(row, rows.columnIndex("ghs_name")));
        return billLedgerRowsStatement(number);
    };

    // No numberColumn here, because a row stands for a goods and not for a document;
    // focusedNumber() turns to the lower grid instead.
    View& summary = view(Summary);
    summary.templateName = "jthcxhzb";
    summary.exportCaption = "汇总表(&Y)";
    summary.lowerExportCaption = "商品采购明细表(&Z)";
    summary.columns = {countColumn("g_sn", "商品编号"),
                       {"g_name", "商品名称"},
                       {"dw_name", "单位"},
                       quantity(),
                       money("gl_je", "金额", PriceTag::CostTax),
                       money("gl_taxje", "税额", PriceTag::CostTax),
                       money("gl_zje", "总金额"),
                       {"g_kc", "库存数量", ColumnFormat::Quantity},
                       {"gg_name", "规格型号"},
                       {"color_name", "颜色"},
                       {"gc_name", "商品类别"},
                       {"g_bz", "备注"}};
    const QList<Spec> goodsRows{countColumn("ghs_name", "供货商名称"),
                                {"gl_kdrq", "开单日期"},
                                {"gl_djh", "单据号"},
                                {"g_sn", "商品编号"},
                                {"g_name", "商品名称"},
                                price("gl_dj", "单价"),
                                quantity(),
                                money("gl_je", "金额", PriceTag::CostTax),
                                {"gl_tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
                                price("gl_taxdj", "含税单价", PriceTag::CostTax),
                                money("gl_taxje", "税额", PriceTag::CostTax),
                                money("gl_zje", "总金额"),
                                {"dw_name", "单位"},
                                {"gg_name", "规格型号"},
                                {"color_name", "颜色"},
                                {"gc_name", "商品类别"},
                                {"ck_name", "仓库名称"},
                                {"gl_checker", "审核人"},
                                {"gl_chkrq", "审核日期"},
                                {"u_name", "经办人"}};
    summary.lowerColumns = goodsRows;
    summary.statement = [this] { return purchaseSummaryStatement(filter()); };
    // Calls filter() afresh, so the lines obey the same limits as the goods above them, taken as
    // the controls stand when the row is shown.
    summary.detail = [this](int row) {
        const db::ResultSet& rows = view(Summary).query->data();
        view(Summary).lowerCaption->setText("单据详细信息：" + rows.textAt(row, rows.columnIndex("g_name")));
        return purchaseSummaryLinesStatement(filter(), rows.textAt(row, rows.columnIndex("g_sn")));
    };

    View& details = view(Details);
    details.numberColumn = "gl_djh";
    details.templateName = "jthmxb";
    details.columns = {countColumn("gl_kdrq", "开单日期"),
                       {"gl_djh", "单据号"},
                       {"g_sn", "商品编号"},
                       {"g_name", "商品名称"},
                       price("gl_dj", "单价"),
                       {"gl_dzl", "打折率", ColumnFormat::Plain, PriceTag::CostDiscount},
                       quantity(),
                       money("gl_je", "金额", PriceTag::CostTax),
                       {"gl_tax", "税率", ColumnFormat::Plain, PriceTag::CostTax},
                       price("gl_taxdj", "含税单价", PriceTag::CostTax),
                       money("gl_taxje", "税额", PriceTag::CostTax),
                       money("gl_zje", "总金额"),
                       {"dw_name", "单位"},
                       {"gg_name", "规格型号"},
                       {"color_name", "颜色"},
                       {"gc_name", "商品类别"},
                       {"ck_name", "仓库"},
                       {"j_sn2", "原始单号"},
                       {"gl_checker", "审核人"},
                       {"gl_chkrq", "审核日期"},
                       {"u_name", "经办人"},
                       {"ghs_name", "供货商名称"},
                       {"gl_bz", "商品备注"},
                       {"gl_note", "单据备注"}};
    details.statement = [this] { return purchaseDetailsStatement(filter()); };

    // The document grid's menu and the lines grid's.
    auto* billsMenu = new QMenu(this);
    billsMenu->addAction("取消审核(&W)", this, [this] { btnUncheckClick(); });
    billsMenu->addAction("整单退货(&X)", this, [this] { btn_ZdthClick(); });
    actPay = billsMenu->addAction("单据付款(&Y)", this, [this] { btnPayClick(); });
    actContract = billsMenu->addAction("查看合同(&Z)", this, [this] { btnHtClick(); });
    // Removes every receiver of this signal, so only the menu connected next answers a right
    // click. It has to come before that connect, or it would remove the new menu as well.
    bills.grid->disconnect(SIGNAL(rightClicked(QPoint)));
    connect(bills.grid, &ui::Grid::rightClicked, this,
            [billsMenu](const QPoint& at) { billsMenu->popup(at); });
    auto* linesMenu = new QMenu(this);
    QAction* returnLines = linesMenu->addAction("退货(&Z)", this, [this] { btn_ZdthClick(); });
    // Whether "退货" can be chosen is decided each time the menu opens, because the lower grid fills
    // and empties with the focused document.
    connect(bills.lower, &ui::Grid::rightClicked, this, [this, linesMenu, returnLines](const QPoint& at) {
        returnLines->setEnabled(view(Bills).lower->shownRowCount() > 0 && hasRight(2));
        linesMenu->popup(at);
    });
    for (int index : {Summary, Details})
        connect(view(index).grid, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });
    connect(summary.lower, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });
    connect(bills.lower, &ui::Grid::rowActivated, this, [this] { btnViewClick(); });

    // Cuts the button's connections to this form made by the base; without it a click could run a
    // base handler as well as the one connected next.
    disconnect(btnUncheck, nullptr, this, nullptr);
    connect(btnUncheck, &QPushButton::clicked, this, &TF_Jthcx::btnUncheckClick);
    connect(btnAdvanced, &QPushButton::clicked, this, &TF_Jthcx::btnAdvancedClick);
    connect(btnUncheckAll, &QPushButton::clicked, this, &TF_Jthcx::btnUncheckAllClick);
    connect(btn_Zdth, &QPushButton::clicked, this, &TF_Jthcx::btn_ZdthClick);
    connect(btnPay, &QPushButton::clicked, this, &TF_Jthcx::btnPayClick);
    // Changes made to the box while the form is being activated start no search of their own.
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating()) searchCurrent();
    });
    connect(comRq, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating()) searchCurrent();
    });
    // One period for the three views.
    setSharedPeriod(true);
}

// Runs after each search of the documents and gives up when one of the three columns is missing,
// for then there is nothing to attach a colour to.
void TF_Jthcx::colourBills() {
    ui::Grid* grid = view(Bills).grid;
    if (!grid->column("gtype") || !grid->column("hkje") || !grid->column("wfje")) return;
    // The callbacks below copy this helper because they outlive the call. It holds only the form
    // and reads the query's data each time a colour is asked for, so it follows later searches.
    const auto value = [this](int row, const char* column) {
        const db::ResultSet& rows = view(Bills).query->data();
        return rows.valueAt(row, rows.columnIndex(column));
    };
    // A purchase already returned whole, a document paid later and one still owed stand out.
    grid->column("gtype")->setTextColour(
        [value](int row) { return value(row, "j_th").toInt() == 1 ? QColor(Qt::red) : QColor(); });
    grid->column("hkje")->setTextColour(
        [value](int row) { return value(row, "hkje").toDouble() != 0 ? QColor(Qt::blue) : QColor(); });
    grid->column("wfje")->setTextColour(
        [value](int row) { return value(row, "wfje").toDouble() != 0 ? QColor(Qt::red) : QColor(); });
}

// Begins on the first day of the previous month: 31 March gives 1 February to 31 March, and 15
// January begins on 1 December of the year before. Going to day 1 before the month is subtracted
// keeps short months from mattering.
void TF_Jthcx::resetPeriod(int index) {
    const QDate today = this->today();
    setPeriod(index, QDate(today.year(), today.month(), 1).addMonths(-1), today);
}

// Each activation starts with all kinds of document and with no source purchase left over from an
// earlier return.
void TF_Jthcx::activated() {
    kind_.clear();
    business::session().returnSourceBillNo.clear();
    applyRightsAndSettings();
}

// Called on activation and again after each search of the documents, so it may only set states and
// must give the same result when repeated.
void TF_Jthcx::applyRightsAndSettings() {
    const business::SystemParams& params = business::systemParams();
    // Either right opens the single uncheck, but the uncheck of the whole list needs both: a user
    // holding only 10 gets the first button and not the second.
    btnUncheck->setEnabled(hasRight(10) || hasRight(11));
    btnUncheckAll->setEnabled(hasRight(10) && hasRight(11));
    btn_Zdth->setEnabled(hasRight(2));
    // Paying against a document is the document-payment setting's alone.
    const bool payments = business::isOn(params.cs_barunique);
    btnPay->setVisible(payments);
    actPay->setVisible(payments);
    btn_Prin->setEnabled(params.canSeeCostPrice);
    actContract->setVisible(business::isOn(params.cs_ht));
    View& bills = view(Bills);
    // Skips a field for which the grid has no column at the moment, so the calls below need no
    // checks.
    const auto show = [](ui::Grid* grid, const char* field, bool shown) {
        if (ui::GridColumn* column = grid->column(field)) column->setVisible(shown);
    };
    show(bills.grid, "hkje", payments);
    const bool charges = business::isOn(params.cs_kddy);
    for (const char* field : {"j_yf", "j_bzf", "j_yffs"})
        show(bills.grid, field, charges);
    const bool supplierNumbers = business::isOn(params.cs_ysdh);
    show(bills.grid, "j_sn2", supplierNumbers);
    show(view(Details).grid, "j_sn2", supplierNumbers);
    show(bills.grid, "ht_sn", business::isOn(params.cs_ht));
    // "hkje" is left out on purpose of this list's scope: its visibility follows the payment
    // setting above.
    for (const char* field : {"yfje", "sfje", "wfje", "yhje"})
        show(bills.grid, field, params.canSeeCostPrice);
}

void TF_Jthcx::searched(int index) {
    // The columns the settings hide stay hidden after the grid was read again.
    if (index != Bills) return;
    applyRightsAndSettings();
    colourBills();
}

// Gathers everything the three views' statements depend on. When no view is current yet the period
// of view 0 is used. The warehouse, operator and class come from the last accepted advanced query.
PurchaseQueryFilter TF_Jthcx::filter() const {
    const int index = currentView() < 0 ? 0 : currentView();
    PurchaseQueryFilter f;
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

// The kind stays in force for later searches, also those started by the two boxes, until another
// is chosen or the form is activated again.
void TF_Jthcx::setKindFilter(const QString& kind) {
    kind_ = kind;
    searchCurrent();
}

// In the summary the document is that of the focused lower row; without such a row or an open
// query the result is empty, which callers take as nothing to do. The other views use the base's
// answer.
QString TF_Jthcx::focusedNumber() const {
    const int index = currentView();
    if (index == Summary) {
        const View& v = view(Summary);
        const int row = v.lower->focusedRow();
        if (row < 0 || !v.lowerQuery->isOpen()) return QString();
        return v.lowerQuery->data().textAt(row, v.lowerQuery->data().columnIndex("gl_djh"));
    }
    return forms::QueryForm::focusedNumber();
}

// Gives empty text when no document is focused; callers that turn it into a number then get 0.
QString TF_Jthcx::billsValue(const QString& column) const {
    const View& v = view(Bills);
    const int row = v.grid->focusedRow();
    if (row < 0 || !v.query->isOpen()) return QString();
    return v.query->data().textAt(row, v.query->data().columnIndex(column));
}

// A number not starting with "CJ" is previewed with the return's layout.
void TF_Jthcx::viewDocument(const QString& number) {
    report::Report report;
    forms::printStoredBill(report, number, number.startsWith("CJ") ? "CJ" : "CT", forms::BillOutput::Preview);
}

// ---- the advanced query ----

void TF_Jthcx::btnAdvancedClick() {
    business::Session& session = business::session();
    {
        // The inner block ends this scope as soon as the dialog has closed, before its answer is
        // read.
        business::DialogScope scope{{&business::Session::pickerCaller, "cgth_zdth"}};
        session.dialogKey.clear();
        session.dialogExtra.clear();
        ui::openForm("TF_Cgth_Zdth_Search");
    }
    // "1" is the dialog's sign that it was accepted. The field was emptied before opening, so an
    // old value cannot pass for an answer, and a cancelled dialog leaves the filters as they were.
    if (session.dialogExtra != "1") {
        session.dialogKey.clear();
        return;
    }
    session.dialogExtra.clear();
    // The choices are read from the dialog's own widgets after it has closed; only the goods class
    // comes through the session.
    auto* search = ui::FormRegistry::instance().formAs<TF_Cgth_Zdth_Search>("TF_Cgth_Zdth_Search");
    if (search) {
        const int index = currentView() < 0 ? 0 : currentView();
        setPeriod(index, search->tdate1->date(), search->tdate2->date());
        keywordBox->setText(search->tghs->text().trimmed());
        const QString warehouse = ui::comboCode(search->comCk);
        // Code "-1" stands for no particular warehouse and is turned into an empty filter.
        warehouseFilter_ = warehouse == "-1" ? QString() : warehouse;
        // Operators are matched by name, so the entry for all of them is recognised by its text,
        // which must stay the same as in the dialog.
        const QString operatorName = search->comAdmin->currentText();
        operatorFilter_ = operatorName == "所有操作员" ? QString() : operatorName;
        // Has to be read before dialogKey is cleared below.
        classFilter_ = session.dialogKey;
    }
    session.dialogKey.clear();
    searchCurrent();
}

// ---- cancelling checks ----

void TF_Jthcx::btnUncheckClick() {
    // The context menu calls this too, and its entry is not disabled with the button, so the right
    // is tested here again.
    if (!btnUncheck->isEnabled()) return;
    if (currentView() != Bills) {
        ui::showInfo("取消审核操作只能在“单据表”进行。");
        return;
    }
    forms::QueryForm::btnUncheckClick();
}

void TF_Jthcx::btnUncheckAllClick() {
    if (!btnUncheck->isEnabled()) return;
    if (currentView() != Bills) {
        ui::showInfo("取消审核只能在单据表进行！");
        return;
    }
    uncheckAllListed(Bills);
}

// ---- the whole-document return ----

void TF_Jthcx::btn_ZdthClick() {
    // Also reached from both context menus, hence the test of the right that btn_Zdth already
    // reflects.
    if (!hasRight(2)) return;
    const QString number = focusedNumber();
    if (number.isEmpty()) return;
    // The rules for a whole return are asked before anything is opened, and the reason is shown as
    // it comes back.
    const QString refusal = wholeReturnRefusal(number);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    // A number with no purchase header, such as that of a return, ends here without a message.
    if (schema::getValue(db::Statement("select count(*) from jxc_jhd where j_sn=?", {number})).toInt() == 0)
        return;
    business::Session& session = business::session();
    // "cgth" means the query was opened out of the return form. That form is then already waiting,
    // so this one closes with Accepted instead of showing it a second time.
    const bool fromReturnForm = session.dialogMode == "cgth";
    auto* form = ui::FormRegistry::instance().formAs<TF_Cgth>("TF_Cgth");
    if (!form) {
        ui::openForm("TF_Cgth"); // says that it is not there
        return;
    }
    // The flag is true when the return starts from this query and false when the return form
    // itself had called it.
    form->prepareWholeReturn(number, !fromReturnForm);
    if (fromReturnForm) {
        closeForm(QDialog::Accepted);
        return;
    }
    ui::showModal(*form);
    business::openSupplierList();
    // The grid's red "类型" depends on j_th in the data read, so the view is searched again once the
    // return form has closed.
    search(currentView());
}

// ---- payment against a document ----

void TF_Jthcx::btnPayClick() {
    // The menu entry comes here as well. isHidden() tells whether the setting hid the button
    // itself, while isVisible() would also be false when a parent is not shown.
    if (btnPay->isHidden()) return;
    if (currentView() != Bills) {
        ui::showInfo("付款只能在“单据表”进行！");
        return;
    }
    const QString number = billsValue("djh");
    if (number.isEmpty()) return;
    // Judged on the amounts as listed, so the answer is as fresh as the last search.
    if (paymentNotNeeded(number, billsValue("yfje").toDouble(), billsValue("sfje").toDouble(),
                         billsValue("yhje").toDouble(), billsValue("hkje").toDouble())) {
        ui::showInfo("该单据不需要付款！");
        return;
    }
    business::Session& session = business::session();
    // Emptied first, because any text in it afterwards counts as a saved payment and makes the
    // list reload.
    session.dialogResult.clear();
    {
        business::DialogScope scope{{&business::Session::dialogKey, number}};
        ui::openForm("TF_Yfkgl_Fk");
    }
    const bool saved = !session.dialogResult.isEmpty();
    session.dialogResult.clear();
    if (saved) search(Bills);
}

// A document without a contract opens nothing. The scope below must last until openForm returns,
// since the contract number is passed through it.
void TF_Jthcx::btnHtClick() {
    const QString contract = billsValue("ht_sn");
    if (contract.isEmpty()) return;
    business::DialogScope scope{{&business::Session::dialogExtra, contract}};
    ui::openForm("TF_Htgl_Chakan");
}

// The base closes first. A return form that was never made is left alone, as isMade() is asked
// before the form is fetched.
void TF_Jthcx::FormClose() {
    forms::QueryForm::FormClose();
    // The return form shows the lines a whole-document return copied.
    if (ui::FormRegistry::instance().isMade("TF_Cgth"))
        if (auto* form = ui::FormRegistry::instance().formAs<TF_Cgth>("TF_Cgth")) form->openGridViewData();
}

} // namespace purchasing
