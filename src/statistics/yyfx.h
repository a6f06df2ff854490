#pragma once

#include "forms/queryform.h"

#include <QHash>

class QLabel;
class QPushButton;

namespace ui {
class RankingChart;
}

namespace statistics {

// "营业分析": the business of a period on one page (purchases, sales, transfers, losses and
// overflows, stock, payments and receipts, sales profit) with links to the forms behind each
// block, and the purchases and sales of every day and of every month, as tables or charts.
class TF_Yyfx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Yyfx(QWidget* parent = nullptr);

    static constexpr int overviewView = 0;
    static constexpr int dayView = 1;
    static constexpr int monthView = 2;

    QPushButton* btnSearch11; // "今日统计(F3)"
    QHash<QString, QLabel*> figures; // the overview's labels by name
    QHash<QString, QPushButton*> links; // by the form they open
    ui::RankingChart* dayChart;
    ui::RankingChart* monthChart;

    // Opens the form behind a block; the transfer and loss forms see the caller tag "yyfx".
    void openLink(const QString& form);
    void todayClick();
    void btn_PrinClick() override;

protected:
    void resetPeriod(int index) override;
    void activated() override;
    void searched(int index) override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void computeOverview();
    void feedChart(int index);
};

} // namespace statistics
