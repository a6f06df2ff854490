#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

namespace outsourcing {

// The rules of outsourced processing orders (WF) and their material adjustments (WT) below the
// forms. An order is the set of its jxc_wfjgd rows, one per product, each with the materials its
// bill of materials gave it in jxc_wfjgdpl. The operator's staged products and materials
// (jxc_tempspxf, jxc_scjgdpltmp) are keyed by this program's business::workRowsKey, and the rows
// they become take the operator's name. Every write here is one transaction.

// ---- products of an order ----

// The line editor's tests before it writes: a refusal stops; each question asked in order, No stops.
struct LineTest {
    QString refusal;
    QStringList questions;
};
LineTest testOrderLine(const QString& product, double quantity, const QString& orderNumber);
// The product's materials for a quantity as the line editor lists them: code, name, average cost
// g_pjjj, quantity per unit pl_sl, need, need_cost, the stock of the material's warehouse and
// its name, then the bill row's id and warehouse code; short_stock is 1 on a row whose warehouse
// has no stock row for it or less than the need (what testOrderLine refuses or asks about).
db::Statement orderMaterialsStatement(const QString& product, double quantity);

// The material cost of one unit of the product: its materials' average costs times their quantities.
double productUnitCost(const QString& product);
// The processing price a new line starts with: the product's labour cost g_rgf, else the price
// of the product's latest order row.
double startingPrice(const QString& product);

// What the line editor writes, by its mode: a new staged product ("cpjg_add"), a staged product
// changed ("cpjg_modi", id of the staging row), or a row of the order under entry ("cpjg", id of
// the jxc_wfjgd row). The materials are laid down afresh from the current bill of materials.
enum class LineMode { StagedAdd, StagedChange, EntryRow };
struct LineWrite {
    LineMode mode = LineMode::StagedAdd;
    QString number;
    QString product;
    double quantity = 0;
    double price = 0;
    QString completionDate;
    QString orderNumber;
    qlonglong id = 0;
};
void writeOrderLine(const LineWrite& line);
// The product's materials for the quantity, under the number, replacing the operator's rows of
// the number and product: in the order's materials, or staged.
enum class MaterialsTarget { Order, Staging };
void setScjgdpl(const QString& number, double quantity, const QString& product, MaterialsTarget target);

// The picker's products: goods with a bill, active, not reserved, of the types ("成品", "半成品",
// or both when empty), neither staged by the operator nor on the order under entry (the operator's
// rows of the number: another program may have taken the number shown); as a condition over
// jxc_goods g.
db::Statement pickerProductsCondition(const QString& number, const QString& type);
// The operator's staged products with their names, newest first.
db::Statement stagedProductsStatement();
void deleteStagedProduct(qlonglong stagingId);
// The picker's confirmation: the operator's staged products and materials become rows of the
// order under the number and the staging is emptied. The number is the entry window's, taken
// with its hold (DocumentEntryPage::numberForNewLines), so no other operator writes under it.
void confirmStaging(const QString& number);

// An unsaved row and its materials (the operator's).
void deleteEntryRow(qlonglong rowId);

// ---- pending orders ----

// The receipt (WS) that points at the order's product row, or at any row of the order when the
// product is empty; empty when none.
QString receiptOf(const QString& number, const QString& product = QString());

// The material editor: the needed quantity of one material row, tested against its warehouse's
// physical stock; then the product row's costs follow its materials.
void setMaterialNeed(qlonglong materialId, double quantity);
// wf_cb and wf_zcb of the product row from its materials (0 without any).
void updateJgcb(const QString& number, const QString& product);
// Deletes a material row; the product row goes with its last material. Returns whether it went.
bool deleteMaterial(qlonglong materialId);
// Deletes a pending product row with its materials, logged; refused while a receipt points at it.
void deletePendingRow(qlonglong rowId);

// ---- material adjustments ----

// The picker's rows: material rows of orders of the processor not fully received, issued in the
// period, whose material or order matches the keyword. The columns and tables of the list, and
// its condition without the keyword, for a paged fetch.
extern const char* const adjustableMaterialsColumns;
extern const char* const adjustableMaterialsFrom;
db::Statement adjustableMaterialsCondition(const QString& supplier, const QString& from, const QString& to);
db::Statement adjustableMaterialsStatement(const QString& supplier, const QString& from, const QString& to,
                                           const QString& keyword);
// A material of an order staged for adjustment with the quantity: costed at the material's
// price on the order.
void stageAdjustment(qlonglong orderMaterialId, double quantity);
// The staged rows of the operator with the material names, in id order.
db::Statement stagedAdjustmentsStatement();
// A staged row (jxc_scjgdpltmp) or an adjustment line (jxc_wftzdpl) of the number at a new
// quantity; the line of a pending document also takes the operator's name, and its change is
// refused whole when another program checked or deleted that document meanwhile.
enum class AdjustmentRow { Staged, EntryLine, PendingLine };
void changeAdjustment(AdjustmentRow row, qlonglong id, double quantity, const QString& number = QString());
// The picker's confirmation: the staged rows become lines of the number in the warehouse.
void confirmAdjustments(const QString& number, const QString& warehouse);

} // namespace outsourcing
