#pragma once

#include "outsourcing/wftz.h"
#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QList>

class QDateEdit;
class QLabel;
class QPushButton;

namespace outsourcing {

// "调整商品添加": the materials of the processor's orders not fully received; each taken with
// its adjustment quantity, staged, and written to the adjustment on confirmation.
class TF_Wftz_Add : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Wftz_Add(QWidget* parent = nullptr);

    void btnSearch1Click();
    void btnSeleClick();
    // A double click with automatic choice on: the row staged at quantity 1.
    void AutoSelect();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    int stagedCount() const;
    const AdjustmentTarget& target() const { return target_; }

    QLabel* lblGhs = nullptr;
    QDateEdit* date1 = nullptr;
    QDateEdit* date2 = nullptr;
    QPushButton* btnSearch1 = nullptr;
    QPushButton* btnSele = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Staged{"Q_Staged"};

protected:
    void FormActivate() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override;

private:
    void openStaged();
    void openEditor(const QString& mode, const QString& material, qlonglong id);
    qlonglong focusedMaterialId() const;

    AdjustmentTarget target_;
};

// "物料调整": the adjustment quantity of one material (positive sends more, negative takes back).
class TF_Wftz_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Wftz_Sele(QWidget* parent = nullptr);

    void btnOKClick();

    QList<QLabel*> goods;     // 物料编号 … 备注
    QLineEdit* tsl = nullptr; // "调整数量"
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString number_; // the document of a line edited
    qlonglong id_ = 0;
};

} // namespace outsourcing
