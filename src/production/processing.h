#pragma once

#include "platform/db/statement.h"
#include "production/billofmaterials.h"

#include <QString>
#include <QStringList>

namespace production {

// The lines of a processing order (JG): product lines in jxc_scjgdlb, and for each the material
// rows its bill of materials expands to in jxc_scjgdpl. While the product picker is open the
// chosen products and their materials wait in the operator's staging (jxc_tempspxf,
// jxc_scjgdpltmp), keyed by this program's business::workRowsKey: the same operator may stage at
// another workstation. The lines they become take the operator's name. Every write here is one
// transaction.

// The materials of a product line: one row per bill row of the product in the order's number,
// replacing the rows of the same number and product. A material consumed is costed at its
// warehouse cost and left out when it has no stock row there; an output of a decomposition is
// costed at its average cost when it has none.
enum class ExpansionTarget { Document, Staging };
void expandBillOfMaterials(const QString& number, double quantity, const QString& product,
                           ExpansionTarget target);

// The line dialog's preview of the product's materials for the quantity: name, unit, size,
// colour, warehouse, average cost g_pjjj, requirement (need), its cost (need_cost) and the stock
// of the material's warehouse (stock, empty without a row), in bill order.
db::Statement materialPreviewStatement(const QString& product, double quantity);

// The picker's products: goods with a bill, not forbidden nor reserved, of the types, neither
// staged by the operator nor already on the order (for the order under entry, the operator's
// lines of the number), most processed first; with a class code only that class.
db::Statement pickerProductsStatement(const QString& number, ProductTypes types, const QString& classCode,
                                      bool entry = true);
// The same list's condition over jxc_goods g, for a paged fetch.
db::Statement pickerProductsCondition(const QString& number, ProductTypes types, bool entry);
// The operator's staged products with their names, newest first.
db::Statement stagedProductsStatement();

// The line dialog's tests before it writes: a refusal stops; each question asked in order, No
// stops.
struct LineTest {
    QString refusal;
    QStringList questions;
};
LineTest testProcessingLine(const QString& product, double quantity, const QString& orderNumber);

// What the line dialog writes, by its mode: a new staged product ("cpjg_add"), a staged product
// changed ("cpjg_modi", id of the staging row), an unsaved line of a new order ("cpjg") or a line
// of a pending order ("cpjg_modi2"), both by line id. The materials are expanded again.
enum class LineMode { StagedAdd, StagedChange, DraftLine, PendingLine };
struct LineWrite {
    LineMode mode = LineMode::StagedAdd;
    QString number;
    QString product;
    double quantity = 0;
    QString orderNumber;
    qlonglong id = 0;
};
void writeProcessingLine(const LineWrite& line);

// The unit cost of a product: its materials' average costs times their quantities, in amount
// places.
double productUnitCost(const QString& product);

// A staged product and its staged materials.
void deleteStagedProduct(qlonglong stagingId);
// The picker's confirmation: the operator's staged products and materials become lines of the
// order under the number and the staging is emptied: the entry window's number, taken with its
// hold, or a pending order's (refused when it is no longer pending).
void confirmStaging(const QString& number);

// A product line and its material rows; a pending order left without lines loses its header.
void deleteProductLine(qlonglong lineId);

// The question of the save when a raw material to decompose is short in the warehouse; empty
// when none is.
QString rawMaterialShortage(const QString& number, const QString& warehouse);

} // namespace production
