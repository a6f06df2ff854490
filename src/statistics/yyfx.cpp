/*
 * Builds a three-tab analysis window: a page of labelled figures for a period, then a table with a
 * bar chart for days and another for months. The constructor gives each view a statement callback;
 * a search runs it, and searched passes the loaded rows of the day and month views on to their
 * charts. The overview uses the same path, but its callback fills labels instead of a grid. Those
 * labels live in the figures hash, which the constructor fills, computeOverview writes and
 * printing reads back. Price rights apply to labels, columns and chart series alike.
 */
#include "statistics/yyfx.h"

#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/rankingchart.h"
#include "statistics/businessanalysis.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using ui::Summary;

namespace {

// One heading of the overview, the form its link opens and its figures. A figure's name is its
// label's object name, its key in figures, the key figureTag looks up and the name
// businessOverview reports it under, so it must be spelled alike everywhere and be unique across
// blocks.
struct Block {
    const char* caption;
    const char* form;
    QList<QPair<const char*, const char*>> labels; // name, caption
};

// The order of this list is the order on the page. The list is static, so the references handed
// out stay valid.
const QList<Block>& blocks() {
    static const QList<Block> all{
        {"采购情况", "TF_Spcgtj",
         {{"cgds", "采购单数："}, {"cgsl", "采购数量："}, {"cgje", "采购金额："}, {"cgthds", "退货单数："},
          {"cgthsl", "退货数量："}, {"cgthje", "退货金额："}, {"cgzsl", "总数量："}, {"cgzje", "总金额："}}},
        {"销售情况", "TF_Spxstj",
         {{"xsds", "销售单数："}, {"xssl", "销售数量："}, {"xsje", "销售金额："}, {"xsthds", "退货单数："},
          {"xsthsl", "退货数量："}, {"xsthje", "退货金额："}, {"xszsl", "总数量："}, {"xszje", "总金额："}}},
        {"库存调拨情况", "TF_Kcdb", {{"djzs", "单据总数："}, {"dczl", "调出总量："}, {"drzl", "调入总量："}}},
        {"报损报溢情况", "TF_Bsby",
         {{"bsds", "报损单数："}, {"bssl", "报损数量："}, {"bsje", "报损金额："}, {"byds", "报溢单数："},
          {"bysl", "报溢数量："}, {"byje", "报溢金额："}}},
        {"库存状况", "TF_Kccx", {{"kczl", "库存总量："}, {"kczj", "库存总价："}}},
        {"付款收款情况", "TF_Cwbb",
         {{"ghsds", "向供货商付款单数："}, {"yfghs", "应付供货商："}, {"sfghs", "实付供货商："},
          {"khds", "向客户收款单数："}, {"yskh", "应收客户："}, {"sskh", "实收客户："}}},
        {"财务分析", "TF_Spxsph", {{"xscb", "销售成本："}, {"xslr", "销售利润："}, {"xsmll", "销售毛利率："}}},
    };
    return all;
}

// The overview's figures that only the price rights show (the others are counts, quantities and
// money owed or paid).
forms::PriceTag figureTag(const QString& name) {
    static const QHash<QString, forms::PriceTag> tags{
        {"cgje", PriceTag::CostPrice},   {"cgthje", PriceTag::CostPrice}, {"cgzje", PriceTag::CostPrice},
        {"bsje", PriceTag::CostPrice},   {"byje", PriceTag::CostPrice},   {"kczj", PriceTag::CostPrice},
        {"xscb", PriceTag::CostPrice},   {"xsje", PriceTag::SalesPrice},  {"xsthje", PriceTag::SalesPrice},
        {"xszje", PriceTag::SalesPrice}, {"xslr", PriceTag::Profit},      {"xsmll", PriceTag::Profit},
    };
    // A name without an entry falls back to None, so a new figure that carries a price needs its
    // own line above to be tied to a right.
    return tags.value(name, PriceTag::None);
}

// The order must match the three series that feedChart fills: amount, quantity, profit. Otherwise
// bars appear under the wrong name.
const QStringList chartContents{"销售金额", "销售数量", "销售利润"};

} // namespace

TF_Yyfx::TF_Yyfx(QWidget* parent) : forms::QueryForm("营业分析", parent) {
    setObjectName("TF_Yyfx");
    resize(1000, 640);
    setExportsEmptyGrids(true);
    addWarehouseBox("仓库：");
    optionStrip()->addStretch();
    // Views are numbered in the order they are added, so these three calls must follow
    // overviewView, dayView and monthView.
    addView("综合分析", {.searchCaption = "统计(F2)", .periodCaption = "统计时间："});
    addView("按日分析", {.searchCaption = "统计(F2)"});
    addView("按月分析", {.period = false, .searchCaption = "统计(F2)", .monthly = true});

    // The overview: the figures under their headings, each heading a link.
    View& overview = view(overviewView);
    overview.grid->hide();
    btnSearch11 = ui::makeButton(overview.page, "今日统计(F3)", "btnSearch11");
    overview.strip->addWidget(btnSearch11);
    connect(btnSearch11, &QPushButton::clicked, this, &TF_Yyfx::todayClick);
    auto* panel = new QGroupBox("营业分析", overview.page);
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(2); // the figures fit a 768 pixels high screen
    int row = 0;
    for (const char* name : {"date1", "date2", "date3", "week"}) {
        auto* label = new QLabel(panel);
        label->setObjectName(name);
        figures.insert(name, label);
    }
    grid->addWidget(figures.value("date1"), row, 0);
    grid->addWidget(figures.value("date2"), row, 1);
    grid->addWidget(figures.value("date3"), row, 2);
    // Only this last label moves the row on, so all four stand side by side in row 0 and the first
    // block starts in row 1.
    grid->addWidget(figures.value("week"), row++, 3);
    for (const Block& block : blocks()) {
        auto* link = ui::makeButton(panel, block.caption, QString("lnk_%1").arg(block.form).toLatin1().constData());
        link->setFlat(true);
        links.insert(block.form, link);
        // A copy for the lambda, which runs on a click long after the loop and the constructor
        // have ended.
        const QString form = block.form;
        connect(link, &QPushButton::clicked, this, [this, form] { openLink(form); });
        grid->addWidget(link, row++, 0);
        int column = 0;
        for (const auto& [name, caption] : block.labels) {
            auto* value = new QLabel(panel);
            value->setObjectName(name);
            figures.insert(name, value);
            grid->addWidget(new QLabel(caption, panel), row, column++);
            grid->addWidget(value, row, column++);
            // Caption and value take one column each, so a row is full after four figures. The
            // eight purchase figures fill two rows and leave column at 0.
            if (column == 8) {
                column = 0;
                ++row;
            }
        }
        // Closes a row that is only partly filled: six figures wrap after the fourth and end with
        // column at 4. After an exactly full row the wrap has already moved on, and another step
        // would leave an empty row.
        if (column > 0) ++row;
    }
    static_cast<QVBoxLayout*>(overview.page->layout())->addWidget(panel, 1);
    // Computing the figures is a side effect of asking for the statement. The statement itself
    // yields no rows, as 0 = 1 never holds, so the hidden grid stays empty.
    overview.statement = [this] {
        computeOverview();
        return db::Statement("select 1 as none where 0 = 1");
    };

    const auto sum = [](const char* field, const char* caption, ColumnFormat format, PriceTag tag) {
        return ColumnSpec{field, caption, format, tag, Summary::Sum};
    };
    const ColumnFormat q = ColumnFormat::Quantity, m = ColumnFormat::Money;
    // The margin has no summary because the percentages of single days cannot be added up to one
    // for the period.
    view(dayView).columns = {{"gl_kdrq", "日期", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
                             sum("cgsl", "采购数量", q, PriceTag::None),
                             sum("cgje", "采购金额", m, PriceTag::CostTax),
                             sum("cgtaxje", "采购税额", m, PriceTag::CostTax),
                             sum("cgzje", "采购总金额", m, PriceTag::CostPrice),
                             sum("xssl", "销售数量", q, PriceTag::None),
                             sum("xsje", "销售金额", m, PriceTag::SalesTax),
                             sum("xstaxje", "销售税额", m, PriceTag::SalesTax),
                             sum("xszje", "销售总金额", m, PriceTag::SalesPrice),
                             sum("xscb", "销售成本", m, PriceTag::CostPrice),
                             sum("xslr", "销售利润", m, PriceTag::Profit),
                             {"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit}};
    view(dayView).templateName = "yyfxrb";
    view(dayView).statement = [this] { return dailyBusiness(periodBegin(dayView), periodEnd(dayView)); };
    // The names shift against the day view: here cgje and xsje are the totals that the day view
    // calls cgzje and xszje, and the amounts before tax end in 3. A price tag copied from one list
    // to the other by name would be wrong.
    view(monthView).columns = {{"js_rq", "统计月份", ColumnFormat::Plain, PriceTag::None, Summary::Count, "记录数：0"},
                               {"sl", "库存数量", q, PriceTag::None, Summary::Count, "0"},
                               {"zje", "库存总金额", m, PriceTag::CostPrice},
                               sum("cgsl", "采购数量", q, PriceTag::None),
                               sum("cgje3", "采购金额", m, PriceTag::CostTax),
                               sum("cgtaxje3", "采购税额", m, PriceTag::CostTax),
                               sum("cgje", "采购总金额", m, PriceTag::CostPrice),
                               sum("xssl", "销售数量", q, PriceTag::None),
                               sum("xsje3", "销售金额", m, PriceTag::SalesTax),
                               sum("xstaxje3", "销售税额", m, PriceTag::SalesTax),
                               sum("xsje", "销售总金额", m, PriceTag::SalesPrice),
                               sum("xscb", "销售成本", m, PriceTag::CostPrice),
                               sum("xslr", "销售利润", m, PriceTag::Profit),
                               {"lrl", "毛利率(%)", ColumnFormat::Plain, PriceTag::Profit}};
    view(monthView).templateName = "yyfxyb";
    view(monthView).statement = [this] { return monthlyBusiness(monthBegin(monthView), monthEnd(monthView)); };

    dayChart = new ui::RankingChart("按日分析", chartContents, this);
    dayChart->setObjectName("dayChart");
    monthChart = new ui::RankingChart("按月分析", chartContents, this);
    monthChart->setObjectName("monthChart");
    monthChart->setContentCaption("统计内容：");
    for (ui::RankingChart* chart : {dayChart, monthChart})
        chart->offerShapes({ui::RankingChart::Shape::Bar});
    for (int index : {dayView, monthView}) {
        // Page 0 is the table and page 1 the chart; the slot below, feedChart and activated rely
        // on these numbers.
        QTabWidget* pages = addChartPage(index, index == dayView ? dayChart : monthChart);
        pages->setTabText(0, "表格显示");
        pages->setTabText(1, "图表显示");
        connect(pages, &QTabWidget::currentChanged, this, [this, index](int page) {
            if (page == 1) feedChart(index);
        });
    }
    // Entering the day or month tab starts it afresh: default period, table in front, immediate
    // search. The table comes first so that feedChart, reached through searched, stores the rows
    // without drawing. The overview is left out and keeps its period and figures when the user
    // returns to it.
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        const int now = currentView();
        if (activating() || now <= overviewView) return;
        forms::QueryForm::resetPeriod(now);
        view(now).displayPages->setCurrentIndex(0);
        search(now);
    });
    // The key is bound for the whole form, so the handler itself checks that the overview, which
    // holds the button, is in front.
    bindKey(Qt::Key_F3, [this] {
        if (currentView() == overviewView) todayClick();
    });
}

// The overview starts with today as both ends of its period; the other views keep the base form's
// default.
void TF_Yyfx::resetPeriod(int index) {
    if (index == overviewView) {
        setPeriod(index, today(), today());
        return;
    }
    forms::QueryForm::resetPeriod(index);
}

// The period is set before the search because computeOverview reads it back from the view.
void TF_Yyfx::todayClick() {
    setPeriod(overviewView, today(), today());
    search(overviewView);
}

void TF_Yyfx::computeOverview() {
    const QDate begin = periodBegin(overviewView), end = periodEnd(overviewView);
    figures.value("date1")->setText(begin.toString("yyyy-MM-dd"));
    figures.value("date2")->setText(end.toString("yyyy-MM-dd"));
    // This and the weekday tell when the figures were computed, not the period: a search over last
    // month still shows today's weekday.
    figures.value("date3")->setText(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
    figures.value("week")->setText(business::getWeekdayName(QDate::currentDate()));
    // A result without a label is passed over, since value gives null for an unknown key. A figure
    // the operator may not see is overwritten with empty text, which also keeps it out of the
    // print made from these labels.
    for (const auto& [name, text] : businessOverview(begin, end, warehouseCode()))
        if (QLabel* label = figures.value(name))
            label->setText(forms::mayShow(figureTag(name)) ? text : QString());
}

void TF_Yyfx::openLink(const QString& form) {
    // The transfer and loss forms open on their pending documents for this caller.
    business::DialogScope scope;
    // The scope is declared outside the condition so that it lives until the function returns and
    // the tag is still set while the form opens.
    if (form == "TF_Kcdb" || form == "TF_Bsby") scope.set(&business::Session::pickerCaller, "yyfx");
    // The stock form gets a different title here, so it is fetched from the registry and renamed
    // before it is shown. When the registry does not have it, the call falls through to openForm.
    if (form == "TF_Kccx" && ui::FormRegistry::instance().has(form)) {
        QDialog* stock = ui::FormRegistry::instance().form(form);
        stock->setWindowTitle("库存商品变动查询");
        ui::showModal(*stock);
        return;
    }
    ui::openForm(form);
}

void TF_Yyfx::btn_PrinClick() {
    if (currentView() != overviewView) {
        forms::QueryForm::btn_PrinClick();
        return;
    }
    // The overview prints what its labels show.
    report::Report report;
    report.loadTemplate("yyfx.fr3");
    report.setVariable("date1", report::quoted(periodBegin(overviewView).toString("yyyy-MM-dd")));
    report.setVariable("date2", report::quoted(periodEnd(overviewView).toString("yyyy-MM-dd")));
    // Both dates were set above from the period, so the loop skips their labels and does not
    // overwrite them.
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        if (it.key() != "date1" && it.key() != "date2") report.setVariable(it.key(), report::quoted(it.value()->text()));
    report.setVariable("aName", report::quoted(operatorName()));
    report.showPreview();
}

QList<QPair<QString, QString>> TF_Yyfx::reportVariables(int index) {
    if (index != monthView) return {};
    // Takes a month as year, one separator and two digits: from 2024-03, left(4) gives 2024 and
    // mid(5, 2) gives 03, which prints as 2024年 03月.
    auto text = [](const QString& month) { return month.left(4) + "年 " + month.mid(5, 2) + "月"; };
    return {{"date1", text(monthBegin(monthView))}, {"date2", text(monthEnd(monthView))}};
}

void TF_Yyfx::activated() {
    for (int index : {dayView, monthView})
        view(index).displayPages->setCurrentIndex(0);
    dayChart->reset();
    monthChart->reset();
}

void TF_Yyfx::searched(int index) {
    if (index == dayView || index == monthView) feedChart(index);
}

// Turns the rows of a view into one label list and three series of equal length for its chart. It
// runs after each search and again whenever the chart page comes to the front.
void TF_Yyfx::feedChart(int index) {
    const db::ResultSet& rows = view(index).query->data();
    // The sales total has a different field name in each result, as in the column lists; quantity
    // and profit share theirs.
    const char* fields[] = {index == dayView ? "xszje" : "xsje", "xssl", "xslr"};
    // The chart draws no bars of what the grid keeps from the operator.
    const bool shown[] = {forms::mayShow(PriceTag::SalesPrice), true, forms::mayShow(PriceTag::Profit)};
    QStringList labels;
    QList<QList<double>> values(3);
    for (int r = 0; r < rows.recordCount(); ++r) {
        // The label is read by position, so both statements must select the date or month as their
        // first column.
        labels << rows.textAt(r, 0);
        // Each series gets a value for every row, 0 where the right is missing, so that the series
        // stay aligned with the labels.
        for (int c = 0; c < 3; ++c)
            values[c] << (shown[c] ? rows.valueAt(r, rows.columnIndex(fields[c])).toDouble() : 0.0);
    }
    ui::RankingChart* chart = index == dayView ? dayChart : monthChart;
    chart->setRows(labels, values);
    // Drawing waits until the chart page is in front; turning to it later calls this method again.
    if (view(index).displayPages->currentIndex() == 1) chart->build();
}

} // namespace statistics
