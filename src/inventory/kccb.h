#pragma once

#include "forms/queryform.h"

class QChartView;

namespace inventory {

// "库存成本统计": the monthly stock quantity and cost beside the month's purchases and sales,
// as a table and as a bar chart.
class TF_Kccb : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Kccb(QWidget* parent = nullptr);

    // Rebuilds the bars from the table's rows.
    void buildChart();
    // The bars shown: one per month, its height the month's stock cost.
    int barCount() const;

    ui::Grid* cxGrid = nullptr;
    QChartView* chartView = nullptr;

protected:
    void activated() override;
    void searched(int index) override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void applyVisibility();
};

} // namespace inventory
