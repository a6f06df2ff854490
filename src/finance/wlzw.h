#pragma once

#include "finance/currentaccounts.h"
#include "forms/queryform.h"
#include "platform/ui/recorddialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace ui {
class RankingChart;
}

namespace finance {

// The current account of one side ("往来账务"): the checked documents of the partner confirmed in
// the panel (all with the box empty) with their lines, colours, filters, preview, money against
// one document and the statement of account; the freight summary under the waybill setting. The
// supplier and customer forms add their goods tabs.
class CurrentAccountForm : public forms::QueryForm {
    Q_OBJECT
public:
    CurrentAccountForm(bool customer, const char* objectName, const QString& caption, QWidget* parent);

    static constexpr int documentView = 0;

    QRadioButton* rDj = nullptr; // "单据表"
    QRadioButton* rFy = nullptr; // "费用汇总表"
    QComboBox* comOrder = nullptr;
    QPushButton* btnFk = nullptr;     // "采购付款" / "销售收款"
    QPushButton* btnFilter = nullptr; // "数据过滤"
    QMenu* filterMenu = nullptr;
    QLineEdit* documentPartnerBox = nullptr; // the documents' partner: tGhsName / tKhName1
    QLineEdit* tKey1 = nullptr;              // the documents' number

    const StatementSide& side() const { return side_; }
    bool freightShown() const;

    // The document grid shows only the rows of the filter: "0" the number contains the key (every
    // row without one), "1" something stands open, "2" a discount was given.
    void filterPopUpMenu(const QString& key, const QString& flag);
    // The lines of the focused document and the label naming it.
    void setDjDetailList();
    // "采购付款" / "销售收款" on the focused document.
    void btnFkClick();
    // The print preview of a document.
    void setPrinPara0(const QString& number);
    // The goods text of the advanced query (tabs of goods).
    const QString& goodsFilterText() const { return goodsText_; }

    void btn_PrinClick() override;

protected:
    void activated() override;
    void searched(int index) override;
    void viewDocument(const QString& number) override;
    QString focusedNumber() const override;
    // Whether the view's name box names a partner (a customer's "全部客户" and "当前客户" do
    // not).
    virtual bool namesPartner(int index) const;
    // The view's own name box, with the character filter of the name boxes.
    QLineEdit* addPartnerBoxOf(int index, const char* objectName);
    // The rows the grid of the view shows, in its order.
    db::ResultSet shownRows(int index) const;
    // Opens the advanced query of goods for the view; true when it was confirmed.
    bool advancedQuery(const char* dialog, const QString& refusal);
    QString partnerText(int index) const;
    // The period of a view as the goods statements take it.
    GoodsFilter goodsFilter(int index) const;
    // Switches a view between its layouts by the chosen radio.
    void showColumns(int index, const QList<forms::ColumnSpec>& columns);
    // Whether the operator's price rights allow the print of the view (its "打印" follows it).
    virtual bool mayPrint(int index) const = 0;
    // Enables "打印" for the view shown.
    void enablePrint();

    StatementSide side_;
    QString goodsText_;
    QString filterKey_;
    QString filterFlag_ = "0";
    QLabel* detailLabel_ = nullptr;
    // What the document list was last queried for.
    struct Listed {
        bool onePartner = false;
        QString code;
        QString name;
        QDate begin;
        QDate end;
    } listed_;
};

// "往来账务(供货商)".
class TF_WlzwGhs : public CurrentAccountForm {
    Q_OBJECT
public:
    explicit TF_WlzwGhs(QWidget* parent = nullptr);

    static constexpr int suppliedView = 1;
    static constexpr int salesView = 2;

    QLineEdit* tghsname1 = nullptr; // tab 2's supplier
    QLineEdit* tGhsName3 = nullptr; // tab 3's
    QRadioButton* rGhHz = nullptr;  // tab 2 "汇总表" / "流水表"
    QRadioButton* rGhLs = nullptr;
    QRadioButton* rXsHz = nullptr; // tab 3
    QRadioButton* rXsLs = nullptr;

    void btnGjcxClick();

protected:
    void activated() override;
    QList<QPair<QString, QString>> reportVariables(int index) override;
    bool mayPrint(int index) const override;

private:
    void enterView(int index);
};

// "往来账务(客户)" with the consumption of its customers and the analysis of types, regions and
// lost customers.
class TF_WlzwKh : public CurrentAccountForm {
    Q_OBJECT
public:
    explicit TF_WlzwKh(QWidget* parent = nullptr);

    static constexpr int consumptionView = 1;
    static constexpr int typeView = 2;
    static constexpr int regionView = 3;
    static constexpr int lostView = 4;

    QLineEdit* tKhName2 = nullptr; // tab 2's customer
    QRadioButton* rHz = nullptr;   // "汇总表"
    QRadioButton* rLs = nullptr;   // "流水表"
    QRadioButton* rTu = nullptr;   // "月消费统计图"
    ui::RankingChart* monthChart = nullptr;
    QComboBox* comType = nullptr;
    QComboBox* comZone = nullptr;
    ui::RankingChart* typeChart = nullptr;
    ui::RankingChart* zoneChart = nullptr;
    QLineEdit* tDays = nullptr;

    void btnGjcxClick();
    void btnSearch61Click() { search(typeView); }
    void btnSearch62Click() { search(regionView); }
    void btnSearch63Click() { search(lostView); }
    // The monthly chart of the open query.
    void setChartValue();

protected:
    void activated() override;
    void searched(int index) override;
    bool namesPartner(int index) const override;
    QList<QPair<QString, QString>> reportVariables(int index) override;
    bool mayPrint(int index) const override;
    void viewChosen(int index) override;

private:
    void enterView(int index);
    int analysisGroup_ = -1; // "客户消费分析": the type, region and lost-customer pages
    bool enteringView_ = false; // the tab's own query follows the view chosen on entering it
    void chartOf(ui::RankingChart* chart, int index, const QString& labelColumn);
};

// The advanced query of goods: shows the period and the partner handed in dialogExtra and
// dialogRef, and takes a goods text; "1" in dialogResult when confirmed.
class GoodsFilterDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    GoodsFilterDialog(bool customer, const char* objectName, const QString& caption, QWidget* parent);

    QLabel* lPeriod;
    QLabel* lName;
    QString goodsText() const;

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

class TF_WlzwGhs_GhsGh : public GoodsFilterDialog {
    Q_OBJECT
public:
    explicit TF_WlzwGhs_GhsGh(QWidget* parent = nullptr)
        : GoodsFilterDialog(false, "TF_WlzwGhs_GhsGh", "供货商供货情况高级查询", parent) {}
};
class TF_WlzwKh_Cx : public GoodsFilterDialog {
    Q_OBJECT
public:
    explicit TF_WlzwKh_Cx(QWidget* parent = nullptr)
        : GoodsFilterDialog(true, "TF_WlzwKh_Cx", "客户消费情况高级查询", parent) {}
};

} // namespace finance
