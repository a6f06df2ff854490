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

// The line editor of production receipts and returns: the cost, quantity and note of one line.
// Its mode (dialogMode) says what it edits: "scrk" an unsaved line of the document under entry,
// "scrk_add" a new staging row of the picker for the goods in dialogKey, "scrk_modi" a staging
// row, "scrk_modi2" a line of the selected pending document (rows and lines by id in dialogKey).
class TF_Scrk_Sele : public forms::LineEditorForm {
    Q_OBJECT
public:
    TF_Scrk_Sele();

    void btnOKClick() override;

    const QString& goods() const { return goods_; }

    QLabel* lblCost = nullptr;
    ui::CurrencyEdit* tcbj = nullptr; // "成本价："
    ui::CurrencyEdit* tsl = nullptr;  // "数量："
    QLineEdit* tnote = nullptr;       // "备注："
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString goods_;
    qlonglong id_ = 0;
};

} // namespace production
