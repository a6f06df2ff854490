#pragma once

#include "platform/ui/formbase.h"
#include "production/stagedproducts.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace outsourcing {

// "添加收货产品": picks the order rows of the processor and the department that are not fully
// received; each is entered in the line editor, staged, and written to the receipt under entry
// on confirmation.
class TF_Wfsh_Add : public production::StagedProductsPicker {
    Q_OBJECT
public:
    explicit TF_Wfsh_Add(QWidget* parent = nullptr);

    void btnSeleClick();
    void btnOKClick() override;

    QPushButton* btnSele = nullptr;

protected:
    void FormActivate() override;

private:
    void setListSource() override;

    QString number_;
    QString processor_;
    QString department_;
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
