#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/grid.h"

#include <QList>
#include <QString>

namespace forms {

// What a column shows and who may see it.
enum class ColumnFormat { Plain, Money, Quantity };
// CostTax and CostDiscount: the tax and the discount columns of a purchase-priced grid, shown
// with tax entry (cs_hs) or the discount switch (cs_jhzk) on and the cost-price right; SalesTax
// and SalesDiscount the same with the sales-price right.
enum class PriceTag {
    None,
    CostPrice,
    SalesPrice,
    Profit,
    Tax,
    Discount,
    CostTax,
    CostDiscount,
    SalesTax,
    SalesDiscount,
    // A retail price: with "启用商品销售零售价" (cs_lsj) and the sales-price right.
    Retail,
    // Only while production planning (cs_scjh) is off.
    WithoutPlanning
};

// One column of a form's grid as the screen declares it.
struct ColumnSpec {
    QString field{};
    QString caption{};
    ColumnFormat format = ColumnFormat::Plain;
    PriceTag tag = PriceTag::None;
    ui::Summary summary = ui::Summary::None;
    QString summaryFormat{}; // "记录数：0"; empty: the column's own format
    // The group heading over the column ("入库" over "数量", "单价", "金额"): shown on a line of
    // the header above the caption.
    QString band{};
};

// The usual columns of a query's grid: the record count in the footer ("记录数：0"), a summed
// quantity, and a cost amount (summed unless said) that only the cost-price right shows.
ColumnSpec countedColumn(const QString& field, const QString& caption);
ColumnSpec quantityColumn(const QString& field, const QString& caption);
ColumnSpec costColumn(const QString& field, const QString& caption, bool summed = true);

// Whether the operator sees the columns of a tag: purchase prices, costs and profits with the
// cost-price right, sales prices and amounts with the sales-price right, profits with both,
// tax with tax entry on,
// discount rates with the goods discount on.
bool mayShow(PriceTag tag);

// The tag of a field that a statement selects without declaring it as a column: the cost and
// profit columns of the schema are known by their names; every other field is None.
PriceTag undeclaredFieldTag(const QString& field);
// The fields of the declared columns that the operator may not see (mayShow is false).
QStringList withheldFields(const QList<ColumnSpec>& columns);
// The rows as the operator may see them: the values of the withheld fields, and of undeclared
// fields whose names mark a cost or a profit the operator may not see, are emptied. What a
// print or an export of a form's rows binds, so that it never holds more than the grid shows.
db::ResultSet visibleRows(const db::ResultSet& rows, const QList<ColumnSpec>& columns);

// Gives the grid the declared columns (after it was refreshed): captions, the amount and
// quantity formats of the settings, footers, and the visibility the rights decide. A column that
// mayShow hides is withheld: no layout or later showing brings it back (ui::GridColumn).
void applyColumns(ui::Grid* grid, const QList<ColumnSpec>& columns);
// Shows the grid's columns of the list only (a view that changes between a detail list and a
// summary keeps the columns of both), each as mayShow allows.
void showOnly(ui::Grid* grid, const QList<ColumnSpec>& columns);

} // namespace forms
