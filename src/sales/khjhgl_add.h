#pragma once

#include "platform/db/query.h"
#include "platform/ui/picker.h"
#include "sales/khjhgl.h"

class QPushButton;

namespace sales {

// "增加借货商品": goods stocked in the loan's warehouse, picked one at a time through the line
// dialog into the operator's picks, written as loan lines on confirmation.
class TF_Khjhgl_Add : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Add(QWidget* parent = nullptr);

    void btnAddSelectedClick(); // "加入所选商品"
    void btnOKClick();
    const LoanTarget& target() const { return target_; }
    void openStaged();

    QPushButton* btnAddSelected = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Staged{"Q_Staged"};

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override { btnOKClick(); }

private:
    void openEditor(const QString& mode, const QString& key);
    void writePicks();
    LoanTarget target_;
    bool confirmed_ = false;
};

} // namespace sales
