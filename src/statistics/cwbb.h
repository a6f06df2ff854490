#pragma once

#include "forms/queryform.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ui {
class RankingChart;
}

namespace statistics {

// "财务报表管理": the partners' balances with their ledger rows, the operating statement of a
// period with the rows behind each line, the balance sheet of a day, and four charts.
class TF_Cwbb : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Cwbb(QWidget* parent = nullptr);

    static constexpr int partnersView = 0;
    static constexpr int statementView = 1;
    static constexpr int sheetView = 2;
    static constexpr int chartsView = 3;

    QLineEdit* tkey;
    QComboBox* comGl; // "所有单据", "仅欠款单据", "不欠款的单据"
    QPushButton* btnCx;
    QPushButton* btnDy;
    QLabel* ysyfmx; // the chosen partner's name
    QDateEdit* tdate31;
    QLabel* zcfzr;
    QListWidget* xmTreeView;
    QSpinBox* nian1;
    QSpinBox* nian2;
    QSpinBox* yue1;
    QSpinBox* yue2;
    ui::RankingChart* chart;

    // Draws the chart of the list's entry (0 income pie, 1 expense pie, 2 monthly profit, 3
    // monthly expenses); the monthly ones first reset their months to this year.
    void showChart(int entry);
    // "统计(F2)" of the charts: the monthly chart over the months set.
    void drawMonthly();
    void btnDyClick();
    void btn_PrinClick() override;

protected:
    void activated() override;
    void FormClose() override;

private:
    void printView(int index);
    db::Statement partnerRows() const;
    db::Statement linesOf(int row);
    db::Statement statementRowsOf(int row);
    db::Statement lastStatementLines_;
    int monthlyEntry_ = 2;
};

} // namespace statistics
