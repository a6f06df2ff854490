#pragma once

#include "platform/ui/recorddialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class CurrencyEdit;
}

namespace production {

// "添加配料" / "修改配料": one bill-of-materials row, its warehouse, quantity and note. The mode
// (dialogMode) says what is written: "cppl_add" a new row of the product in dialogRef for the
// material in dialogKey; "cppl", "cppl_modi" and "cpjg_sele" the row whose id is dialogKey (the
// processing-order line dialog changes only its quantity and warehouse).
class TF_Cppl_Sele : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Cppl_Sele(QWidget* parent = nullptr);

    QLabel* lblMaterial = nullptr; // code, name, size, unit, maker, colour, stock and remark
    QLabel* lblHint = nullptr;
    QComboBox* comCk = nullptr;
    ui::CurrencyEdit* tQty = nullptr;
    QLineEdit* tNote = nullptr;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    QString mode_;
    QString product_;
    QString material_;
    qlonglong rowId_ = 0;
};

} // namespace production
