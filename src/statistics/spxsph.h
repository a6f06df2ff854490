#pragma once

#include "forms/queryform.h"
#include "statistics/salesranking.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabBar;

namespace db {
class Query;
}

namespace ui {
class Grid;
class RankingChart;
} // namespace ui

namespace statistics {

// The goods picker of the ranking: the active goods but the reserved one, filtered by what a
// goods field holds (name, pinyin initials, code or size and model). "确定(F5)" or a double
// click takes the focused goods.
class GoodsPanel : public QFrame {
    Q_OBJECT
public:
    explicit GoodsPanel(QWidget* parent);

    void filter(const QString& key);
    void showFiltered(const QString& key);
    void choose();
    // The focused goods (the first by code until another is focused): code, name, unit, size
    // and model; empty texts without goods.
    QStringList current() const;

    ui::Grid* grid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

signals:
    void chosen();

private:
    std::unique_ptr<db::Query> list_;
};

// "商品销售排行": goods ranked by what was sold in a period: all goods, the goods of a class, one
// goods by customer type, region and customer, goods by customer, and the slow sellers.
class TF_Spxsph : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Spxsph(QWidget* parent = nullptr);
    ~TF_Spxsph() override;

    static constexpr int basicView = 0;
    static constexpr int classView = 1;
    static constexpr int goodsView = 2;
    static constexpr int customerView = 3;
    static constexpr int slowView = 4;

    QLineEdit* tGoods[5] = {};
    QComboBox* comCk[5] = {}; // pages 1, 2 and 5
    QTabBar* goodsPages = nullptr; // page 3: by type, by region, by customer
    QLabel* goodsBox[4] = {};      // page 3: code, name, unit, size and model
    ui::RankingChart* basicChart = nullptr;
    ui::RankingChart* customerChart = nullptr;
    GoodsPanel* pnlGoods = nullptr;

    RankingFilter filter(int index) const;
    // "确定(F5)" of the goods panel for the page shown.
    void takeGoods();

protected:
    void activated() override;
    void searched(int index) override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void pageEntered(int index);
    void feedChart(int index);
};

} // namespace statistics
