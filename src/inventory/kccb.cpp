/*
 * Shows stock cost by month for a range of months and one warehouse choice, first as a table and
 * then as a bar chart drawn from the same rows. A query fills the table, after which searched()
 * hides a print-only column and rebuilds the chart, so the chart never queries by itself. The
 * right to see cost prices decides both whether bars are drawn and whether printing is enabled.
 */
#include "inventory/kccb.h"

#include "business/systemparams.h"
#include "inventory/stockcost.h"
#include "platform/ui/combo.h"
#include "platform/ui/rankingchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QComboBox>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QValueAxis>

namespace inventory {

namespace {

// Takes the last two characters, so a month text such as 202403 gives 03; the month has to stand
// at the end.
QString twoDigits(const QString& month) {
    return month.right(2);
}

} // namespace

TF_Kccb::TF_Kccb(QWidget* parent) : forms::QueryForm("库存成本统计", parent) {
    setObjectName("TF_Kccb");
    resize(900, 560);
    const int table = addView("表格显示", {.period = false, .searchCaption = "查询(F2)", .monthly = true});
    View& v = view(table);
    cxGrid = v.grid;
    cxGrid->setObjectName("cxGrid");
    v.templateName = "kccb";
    using forms::ColumnFormat;
    using forms::PriceTag;
    using ui::Summary;
    v.columns = {{"js_rq", "结算月份", ColumnFormat::Plain, PriceTag::None, Summary::None, "记录数："},
                 {"ckname", "仓库名称", ColumnFormat::Plain, PriceTag::None, Summary::Count, "0"},
                 {"sl", "库存数量", ColumnFormat::Quantity},
                 {"zje", "库存总成本", ColumnFormat::Money, PriceTag::CostPrice},
                 {"cgsl", "进货数量", ColumnFormat::Quantity, PriceTag::CostPrice, Summary::Sum},
                 {"cgje3", "进货金额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
                 {"cgtaxje3", "进货税额", ColumnFormat::Money, PriceTag::CostTax, Summary::Sum},
                 {"cgje", "进货总金额", ColumnFormat::Money, PriceTag::CostPrice, Summary::Sum},
                 {"xssl", "销售数量", ColumnFormat::Quantity, PriceTag::None, Summary::Sum},
                 {"xsje3", "销售金额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
                 {"xstaxje3", "销售税额", ColumnFormat::Money, PriceTag::SalesTax, Summary::Sum},
                 {"xsje", "销售总金额", ColumnFormat::Money, PriceTag::SalesPrice, Summary::Sum},
                 {"xscb", "销售成本", ColumnFormat::Money, PriceTag::CostPrice},
                 {"xslr", "销售利润", ColumnFormat::Money, PriceTag::Profit, Summary::Sum}};
    // The warehouse goes in twice, as the code and as the text shown in the box.
    v.statement = [this] {
        return stockCostStatement(monthBegin(0), monthEnd(0), ui::comboCode(warehouseBox),
                                  warehouseBox->currentText());
    };
    addWarehouseBox("仓库名称：");

    chartView = new QChartView(new QChart);
    chartView->setObjectName("chartView");
    addPage("图形显示", chartView, table);
    // Every query fills the table and the chart; showing a tab queries again.
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        // Filling the form while it opens can change the tab, and this must not start a query of
        // its own.
        if (!activating()) search(0);
    });
}

void TF_Kccb::searched(int index) {
    Q_UNUSED(index)
    applyVisibility();
    buildChart();
}

void TF_Kccb::activated() {
    btn_Prin->setEnabled(business::systemParams().canSeeCostPrice);
}

void TF_Kccb::applyVisibility() {
    // The cost of sales goes only into the print.
    if (ui::GridColumn* c = cxGrid->column("xscb")) c->setVisible(false);
}

void TF_Kccb::buildChart() {
    // A new chart for every query: the months of the query before stay off it.
    QChart* chart = ui::renewChart(chartView, "库存成本统计");
    // The chart is already renewed at this point, so a return on the next line leaves an empty
    // chart and not the bars of an earlier query.
    const db::Query& rows = *view(0).query;
    if (!business::systemParams().canSeeCostPrice || !rows.isOpen() || rows.recordCount() == 0) return;
    const db::ResultSet& data = rows.data();
    const int month = data.columnIndex("js_rq");
    const int cost = data.columnIndex("zje");
    QStringList months;
    // One set per month, each holding only its own bar, so that every bar has a colour of its own.
    auto* series = new QStackedBarSeries;
    for (int r = 0; r < data.recordCount(); ++r) {
        months << data.textAt(r, month);
        auto* set = new QBarSet(data.textAt(r, month));
        // A stacked series adds up the sets at each category, so a set needs a value for each
        // month. With three months the second set holds 0, cost, 0, and the zeros add nothing to
        // the neighbouring bars.
        for (int c = 0; c < data.recordCount(); ++c)
            *set << (c == r ? data.valueAt(r, cost).toDouble() : 0.0);
        // Steps of 47 degrees keep neighbouring bars apart in hue: rows 0, 1 and 2 get 0, 47 and
        // 94, and row 8 wraps from 376 to 16.
        set->setColor(QColor::fromHsv((r * 47) % 360, 160, 220));
        series->append(set);
    }
    series->setLabelsVisible(true);
    // The series and an axis both have to belong to the chart before attachAxis can join them,
    // hence the add calls come first.
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    // The labels stand in row order, matching the position of the non-zero value in each set. This
    // relies on one row per month, as category labels have to be unique.
    categories->append(months);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setTitleText(warehouseBox->currentText() + "库存成本");
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

// Counts sets, not values: buildChart() makes one set per month, so three months give 3 and not 9.
// An empty chart gives 0.
int TF_Kccb::barCount() const {
    int bars = 0;
    for (QAbstractSeries* series : chartView->chart()->series())
        if (auto* stacked = qobject_cast<QStackedBarSeries*>(series)) bars += stacked->count();
    return bars;
}

// Supplies the print with the range of months as text: 202403 becomes 2024年 03月. The first four
// characters are taken as the year.
QList<QPair<QString, QString>> TF_Kccb::reportVariables(int index) {
    const QString begin = monthBegin(index);
    const QString end = monthEnd(index);
    return {{"date1", begin.left(4) + "年 " + twoDigits(begin) + "月"},
            {"date2", end.left(4) + "年 " + twoDigits(end) + "月"}};
}

} // namespace inventory
