#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"

#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
}

namespace outsourcing {

// "添加产品": one product of an outsourced order (staged in the picker or under entry), with its
// materials for the quantity and their stock.
class TF_Wfjg_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Wfjg_Sele(QWidget* parent = nullptr);

    void setPlxx();
    void cxGridViewCellDblClick();
    void btnOKClick();

    QLabel* lblCode = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblRemark = nullptr;
    QLineEdit* tsl = nullptr; // "生产数量："
    QLabel* lblPrice = nullptr;
    QLineEdit* tdj = nullptr; // "加工单价："
    QDateEdit* dateWc = nullptr;
    QLabel* lblOrder = nullptr;
    QLineEdit* tzzdh = nullptr; // "制造单号："
    QLabel* lblNotice = nullptr;
    ui::Grid* cxGrid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_Plxx{"Q_Plxx"};

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString product_;
    QString number_;
    qlonglong id_ = 0;
};

// "材料信息": the needed quantity of one material of a pending order.
class TF_Wfjg_Modi : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Wfjg_Modi(QWidget* parent = nullptr);

    void btnOKClick();

    QLabel* lblCode = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblRemark = nullptr;
    QLineEdit* tsl = nullptr; // "需要数量："
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;

private:
    qlonglong id_ = 0;
};

} // namespace outsourcing
