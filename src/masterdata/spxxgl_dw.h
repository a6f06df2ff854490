#pragma once

#include "masterdata/goodsunits.h"

#include "platform/ui/recorddialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class CurrencyEdit;
}

namespace masterdata {

// What the goods dialog hands the unit and barcode dialogs besides the mode in dialogMode:
// the focused row, the goods it shows, and (new goods) its prices for the proposal.
struct UnitContext {
    qlonglong rowId = 0;
    UnitOwner owner;
    GoodsUnit goodsPrices;
};

// "辅助单位设置": one auxiliary unit of a goods, in the mode of dialogMode.
class TF_Spxxgl_Dw : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dw(QWidget* parent = nullptr);
    // Shows the dialog; true when it saved.
    bool editUnit(const UnitContext& context);
    void fillUnits();

    QComboBox* ComDw;
    ui::CurrencyEdit* g_zhxs;
    QLineEdit* g_sptm;
    ui::CurrencyEdit* g_jj;
    ui::CurrencyEdit* g_sj;
    ui::CurrencyEdit* g_sjLevel[5];
    ui::CurrencyEdit* g_lsj;

public slots:
    void g_zhxsChange();

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    GoodsUnit entered() const;
    UnitDialogMode mode_ = UnitDialogMode::WorkingAdd;
    UnitContext context_;
};

// "一品多码设置": one extra barcode of a goods, in the mode of dialogMode.
class TF_Spxxgl_Tm : public ui::RecordDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Tm(QWidget* parent = nullptr);
    bool editBarcode(const UnitContext& context);

    QLineEdit* g_sptm;

protected:
    void FormActivate() override;
    bool acceptRecord() override;

private:
    UnitDialogMode mode_ = UnitDialogMode::WorkingAdd;
    UnitContext context_;
};

} // namespace masterdata
