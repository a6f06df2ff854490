#include "platform/ui/rankingchart.h"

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

} // namespace
