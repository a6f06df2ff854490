#pragma once

#include "forms/queryform.h"
#include "statistics/salesmanstatistics.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class PartnerPanel;
}

namespace statistics {

// "查询": the customer, the warehouse and the kind of document of the salesman statistics.
class TF_Ywyxstj_Cx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Ywyxstj_Cx(QWidget* parent = nullptr);

    QLineEdit* tKh = nullptr;
    QPushButton* btnKh = nullptr;
    forms::PartnerPanel* pnlKh = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comDj = nullptr; // "所有单据", "销售单", "退货单", "付款单"
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    QString customerCode() const { return customerCode_; }
    QString warehouseName() const;
    QString kind() const; // "XS", "XT", "KF" or empty
    void btnOKClick();

protected:
    void FormActivate() override;

private:
    QString customerCode_{};
};

// "业务员销售统计": the documents, goods and lines each salesman sold in a period, and the
// commissions they earned. The salesman overview opens it for one salesman, whose name comes in
// the session's dialogRef.
class TF_Ywyxstj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Ywyxstj(QWidget* parent = nullptr);

    static constexpr int documentsView = 0;
    static constexpr int goodsView = 1;
    static constexpr int detailView = 2;
    static constexpr int commissionView = 3;

    QComboBox* comUser;  // the salesman of the first tab
    QLineEdit* tkey;     // the goods detail's keyword
    QPushButton* btnCx;  // "查询"
    QComboBox* comUser1; // the salesman of the commissions
    QComboBox* comTcfs;  // "全部类别" and the five rules
    QRadioButton* rbHzb;
    QRadioButton* rbMxb;

    SalesmanFilter filter() const;
    CommissionFilter commissionFilter() const;
    void btnCxClick();
    void viewClick();

protected:
    void activated() override;
    void searched(int index) override;
    QString focusedNumber() const override;
    void viewDocument(const QString& number) override;
    QList<QPair<QString, QString>> reportVariables(int index) override;

private:
    void enterCommissions();
    QString customerCode_, warehouseName_, kind_;
    int lastView_ = 0;
};

} // namespace statistics
