/*
 * Shows one goods item on two tabs: a table of analysis rows and a line chart of its sales. The
 * goods code is taken from the session on activation, and the statement lambdas read it when they
 * run, so one form object can serve one item after another. On the chart tab, chartReset sets the
 * periods and starts a search, the statement picks the daily or monthly query by the radio
 * buttons, and searched passes the result to the chart.
 */
#include "statistics/spxstj_fx.h"

#include "business/datareset.h"
#include "business/session.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "statistics/singlegoods.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace statistics {

using forms::ColumnFormat;
using forms::ColumnSpec;

namespace {

// Pads the month to two digits, so 2024 and 3 give "2024-03" and month texts sort in date order.
QString monthText(const QSpinBox* year, const QSpinBox* month) {
    return QString("%1-%2").arg(year->value()).arg(month->value(), 2, 10, QChar('0'));
}

} // namespace

TF_Spxstj_Fx::TF_Spxstj_Fx(QWidget* parent) : forms::QueryForm("单品分析", parent) {
    setObjectName("TF_Spxstj_Fx");
    resize(760, 520);
    btn_Prin->hide();
    btn_Export->hide();
    optionStrip()->addWidget(new QLabel("商品名称：", this));
    lblName = new QLabel(this);
    lblName->setObjectName("lblName");
    optionStrip()->addWidget(lblName);
    optionStrip()->addStretch();

    // The tabs are addressed by position, so this one must be added first to match tableView = 0,
    // and the chart second to match chartView = 1.
    addView("表格显示", {.period = false});
    view(tableView).search->hide();
    view(tableView).columns = {{"ts_note", "分析项目"},
                               {"ts_dj", "全年合计", ColumnFormat::Money},
                               {"ts_sl", "当月合计", ColumnFormat::Money},
                               {"ts_zje", "当日合计", ColumnFormat::Money}};
    // The analysis is this program's work rows, filled and read in one write transaction.
    view(tableView).fillsWorkRows = true;
    // The build must come before the select is returned, and both must use the same workRowsKey(),
    // or the select would not find the rows just built.
    view(tableView).statement = [this] {
        buildSingleGoodsAnalysis(goodsCode_, today(), workRowsKey());
        return singleGoodsAnalysis(workRowsKey());
    };

    addView("图表显示", {.searchCaption = "查询"});
    View& charts = view(chartView);
    // The chart tab draws its result in searched instead of listing it.
    charts.grid->hide();
    auto* kindRow = new QHBoxLayout;
    rbDay = new QRadioButton("按日分析", charts.page);
    rbDay->setObjectName("rbDay");
    rbMonth = new QRadioButton("按月分析", charts.page);
    rbMonth->setObjectName("rbMonth");
    kindRow->addWidget(rbDay);
    kindRow->addWidget(rbMonth);
    kindRow->addStretch();
    charts.strip->insertLayout(0, kindRow);
    auto spin = [&charts](const char* name, int low, int high) {
        auto* box = new QSpinBox(charts.page);
        box->setObjectName(name);
        // A QSpinBox stops at 99 by default, so without this range setValue would cut a year such
        // as 2024 down to 99.
        box->setRange(low, high);
        return box;
    };
    nian1 = spin("nian1", 1900, 2100);
    yue1 = spin("yue1", 1, 12);
    nian2 = spin("nian2", 1900, 2100);
    yue2 = spin("yue2", 1, 12);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(new QLabel("统计月份：", charts.page));
    for (QWidget* w : QList<QWidget*>{nian1, new QLabel("年", charts.page), yue1, new QLabel("月", charts.page),
                                      new QLabel("至", charts.page), nian2, new QLabel("年", charts.page), yue2,
                                      new QLabel("月", charts.page)})
        monthRow->addWidget(w);
    monthRow->addStretch();
    charts.strip->addLayout(monthRow);
    chart = new ui::RankingChart("按日分析", {"销售数量"}, charts.page);
    chart->setObjectName("chart");
    chart->offerShapes({ui::RankingChart::Shape::Line});
    // The cast relies on the page having a QVBoxLayout; stretch 1 gives the chart the spare
    // height.
    static_cast<QVBoxLayout*>(charts.page->layout())->addWidget(chart, 1);
    charts.statement = [this] {
        // Months come from the four spin boxes, days from the view's own period boxes.
        if (rbMonth->isChecked())
            return monthlyGoodsSales(goodsCode_, monthText(nian1, yue1), monthText(nian2, yue2));
        return dailyGoodsSales(goodsCode_, periodBegin(chartView), periodEnd(chartView));
    };

    for (QRadioButton* radio : {rbDay, rbMonth})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Switching the choice emits toggled from both buttons, off for one and on for the
            // other; testing on keeps it to one query.
            if (on && !activating()) chartReset();
        });
    connect(cxTab, &QTabWidget::currentChanged, this, [this] {
        if (!activating() && currentView() == chartView) {
            // Without the blocker, a change from months back to days would run chartReset through
            // toggled and then again below.
            const QSignalBlocker quiet(rbDay);
            rbDay->setChecked(true);
            chartReset();
        }
    });
}

// Sets both the day and the month range whichever is chosen, as the statement reads just one of
// them. The search comes last so that it sees the new values.
void TF_Spxstj_Fx::chartReset() {
    // Days: this month to today; months: January to December of this year.
    forms::QueryForm::resetPeriod(chartView);
    nian1->setValue(today().year());
    nian2->setValue(today().year());
    yue1->setValue(1);
    yue2->setValue(12);
    search(chartView);
}

// The opener must have filled dialogKey and dialogRef beforehand. rbDay is checked with its
// signals blocked, so no chart query starts from here.
void TF_Spxstj_Fx::activated() {
    business::Session& session = business::session();
    goodsCode_ = session.dialogKey;
    lblName->setText(session.dialogRef);
    const QSignalBlocker quiet(rbDay);
    rbDay->setChecked(true);
}

// Column 0 of either sales query is the label and column 1 the value, so both queries must keep
// that order. An empty result hands the chart empty lists, which replace the earlier line.
void TF_Spxstj_Fx::searched(int index) {
    if (index != chartView) return;
    const db::ResultSet& rows = view(chartView).query->data();
    QStringList labels;
    QList<double> values;
    for (int r = 0; r < rows.recordCount(); ++r) {
        labels << rows.textAt(r, 0);
        values << rows.valueAt(r, 1).toDouble();
    }
    chart->setTitle(rbMonth->isChecked() ? "按月分析" : "按日分析");
    chart->setRows(labels, {values});
    chart->build();
}

void TF_Spxstj_Fx::FormClose() {
    business::clearOperatorTemp();
    forms::QueryForm::FormClose();
}

} // namespace statistics
