#pragma once

#include <QString>

namespace shell {

// Opening stock: goods already on the shelves entered into a warehouse before business starts.
// Each entry owns one stock row of the warehouse and one stock-ledger row of kind "qc". Each
// call is one whole action in a transaction of its own (a savepoint inside the caller's).

// The ghs_name that marks the opening row of the stock ledger.
inline constexpr const char* openingSupplierName = "期初建账";

bool hasStockRow(const QString& goods, const QString& warehouse);
// Whether the goods has had business in the warehouse: a ledger row with a document number.
bool hasBusiness(const QString& goods, const QString& warehouse);

// A new entry: the stock row, the goods' total stock and prices, the month's totals and the
// opening ledger row. `batch` marks an entry of the batch dialog (its row carries gl_taxdj).
void addOpeningStock(const QString& goods, const QString& warehouse, double quantity, double cost,
                     bool batch = false);
// Changes an entry that has had no business from the old quantity and cost to the new ones.
void changeOpeningStock(const QString& goods, const QString& warehouse, double quantity, double cost,
                        double oldQuantity, double oldCost);
// Takes back what the entry added (stock, ledger row, month totals) and recomputes the cost of
// the warehouse's later ledger rows. Returns false when the stock row has no opening row, so
// there is nothing to take back.
bool removeOpeningStock(const QString& goods, const QString& warehouse);
// Enters every goods without a stock row in the warehouse at its preset purchase price: all
// goods (disabled ones too) over the whole range, else the goods of exactly that class.
// Returns the number entered.
int batchOpeningStock(const QString& warehouse, const QString& classCode, bool wholeRange, double quantity);

} // namespace shell
