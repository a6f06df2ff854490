#pragma once

#include "forms/lineeditor.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace production {

// "退回商品设置" ("报废商品设置" for a pending scrap): the quantity, cost and note of one return
// line against the requisition line in dialogKey, never more than it still has out. Its mode
// (dialogMode): "bmly" an unsaved return line, "bmly_add" a new staging row, "bmly_modi" a
// staging row, "modish" a line of the selected pending document; the line or row by id in
// dialogExtra.
class TF_Bmth_Sele : public forms::LineEditorForm {
    Q_OBJECT
public:
    TF_Bmth_Sele();

    void btnOKClick() override;

    QLabel* lydh = nullptr;           // "领用单号："
    QLabel* lysl = nullptr;           // "领用数量："
    QLabel* hhsl = nullptr;           // "已退回数："
    ui::CurrencyEdit* tsl = nullptr;  // "退回数量："
    ui::CurrencyEdit* tcbj = nullptr; // "成本价："
    QLineEdit* tnote = nullptr;       // "备注："
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    qlonglong source_ = 0;
    qlonglong id_ = 0;
};

} // namespace production
