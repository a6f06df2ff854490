#pragma once

#include "forms/queryform.h"
#include "outsourcing/cpjgcxquery.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace outsourcing {

// "生产加工查询": checked processing orders with what they produced and consumed and their
// statistics by department, production receipts and returns, department requisitions, returns
// and scraps, and the piece wages; six tabs, each with its views. From the document lists a
// check is cancelled, a processed product is scrapped and a scrap removed.
class TF_Cpjgcx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Cpjgcx(QWidget* parent = nullptr);

    // The views; each tab lists its views in the order of its radio buttons.
    enum ViewIndex {
        ProducedBills, // "单据表", the first shown
        ProducedTotals,
        ScrappedBills,
        ConsumedTotals,
        ConsumedDetails,
        DeptStatistics,
        DeptProducts,
        DeptMaterials,
        ReceiptBills,
        ReceiptTotals,
        ReceiptLedger,
        RequisitionBills,
        RequisitionTotals,
        RequisitionLedger,
        WageDetails,
        WageTotals,
    };
    enum Tab { ProducedTab, ConsumedTab, DepartmentTab, ReceiptTab, RequisitionTab, WageTab };

    // The filters the boxes of the view's tab describe.
    ProductionFilter filter(int index) const;
    int tabOfView(int index) const;
    // A column of the focused row of a view's upper grid; empty without a row.
    QString focusedValue(int index, const char* column) const;

    void cxPageChange(int tab);
    void btnAllClick();              // "全部"
    void btnUncheckClick() override; // "取消审核", also "取消审核(&Y)"
    void btnCpbfClick();             // "产品报废", also "产品报废(&Z)"
    void btnRDeleBfClick();          // "删除报废(&Z)"
    void btnGjcxClick();             // "高级查询" of tabs 4 and 5
    // "单据过滤": the kind of tab 4 ("1", "-1" or empty) or of tab 5 ("LY", "LT", "LF" or empty).
    void chooseKind(int tab, const QString& kind);
    QString kindOf(int tab) const { return tab == ReceiptTab ? receiptKind_ : requisitionKind_; }
    QString focusedNumber() const override;

    QLineEdit* tKey = nullptr; // "商品编号或名称："
    QComboBox* comUser = nullptr;
    QLineEdit* tKey2 = nullptr;
    QComboBox* comDept = nullptr;
    QComboBox* comDeptcx = nullptr;
    QLabel* lblKey3 = nullptr;
    QLineEdit* tkey3 = nullptr;
    QComboBox* comDept5 = nullptr;
    QLineEdit* tkey5 = nullptr;
    QComboBox* comDept6 = nullptr;
    QLineEdit* tkey6 = nullptr;
    QPushButton* btnAll = nullptr;
    QPushButton* btnCpbf = nullptr;
    QToolButton* btnDjgl = nullptr; // "单据过滤"
    QPushButton* btnGjcx = nullptr;
    QMenu* PopupMenu1 = nullptr; // the document grids' menu

protected:
    void activated() override;
    void viewChosen(int index) override;

private:
    void declareViews();
    void declareProduced();
    void declareConsumed();
    void declareDepartments();
    void declareReceipts();
    void declareRequisitions();
    void declareWages();
    void addDocumentMenu(int index);
    void showButtonsOfTab(int tab);
    QString lowerValue(int index, const char* column) const;

    QList<int> tabs_; // the group index of each tab
    QString receiptKind_;
    QString requisitionKind_;
    // The advanced filters of tabs 4 and 5: warehouse, operator, class and handler.
    ProductionFilter advanced_;
    bool mayCancel_[6] = {};
};

} // namespace outsourcing
