#pragma once

namespace ui {
class CurrencyEdit;
class GridColumn;
} // namespace ui

namespace forms {

// The money and quantity formats of the parameters in memory set on an amount or quantity
// editor, a grid column or a column's footer. A format outside the places the parameters allow
// leaves the one the control had.
void setMoneyEditFormat(ui::CurrencyEdit* editor);
void setMoneyColumnFormat(ui::GridColumn* column);
void setMoneySummaryFormat(ui::GridColumn* column);
void setQtyEditFormat(ui::CurrencyEdit* editor);
void setQtyColumnFormat(ui::GridColumn* column);
void setQtySummaryFormat(ui::GridColumn* column);

} // namespace forms
