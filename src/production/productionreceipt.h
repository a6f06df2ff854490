#pragma once

#include "platform/ui/pagedfetch.h"

#include <QString>

namespace production {

// Production receipts (SC) and returns (ST) share jxc_scrkd and jxc_scrksp, told apart by the
// number's prefix and sc_flag. What differs between the two is data, held here once; the
// forms, the goods picker and the line editor read it. Every write below is one transaction.

enum class ProductionSide { Receipt, Return };

struct ProductionTwin {
    ProductionSide side;
    const char* prefix;        // "SC", "ST"
    int flag;                  // sc_flag, and the sign of the header totals
    const char* entryTag;      // the caller tag of the entry tab ("scrk")
    const char* pendingTag;    // the caller tag of the pending tab ("scrk_wsh")
    const char* editorCaption; // "生产入库商品设置"
};

const ProductionTwin& productionTwin(ProductionSide side);
// The twin a caller tag belongs to ("sctk", "sctk_wsh" are returns; anything else a receipt).
const ProductionTwin& productionTwinOfTag(const QString& tag);
bool isPendingTag(const QString& tag);

// The goods the picker offers over jxc_goods g, with their stock as kc_sl and their cost as
// cost_price. Receipts: every enabled goods but the reserved one, at its total stock and average
// cost, most often received first. Returns: the enabled goods that checked receipts brought into
// the warehouse and that have a stock row there, at that row's stock and cost, by code.
ui::PagedFetch::Source pickerGoodsSource(ProductionSide side, const QString& warehouse);

// The cost a goods is proposed at when it is staged or scanned: its average cost in amount places.
double proposedCost(const QString& goods);
// A line at a typed cost: the cost in amount places and the total of the quantity at it,
// rounded as a total while "合计金额保留" is on.
struct CostedLine {
    double cost = 0;
    double total = 0;
};
CostedLine costedLine(double typedCost, double quantity);

// The first goods whose barcode is the code; empty when none.
QString goodsOfBarcode(const QString& code);

// Whether the number is a pending document of its kind (a header with status 0 and no checked
// one): a production receipt or return, or a processed-product receipt.
bool isPendingDocument(const QString& number);
// Refuses (business::Refusal) a change of lines of a document that is no longer pending.
void requirePendingDocument(const QString& number);
// Sets the header totals of the pending document to the sum of its lines (the reserved goods
// left out), signed as the kind's flag. In the caller's transaction.
void updatePendingTotals(const QString& number, int flag);

// What the line editor writes, by its mode: the operator's unsaved entry line ("scrk", line id),
// a new staging row ("scrk_add", goods), a staging row ("scrk_modi", row id) or a line of a
// pending document ("scrk_modi2", line id; it takes the operator's name and the header's totals
// follow).
enum class ReceiptLineTarget { EntryLine, NewStagingRow, StagingRow, PendingLine };
struct ReceiptLineWrite {
    ReceiptLineTarget target = ReceiptLineTarget::NewStagingRow;
    qlonglong id = 0;
    QString goods;
    double quantity = 0;
    double typedCost = 0;
    QString note; // as typed
    int flag = 1;
};
// Refuses a quantity of 0 with "数量不能为0！" and a pending line whose document is no longer
// pending; writes nothing then.
void writeReceiptLine(const ReceiptLineWrite& line);

} // namespace production
