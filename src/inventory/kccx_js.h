#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace inventory {

// "重新计算结存数据": recomputes the stock ledger from a date for one warehouse or all.
class TF_Kccx_Js : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Kccx_Js(QWidget* parent = nullptr);

    void btnSaveClick();

    QDateEdit* dateStart = nullptr; // "开始计算日期："
    QComboBox* comCk = nullptr;     // "当前仓库："
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;
};

} // namespace inventory
