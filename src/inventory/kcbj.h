#pragma once

#include "forms/queryform.h"
#include "platform/ui/recorddialog.h"

class QLabel;

namespace inventory {

// "库存报警查询": the goods below their minimum stock, with the selected goods' purchases and
// sales of a period below them, and the change of a goods' minimum stock.
class TF_Kcbj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget* parent = nullptr);

    // "修改数量": only over every warehouse and with a listed goods.
    void btnModiClick();
    // The goods of the focused alarm row, empty with none.
    QString focusedGoods() const;

    QLineEdit* tkey = nullptr;
    ui::Grid* cxGrid = nullptr;
    ui::Grid* historyGrid = nullptr;
    QLabel* lblGoodsName = nullptr;
    QPushButton* btnModi = nullptr;

protected:
    void searched(int index) override;
};

// "修改商品库存下限": the goods' data and its new minimum stock.
class TF_Kcbj_Modi : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj_Modi(QWidget* parent = nullptr);

    // Shows the goods; the new minimum starts at the current one, so that OK alone keeps it.
    void showGoods(const QString& goods);

protected:
    bool acceptRecord() override;

private:
    QString goods_;
};

} // namespace inventory
