#pragma once

#include "forms/queryform.h"
#include "sales/salesquery.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ui {
class RankingChart;
}

namespace sales {

// The sales document query ("销售退货查询"): the checked sales, exchanges and customer returns of
// a period as documents, as a goods summary, as detail rows and as a chart per day; where checks
// are cancelled (one or all), a sale is returned whole, money is received against a document, a
// waybill is started, and documents and lists are viewed, printed and exported.
class TF_Xsdjcx : public forms::QueryForm {
    Q_OBJECT
public:
    TF_Xsdjcx();

    enum ViewIndex { Bills = 0, Summary = 1, Details = 2, Chart = 3 };

    // Handlers named as the form names them.
    void btnSearch2Click() { searchCurrent(); }
    void btnAdvancedClick();
    void btnUncheckClick() override;
    void btnUncheckAllClick();
    void btn_ZdthClick();
    void btnSkClick();
    void btnKddyClick();
    void btnHtClick();
    void btn_PrinClick() override;
    // The document filter of "数据过滤": "", "xs", "xt" or "qk"; runs the search.
    void setKindFilter(const QString& kind);
    const QString& kindFilter() const { return kind_; }
    SalesQueryFilter filter() const;
    QString focusedNumber() const override;

    // The chart: drawn from the per-day rows of the chart view, or of the goods taken.
    void setChartValue();
    // The goods panel of the chart: shown filtered by the text, a goods taken for a chart of its
    // own, or hidden.
    void showGoodsPanel(const QString& text);
    void takeGoods(); // the focused goods of the panel
    void hideGoodsPanel();
    bool goodsPanelVisible() const;
    ui::Grid* goodsList() const { return cxGrid6View; }
    // The rows the chart shows.
    const db::Query& chartRows() const;

    QComboBox* comSort = nullptr;
    QComboBox* comRq = nullptr;
    QPushButton* btnAdvanced = nullptr;
    QPushButton* btn_Zdth = nullptr;
    QToolButton* btnFilter = nullptr;
    QPushButton* btnSk = nullptr;
    QPushButton* btnKddy = nullptr;
    QPushButton* btnUncheckAll = nullptr;
    QAction* actUncheck = nullptr;
    QAction* actZdth = nullptr;
    QAction* actSk = nullptr;
    QAction* actContract = nullptr;

    ui::RankingChart* DBChart_Tjh = nullptr;
    QComboBox* comNr = nullptr;
    QRadioButton* rZxt = nullptr;
    QRadioButton* rQxt = nullptr;
    QLineEdit* tTjtKey = nullptr;
    QPushButton* btnTjtGoods = nullptr;
    QFrame* RzPanel_Goods = nullptr;
    ui::Grid* cxGrid6View = nullptr;

protected:
    void activated() override;
    void resetPeriod(int index) override;
    void searched(int index) override;
    void FormClose() override;

private:
    void applyRightsAndSettings();
    void colourBills();
    QString billsValue(const QString& column) const;
    void loadGoodsList();

    QString kind_{};
    QString warehouseFilter_{};
    QString operatorFilter_{};
    QString classFilter_{};
    std::unique_ptr<db::Query> chartQuery_;
    std::unique_ptr<db::Query> goodsQuery_;
    bool goodsChart_ = false;
};

} // namespace sales
