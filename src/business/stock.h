#pragma once

#include <QString>

namespace db {
struct Statement;
}

namespace business {

// The goods code whose single document line carries a document's whole difference between
// amount due and amount paid; it never holds stock.
inline constexpr const char* reservedGoodsCode = "00000000";

// Physical stock of the goods in the warehouse; "0" when there is no stock row.
QString getStockQty(const QString& warehouse, const QString& goods);
// Moving-average cost of the stock row, else the goods' average cost, else 0; in amount places.
double getStockCost(const QString& goods, const QString& warehouse);
// The cost that held at the date (yyyy-MM-dd), from the stock ledger unless the date is today.
double getCostAtDate(const QString& goods, const QString& warehouse, const QString& date);

// Gives every warehouse its reserved-goods stock row and a monthly totals row for the month
// ("yyyy-MM"); refreshes the month's totals when month rows had to be added. A whole action:
// it runs in a transaction of its own (a savepoint inside the caller's).
void ensureStockRows(const QString& month);
// Sets the warehouse's monthly stock quantity and value from its current stock.
void updateMonthStockSnapshot(const QString& warehouse, const QString& month);

// The direct movement of a warehouse's monthly totals row: js_sl += sign × quantity and
// js_zje += sign × amount. In the caller's transaction.
void adjustMonthTotals(const QString& warehouse, const QString& month, double sign, double quantity,
                       double amount);

// The stocktaking lock: "ok", or the refusal message to show.
// Before a document is checked; the kind is the number's first two letters.
QString checkLaterStocktaking(const QString& billNo, const QString& billDate);
// The same for a document about to be written: its warehouse, date and a subquery of its goods;
// billNo names the document in the message.
QString checkLaterStocktaking(const QString& billNo, const QString& billDate, const QString& warehouse,
                              const db::Statement& goods);
// Before a document's check is cancelled.
QString checkStocktakingAfter(const QString& billNo);
// The same for a document that writes no stock-ledger row (goods receipt and issue notes): a
// checked stocktaking of its warehouse holding one of its goods, dated on or after its date.
QString checkStocktakingAfter(const QString& billNo, const QString& warehouse, const QString& date);

// The id of the document's last stock-ledger row, 0 when it has none: rows written after it, of
// any date from the document's on, came later in business too (ids are never reused).
qlonglong lastLedgerRowOf(const QString& billNo);

} // namespace business
