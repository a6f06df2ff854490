#pragma once

#include "forms/queryform.h"
#include "statistics/goodsstatistics.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace forms {
class PartnerPanel;
}

namespace ui {
class RankingChart;
}

namespace statistics {

// "查找": the supplier (picked in its panel, or typed), the handler, the warehouse and the kind
// of document of the purchase statistics. F5 confirms; the opener reads the fields.
class PurchaseFilterDialog : public ui::FormBase {
    Q_OBJECT
public:
    PurchaseFilterDialog(const char* objectName, const QString& handlerLabel, const QStringList& kinds,
                         QWidget* parent);

    QLineEdit* tGhs = nullptr;
    QPushButton* btnGhs = nullptr;
    forms::PartnerPanel* pnlGhs = nullptr;
    QComboBox* comUser = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comDj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    QString supplierCode() const { return supplierCode_; }
    QString supplierText() const;
    QString handler() const; // empty for "所有业务员"
    QString warehouse() const;
    // "cj", "ct" or empty (all, and any kind the ledger has no rows of).
    QString kind() const;

    void btnOKClick();

protected:
    void FormActivate() override;

private:
    QString supplierCode_{};
};

// The columns of the purchase rows and of their totals per goods, which the handler statistics
// show as well.
QList<forms::ColumnSpec> purchaseRowColumns(const QString& dateCaption, const QString& supplierCaption);
QList<forms::ColumnSpec> purchaseGoodsColumns();

class TF_Spcgtj_Cx : public PurchaseFilterDialog {
    Q_OBJECT
public:
    explicit TF_Spcgtj_Cx(QWidget* parent = nullptr);
};

// "商品采购统计": the purchase and return rows of a period, their totals per goods and per goods
// class, and a chart of the purchase amount per class.
class TF_Spcgtj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Spcgtj(QWidget* parent = nullptr);

    static constexpr int detailView = 0;
    static constexpr int summaryView = 1;
    static constexpr int classView = 2;

    QPushButton* btnCx; // "高级查找"
    ui::RankingChart* chart;
    int chartTab = -1;

    PurchaseFilter filter() const;
    // "高级查找": the dialog; when confirmed its values hold until the next activation.
    void btnCxClick();
    bool chartShown() const;
    void btn_PrinClick() override;
    void btn_ExportClick() override;

protected:
    void activated() override;
    void searched(int index) override;

private:
    void drawChart();
    QString supplierCode_, supplierText_, handler_, kind_, warehouse_;
    int lastView_ = 0;
};

} // namespace statistics
