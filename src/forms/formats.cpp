/*
 * Puts the decimal places and format strings of the system parameters on editors, grid columns and
 * footers. The six public setters each pick a format and pass it to one of three helpers, which
 * leave the control's old format when the string is empty. The values are read at the time of the
 * call.
 */
#include "forms/formats.h"

#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"

namespace forms {

namespace {

using business::systemParams;

// The length limit is worked out from the same places, and both are set even when the format is
// empty.
void setEditFormat(ui::CurrencyEdit* editor, int places, const QString& format) {
    editor->setDecimalPlaces(places);
    editor->setMaxLength(business::editorMaxLength(places));
    if (!format.isEmpty()) editor->setDisplayFormat(format);
}

void setColumnFormat(ui::GridColumn* column, const QString& format) {
    if (!format.isEmpty()) column->setDisplayFormat(format);
}

void setSummaryFormat(ui::GridColumn* column, const QString& format) {
    if (!format.isEmpty()) column->setSummaryFormat(format);
}

} // namespace

void setMoneyEditFormat(ui::CurrencyEdit* editor) {
    setEditFormat(editor, systemParams().cs_xsws, business::moneyDisplayFormat());
}

void setMoneyColumnFormat(ui::GridColumn* column) {
    setColumnFormat(column, business::moneyDisplayFormat());
}

void setMoneySummaryFormat(ui::GridColumn* column) {
    setSummaryFormat(column, business::moneySummaryFormat());
}

void setQtyEditFormat(ui::CurrencyEdit* editor) {
    setEditFormat(editor, systemParams().cs_cbjs, business::qtyDisplayFormat());
}

void setQtyColumnFormat(ui::GridColumn* column) {
    setColumnFormat(column, business::qtyDisplayFormat());
}

void setQtySummaryFormat(ui::GridColumn* column) {
    setSummaryFormat(column, business::qtyDisplayFormat());
}

} // namespace forms
