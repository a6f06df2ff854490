/*
 * Edits one auxiliary unit, or one extra barcode, of a goods. The caller passes a UnitContext to
 * editUnit or editBarcode and sets dialogMode in the session; FormActivate turns the mode into
 * mode_ and loads or clears the fields, and acceptRecord saves with the same mode, row and owner.
 * While goods are still being entered, a change of the conversion factor also proposes the unit's
 * prices.
 */
#include "masterdata/spxxgl_dw.h"

#include "masterdata/goodsrecord.h"
#include "masterdata/picklists.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace masterdata {

using Field = ui::RecordField;

namespace {
const char* const levelCaptions[5] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：",
                                      "五级批发价："};
const char* const levelNames[5] = {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};
} // namespace

TF_Spxxgl_Dw::TF_Spxxgl_Dw(QWidget* parent) : ui::RecordDialog(parent, "TF_Spxxgl_Dw", "辅助单位设置") {
    ComDw = add<QComboBox>(Field::choice("单位：", "ComDw", "dw_name"));
    g_zhxs = add<ui::CurrencyEdit>(Field::number("转换系数：", "g_zhxs", "g_zhxs", 2));
    g_sptm = add<QLineEdit>(Field::text("商品条码：", "g_sptm", "g_sptm", 32));
    g_jj = add<ui::CurrencyEdit>(Field::number("预设进价：", "g_jj", "g_jj", 2));
    g_sj = add<ui::CurrencyEdit>(Field::number("预设售价：", "g_sj", "g_sj", 2));
    for (int level = 0; level < 5; ++level)
        g_sjLevel[level] = add<ui::CurrencyEdit>(
            Field::number(levelCaptions[level], levelNames[level], levelNames[level], 2));
    g_lsj = add<ui::CurrencyEdit>(Field::number("零售价：", "g_lsj", "g_lsj", 2));
    fieldLayout()->addRow(new QLabel("不同级别的客户对应不同的批发价格。\n零级别的客户使用预设售价。", this));
    fieldLayout()->addRow(new QLabel("零售价不参与任何业务，可以打印。", this));
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
    connect(g_zhxs, &ui::CurrencyEdit::valueChanged, this, &TF_Spxxgl_Dw::g_zhxsChange);
    // activated comes only from the user's choice, so refilling the box does not trigger it again.
    // The selection is dropped first, as fillUnits would otherwise find the new-unit entry by its
    // text and select it again.
    connect(ComDw, &QComboBox::activated, this, [this](int index) {
        if (ComDw->itemText(index) != newUnitEntry) return;
        ComDw->setCurrentIndex(-1);
        business::DialogScope scope{{&business::Session::pickerCaller, "spxxgl_dw"}};
        ui::openForm("TF_Dwgl");
        fillUnits();
    });
}

// Rebuilds the list and restores the selection by name, since positions may have shifted. If the
// name is gone, findText gives -1 and nothing is selected.
void TF_Spxxgl_Dw::fillUnits() {
    const QString current = ComDw->currentText();
    ComDw->clear();
    ComDw->addItem(newUnitEntry);
    ComDw->addItems(pickListNames(PickList::Unit));
    ComDw->setCurrentIndex(ComDw->findText(current));
}

// The context must be stored before the dialog shows, because FormActivate reads the row id from
// it.
bool TF_Spxxgl_Dw::editUnit(const UnitContext& context) {
    context_ = context;
    return ui::showModal(*this) == QDialog::Accepted;
}

void TF_Spxxgl_Dw::FormActivate() {
    // A dialogMode that unitDialogMode does not recognise falls back to adding a working row.
    mode_ = unitDialogMode(business::session().dialogMode).value_or(UnitDialogMode::WorkingAdd);
    business::session().pickerCaller = "spxxgl_dw";
    fillUnits();
    const bool retail = business::isOn(business::systemParams().cs_lsj);
    g_lsj->setVisible(retail);
    if (QWidget* label = labelOf("g_lsj")) label->setVisible(retail);
    for (ui::CurrencyEdit* price :
         {g_jj, g_sj, g_lsj, g_sjLevel[0], g_sjLevel[1], g_sjLevel[2], g_sjLevel[3], g_sjLevel[4]})
        forms::setMoneyEditFormat(price);
    if (mode_ == UnitDialogMode::WorkingAdd || mode_ == UnitDialogMode::GoodsAdd) {
        // Setting the factor to 1 must not run g_zhxsChange, which would fill the price fields
        // just cleared. The proposal appears only once the user changes the factor.
        const QSignalBlocker block(g_zhxs);
        clearFields();
        ComDw->setCurrentIndex(-1);
        g_zhxs->setValue(1);
        return;
    }
    const GoodsUnit unit = readGoodsUnit(mode_, context_.rowId);
    const QSignalBlocker block(g_zhxs);
    ComDw->setCurrentIndex(ComDw->findText(unit.dw_name));
    g_zhxs->setValue(unit.g_zhxs);
    g_sptm->setText(unit.g_sptm);
    g_jj->setValue(unit.g_jj);
    g_sj->setValue(unit.g_sj);
    for (int level = 0; level < 5; ++level)
        g_sjLevel[level]->setValue(unit.g_sjLevels[level]);
    g_lsj->setValue(unit.g_lsj);
}

// Each change of the factor overwrites all the prices, including any typed by hand, so the factor
// should be entered first. With a goods price g_sj of 2.50 and a factor of 12, the proposed g_sj
// is 30.00. The other modes keep the prices as they stand.
void TF_Spxxgl_Dw::g_zhxsChange() {
    // Only a unit of goods still being entered takes the goods' prices times the factor.
    if (mode_ != UnitDialogMode::WorkingAdd) return;
    const GoodsUnit proposed = proposedUnitPrices(context_.goodsPrices, g_zhxs->value());
    g_jj->setValue(proposed.g_jj);
    g_sj->setValue(proposed.g_sj);
    for (int level = 0; level < 5; ++level)
        g_sjLevel[level]->setValue(proposed.g_sjLevels[level]);
    g_lsj->setValue(proposed.g_lsj);
}

// With nothing selected the unit name is left empty, and saveGoodsUnit gets it that way.
GoodsUnit TF_Spxxgl_Dw::entered() const {
    GoodsUnit unit;
    unit.dw_name = ComDw->currentIndex() >= 0 ? ComDw->currentText().trimmed() : QString();
    unit.g_sptm = g_sptm->text();
    unit.g_zhxs = g_zhxs->value();
    unit.g_jj = g_jj->value();
    unit.g_sj = g_sj->value();
    for (int level = 0; level < 5; ++level)
        unit.g_sjLevels[level] = g_sjLevel[level]->value();
    unit.g_lsj = g_lsj->value();
    return unit;
}

// An empty text from saveGoodsUnit means the unit was saved; otherwise the text is the reason
// shown, and false reports that nothing was accepted.
bool TF_Spxxgl_Dw::acceptRecord() {
    const QString refusal = saveGoodsUnit(mode_, entered(), context_.rowId, context_.owner);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    return true;
}

TF_Spxxgl_Tm::TF_Spxxgl_Tm(QWidget* parent) : ui::RecordDialog(parent, "TF_Spxxgl_Tm", "一品多码设置") {
    g_sptm = add<QLineEdit>(Field::text("商品条码：", "g_sptm", "g_sptm", 32));
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

bool TF_Spxxgl_Tm::editBarcode(const UnitContext& context) {
    context_ = context;
    return ui::showModal(*this) == QDialog::Accepted;
}

// Only the two modify modes read a stored barcode by row id. The add modes start with an empty
// field, so a barcode from the last use of the dialog does not remain.
void TF_Spxxgl_Tm::FormActivate() {
    mode_ = unitDialogMode(business::session().dialogMode).value_or(UnitDialogMode::WorkingAdd);
    g_sptm->setText(mode_ == UnitDialogMode::WorkingModify || mode_ == UnitDialogMode::GoodsModify
                        ? readGoodsBarcode(mode_, context_.rowId)
                        : QString());
    g_sptm->setFocus();
}

// Works like the unit dialog's acceptRecord, but also names g_sptm as the field the refusal
// concerns.
bool TF_Spxxgl_Tm::acceptRecord() {
    const QString refusal = saveGoodsBarcode(mode_, g_sptm->text(), context_.rowId, context_.owner);
    if (!refusal.isEmpty()) {
        refuse(refusal, "g_sptm");
        return false;
    }
    return true;
}

} // namespace masterdata
