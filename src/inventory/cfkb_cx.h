#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace inventory {

// "拆分/捆绑查询": the warehouse and handler filters both query tabs of the split and bundle
// form share. "确定(F5)" applies the combos as they stand; "退出(Esc)" leaves the filters as they
// were.
class TF_Cfkb_Cx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Cfkb_Cx(QWidget* parent = nullptr);

    void btnOKClick();

    QLabel* lblCk = nullptr; // "拆分仓库：" / "捆绑仓库：", set by the query tab
    QComboBox* comCk = nullptr;
    QComboBox* comUser = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;
};

} // namespace inventory
