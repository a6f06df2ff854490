/*
 * Decides which grid columns and values an operator sees, and applies that to grids and to row
 * sets. Each column carries a tag, and mayShow() turns the tag into yes or no from the settings
 * and rights in memory. applyColumns() and showOnly() use the answer for the grid, while
 * visibleRows() empties the matching values in a copy of the rows. Fields without a declaration
 * get their tag from undeclaredFieldTag(), which goes by the name. Nothing is cached here, so a
 * changed right takes effect at the next call.
 */
#include "forms/columns.h"

#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/formats.h"

#include <QSet>
#include <algorithm>

namespace forms {

ColumnSpec countedColumn(const QString& field, const QString& caption) {
    // The footer text is given here, so applyColumns() leaves it alone instead of choosing a
    // format by column type.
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
        // Both rights are needed because a profit shown beside one price lets the other be worked
        // out.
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
    case PriceTag::Retail:
        return business::isOn(params.cs_lsj) && params.canSeeSalePrice;
    case PriceTag::WithoutPlanning:
        return !business::isOn(params.cs_scjh);
    }
    // Reached only by a value outside the enumerators, since each of them returns inside the
    // switch.
    return true;
}

PriceTag undeclaredFieldTag(const QString& field) {
    const QString name = field.toLower();
    // Profits: gl_lr, ls_lr, th_lr, js_xslr, yy_xslr, a computed lr or xslr.
    if (name == "lr" || name.endsWith("_lr") || name.endsWith("xslr")) return PriceTag::Profit;
    // Costs: unit costs (gl_cbj, kc_cbj, g_pjjj, g_scjj), cost totals (ls_zcb, gl_kczje) and
    // production and outsourcing costs (jg_cb, pl_cb, js_xscb, kc_sccb).
    static const QStringList costEndings = {"cbj", "zcb",  "pjjj", "scjj", "kczje",
                                            "_cb", "xscb", "jgcb", "wfcb", "sccb"};
    // Endings are compared, so the table prefix does not matter: "KC_CBJ" is lowered to "kc_cbj",
    // ends with "cbj" and counts as a cost price.
    for (const QString& ending : costEndings)
        if (name.endsWith(ending)) return PriceTag::CostPrice;
    return PriceTag::None;
}

QStringList withheldFields(const QList<ColumnSpec>& columns) {
    QStringList fields;
    // A field declared twice in different letter case is listed once.
    for (const ColumnSpec& c : columns)
        if (!mayShow(c.tag) && !fields.contains(c.field, Qt::CaseInsensitive)) fields << c.field;
    return fields;
}

db::ResultSet visibleRows(const db::ResultSet& rows, const QList<ColumnSpec>& columns) {
    db::ResultSet shown = rows;
    QStringList withheld = withheldFields(columns);
    for (const db::ResultSet::Column& column : rows.columns()) {
        // A declared column is judged by its own tag alone: a field named like a cost but declared
        // with PriceTag::None keeps its values. The name rule is for undeclared fields.
        const bool declared = std::any_of(columns.begin(), columns.end(), [&](const ColumnSpec& c) {
            return c.field.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        if (!declared && !mayShow(undeclaredFieldTag(column.name))) withheld << column.name;
    }
    for (const QString& field : withheld) {
        const int column = shown.columnIndex(field);
        // A declared field need not be among the selected columns; there is nothing to empty then.
        if (column < 0) continue;
        for (int row = 0; row < shown.recordCount(); ++row)
            if (shown.isRowRead(row)) shown.setValueAt(row, column, QVariant());
    }
    return shown;
}

void applyColumns(ui::Grid* grid, const QList<ColumnSpec>& columns) {
    for (const ColumnSpec& c : columns) {
        ui::GridColumn* column = grid->column(c.field);
        // With band "入库" and caption "数量" the header text becomes "入库", a line break, then "数量".
        const QString caption = c.band.isEmpty() ? c.caption : c.band + "\n" + c.caption;
        // The grid may already have the column from its refresh; it is added only when missing, so
        // applying the same list again makes no duplicates.
        if (!column) column = grid->addColumn(c.field, caption);
        column->setCaption(caption);
        if (c.format == ColumnFormat::Money) forms::setMoneyColumnFormat(column);
        if (c.format == ColumnFormat::Quantity) forms::setQtyColumnFormat(column);
        if (c.summary != ui::Summary::None) {
            column->setSummary(c.summary, c.summaryFormat);
            // A summary format in the declaration wins; only an empty one takes the money or
            // quantity format of the settings.
            if (c.summaryFormat.isEmpty() && c.format == ColumnFormat::Money)
                forms::setMoneySummaryFormat(column);
            if (c.summaryFormat.isEmpty() && c.format == ColumnFormat::Quantity)
                forms::setQtySummaryFormat(column);
        }
        const bool shown = mayShow(c.tag);
        column->setWithheld(!shown);
        column->setVisible(shown);
    }
    // A column of the rows that no screen named would show its raw field name ("id").
    QSet<QString> declared;
    for (const ColumnSpec& c : columns)
        declared.insert(c.field);
    // A caption equal to the field name means that no one has named the column. An undeclared
    // column with a caption of its own stays visible.
    for (ui::GridColumn* column : grid->shownColumns())
        if (!declared.contains(column->fieldName()) && column->caption() == column->fieldName())
            column->setVisible(false);
}

void showOnly(ui::Grid* grid, const QList<ColumnSpec>& columns) {
    // Goes through columns() rather than shownColumns(), so that a column hidden by the previous
    // view can come back.
    for (ui::GridColumn* column : grid->columns()) {
        const auto declared = std::find_if(columns.begin(), columns.end(), [column](const ColumnSpec& c) {
            return c.field == column->fieldName();
        });
        // The end test must stay in front: it keeps declared->tag from being read when the column
        // is not in the list.
        column->setVisible(declared != columns.end() && mayShow(declared->tag));
    }
}

} // namespace forms
