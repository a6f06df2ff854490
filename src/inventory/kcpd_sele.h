#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

// "盘点商品设置": the counted quantity of one goods item, for a staged row of the picker or a
// line of the count. dialogMode says which: "kcpd_add" stages the goods of dialogKey,
// "kcpd_modi" changes the staged row of that id, "kcpd" the entry line and "kcpd_modi2" the
// pending line of that id.
class TF_Kcpd_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Kcpd_Sele(QWidget* parent = nullptr);

    void btnOKClick();

    QLabel* lblGoods = nullptr; // code, name, spec, unit, colour, maker and remark
    QLabel* lblStock = nullptr; // "当前库存："
    QLineEdit* tQty = nullptr;  // "盘点数量："
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString key_;
    QString goods_;
    QString number_; // the count of a line edited
    QString warehouse_;
    double stock_ = 0;
};

} // namespace inventory
