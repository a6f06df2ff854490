/*
 * Shows four financial views on tabs: partner balances, the operating statement, the balance sheet
 * and charts. The constructor gives the first three a statement to run and, where there is a lower
 * grid, a function that turns the selected row into its detail lines; the base form is left to
 * call them. The operating statement, the balance sheet and the pies first write their figures as
 * work rows under workRowsKey() and then select them, and closing the form clears those rows. The
 * charts bypass the grids: showChart() draws the pies itself and passes the monthly entries to
 * drawMonthly(). Printing uses the rows already loaded.
 */
#include "statistics/cwbb.h"

#include "finance/listlayout.h"
#include "forms/billprint.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "schema/datamodule.h"
#include "statistics/financialstatements.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

namespace {

// The position is the meaning: 0 and 1 are the pies, 2 and 3 the monthly charts. showChart() and
// drawMonthly() test these indexes, so a reordering here must be followed there.
const QStringList chartEntries{"收入类饼图", "支出类饼图", "按月的利润图", "按月的费用图"};

// Pads the month to two digits, so 2024 and 3 give "2024-03" and months compare correctly as text.
QString monthText(const QSpinBox* year, const QSpinBox* month) {
    return QString("%1-%2").arg(year->value()).arg(month->value(), 2, 10, QChar('0'));
}

} // namespace

TF_Cwbb::TF_Cwbb(QWidget* parent) : forms::QueryForm("财务报表管理", parent) {
    setObjectName("TF_Cwbb");
    resize(1000, 660);
    setLowerPanelRule({.fixedHeight = 280, .reserve = -80});
    optionStrip()->addStretch();
    // The order of these four calls fixes the indexes that partnersView, statementView, sheetView
    // and chartsView stand for; a view inserted between them shifts the later ones.
    addView("应收应付表", {.lowerGrid = true, .searchCaption = "查询"});
    addView("经营情况表", {.lowerGrid = true});
    addView("资产负债表", {.period = false});
    addView("财务图表", {.period = false, .searchCaption = "统计(F2)"});

    // The partners: a keyword that the codes, names and mnemonics begin with.
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(new QLabel("输入单位相关信息进行查找：", this));
    tkey = ui::makeCodeEdit(this, "tkey", 32);
    partnerRow->addWidget(tkey, 1);
    comGl = new QComboBox(this);
    comGl->setObjectName("comGl");
    // linesOf() casts the chosen index to OwedFilter, so the entries must stay in the order of
    // that enumeration.
    comGl->addItems({"所有单据", "仅欠款单据", "不欠款的单据"});
    btnCx = ui::makeButton(this, "查询", "btnCx");
    btnDy = ui::makeButton(this, "打印明细", "btnDy");
    ysyfmx = new QLabel(this);
    ysyfmx->setObjectName("ysyfmx");
    partnerRow->addWidget(new QLabel("应收应付明细：", this));
    partnerRow->addWidget(ysyfmx);
    partnerRow->addWidget(comGl);
    partnerRow->addWidget(btnCx);
    partnerRow->addWidget(btnDy);
    view(partnersView).strip->addLayout(partnerRow);
    connect(tkey, &QLineEdit::returnPressed, this, [this] { search(partnersView); });
    // Reloads the lower lines only, whereas Enter in tkey searches the partners again.
    connect(btnCx, &QPushButton::clicked, this, [this] { reloadDetail(partnersView); });
    connect(btnDy, &QPushButton::clicked, this, &TF_Cwbb::btnDyClick);
    // Index changes made while the form is being activated are ignored, so resetting the box does
    // not start a query of its own.
    connect(comGl, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating()) reloadDetail(partnersView);
    });

    auto* sheetRow = new QHBoxLayout;
    tdate31 = new QDateEdit(this);
    tdate31->setObjectName("tdate31");
    tdate31->setDisplayFormat("yyyy-MM-dd");
    tdate31->setCalendarPopup(true);
    zcfzr = new QLabel(this);
    zcfzr->setObjectName("zcfzr");
    sheetRow->addWidget(tdate31);
    sheetRow->addWidget(new QLabel("资产负债日：", this));
    sheetRow->addWidget(zcfzr);
    sheetRow->addStretch();
    view(sheetView).strip->insertLayout(0, sheetRow);

    // The charts: the list of charts beside the chart, the months of the monthly ones.
    View& charts = view(chartsView);
    // This view gets no statement and no columns; the chart takes the place of its grid.
    charts.grid->hide();
    auto* monthRow = new QHBoxLayout;
    // The ranges keep the month within 1 to 12 and the year at four digits, which monthText()
    // relies on for comparable texts.
    auto spin = [this](const char* name, int low, int high) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(low, high);
        return box;
    };
    nian1 = spin("nian1", 1900, 2100);
    yue1 = spin("yue1", 1, 12);
    nian2 = spin("nian2", 1900, 2100);
    yue2 = spin("yue2", 1, 12);
    monthRow->addWidget(new QLabel("统计月份：", this));
    monthRow->addWidget(nian1);
    monthRow->addWidget(new QLabel("年", this));
    monthRow->addWidget(yue1);
    monthRow->addWidget(new QLabel("月", this));
    monthRow->addWidget(new QLabel("至", this));
    monthRow->addWidget(nian2);
    monthRow->addWidget(new QLabel("年", this));
    monthRow->addWidget(yue2);
    monthRow->addWidget(new QLabel("月", this));
    monthRow->addStretch();
    charts.strip->insertLayout(0, monthRow);
    auto* chartArea = new QHBoxLayout;
    xmTreeView = new QListWidget(this);
    xmTreeView->setObjectName("xmTreeView");
    xmTreeView->addItems(chartEntries);
    xmTreeView->setMaximumWidth(160);
    chart = new ui::RankingChart(chartEntries.first(), {"金额"}, this);
    chart->offerShapes({ui::RankingChart::Shape::Bar, ui::RankingChart::Shape::Line},
                       {"柱状图形", "曲线图形"});
    chartArea->addWidget(xmTreeView);
    chartArea->addWidget(chart, 1);
    // static_cast makes no run-time check, so the page must have a QVBoxLayout, whose addLayout()
    // takes the stretch factor.
    static_cast<QVBoxLayout*>(charts.page->layout())->addLayout(chartArea, 1);
    // The list reports -1 when no row is current, and there is no chart for that.
    connect(xmTreeView, &QListWidget::currentRowChanged, this, [this](int entry) {
        if (entry >= 0) showChart(entry);
    });
    connect(charts.search, &QPushButton::clicked, this, &TF_Cwbb::drawMonthly);

    // The first text of each entry must match a column name of the view's statement; the second is
    // the heading.
    view(partnersView).columns = {
        {"dwname", "往来单位"},
        {"dwlx", "单位类型"},
        {"ysje", "我方应收金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"yfje", "我方应付金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
    };
    view(partnersView).lowerColumns = {
        {"rq", "日期", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"djh", "单据号"},
        {"zflx", "内容摘要"},
        {"yfje", "应付金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"sfje", "实付金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"a_name", "操作员"},
        {"u_name", "经办人"},
        {"dnote", "备注"},
    };
    view(statementView).columns = {
        {"ts_note", "科目名称"},
        {"ts_dj", "发生金额", ColumnFormat::Money},
        {"ts_zje", "累计金额", ColumnFormat::Money},
    };
    view(statementView).lowerColumns = {
        {"rq", "日期", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
        {"lx", "说明"},
        {"je", "金额", ColumnFormat::Money, PriceTag::None, Summary::Sum},
        {"gl_djh", "单据号"},
        {"u_name", "经办人"},
        {"dnote", "备注"},
    };
    view(sheetView).columns = {
        {"ts_note", "科目名称"},
        {"ts_zje", "期末金额", ColumnFormat::Money},
    };
    // The functions run at each search or row change, not now, so they read the keyword, dates and
    // filter as they stand then.
    view(partnersView).statement = [this] { return partnerRows(); };
    view(partnersView).detail = [this](int row) { return linesOf(row); };
    view(statementView).fillsWorkRows = true;
    // The rows have to be built before the select over them is handed back; both use the same key.
    view(statementView).statement = [this] {
        buildOperatingStatement(periodBegin(statementView), periodEnd(statementView), workRowsKey());
        return workRows(workRowsKey());
    };
    view(statementView).detail = [this](int row) { return statementRowsOf(row); };
    view(sheetView).fillsWorkRows = true;
    view(sheetView).statement = [this] {
        // The label keeps the date the sheet was built for. Printing reads it instead of tdate31,
        // which may have been changed since without a new search.
        zcfzr->setText(tdate31->date().toString("yyyy-MM-dd"));
        buildBalanceSheet(tdate31->date(), workRowsKey());
        return workRows(workRowsKey());
    };

    // Opening a tab starts it afresh.
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        // A tab change during activation must not reset periods or run searches.
        if (activating()) return;
        switch (currentView()) {
        case statementView:
            // From the first of the current month to today: on 2024-03-15 this is 2024-03-01 to
            // 2024-03-15. It is set before search(), which reads the period.
            setPeriod(statementView, QDate(today().year(), today().month(), 1), today());
            search(statementView);
            break;
        case sheetView:
            tdate31->setDate(today());
            search(sheetView);
            break;
        case chartsView:
            xmTreeView->setCurrentRow(0);
            // setCurrentRow(0) emits nothing when row 0 is already current, so the chart is asked
            // for directly.
            showChart(0);
            break;
        default:
            break;
        }
    });
}

// Clears the partner tab's inputs; the other tabs are set afresh when they are opened.
void TF_Cwbb::activated() {
    tkey->clear();
    comGl->setCurrentIndex(0);
    ysyfmx->clear();
}

void TF_Cwbb::FormClose() {
    forms::QueryForm::FormClose();
    // The work rows are stored in the database and would stay there after the form is gone.
    clearStatementRows(workRowsKey());
}

db::Statement TF_Cwbb::partnerRows() const {
    return partnerBalances(tkey->text());
}

// Besides building the statement it puts the partner's name in ysyfmx, which btnDyClick() later
// prints as the heading of these lines.
db::Statement TF_Cwbb::linesOf(int row) {
    const db::ResultSet& partners = view(partnersView).query->data();
    ysyfmx->setText(partners.textAt(row, partners.columnIndex("dwname")));
    // The type is told by the displayed text. Only this exact wording selects a supplier; other
    // text is handled as the other kind of partner.
    const bool supplier = partners.textAt(row, partners.columnIndex("dwlx")) == "供货商";
    return partnerLines(supplier, partners.textAt(row, partners.columnIndex("dwsn")),
                        periodBegin(partnersView), periodEnd(partnersView),
                        OwedFilter(comGl->currentIndex()));
}

db::Statement TF_Cwbb::statementRowsOf(int row) {
    const db::ResultSet& rows = view(statementView).query->data();
    // The row is identified by its caption, trimmed of surrounding spaces, together with g_sn. An
    // empty sql means that the row has no lines of its own.
    const db::Statement lines = statementLines(rows.textAt(row, rows.columnIndex("ts_note")).trimmed(),
                                               rows.textAt(row, rows.columnIndex("g_sn")),
                                               periodBegin(statementView), periodEnd(statementView));
    // A group row leaves the lines as they were.
    if (!lines.sql.isEmpty()) lastStatementLines_ = lines;
    // Before a row with lines has been chosen there is nothing to keep, so a select that returns
    // no rows stands in and the grid still gets a valid statement.
    return lastStatementLines_.sql.isEmpty() ? db::Statement("select 1 where 1=0") : lastStatementLines_;
}

void TF_Cwbb::showChart(int entry) {
    chart->setTitle(chartEntries.value(entry));
    if (entry >= 2) {
        // Must be set before drawMonthly(), which chooses its query by it.
        monthlyEntry_ = entry;
        // Choosing a monthly chart puts the range back to January to December of the current year.
        // The search button calls drawMonthly() directly and so keeps the months entered.
        nian1->setValue(today().year());
        yue1->setValue(1);
        nian2->setValue(today().year());
        yue2->setValue(12);
        chart->offerShapes({ui::RankingChart::Shape::Bar, ui::RankingChart::Shape::Line},
                           {"柱状图形", "曲线图形"});
        drawMonthly();
        return;
    }
    // The pie's work rows are filled and read in one write transaction, as a view's are.
    db::ResultSet rows;
    {
        // The rows are declared outside this block, so the chart is drawn after the transaction
        // has ended and the database is not held meanwhile.
        db::Transaction transaction(schema::database());
        (entry == 0 ? buildIncomePie : buildExpensePie)(workRowsKey());
        rows = schema::database().select(workRows(workRowsKey()));
        transaction.commit();
    }
    QStringList labels;
    QList<double> values;
    for (int r = 0; r < rows.recordCount(); ++r) {
        labels << rows.textAt(r, rows.columnIndex("ts_note"));
        values << rows.valueAt(r, rows.columnIndex("ts_zje")).toDouble();
    }
    // Pies offer no other shape. The monthly branch offers bar and line again, since the one chart
    // object serves all entries.
    chart->offerShapes({ui::RankingChart::Shape::Pie});
    chart->setRows(labels, {values});
    chart->build();
}

void TF_Cwbb::drawMonthly() {
    // With a pie selected, or no entry at all, the months do not apply and the search button does
    // nothing.
    if (xmTreeView->currentRow() < 2) return;
    const QString from = monthText(nian1, yue1), to = monthText(nian2, yue2);
    const db::ResultSet rows =
        schema::database().select(monthlyEntry_ == 2 ? monthlyProfit(from, to) : monthlyExpenses(from, to));
    QStringList labels;
    QList<double> values;
    for (int r = 0; r < rows.recordCount(); ++r) {
        // Read by position: both monthly statements must return the label first and the amount
        // second.
        labels << rows.textAt(r, 0);
        values << rows.valueAt(r, 1).toDouble();
    }
    chart->setRows(labels, {values});
    chart->build();
}

void TF_Cwbb::btn_PrinClick() {
    printView(currentView());
}

// Prints the loaded rows without querying again, and nothing when the view has not been searched.
// The charts match no branch, so printing there has no effect.
void TF_Cwbb::printView(int index) {
    using finance::ListLayoutColumn;
    const QString printed = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    const View& v = view(index);
    if (!v.query->isOpen()) return;
    if (index == partnersView) {
        // The data name "cwbb" must be the same in the layout, in its SUM expressions and in the
        // previewList() call, as it ties the fields to the rows.
        const report::Template layout =
            finance::listLayout("应收应付汇总表", "cwbb",
                                {{"dwname", "往来单位", 80},
                                 {"dwlx", "单位类型", 30},
                                 {"ysje", "我方应收金额", 40, true},
                                 {"yfje", "我方应付金额", 40, true}},
                                {"合计：[SUM(cwbb.\"ysje\")]　[SUM(cwbb.\"yfje\")]"}, QString());
        forms::previewList(QString(), "cwbb", v.query->data(), {{"printDate", printed}}, &layout);
    } else if (index == statementView) {
        const report::Template layout = finance::listLayout(
            "经营情况表", "cwbb",
            {{"ts_note", "科目名称", 90}, {"ts_dj", "发生金额", 45, true}, {"ts_zje", "累计金额", 45, true}},
            {});
        forms::previewList(QString(), "cwbb", v.query->data(),
                           {{"date1", periodBegin(index).toString("yyyy-MM-dd")},
                            {"date2", periodEnd(index).toString("yyyy-MM-dd")},
                            {"printDate", printed}},
                           &layout);
    } else if (index == sheetView) {
        const report::Template layout = finance::listLayout(
            "资产负债表", "cwbb", {{"ts_note", "科目名称", 100}, {"ts_zje", "期末金额", 60, true}}, {},
            "资产负债日：[date1]");
        // date1 fills [date1] in the layout's heading line; the names must agree.
        forms::previewList(QString(), "cwbb", v.query->data(),
                           {{"date1", zcfzr->text()}, {"printDate", printed}}, &layout);
    }
}

void TF_Cwbb::btnDyClick() {
    const View& v = view(partnersView);
    // Without lines loaded there is no partner name either, so nothing is printed.
    if (!v.lowerQuery->isOpen()) return;
    const report::Template layout =
        finance::listLayout("应收应付明细表", "cwbbmx",
                            {{"rq", "日期", 25},
                             {"djh", "单号", 30},
                             {"zflx", "内容摘要", 40},
                             {"yfje", "应付金额", 25, true},
                             {"sfje", "实付金额", 25, true},
                             {"u_name", "经办人", 20},
                             {"a_name", "操作员", 20},
                             {"dnote", "备注", 40}},
                            {"应付合计：[SUM(cwbbmx.\"yfje\")]　实付合计：[SUM(cwbbmx.\"sfje\")]"},
                            "往来单位：[dwName]　统计时间：[date1] 至 [date2]", {"dwName"});
    // dwName is the name linesOf() left in the label, so the heading belongs to the partner whose
    // lines were last loaded.
    forms::previewList(QString(), "cwbbmx", v.lowerQuery->data(),
                       {{"dwName", ysyfmx->text()},
                        {"date1", periodBegin(partnersView).toString("yyyy-MM-dd")},
                        {"date2", periodEnd(partnersView).toString("yyyy-MM-dd")},
                        {"printDate", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")}},
                       &layout);
}

} // namespace statistics
