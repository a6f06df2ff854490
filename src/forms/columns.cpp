#include "forms/columns.h"

#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"

#include <algorithm>

namespace forms {

ColumnSpec countedColumn(const QString& field, const QString& caption) {
    return {field, caption, ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
}

ColumnSpec quantityColumn(const QString& field, const QString& caption) {
    return {field, caption, ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};
}

ColumnSpec costColumn(const QString& field, const QString& caption, bool summed) {
    return {field, caption, ColumnFormat::Money, PriceTag::CostPrice,
            summed ? ui::Summary::Sum : ui::Summary::None};
}

bool mayShow(PriceTag tag) {
    const business::SystemParams& params = business::systemParams();
    switch (tag) {
    case PriceTag::None:
        return true;
    case PriceTag::CostPrice:
        return params.canSeeCostPrice;
    case PriceTag::SalesPrice:
        return params.canSeeSalePrice;
    case PriceTag::Profit:
        return params.canSeeCostPrice && params.canSeeSalePrice;
    case PriceTag::Tax:
        return business::isOn(params.cs_hs);
    case PriceTag::Discount:
        return business::isOn(params.cs_jhzk);
    case PriceTag::CostTax:
        return business::isOn(params.cs_hs) && params.canSeeCostPrice;
    case PriceTag::SalesTax:
        return business::isOn(params.cs_hs) && params.canSeeSalePrice;
    case PriceTag::CostDiscount:
        return business::isOn(params.cs_jhzk) && params.canSeeCostPrice;
    case PriceTag::SalesDiscount:
        return business::isOn(params.cs_jhzk) && params.canSeeSalePrice;
    }
    return true;
}

QStringList withheldFields(const QList<ColumnSpec>& columns) {
    QStringList fields;
    for (const ColumnSpec& c : columns)
        if (!mayShow(c.tag) && !fields.contains(c.field, Qt::CaseInsensitive)) fields << c.field;
    return fields;
}

db::ResultSet visibleRows(const db::ResultSet& rows, const QList<ColumnSpec>& columns) {
    db::ResultSet shown = rows;
    for (const QString& field : withheldFields(columns)) {
        const int column = shown.columnIndex(field);
        if (column < 0) continue;
        for (int row = 0; row < shown.recordCount(); ++row)
            if (shown.isRowRead(row)) shown.setValueAt(row, column, QVariant());
    }
    return shown;
}

void applyColumns(ui::Grid* grid, const QList<ColumnSpec>& columns) {
    for (const ColumnSpec& c : columns) {
        ui::GridColumn* column = grid->column(c.field);
        const QString caption = c.band.isEmpty() ? c.caption : c.band + "\n" + c.caption;
        if (!column) column = grid->addColumn(c.field, caption);
        column->setCaption(caption);
        if (c.format == ColumnFormat::Money) forms::setMoneyColumnFormat(column);
        if (c.format == ColumnFormat::Quantity) forms::setQtyColumnFormat(column);
        if (c.summary != ui::Summary::None) {
            column->setSummary(c.summary, c.summaryFormat);
            if (c.summaryFormat.isEmpty() && c.format == ColumnFormat::Money)
                forms::setMoneySummaryFormat(column);
            if (c.summaryFormat.isEmpty() && c.format == ColumnFormat::Quantity)
                forms::setQtySummaryFormat(column);
        }
        const bool shown = mayShow(c.tag);
        column->setWithheld(!shown);
        column->setVisible(shown);
    }
}

void showOnly(ui::Grid* grid, const QList<ColumnSpec>& columns) {
    for (ui::GridColumn* column : grid->columns()) {
        const auto declared = std::find_if(columns.begin(), columns.end(), [column](const ColumnSpec& c) {
            return c.field == column->fieldName();
        });
        column->setVisible(declared != columns.end() && mayShow(declared->tag));
    }
}

} // namespace forms
