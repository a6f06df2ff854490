#pragma once

#include "forms/queryform.h"
#include "outsourcing/planquery.h"
#include "platform/ui/recorddialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace outsourcing {

// "生产计划查询": the production plans of checked sales documents against the sales lines they
// serve, and their material needs against the stock; open lines on the first two tabs, history
// on the last two. One customer filter serves every tab and is forgotten on a change of tab.
class TF_PlanCx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_PlanCx(QWidget* parent = nullptr);

    // The document lists come first in their tabs' views: the first view is the one an
    // activation opens on.
    enum ViewIndex {
        PlanLines,
        PlanSummary,
        NeedSummary,
        NeedRows,
        HistoryLines,
        HistorySummary,
        HistoryNeedSummary,
        HistoryNeedRows,
    };

    PlanFilter filter(int index) const;
    void cxPageChange(int tab);
    // "修改": the technical requirement of the focused plan's manufacturing order.
    void btnModiClick();
    // The manufacturing order of the focused row: from the document list, or from the material
    // detail of the summary; empty sales number when there is none.
    PlanOrder focusedOrder() const;
    // A header click on a needs list: its rows read again in that order (none: the default).
    void sortNeedRows(int index, const QString& field, Qt::SortOrder order);

    QLineEdit* tKey = nullptr;
    QLineEdit* tKey2 = nullptr;
    QComboBox* comCxlx = nullptr;
    QLineEdit* tKey3 = nullptr;
    QLineEdit* tKey4 = nullptr;
    QComboBox* comCxlx4 = nullptr;
    QPushButton* btnModi = nullptr;

protected:
    void activated() override;
    void resetPeriod(int index) override;
    void searched(int index) override;
    void viewDocument(const QString& number) override;
    QString focusedNumber() const override;

private:
    void declareViews();
    int tabOfView(int index) const;
    void showButtonsOfTab(int tab);

    QList<int> tabs_;
    QString sortField_[2];
    bool sortDescending_[2] = {false, false};
};

// "生产计划--技术要求": the order number, customer number and technical requirement of the plans
// of one manufacturing order (dialogKey: the number; dialogExtra: the focused sales document).
class TF_Plan_Jsyq : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Plan_Jsyq(QWidget* parent = nullptr);

    QLabel* lblZzdh = nullptr;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    PlanOrder order_;
};

} // namespace outsourcing
