#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QPushButton;

namespace inventory {

// "库存同步": copies one quantity over another for every pair of the stock check's list.
class TF_Kccx_Tb : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Kccx_Tb(QWidget* parent = nullptr);

    void btnSaveClick();

    QComboBox* comDirection = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;
};

} // namespace inventory
