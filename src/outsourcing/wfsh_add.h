#pragma once

#include "platform/db/query.h"
#include "platform/ui/picker.h"

#include <QString>

class QPushButton;

namespace ui {
class Grid;
}

namespace outsourcing {

// "添加收货产品": picks the order rows of the processor and the department that are not fully
// received; each is entered in the line editor, staged, and written to the receipt under entry
// on confirmation.
class TF_Wfsh_Add : public ui::Picker {
    Q_OBJECT
public:
    explicit TF_Wfsh_Add(QWidget* parent = nullptr);

    void btnSeleClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void setCppl();
    int stagedCount() const;

    ui::Grid* gridBill = nullptr; // "配料明细："
    QPushButton* btnSele = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Staged{"Q_Staged"};
    db::Query Q_Bill{"Q_Bill"};

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void acceptPicks() override;

private:
    void setListSource();
    void openStaged();
    void openEditor(const QString& mode, const QString& product, const QString& orderNumber);

    QString number_;
    QString date_;
    QString processor_;
    QString department_;
    bool confirmed_ = false;
};

// "添加产品": the quantity received, the processing price and the amount paid of one line,
// staged in the picker or on the receipt under entry.
class TF_Wfsh_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Wfsh_Sele(QWidget* parent = nullptr);

    // The amount paid follows quantity × price at each key release in either field.
    void setYfje();
    void btnOKClick();

    QLabel* lblCode = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblRemark = nullptr;
    QLineEdit* tdj = nullptr;   // "加工单价："
    QLineEdit* twfsl = nullptr; // "外发数量："
    QLineEdit* tyssl = nullptr; // "已收数量："
    QLineEdit* tsl = nullptr;   // "收货数量："
    QLineEdit* tsfje = nullptr; // "实付金额："
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString product_;
    QString orderNumber_;
    qlonglong id_ = 0;
};

} // namespace outsourcing
