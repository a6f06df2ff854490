#pragma once

#include "platform/ui/formbase.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace outsourcing {

// "产品报废": the quantity of the production query's focused product to scrap.
class TF_Cpjg_Bf : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Cpjg_Bf(QWidget* parent = nullptr);

    void btnOKClick();
    void btnCancelClick() { closeForm(); }

    QLabel* lblCode = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblDept = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblQuantity = nullptr; // "生产数量：", in red
    QLabel* lblNote = nullptr;
    QLineEdit* tsl = nullptr; // "报废数量："
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;

private:
    QString number_;
    QString flag_;
};

} // namespace outsourcing
