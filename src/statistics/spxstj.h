#pragma once

#include "forms/queryform.h"
#include "statistics/goodsstatistics.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class PartnerPanel;
}

namespace ui {
class RankingChart;
}

namespace statistics {

// "过滤": the warehouse, the kind of document, the handler and the customer of the goods sales
// statistics' first tab. F5 confirms.
class TF_Spxstj_Cx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Spxstj_Cx(QWidget* parent = nullptr);

    QComboBox* comCk = nullptr;
    QComboBox* comDj = nullptr; // "所有单据", "销售单", "退货单"
    QComboBox* comUser = nullptr;
    QLineEdit* tKh = nullptr;
    QPushButton* btnKh = nullptr;
    forms::PartnerPanel* pnlKh = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    QString warehouseName() const; // empty for "所有仓库"
    QString kind() const;          // "xs", "xt" or empty
    QString handler() const;       // empty for "所有员工"
    QString customerCode() const { return customerCode_; }

    void btnOKClick();

protected:
    void FormActivate() override;

private:
    QString customerCode_{};
};

// "高级查询" of the supplier and customer tabs: a partner type and a region. Both buttons close
// it, and the tab takes the two boxes either way.
class PartnerAdvancedDialog : public ui::FormBase {
    Q_OBJECT
public:
    PartnerAdvancedDialog(const char* objectName, const QString& typeLabel, bool customers, QWidget* parent);

    QComboBox* comType = nullptr;
    QComboBox* comZone = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // The supplier type's name, or the customer type's code; empty for "所有类型".
    QString type() const;
    QString region() const; // empty for "所有地区"

protected:
    void FormActivate() override;

private:
    bool customers_;
};

class TF_Spxstj_Ghs : public PartnerAdvancedDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj_Ghs(QWidget* parent = nullptr);
};

class TF_Spxstj_Kh : public PartnerAdvancedDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj_Kh(QWidget* parent = nullptr);
};

// "商品销售统计": the period's sales and customer returns line by line, per goods, per goods
// class (with a chart), per supplier of the goods against what was bought of them, and per
// customer with the customer's rows, goods and a pie. From a row it shows the document or opens
// the single-goods analysis.
class TF_Spxstj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Spxstj(QWidget* parent = nullptr);

    // The views; the first three and the chart page make up the first tab.
    static constexpr int detailView = 0;
    static constexpr int summaryView = 1;
    static constexpr int classView = 2;
    static constexpr int supplierView = 3;
    static constexpr int customerView = 4;
    static constexpr int customerClassView = 5;
    static constexpr int chartView = 6; // the class totals as a chart
    // The first tab's pages, in their order.
    static inline const QList<int> salesViews{detailView, summaryView, classView, chartView};
    static bool isSalesView(int index);
    // The tabs.
    static constexpr int salesTab = 0;
    static constexpr int supplierTab = 1;
    static constexpr int customerTab = 2;

    QPushButton* btnGl;    // "过滤"
    QPushButton* btnFx;    // "单品分析"
    QPushButton* btnGhsCx; // "高级查询" of the supplier tab
    QPushButton* btnKhCx;  // "高级查询" of the customer tab
    QLineEdit* tGhs;       // the supplier tab's supplier
    QLineEdit* tKh;        // the customer tab's customer
    QPushButton* btnKh;
    forms::PartnerPanel* pnlKh;
    QPushButton* btnAllGhs; // "查询全部供货商"
    QPushButton* btnAllKh;  // "查询全部客户"
    QRadioButton* rbMx;     // the customer's "明细表", "汇总表", "图表"
    QRadioButton* rbHz;
    QRadioButton* rbTb;
    ui::RankingChart* classChart;
    ui::RankingChart* customerChart;
    int salesGroup = -1;    // the first tab's pages
    int customerGroup = -1; // the customer tab's two views
    // The keyword box of a page of the first tab.
    QLineEdit* salesKeywordBox(int index) const;

    SalesFilter filter() const;
    PartnerSalesFilter supplierFilter() const;
    PartnerSalesFilter customerFilter() const;

    void btnGlClick();
    void btnFxClick();
    void btnGhsCxClick();
    void btnKhCxClick();
    void chooseCustomer(const QString& code, const QString& name);
    void btn_PrinClick() override;
    void btn_ExportClick() override;
    // The goods of the focused row of a list that offers the analysis; empty elsewhere.
    QPair<QString, QString> focusedGoods() const;

protected:
    void activated() override;
    void viewChosen(int index) override;
    QList<QPair<QString, QString>> reportVariables(int index) override;
    void searched(int index) override;
    QString focusedNumber() const override;
    void viewDocument(const QString& number) override;

private:
    bool chartShown() const;
    void tabEntered(int now);
    void drawCustomerChart();
    void drawClassChart();
    // The customer's lower list shows the columns of its rows or of its goods.
    void customerLowerShown();

    // The filter dialog's values, which hold until it is confirmed again.
    QString dialogWarehouse_, dialogKind_, dialogHandler_, dialogCustomer_;
    QString region_, type_;
    QString customerCode_;
    QList<QLineEdit*> keywordBoxes_;
    int lastView_ = 0; // the first tab's page last shown
};

} // namespace statistics
