#pragma once

#include "forms/queryform.h"
#include "outsourcing/outsourcingquery.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace outsourcing {

// "外发加工查询": checked outsourced orders, their receipts and material adjustments, and the
// statistics by department and processor; five tabs, each with its views. One processor filter
// serves every tab and is forgotten on a change of tab. From the documents views a check is
// cancelled.
class TF_Wfcx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Wfcx(QWidget* parent = nullptr);

    enum ViewIndex {
        WfBills,
        WfSummary,
        WfDetails,
        WsBills,
        WsOpenSummary,
        WsOpenDetails,
        WtBills,
        WtSummary,
        WtDetails,
        DeptProducts,
        DeptMaterials,
        ProcessorProducts,
        ProcessorMaterials,
    };

    // The filters the boxes of the view's tab describe.
    OutsourcingFilter filter(int index) const;
    void cxPageChange(int tab);
    void btnUncheckClick() override;
    void chkAllWfClick();
    // "复制外发加工单号(&Z)" and "复制产品编号(&Y)" ("复制材料编号(&Y)" over materials).
    void btnRFzDjhClick();
    void btnRFzSpbhClick();
    // The document of the focused row, from the grid the view takes it from.
    QString focusedNumber() const override;

    QLineEdit* tkey1 = nullptr; // "商品信息："
    QComboBox* comDept1 = nullptr;
    QLabel* lblDept1 = nullptr;
    QLineEdit* tdjh1 = nullptr; // "加工单号："
    QLineEdit* tkey2 = nullptr;
    QComboBox* comDept2 = nullptr;
    QLineEdit* tdjh2 = nullptr;
    QCheckBox* chkAllWf = nullptr; // "显示全部外发信息"
    QLineEdit* tkey3 = nullptr;
    QMenu* copyMenu = nullptr;

protected:
    void activated() override;
    void resetPeriod(int index) override;
    void viewChosen(int index) override;

private:
    void declareViews();
    void addCopyMenu(int index);
    QString focusedValue(int index, bool lower, const char* column) const;
    int tabOfView(int index) const;
    void showButtonsOfTab(int tab);

    QList<int> tabs_; // the group index of each tab
};

} // namespace outsourcing
