#include "platform/ui/rankingchart.h"
#include "support/chartdrawing.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Each bar has its own colour and the axis under it names its row (a class of goods); the pie
// names them in its slices.
TEST(RankingChartTest, EveryBarIsNamedOnTheAxisUnderIt) {
    ui::RankingChart chart("分类销售额", {"销售额(元)"});
    chart.setRows({"饮料", "文具", "日用品"}, {{30, 12.5, 8}});
    chart.build();
    QBarCategoryAxis* names = nullptr;
    for (QAbstractAxis* axis : chart.chartView->chart()->axes())
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis)) names = categories;
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->categories(), QStringList({"饮料", "文具", "日用品"}));
    EXPECT_EQ(chart.pointCount(), 3);
    EXPECT_EQ(chart.pointValues(), QList<double>({30, 12.5, 8}));
    chart.rbPie->setChecked(true);
    chart.build();
    EXPECT_TRUE(chart.showsPie());
    EXPECT_EQ(chart.pointValues(), QList<double>({30, 12.5, 8}));
}

// A pie drawn after the bars keeps none of their axes (and so none of their grid); the class
// chart's pie has no legend and marks each slice with its share, a chart left as it is shows a
// legend and the values.
TEST(RankingChartTest, APieAfterTheBarsHasNoAxesAndTheMarksItIsGiven) {
    ui::RankingChart chart("分类销售额", {"销售额(元)"});
    chart.setPieMarks(false, true);
    chart.setRows({"饮料", "文具", "日用品"}, {{30, 12.5, 7.5}});
    chart.build();
    EXPECT_EQ(chart.axisCount(), 2);
    EXPECT_FALSE(chart.showsLegend());
    chart.rbPie->setChecked(true);
    chart.build();
    EXPECT_TRUE(chart.showsPie());
    EXPECT_EQ(chart.axisCount(), 0);
    EXPECT_FALSE(chart.showsLegend());
    EXPECT_EQ(chart.pieLabels(), QStringList({"饮料 60.00%", "文具 25.00%", "日用品 15.00%"}));
    chart.rbBar->setChecked(true);
    chart.build();
    EXPECT_FALSE(chart.showsPie());
    EXPECT_EQ(chart.axisCount(), 2);

    ui::RankingChart plain("排行", {"销售额"});
    plain.setRows({"a", "b"}, {{3, 1}});
    plain.rbPie->setChecked(true);
    plain.build();
    EXPECT_TRUE(plain.showsLegend());
    EXPECT_EQ(plain.pieLabels(), QStringList({"a 3.00", "b 1.00"}));
}

// Each drawing shows only what it was last asked: the chart after bars and then a pie, after a
// period with rows and then one without, after a goods' line and then a goods without sales,
// shows what a new chart asked only the last shows, and nothing of the drawing before (no axis,
// grid line, caption or bar of it).
TEST(RankingChartTest, EachDrawingShowsOnlyWhatItWasLastAsked) {
    using Shape = ui::RankingChart::Shape;
    struct Step {
        Shape shape;
        QStringList labels;
        QList<double> values;
    };
    struct Case {
        const char* what;
        Step before;
        Step after;
    };
    const Step bars{Shape::Bar, {"饮料", "文具", "日用品"}, {30, 12.5, 8}};
    const Case cases[] = {
        {"bars, then a pie", bars, {Shape::Pie, {"饮料", "文具", "日用品"}, {30, 12.5, 8}}},
        {"bars, then other rows", bars, {Shape::Bar, {"五金"}, {4}}},
        {"a period with rows, then one without", bars, {Shape::Bar, {}, {}}},
        {"a pie with rows, then none", {Shape::Pie, {"饮料", "文具"}, {3, 1}}, {Shape::Pie, {}, {}}},
        {"a goods' line, then a goods without sales",
         {Shape::Line, {"2025-03-01", "2025-03-02"}, {5, 7}},
         {Shape::Line, {}, {}}},
    };
    const auto drawn = [](ui::RankingChart& chart, const Step& step) {
        chart.offerShapes({Shape::Bar, Shape::Pie, Shape::Line});
        QRadioButton* buttons[] = {chart.rbBar, chart.rbPie, chart.rbLine};
        buttons[int(step.shape)]->setChecked(true);
        chart.setRows(step.labels, {step.values});
        chart.build();
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ui::RankingChart chart("分类销售额", {"销售额(元)"});
        drawn(chart, each.before);
        const testing_support::ChartDrawing earlier = testing_support::chartDrawing(chart.chartView);
        drawn(chart, each.after);
        ui::RankingChart fresh("分类销售额", {"销售额(元)"});
        drawn(fresh, each.after);
        const testing_support::ChartDrawing shown = testing_support::chartDrawing(chart.chartView);
        EXPECT_EQ(shown, testing_support::chartDrawing(fresh.chartView));
        if (each.after.labels.isEmpty()) {
            EXPECT_EQ(chart.pointCount(), 0);
            EXPECT_EQ(chart.axisCount(), 0);
            EXPECT_EQ(shown.texts, QStringList{"分类销售额"}) << "the title alone";
        }
        EXPECT_NE(shown, earlier);
    }
}

} // namespace
