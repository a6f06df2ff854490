#pragma once

#include <QString>

namespace purchasing {

// The rules of the purchase document that its dialogs share; no widget here.

// The purchase price proposed for a goods in a unit (its base unit when the unit is empty or
// the base unit): the moving-average cost, the last purchase price or the preset purchase
// price, as the setting "采购单价" (cs_cgdj) says, rounded to the amount places.
double proposedPrice(const QString& goods, const QString& unit = QString());

// The goods of a scanned code: its goods barcode, or with auxiliary units on an auxiliary
// unit's or an extra barcode; the unit, factor and proposed price of the line it gives.
struct ScannedGoods {
    bool found = false;
    QString goods{};
    QString unit{};
    double factor = 1;
    double price = 0;
};
ScannedGoods findScannedGoods(const QString& code);

// Whether lines are written received, as the goods picker, the line editor and the import say:
// unless "启用商品入库功能" (cs_sprk) reads "0" or "False", goods wait for a receipt note.
bool linesWrittenReceived();

// The amount due of a document: its lines' totals without the balancing line.
double goodsTotal(const QString& number);

// The amounts of a pending document after its lines changed: due the goods lines' total, paid
// the total of all lines (balancing line included); a document whose remainder goes to the
// payable keeps its paid amount while "采购实付金额" (cs_cgje) is on. Runs in the caller's
// transaction.
void updatePendingAmounts(const QString& number);

// Deletes a pending document's balancing line (when the remainder goes to the payable after
// all). Runs in the caller's transaction.
void removeBalancingLine(const QString& number);

// A row of the purchase lines sheet: code, name, price, quantity, note.
struct ImportedLine {
    int status = 0; // 0 importable, 1 the name does not match, 2 refused
    QString text{};
    QString goods{};
    QString name{};  // the goods' own name and model, for the listing
    QString model{}; // gg_name, "规格型号"
    QString unit{};
    QString barcode{};
    double price = 0;
    double quantity = 0;
};
ImportedLine checkImportedLine(const QString& code, const QString& name, const QString& priceText,
                               const QString& quantityText);

} // namespace purchasing
