#pragma once

#include "forms/queryform.h"

class QLabel;
class QRadioButton;
class QSpinBox;

namespace ui {
class RankingChart;
}

namespace statistics {

// "单品分析": how one goods item sold this year, this month and today, against all goods and its
// class, with its cost and margin, and a line of its sold quantity by day or by month. The goods
// code comes in the session's dialogKey and its name in dialogRef; today is the form's today().
class TF_Spxstj_Fx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Spxstj_Fx(QWidget* parent = nullptr);

    static constexpr int tableView = 0;
    static constexpr int chartView = 1;

    QLabel* lblName;
    QRadioButton* rbDay;
    QRadioButton* rbMonth;
    QSpinBox* nian1;
    QSpinBox* yue1;
    QSpinBox* nian2;
    QSpinBox* yue2;
    ui::RankingChart* chart;

    QString goodsCode() const { return goodsCode_; }

protected:
    void activated() override;
    void searched(int index) override;
    void FormClose() override;

private:
    void chartReset();
    QString goodsCode_;
};

} // namespace statistics
