#pragma once

#include "inventory/adjustments.h"
#include "platform/ui/formbase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace inventory {

// "库存报损查询" / "库存报溢查询": the warehouse, the handler and the stocktaking flag of the loss
// and overflow query.
class TF_Bsby_Cx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Bsby_Cx(QWidget* parent = nullptr);

    // The captions of the kind the query lists.
    void setKindCaptions(bool overflow);
    // The chosen filter ("-1": none).
    AdjustmentFilter filter() const;
    void btnOKClick();

    QLabel* lblCk = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comUser = nullptr;
    QCheckBox* chkPd = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;
};

} // namespace inventory
