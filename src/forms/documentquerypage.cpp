/*
 * Builds the query tab of a document form and runs its searches over checked documents. The chosen
 * view, the two dates and the advanced filters together decide the statement, and every way of
 * changing them ends in btnSearch3Click. That method picks the grid pair for the view, loads
 * Q_Query for the upper grids and then calls setQueryLines, which loads Q_QueryLines for the
 * chosen row. A kind can replace both statements through its hooks, whose defaults come back to
 * this page. Viewing, printing, exporting and cancelling work on the rows already loaded, so they
 * depend on an earlier search.
 */
#include "forms/documentquerypage.h"

#include "business/rights.h"
#include "business/session.h"
#include "business/sqlnames.h"
#include "forms/columns.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

namespace {

// The checked documents of the period, under the binding and the advanced-query filters.
Conditions checkedDocuments(const business::DocumentKind& kind, const DocumentColumns& columns,
                            const QDate& from, const QDate& to, const QHash<QString, QString>& filters) {
    // The conditions name the header table by the alias h, so a statement built on them must
    // select or join the header under that alias.
    Conditions where;
    where.add("h." + kind.status + "=1");
    where.period("h." + kind.date, from, to);
    // Only the first warehouse column is restricted; a kind that declares none gets no warehouse
    // condition.
    if (!columns.warehouses.isEmpty()) restrictToOperatorWarehouses(where, "h." + columns.warehouses.first());
    // A filter's key becomes part of the SQL text as a column name, so it has to pass
    // requireColumn for the kind's header table first; the value is handed over separately.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        where.code("h." + business::requireColumn(kind.header, it.key()), it.value());
    return where;
}

} // namespace

// The default works only once a DocumentQueryPage has been constructed on these hooks, because its
// constructor sets queryPage_.
db::Statement DocumentQueryHooks::queryStatement(QueryView view) const {
    return queryPage_->checkedStatement(view);
}

db::Statement DocumentQueryHooks::queryLinesStatement(QueryView view) const {
    return queryPage_->checkedLinesStatement(view);
}

// Returning false tells btnAdvancedClick to keep the filters in force and not to search. An
// override returns true after writing the new choice into filters.
bool DocumentQueryHooks::runFilterDialog(QHash<QString, QString>& filters) {
    Q_UNUSED(filters)
    return queryPage_->missingFilterDialog();
}

DocumentQueryPage::DocumentQueryPage(DocumentFrame& frame, DocumentQueryHooks& hooks)
    : frame_(frame), hooks_(hooks) {
    // Set before anything can search, since the default hooks call back through this pointer
    // without testing it.
    hooks_.queryPage_ = this;
    for (db::Query* query : {&Q_Query, &Q_QueryLines})
        query->setConnection(&schema::database());
    build();
}

// The items click the page's own buttons, so menu and button share one path, and a disabled button
// ignores the click. Call it after build() has made the grid and buttons, and once per page,
// because each call makes a new menu and adds another rightClicked connection.
void DocumentQueryPage::arrangeMenu(const QString& viewCaption, const QString& uncheckCaption) {
    queryMenu = new QMenu(gridBills);
    QAction* view = queryMenu->addAction(viewCaption, btnView3, &QPushButton::click);
    QAction* uncheck = queryMenu->addAction(uncheckCaption, btnUncheck, &QPushButton::click);
    // The items have no link to the buttons' enabled state, so it is copied each time the menu is
    // about to open.
    connect(queryMenu, &QMenu::aboutToShow, this, [this, view, uncheck] {
        view->setEnabled(btnView3->isEnabled());
        uncheck->setEnabled(btnUncheck->isEnabled());
    });
    connect(gridBills, &ui::Grid::rightClicked, this, [this](const QPoint& at) {
        if (gridBills->shownRowCount() > 0) queryMenu->popup(at);
    });
}

void DocumentQueryPage::build() {
    cxTab3 = new QWidget;
    cxTab3->setObjectName("cxTab3");
    auto* query = new QVBoxLayout(cxTab3);
    auto* periodRow = new QHBoxLayout;
    date1 = makeDocumentDateEdit(cxTab3, "date1");
    date2 = makeDocumentDateEdit(cxTab3, "date2");
    btnMenu3 = ui::makeMenuButton(cxTab3, "▼", "btnMenu3");
    QMenu* dateMenu = btnMenu3->menu();
    const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
    for (int i = 0; i < shortcuts.size(); ++i) {
        // The action carries the position in ui::dateShortcuts(), which applyDateShortcut looks up
        // again in the same list; both must use the same order.
        dateMenu->addAction(ui::captionOf(shortcuts[i]), this, [this, i] { applyDateShortcut(i); });
        if (shortcuts[i] == ui::DateShortcut::DayBeforeYesterday ||
            shortcuts[i] == ui::DateShortcut::LastMonth)
            dateMenu->addSeparator();
    }
    btnSearch3 = ui::makeButton(cxTab3, "查询(F2)", "btnSearch3");
    rbBills = new QRadioButton("单据表", cxTab3);
    rbBills->setObjectName("rbBills");
    rbSummary = new QRadioButton("汇总表", cxTab3);
    rbSummary->setObjectName("rbSummary");
    rbDetails = new QRadioButton("明细表", cxTab3);
    rbDetails->setObjectName("rbDetails");
    rbBills->setChecked(true);
    lblPeriod = new QLabel("查询日期：", cxTab3);
    lblPeriod->setObjectName("lblPeriod");
    periodRow->addWidget(lblPeriod);
    periodRow->addWidget(date1);
    periodRow->addWidget(new QLabel("至"));
    periodRow->addWidget(date2);
    periodRow->addWidget(btnMenu3);
    periodRow->addWidget(btnSearch3);
    for (QRadioButton* rb : {rbBills, rbSummary, rbDetails})
        periodRow->addWidget(rb);
    btnView3 = ui::makeButton(cxTab3, "查看单据", "btnView3");
    btnAdvanced = ui::makeButton(cxTab3, "高级查询", "btnAdvanced");
    btnExit3 = ui::makeButton(cxTab3, "退出", "btnExit3");
    btnExport3 = ui::makeButton(cxTab3, "导出", "btnExport3");
    btnPrint3 = ui::makeButton(cxTab3, "打印", "btnPrint3");
    btnUncheck = ui::makeButton(cxTab3, "取消审核", "btnUncheck");
    btnUncheckAll = ui::makeButton(cxTab3, "全部取消", "btnUncheckAll");
    // Stays hidden unless the kind offers it through setUncheckAllOffered.
    btnUncheckAll->hide();
    searchRow_ = periodRow;
    periodRow->addStretch();
    auto* queryCommands = new QHBoxLayout;
    for (QPushButton* b : {btnView3, btnAdvanced, btnExit3, btnExport3, btnPrint3, btnUncheck, btnUncheckAll})
        queryCommands->addWidget(b);
    queryCommands->addStretch();
    query->addLayout(periodRow);
    query->addLayout(queryCommands);
    stack_ = new QStackedWidget(cxTab3);
    // The three upper grids share Q_Query, whose columns differ from view to view. Only the grid
    // chosen by chooseGrids matches the rows loaded, so code that reads rows should go through
    // gridQuery and not a grid by name.
    for (ui::Grid** grid : {&gridBills, &gridSummary, &gridDetails}) {
        *grid = new ui::Grid(stack_);
        (*grid)->setQuery(&Q_Query);
        stack_->addWidget(*grid);
    }
    gridBills->setObjectName("gridBills");
    gridSummary->setObjectName("gridSummary");
    gridDetails->setObjectName("gridDetails");
    query->addWidget(stack_, 1);
    lblQueryLines = new QLabel("单据详细信息：", cxTab3);
    lblQueryLines->setObjectName("lblQueryLines");
    query->addWidget(lblQueryLines);
    linesStack_ = new QStackedWidget(cxTab3);
    for (ui::Grid** grid : {&gridBillLines, &gridSummaryLines}) {
        *grid = new ui::Grid(linesStack_);
        (*grid)->setQuery(&Q_QueryLines);
        linesStack_->addWidget(*grid);
    }
    gridBillLines->setObjectName("gridBillLines");
    gridSummaryLines->setObjectName("gridSummaryLines");
    query->addWidget(linesStack_, 1);
    // Gives both pointers a valid grid before the first search, as the row handlers and commands
    // use them without a null test.
    gridQuery = gridBills;
    gridQueryLines = gridBillLines;
    for (ui::Grid* grid : {gridBills, gridSummary, gridDetails}) {
        // A focus change in a grid that is not the current one is ignored; otherwise it would
        // rerun the lower query for a row nobody sees.
        connect(grid, &ui::Grid::focusedRowChanged, this, [this, grid](int) {
            if (grid == gridQuery) setQueryLines();
        });
        connect(grid, &ui::Grid::rowActivated, this, [this](int) { btnView3Click(); });
    }
    for (ui::Grid* grid : {gridBillLines, gridSummaryLines})
        connect(grid, &ui::Grid::rowActivated, this, [this](int) { btnView3Click(); });

    connect(btnExit3, &QPushButton::clicked, this, [this] { frame_.closeFrame(); });
    connect(btnSearch3, &QPushButton::clicked, this, &DocumentQueryPage::btnSearch3Click);
    // The clicked signal comes from the user only. setChecked, as called in shown() and
    // setQueryView, does not emit it, so setting the buttons from code starts no second search.
    connect(rbBills, &QRadioButton::clicked, this, [this] { setQueryView(QueryView::Bills); });
    connect(rbSummary, &QRadioButton::clicked, this, [this] { setQueryView(QueryView::Summary); });
    connect(rbDetails, &QRadioButton::clicked, this, [this] { setQueryView(QueryView::Details); });
    connect(btnView3, &QPushButton::clicked, this, &DocumentQueryPage::btnView3Click);
    connect(btnAdvanced, &QPushButton::clicked, this, &DocumentQueryPage::btnAdvancedClick);
    connect(btnExport3, &QPushButton::clicked, this, &DocumentQueryPage::btnExport3Click);
    connect(btnPrint3, &QPushButton::clicked, this, &DocumentQueryPage::btnPrint3Click);
    connect(btnUncheck, &QPushButton::clicked, this, &DocumentQueryPage::btnUncheckClick);
    connect(btnUncheckAll, &QPushButton::clicked, this, &DocumentQueryPage::btnUncheckAllClick);
}

// This changes only which buttons can be seen. The current view is left as it is, and shown()
// opens on Bills whatever the list holds.
void DocumentQueryPage::setQueryViews(const QList<QueryView>& views) {
    views_ = views;
    rbBills->setVisible(views.contains(QueryView::Bills));
    rbSummary->setVisible(views.contains(QueryView::Summary));
    rbDetails->setVisible(views.contains(QueryView::Details));
}

void DocumentQueryPage::setUncheckAllOffered(bool offered) {
    btnUncheckAll->setVisible(offered);
}

// Covers all five grids at once, whereas a search sets the columns of just the grids it fills.
void DocumentQueryPage::applyDeclaredColumns() {
    const DocumentGrids& grids = frame_.grids();
    frame_.showColumns(gridBills, grids.bills);
    frame_.showColumns(gridBillLines, grids.billLines);
    frame_.showColumns(gridSummary, grids.summary);
    frame_.showColumns(gridSummaryLines, grids.summaryLines);
    frame_.showColumns(gridDetails, grids.details);
}

void DocumentQueryPage::setLowerHeight(int height) {
    linesStack_->setFixedHeight(height);
}

// With the queries closed, queryNumber and the default lines statement give empty results, since
// they test isOpen() before reading rows.
void DocumentQueryPage::closeQueries() {
    Q_Query.close();
    Q_QueryLines.close();
}

// The kind's hook runs first, so whatever it sets up is in place for the search at the end. The
// view is set directly and not through setQueryView, which would search an extra time and clear
// the filters; filters from an earlier visit therefore stay unless the hook changes them.
void DocumentQueryPage::shown() {
    hooks_.queryTabEntered();
    const ui::DateRange range = ui::openingRange(frame_.today());
    date1->setDate(range.begin);
    date2->setDate(range.end);
    rbBills->setChecked(true);
    view_ = QueryView::Bills;
    btnSearch3Click();
}

void DocumentQueryPage::applyDateShortcut(int shortcut) {
    const QList<ui::DateShortcut>& shortcuts = ui::dateShortcuts();
    // An index outside the list is ignored, leaving dates and rows as they were.
    if (shortcut < 0 || shortcut >= shortcuts.size()) return;
    const ui::DateRange range = ui::rangeOf(shortcuts[shortcut], frame_.today());
    date1->setDate(range.begin);
    date2->setDate(range.end);
    btnSearch3Click();
}

// Filters do not carry over from one view to another. Clicking the button of the view already
// shown also comes here, so it drops the filters and searches again.
void DocumentQueryPage::setQueryView(QueryView view) {
    view_ = view;
    rbBills->setChecked(view == QueryView::Bills);
    rbSummary->setChecked(view == QueryView::Summary);
    rbDetails->setChecked(view == QueryView::Details);
    filters_.clear();
    btnSearch3Click();
}

// All three views share the same conditions, so they cover the same documents. An undeclared unit
// or amount column leaves its fragment empty and drops out of the SQL.
db::Statement DocumentQueryPage::checkedStatement(QueryView view) const {
    const business::DocumentKind& kind = frame_.kind();
    const DocumentColumns& columns = frame_.columns();
    const Conditions where = checkedDocuments(kind, columns, date1->date(), date2->date(), filters_);
    const QString unit = columns.lineUnit.isEmpty() ? QString() : ", l." + columns.lineUnit;
    const QString amount =
        columns.lineAmount.isEmpty() ? QString() : QString(", sum(l.%1) as %1").arg(columns.lineAmount);
    // The inner join to the header lets the status and period conditions apply to lines. The left
    // join keeps lines whose product is not in jxc_goods, with null product fields.
    const QString linesJoin =
        QString(" from %1 l join %2 h on h.%3=l.%4 left join jxc_goods g on g.g_sn=l.g_sn")
            .arg(kind.lines, kind.header, kind.number, kind.lineNumber);
    switch (view) {
    case QueryView::Bills:
        return where.statement(frame_.headerSelect(), " order by h." + kind.number + " desc");
    case QueryView::Summary:
        // With made-up columns dw, sl and je for unit, quantity and amount, the text starts
        // "select l.g_sn, l.dw, sum(l.sl) as sl, sum(l.je) as je". The unit is in the group by as
        // well, so quantities in different units are not added together. A plain column added to
        // the select must be added to the group by too.
        return where.statement(
            QString("select l.g_sn%1, sum(l.%2) as %2%3, g.g_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz")
                    .arg(unit, columns.lineQuantity, amount) +
                linesJoin,
            QString(" group by l.g_sn%1, g.g_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz order by l.g_sn")
                .arg(unit));
    case QueryView::Details:
        return where.statement(QString("select l.*, h.%1, h.%2, h.%3, g.g_name, g.gg_name, g.color_name")
                                       .arg(kind.date, kind.checker, kind.checkDate) +
                                   linesJoin,
                               " order by h." + kind.number + " desc, l.id");
    }
    return {};
}

// Reads the focused row of gridQuery, so chooseGrids and the upper query must have run for the
// same view. An empty statement means there are no lines to show, which setQueryLines takes as the
// sign to close the lower query.
db::Statement DocumentQueryPage::checkedLinesStatement(QueryView view) const {
    const business::DocumentKind& kind = frame_.kind();
    const DocumentColumns& columns = frame_.columns();
    const int row = gridQuery->focusedRow();
    if (row < 0 || !Q_Query.isOpen()) return {};
    const db::ResultSet& rows = Q_Query.data();
    if (view == QueryView::Bills)
        return frame_.linesStatement(rows.textAt(row, rows.columnIndex(kind.number)), false);
    if (view != QueryView::Summary) return {};
    // Repeats the conditions of the summary and narrows them to one product, so the lines listed
    // are those that make up the chosen row's totals.
    Conditions where = checkedDocuments(kind, columns, date1->date(), date2->date(), filters_);
    where.add("l.g_sn=?", {rows.textAt(row, rows.columnIndex("g_sn"))});
    // In SQL a null equals nothing, so a plain comparison would lose lines whose unit is null;
    // coalesce turns it into an empty text first.
    if (!columns.lineUnit.isEmpty())
        where.add("coalesce(l." + columns.lineUnit + ", '')=?",
                  {rows.textAt(row, rows.columnIndex(columns.lineUnit))});
    return where.statement(
        QString("select l.*, h.%1, h.%2, g.g_name from %3 l join %4 h on h.%5=l.%6 "
                "left join jxc_goods g on g.g_sn=l.g_sn")
            .arg(kind.date, kind.checker, kind.lines, kind.header, kind.number, kind.lineNumber),
        " order by h." + kind.number + " desc, l.id");
}

void DocumentQueryPage::chooseGrids() {
    gridQuery = view_ == QueryView::Bills     ? gridBills
                : view_ == QueryView::Summary ? gridSummary
                                              : gridDetails;
    // Details has no lower grid of its own. It gets the bill lines grid, which setQueryLines hides
    // for that view.
    gridQueryLines = view_ == QueryView::Summary ? gridSummaryLines : gridBillLines;
    stack_->setCurrentWidget(gridQuery);
    linesStack_->setCurrentWidget(gridQueryLines);
}

const QList<ColumnSpec>& DocumentQueryPage::viewColumns() const {
    const DocumentGrids& grids = frame_.grids();
    return view_ == QueryView::Bills     ? grids.bills
           : view_ == QueryView::Summary ? grids.summary
                                         : grids.details;
}

// The order matters: the grids are chosen before any statement is asked for, the query is open
// before the grid refreshes, and the lower grid comes last because it depends on the upper row.
void DocumentQueryPage::btnSearch3Click() {
    chooseGrids();
    Q_Query.setStatement(hooks_.queryStatement(view_));
    Q_Query.open();
    gridQuery->refresh();
    const QList<ColumnSpec>& declared = viewColumns();
    frame_.showColumns(gridQuery, declared);
    // Without declared columns, the first shown column carries the record count. value(0) gives
    // null when no column is shown, which skips this.
    if (declared.isEmpty())
        if (ui::GridColumn* first = gridQuery->shownColumns().value(0))
            first->setSummary(ui::Summary::Count, "记录数：0");
    // Called directly, so the lower grid follows the new rows without relying on a
    // focusedRowChanged signal.
    setQueryLines();
}

void DocumentQueryPage::setQueryLines() {
    const db::Statement lines = hooks_.queryLinesStatement(view_);
    const bool lower = view_ != QueryView::Details && frame_.behaviour().queryLines;
    lblQueryLines->setVisible(lower);
    linesStack_->setVisible(lower);
    // Closing the query clears the lines of the previously chosen row. The empty statement decides
    // this, not whether the lower part is visible.
    if (lines.sql.isEmpty()) {
        Q_QueryLines.close();
        gridQueryLines->refresh();
        return;
    }
    QString caption = "单据详细信息：";
    if (view_ == QueryView::Summary) {
        // The default hook gives a statement here only with a focused row and an open query, so
        // the row is valid. An override for the summary view has to keep to that.
        const int row = gridQuery->focusedRow();
        caption = summaryLinesCaption + Q_Query.data().textAt(row, Q_Query.data().columnIndex("g_name"));
    }
    lblQueryLines->setText(caption);
    Q_QueryLines.setStatement(lines);
    Q_QueryLines.open();
    gridQueryLines->refresh();
    const DocumentGrids& grids = frame_.grids();
    frame_.showColumns(gridQueryLines, view_ == QueryView::Summary ? grids.summaryLines : grids.billLines);
}

// The number sits in a different place in each view. A summary row spans many documents, so the
// chosen lower line supplies it; a details row is itself a line and uses the line's number column;
// a bills row uses the header's. With no row or a closed query the result is empty.
QString DocumentQueryPage::queryNumber() const {
    const business::DocumentKind& kind = frame_.kind();
    if (view_ == QueryView::Summary) {
        const int row = gridQueryLines->focusedRow();
        if (row < 0 || !Q_QueryLines.isOpen()) return QString();
        return Q_QueryLines.data().textAt(row, Q_QueryLines.data().columnIndex(kind.lineNumber));
    }
    const int row = gridQuery->focusedRow();
    if (row < 0 || !Q_Query.isOpen()) return QString();
    const QString column = view_ == QueryView::Bills ? kind.number : kind.lineNumber;
    return Q_Query.data().textAt(row, Q_Query.data().columnIndex(column));
}

void DocumentQueryPage::btnView3Click() {
    frame_.showDocumentPreview(queryNumber());
}

bool DocumentQueryPage::missingFilterDialog() const {
    ui::showInfo(ui::missingFormMessage(frame_.kind().prefix + " filter dialog"));
    return false;
}

void DocumentQueryPage::btnAdvancedClick() {
    // The dialog works on a copy, so giving it up leaves the filters in force untouched.
    QHash<QString, QString> chosen = filters_;
    if (!hooks_.runFilterDialog(chosen)) return;
    filters_ = chosen;
    btnSearch3Click();
}

void DocumentQueryPage::btnExport3Click() {
    frame_.exportGrid(gridQuery);
}

void DocumentQueryPage::btnPrint3Click() {
    if (gridQuery->shownRowCount() == 0 || !frame_.printAllowed()) return;
    const DocumentTexts& texts = frame_.texts();
    const QString name = view_ == QueryView::Bills     ? texts.billsTemplate
                         : view_ == QueryView::Summary ? texts.summaryTemplate
                                                       : texts.detailsTemplate;
    report::Report report;
    report.loadTemplate(name);
    report.setVariable("date1", report::quoted(documentDateText(date1->date())));
    report.setVariable("date2", report::quoted(documentDateText(date2->date())));
    for (const auto& [variable, value] : hooks_.queryReportVariables())
        report.setVariable(variable, report::quoted(value));
    // The report receives just the columns visible under the view's declared ones, so a template
    // cannot count on a hidden column.
    const db::ResultSet rows = visibleRows(Q_Query.data(), viewColumns());
    // The dataset is named after the template without its extension: "bills.fr3" would bind as
    // "bills". Renaming a template therefore also renames the dataset it must refer to. The copy
    // is needed because remove() changes the string in place.
    report.bindDataset(QString(name).remove(".fr3"), rows);
    report.showPreview();
}

void DocumentQueryPage::btnUncheckClick() {
    if (view_ != QueryView::Bills) {
        ui::showInfo(frame_.texts().uncheckViewRefusal);
        return;
    }
    const QString number = queryNumber();
    const business::DocumentKind& k = frame_.kindOfNumber(number);
    // Kinds that share their tables (loans and their returns) are cancelled by the number's own.
    const business::DocumentKind* own = business::documentKind(number);
    // The number's own kind wins only if it exists, differs in prefix from the kind found by the
    // frame, uses the same header table and has a cancel function. In every other case the frame's
    // kind is used, and its cancel may be null, which the next test catches.
    void (*cancel)(const QString&) =
        own && own->prefix != k.prefix && own->header == k.header && own->cancel ? own->cancel : k.cancel;
    if (number.isEmpty() || !cancel) return;
    // The cancel function returns nothing and reports through the session. Clearing first keeps an
    // "ok" left by an earlier document from being read as this one's result.
    business::session().uncheckResult.clear();
    cancel(number);
    if (business::session().uncheckResult == "ok") btnSearch3Click();
}

void DocumentQueryPage::btnUncheckAllClick() {
    if (view_ != QueryView::Bills) {
        ui::showInfo(frame_.texts().uncheckViewRefusal);
        return;
    }
    const business::DocumentKind& kind = frame_.kind();
    if (!kind.cancel || !Q_Query.isOpen() || gridQuery->shownRowCount() == 0) return;
    if (!ui::askYesNo(
            "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
            "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！"))
        return;
    // The list as shown when the walk starts; each document is cancelled on its own.
    const db::ResultSet listed = Q_Query.data();
    const int numberColumn = listed.columnIndex(kind.number);
    const int shown = gridQuery->shownRowCount();
    QStringList numbers;
    // A position on screen is not a row of the result set, so shownRow translates it. Only rows
    // the grid shows are collected, and the numbers are gathered before the first cancellation.
    for (int position = 0; position < shown; ++position)
        numbers << listed.textAt(gridQuery->shownRow(position), numberColumn);
    int cancelled = 0;
    {
        // The inner braces end the batch scope before the list is read again and the closing
        // message appears.
        business::UncheckBatchScope batch;
        for (const QString& number : numbers) {
            business::session().uncheckResult.clear();
            kind.cancel(number);
            if (business::session().uncheckResult == "ok") ++cancelled;
        }
        // Removes the last document's result so that it does not outlive the batch.
        business::session().uncheckResult.clear();
    }
    btnSearch3Click();
    // Both counts come from this run: with 5 rows shown and 3 answering "ok", the message reports
    // 5 documents and 3 cancelled.
    ui::showInfo("取消审核完成，共 " + QString::number(shown) + " 个单据，" + "\r\n\r\n" + "取消审核 " +
                 QString::number(cancelled) + " 个单据，" + "\r\n\r\n" + "如果有未取消审核的单据，" +
                 "\r\n\r\n" + "请单独取消审核！");
}

} // namespace forms
