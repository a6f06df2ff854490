#pragma once

#include "forms/lineeditor.h"
#include "production/cprklines.h"

#include <QString>

class QLabel;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace production {

// "加工产品入库设置": the quantity of one receipt line. The source row comes as its id
// (dialogKey) and kind (dialogExtra); the mode (dialogMode) says what is written: "scrk" the
// line of the receipt under entry, "scrk_add" a new staging row, "scrk_modi" a staging row,
// "scrk_modi2" the line of the selected pending receipt.
class TF_Cprk_Sele : public forms::LineEditorForm {
    Q_OBJECT
public:
    TF_Cprk_Sele();

    void btnOKClick() override;

    const ReceiptSource& source() const { return source_; }

    QLabel* jgdh = nullptr;          // "加工单号："
    QLabel* jgsl = nullptr;          // "加工数量："
    QLabel* yrksl = nullptr;         // "已入库数："
    ui::CurrencyEdit* tsl = nullptr; // "数量："
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString number_;
    ReceiptSource source_;
};

} // namespace production
