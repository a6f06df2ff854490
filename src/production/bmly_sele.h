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

// "领用商品设置": the quantity, cost and note of one requisition line, tested against the
// warehouse's stock. Its mode (dialogMode): "bmly" an unsaved line of the document under entry,
// "bmly_add" a new staging row of the goods in dialogKey, "bmly_modi" a staging row, "modish" a
// line of the selected pending document (lines and rows by id in dialogKey).
class TF_Bmly_Sele : public forms::LineEditorForm {
    Q_OBJECT
public:
    TF_Bmly_Sele();

    void btnOKClick() override;

    const QString& goods() const { return goods_; }

    QLabel* lblCost = nullptr;
    ui::CurrencyEdit* tsl = nullptr;  // "数量："
    ui::CurrencyEdit* tcbj = nullptr; // "成本价："
    QLineEdit* tnote = nullptr;       // "备　注："
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString goods_;
    qlonglong id_ = 0;
    double stock_ = 0;
};

} // namespace production
