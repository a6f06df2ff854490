/*
 * Runs the production plan query window and the small dialog that edits a plan's technical
 * requirement. The window has four tabs, plans and material needs, each for current and past
 * orders, with two views per tab. declareViews gives each view lambdas that build its SQL, and
 * these read the input boxes through filter() at the moment a search runs. Opening the window or
 * changing tab resets the inputs first, and only a tab change then searches. The dialog gets its
 * order through two session values set just before it opens.
 */
#include "outsourcing/plancx.h"

#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace outsourcing {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;

// For the first column of a list, whose footer then shows the number of rows.
ColumnSpec counted(const char* field, const char* caption) {
    return {field, caption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
}
ColumnSpec quantity(const char* field, const char* caption, bool summed = true) {
    return {field, caption, ColumnFormat::Quantity, PriceTag::None,
            summed ? ui::Summary::Sum : ui::Summary::None};
}

// The owner must be the tab's page: cxPageChange compares the box's parent with the page to decide
// which box to clear.
QLineEdit* addBox(QHBoxLayout* strip, QWidget* owner, const QString& label, const char* name) {
    QLineEdit* box = ui::makeCodeEdit(owner, name, 64);
    strip->addWidget(new QLabel(label, owner));
    strip->addWidget(box);
    return box;
}

// The box starts without entries; activated() fills it. Until then its index is -1 and filter()
// keeps the default kind of keyword.
QComboBox* addKindBox(QHBoxLayout* strip, QWidget* owner, const char* name) {
    auto* box = new QComboBox(owner);
    box->setObjectName(name);
    strip->addWidget(box);
    return box;
}

// Gives an empty string when the query is missing or closed or the row is out of range, including
// a negative row. Callers can therefore pass a focused row unchecked and test the result for
// emptiness.
QString rowValue(const forms::QueryForm::View& v, bool lower, int row, const char* column) {
    const db::Query* query = lower ? v.lowerQuery.get() : v.query.get();
    if (!query || !query->isOpen() || row < 0 || row >= query->recordCount()) return QString();
    return query->data().textAt(row, query->data().columnIndex(column));
}

QList<ColumnSpec> needRowColumnSpecs() {
    return {counted("gl_djh", "销售单号"),
            {"jg_ddh", "制造单号"},
            {"jg_rq", "开单日期"},
            {"jg_jhrq", "交货日期"},
            {"kh_name", "客户名称"},
            {"gname", "所属产品"},
            {"pl_gsn", "配料编号"},
            {"g_name", "配料名称"},
            {"gc_name", "配料类型"},
            quantity("pl_zsl", "配料总数"),
            quantity("pl_dj", "已加工配料"),
            {"ck_name", "所在仓库"},
            {"u_name", "经办人"},
            {"pl_note", "备注"}};
}

} // namespace

TF_PlanCx::TF_PlanCx(QWidget* parent) : forms::QueryForm("生产计划查询", parent) {
    setObjectName("TF_PlanCx");
    setMonthShortcutToMonthEnd(true);
    addPartnerBox(Partner::Customer, "客户名称：");
    btnView->show();
    btnModi = ui::makeButton(this, "修改", "btnModi");
    // Position 1 puts the button second in the command bar.
    commandBar()->insertWidget(1, btnModi);
    connect(btnModi, &QPushButton::clicked, this, &TF_PlanCx::btnModiClick);
    declareViews();
}

void TF_PlanCx::declareViews() {
    // Every plan is found by the day it was entered.
    const ViewOptions withDetail{.lowerGrid = true, .periodCaption = "开单日期："};
    const ViewOptions alone{.periodCaption = "开单日期："};
    // The order of these calls matters: views are addressed afterwards by constants such as
    // PlanLines and NeedRows, which have to follow the same sequence. A view whose detail is set
    // below needs withDetail.
    addView("单据表", withDetail);
    addView("汇总表", withDetail);
    addView("汇总表", withDetail);
    addView("明细表", alone);
    addView("单据表", withDetail);
    addView("汇总表", withDetail);
    addView("汇总表", withDetail);
    addView("明细表", alone);
    // The position in tabs_ is the tab number that other methods test directly: 0 and 2 are plans,
    // 1 and 3 materials, 2 and above history. The order inside a pair counts too, as cxPageChange
    // opens the last view of a plan tab and the first of a material tab.
    tabs_ << groupViews("生产计划查询", {PlanSummary, PlanLines})
          << groupViews("配料信息查询", {NeedSummary, NeedRows})
          << groupViews("历史计划查询", {HistorySummary, HistoryLines})
          << groupViews("历史配料查询", {HistoryNeedSummary, HistoryNeedRows});

    auto strip = [this](int tab) { return group(tabs_[tab]).strip; };
    auto page = [this](int tab) { return group(tabs_[tab]).page; };
    tKey = addBox(strip(0), page(0), "单号或产品信息：", "tKey");
    tKey2 = addBox(strip(1), page(1), "关键字：", "tKey2");
    comCxlx = addKindBox(strip(1), page(1), "comCxlx");
    tKey3 = addBox(strip(2), page(2), "单号或产品信息：", "tKey3");
    tKey4 = addBox(strip(3), page(3), "关键字：", "tKey4");
    comCxlx4 = addKindBox(strip(3), page(3), "comCxlx4");
    for (int tab = 0; tab < 4; ++tab)
        strip(tab)->addStretch();
    for (QLineEdit* box : {tKey, tKey2, tKey3, tKey4})
        connect(box, &QLineEdit::returnPressed, this, [this] { searchCurrent(); });
    connect(cxTab, &QTabWidget::currentChanged, this, &TF_PlanCx::cxPageChange);

    // Current and history tabs differ only in their view numbers and a few details, so one pass
    // sets up each. The lambdas run long after the loop and so copy the numbers.
    for (const bool history : {false, true}) {
        const int summary = history ? HistorySummary : PlanSummary;
        const int lines = history ? HistoryLines : PlanLines;
        const int needs = history ? HistoryNeedSummary : NeedSummary;
        const int rows = history ? HistoryNeedRows : NeedRows;

        View& s = view(summary);
        // The filter is built when the statement is requested, not here, so each search sees the
        // current inputs.
        s.statement = [this, summary] { return plannedProducts(filter(summary)); };
        s.templateName = "scjhhzb";
        s.columns = {counted("g_sn", "产品编号"), {"g_name", "产品名称"},     quantity("jgsl", "计划数"),
                     quantity("jhsl", "已交货"),  quantity("wjsl", "未交货"), {"dw_name", "单位"},
                     {"gg_name", "规格型号"},     {"color_name", "颜色"},     {"g_sccs", "生产厂商"}};
        // Index 4 is wjsl, the undelivered quantity, which the history leaves out. A column
        // inserted before it would shift this index.
        if (history) s.columns.removeAt(4);
        // Choosing a summary row renames the lower caption and returns the statement for the lower
        // grid. It looks the view up by number again and so holds no reference to it.
        s.detail = [this, summary](int row) {
            view(summary).lowerCaption->setText("产品配料明细：" +
                                                rowValue(view(summary), false, row, "g_name"));
            return productNeeds(filter(summary), rowValue(view(summary), false, row, "g_sn"));
        };
        s.lowerColumns = {
            counted("kh_name", "客户名称"), {"gl_djh", "销售单号"},  {"jg_ddh", "制造单号"},
            {"pl_gsn", "配料编号"},         {"g_name", "配料名称"},  quantity("pl_zsl", "配料总数"),
            quantity("kc_sl", "当前库存"),  {"ck_name", "所在仓库"}, {"u_name", "经办人"}};

        View& l = view(lines);
        l.statement = [this, lines] { return plannedLines(filter(lines)); };
        l.templateName = "scjhdjb";
        l.numberColumn = "gl_djh";
        l.columns = {counted("kh_name", "客户名称"), {"gl_djh", "销售单号"},
                     {"jg_ddh", "制造单号"},         {"g_sn", "产品编号"},
                     {"g_name", "产品名称"},         {"dw_name", "单位"},
                     quantity("ls_sl", "订单数量"),  quantity("ls_cksl", "交货数量"),
                     {"jg_rq", "开单日期"},          {"t_yjrq", "要求交货日期"},
                     {"t_jhrq", "实际交货日期"},     {"u_name", "经办人"},
                     {"a_name", "操作员"},           {"jg_note", "备注"},
                     {"jg_jsyq", "技术要求"}};
        // id2 is not among the displayed columns, yet plannedLines has to return it, because
        // lineNeeds takes it along with the sales number and product.
        l.detail = [this, lines](int row) {
            const View& v = view(lines);
            v.lowerCaption->setText("产品配料信息：" + rowValue(v, false, row, "g_name"));
            return lineNeeds(rowValue(v, false, row, "gl_djh"), rowValue(v, false, row, "g_sn"),
                             rowValue(v, false, row, "id2"));
        };
        l.lowerColumns = {counted("pl_gsn", "配料编号"),    {"g_name", "配料名称"},
                          quantity("pl_zsl", "配料总数量"), quantity("kc_sl", "当前库存"),
                          {"ck_name", "所在仓库"},          {"dw_name", "单位"},
                          {"gg_name", "规格型号"},          {"pl_note", "备注"}};

        View& n = view(needs);
        n.statement = [this, needs] { return materialNeeds(filter(needs)); };
        n.templateName = "scjhplhzb";
        n.columns = {counted("pl_gsn", "配料编号"), {"g_name", "配料名称"},
                     {"gg_name", "规格型号"},       {"gc_name", "配料类别"},
                     {"dw_name", "单位"},           quantity("plsl", "需求总数"),
                     quantity("kc_sl", "当前库存"), {"ck_name", "所在仓库"},
                     {"g_sccs", "生产厂商"},        {"g_bz", "备注"}};
        n.detail = [this, needs](int row) {
            const View& v = view(needs);
            v.lowerCaption->setText("配料明细：" + rowValue(v, false, row, "pl_gsn") + " " +
                                    rowValue(v, false, row, "g_name"));
            // The filter is passed with the material, so the detail can be limited by the same
            // inputs as the summary.
            return needsOfMaterial(filter(needs), rowValue(v, false, row, "pl_gsn"));
        };
        n.lowerColumns = {counted("gl_djh", "销售单号"),
                          {"jg_ddh", "制造单号"},
                          {"jg_rq", "开单日期"},
                          {"jg_jhrq", "交货日期"},
                          {"kh_name", "客户名称"},
                          {"g_sn", "所属产品"},
                          {"g_name", "所属产品名称"},
                          quantity("pl_zsl", "配料总数"),
                          quantity("pl_dj", "已加工配料"),
                          {"ck_name", "所在仓库"},
                          {"u_name", "经办人"},
                          {"a_name", "操作员"},
                          {"jg_note", "备注"}};

        View& r = view(rows);
        // Each of the two material lists remembers its own sort, slot 0 for current and 1 for
        // history.
        const int slot = history ? 1 : 0;
        r.statement = [this, rows, slot] {
            return needRows(filter(rows), sortField_[slot], sortDescending_[slot]);
        };
        r.templateName = "scjhplmxb";
        r.columns = needRowColumnSpecs();
        // The grid leaves sorting to this form: a sort request reaches sortNeedRows, which stores
        // the field and repeats the search with it.
        r.grid->setSortedByCaller(true);
        connect(
            r.grid, &ui::Grid::sortRequested, this,
            [this, rows](const QString& field, Qt::SortOrder order) { sortNeedRows(rows, field, order); });
    }
}

int TF_PlanCx::tabOfView(int index) const {
    // The cast is there because group() is called from a const method; the group is only read. A
    // view outside the four tabs gives -1.
    for (int tab = 0; tab < tabs_.size(); ++tab)
        if (const_cast<TF_PlanCx*>(this)->group(tabs_[tab]).views.contains(index)) return tab;
    return -1;
}

PlanFilter TF_PlanCx::filter(int index) const {
    PlanFilter f;
    f.begin = periodBegin(index);
    f.end = periodEnd(index);
    f.customer = partnerCode();
    const int tab = tabOfView(index);
    f.history = tab >= 2;
    // Plans and lines keep brackets in the keyword; the material tabs normalise it fully.
    const QLineEdit* box = tab == 0 ? tKey : tab == 1 ? tKey2 : tab == 2 ? tKey3 : tKey4;
    f.keyword = tab == 0 || tab == 2 ? business::cleanInputKeepBrackets(box->text().trimmed()) : keyword(box);
    // Only the material tabs have a kind box. Entry 1 is the material type, so this index depends
    // on the order in which activated() adds the entries.
    const QComboBox* kind = tab == 1 ? comCxlx : tab == 3 ? comCxlx4 : nullptr;
    if (kind && kind->currentIndex() == 1) f.keywordKind = MaterialKeyword::MaterialClass;
    return f;
}

void TF_PlanCx::resetPeriod(int index) {
    // The default period is the whole current month. Adding a month and taking off a day finds its
    // last day whatever the length: 1 February 2024 becomes 1 March, then 29 February.
    const QDate first(today().year(), today().month(), 1);
    setPeriod(index, first, first.addMonths(1).addDays(-1));
}

void TF_PlanCx::activated() {
    for (QLineEdit* box : {tKey, tKey2, tKey3, tKey4})
        box->clear();
    for (QComboBox* box : {comCxlx, comCxlx4}) {
        // The entries are added on each activation, so without clearing first they would pile up
        // as duplicates.
        box->clear();
        box->addItems({"单号或配料信息", "配料类型"});
        box->setCurrentIndex(0);
    }
    for (int slot : {0, 1}) {
        sortField_[slot].clear();
        sortDescending_[slot] = false;
    }
    for (int index : {int(NeedRows), int(HistoryNeedRows)}) {
        // Signals are blocked so that removing the sort mark cannot reach sortNeedRows and start a
        // search during activation.
        const QSignalBlocker quiet(view(index).grid);
        view(index).grid->clearSort();
    }
    // Each tab gets its starting view, the same one cxPageChange picks later: the document list
    // for plans and the summary for materials.
    chooseView(PlanLines, true);
    chooseView(NeedSummary, true);
    chooseView(HistoryLines, true);
    chooseView(HistoryNeedSummary, true);
    // Set directly because cxPageChange returns early while the window is being activated.
    showButtonsOfTab(0);
}

void TF_PlanCx::showButtonsOfTab(int tab) {
    // Viewing needs a focused order, which focusedOrder() can supply only on the two plan tabs.
    // Editing is limited to current plans.
    btnView->setVisible(tab == 0 || tab == 2);
    btnModi->setVisible(tab == 0);
}

void TF_PlanCx::cxPageChange(int tab) {
    // Page changes during activation are ignored, since activated() resets the inputs itself.
    if (activating() || tab < 0 || tab >= tabs_.size()) return;
    showButtonsOfTab(tab);
    hidePartnerPanel();
    // The customer is shared by the tabs, so one chosen earlier would silently narrow the list of
    // the tab being entered.
    clearPartner();
    const QList<int>& views = group(tabs_[tab]).views;
    for (QLineEdit* box : {tKey, tKey2, tKey3, tKey4})
        if (box->parentWidget() == group(tabs_[tab]).page) box->clear();
    // Both views of the tab are emptied, because only one is searched below and the other would
    // still show rows found with the former inputs.
    for (int index : views) {
        view(index).query->close();
        view(index).grid->refresh();
    }
    // The plan tabs open on their document list, the material tabs on their summary.
    const int shown = tab == 0 || tab == 2 ? views.last() : views.first();
    chooseView(shown, true);
    search(shown);
}

void TF_PlanCx::searched(int index) {
    if (index != NeedSummary) return;
    // A material with less stock than its open need is drawn in red.
    ui::Grid* grid = view(index).grid;
    const db::Query* query = view(index).query.get();
    // The rule is set on each column, so the whole row changes colour. It runs on painting, when
    // the query may be closed or shorter than before, hence the checks. Stock 5 against a need of
    // 8 is red; 8 against 8 is not, and an invalid QColor leaves the normal colour.
    for (ui::GridColumn* column : grid->columns())
        column->setTextColour([query](int row) {
            if (!query->isOpen() || row >= query->recordCount()) return QColor();
            const db::ResultSet& rows = query->data();
            return rows.valueAt(row, rows.columnIndex("kc_sl")).toDouble() <
                           rows.valueAt(row, rows.columnIndex("plsl")).toDouble()
                       ? QColor(Qt::red)
                       : QColor();
        });
}

void TF_PlanCx::sortNeedRows(int index, const QString& field, Qt::SortOrder order) {
    // The sort is stored before the search, because the list's statement reads it from this slot.
    const int slot = index == HistoryNeedRows ? 1 : 0;
    // Only the list's own columns sort it; removing the sort brings the default order back.
    sortField_[slot] = needRowColumns().contains(field) ? field : QString();
    sortDescending_[slot] = order == Qt::DescendingOrder;
    search(index);
}

PlanOrder TF_PlanCx::focusedOrder() const {
    const int index = currentView();
    if (index == PlanLines || index == HistoryLines) {
        const View& v = view(index);
        const int row = v.grid->focusedRow();
        return {rowValue(v, false, row, "jg_ddh"), rowValue(v, false, row, "gl_djh")};
    }
    // A summary row stands for a product, possibly from several orders, so the order is taken from
    // the focused row of the lower grid.
    if (index == PlanSummary || index == HistorySummary) {
        const View& v = view(index);
        const int row = v.lower->focusedRow();
        return {rowValue(v, true, row, "jg_ddh"), rowValue(v, true, row, "gl_djh")};
    }
    // The material tabs have no order to offer. The empty result makes viewDocument and
    // btnModiClick stop without doing anything.
    return {};
}

QString TF_PlanCx::focusedNumber() const {
    return focusedOrder().salesNumber;
}

void TF_PlanCx::viewDocument(const QString& number) {
    // The passed number is not enough, as the plan is found by manufacturing and sales number
    // together; both come from the focused row.
    Q_UNUSED(number)
    const PlanOrder order = focusedOrder();
    if (order.salesNumber.isEmpty()) return;
    db::Query lines("frxDBDataset1", &schema::database());
    lines.setStatement(orderLines(order));
    lines.open();
    const db::ResultSet header = schema::database().select(orderHeader(order));
    report::Report report;
    report.loadTemplate("plan.fr3");
    // When no header is found the variables become empty texts and the preview still opens with
    // the order's lines.
    auto headerText = [&header](const char* column) {
        return header.isEmpty() ? QString() : header.textAt(0, header.columnIndex(column));
    };
    const QList<QPair<const char*, const char*>> variables{
        {"uName", "u_name"},       {"jhDate", "jg_rq"},  {"tJhrq", "jg_jhrq"}, {"Jishuyq", "jg_jsyq"},
        {"Checker", "jg_checker"}, {"tDdbh", "jg_ddbh"}, {"tKhbh", "jg_khbh"}};
    for (const auto& [name, column] : variables)
        report.setVariable(name, report::quoted(headerText(column)));
    report.bindDataset("frxDBDataset1", lines);
    // The report reads from the open query, so lines is closed only after the preview call has
    // returned.
    report.showPreview();
    lines.close();
}

void TF_PlanCx::btnModiClick() {
    // The button is also visible on the summary of the same tab, where it does nothing.
    if (currentView() != PlanLines) return;
    const PlanOrder order = focusedOrder();
    if (order.salesNumber.isEmpty()) return;
    {
        // The two session values carry the order to the dialog, which reads them in FormActivate.
        // The inner block limits them to the time the dialog is opened, so they are gone before
        // the search below.
        business::DialogScope scope{{&business::Session::dialogKey, order.manufacturingOrder},
                                    {&business::Session::dialogExtra, order.salesNumber}};
        ui::openForm("TF_Plan_Jsyq");
    }
    // The list is read again whether the dialog was accepted or left, so a changed requirement
    // shows at once.
    search(PlanLines);
}

// ---- the technical requirement ----

TF_Plan_Jsyq::TF_Plan_Jsyq(QWidget* parent) : ui::RecordDialog(parent, "TF_Plan_Jsyq", "生产计划--技术要求") {
    using ui::RecordField;
    // The manufacturing number identifies the record, so it is a label that cannot be edited.
    lblZzdh = new QLabel(this);
    lblZzdh->setObjectName("lblZzdh");
    fieldLayout()->addRow("制造单号：", lblZzdh);
    addField(RecordField::text("订单编号：", "tDdbh", "jg_ddbh", 32));
    addField(RecordField::text("客户编号：", "tKhbh", "jg_khbh", 32));
    addField(RecordField::memo("技术要求：", "tJsyq", "jg_jsyq"));
    setButtons("确定(F5)", "btnOK", "退出(Esc)", "btnExit");
}

void TF_Plan_Jsyq::FormActivate() {
    // The order is copied from the session into a member, so acceptRecord saves to the order that
    // was loaded without relying on the session again.
    order_ = {business::session().dialogKey, business::session().dialogExtra};
    lblZzdh->setText(order_.manufacturingOrder);
    const TechnicalRequirement stored = technicalRequirementOf(order_);
    textField("tDdbh")->setText(stored.orderNumber);
    textField("tKhbh")->setText(stored.customerNumber);
    memoField("tJsyq")->setPlainText(stored.requirement);
}

bool TF_Plan_Jsyq::acceptRecord() {
    // The three values go in the order FormActivate reads them: order number, customer number,
    // requirement. Emptied fields are passed on as empty texts, and nothing is rejected here.
    saveTechnicalRequirement(
        order_, {textField("tDdbh")->text(), textField("tKhbh")->text(), memoField("tJsyq")->toPlainText()});
    return true;
}

} // namespace outsourcing
