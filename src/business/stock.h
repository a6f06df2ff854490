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
// Sets the warehouse's monthly stock quantity and value from its current stock. Inside a
// StockTotalsScope the latest month row moves by the stock rows' own changes instead.
void updateMonthStockSnapshot(const QString& warehouse, const QString& month);

// A check or cancel of a kind whose month totals are a snapshot of the stock (purchases, sales,
// their returns and exchanges, the till's sales) moves them by its own stock changes instead of
// a re-sum of the warehouse's whole stock: it costs what its lines cost, whatever the number of
// goods. Every writer of a stock row notes the row (noteStockRowChange) before it changes it;
// the warehouse's latest month row takes the change of sum(kc_sl) and sum(kc_sl*kc_cbj) over
// the rows noted, by the time the scope ends at the latest. That row holds the warehouse's
// current stock as a re-sum would, so moving it by the change keeps it so. A document of an
// earlier month still sets that month's row from a re-sum. The kinds that move the totals by
// their own amounts (transfers, stocktaking, losses, loans, ...) keep doing so, in or out of a
// scope. Scopes nest: an inner one joins the outer. Without a scope every snapshot is a re-sum.
// The scope ends before its transaction commits.
class StockTotalsScope {
public:
    StockTotalsScope();
    ~StockTotalsScope() noexcept(false);
    StockTotalsScope(const StockTotalsScope&) = delete;
    StockTotalsScope& operator=(const StockTotalsScope&) = delete;

private:
    int exceptions_ = 0;
    bool owner_ = false;
};
// Notes the stock row of the goods and warehouse before it is changed, inserted or deleted;
// outside a StockTotalsScope it does nothing.
void noteStockRowChange(const QString& goods, const QString& warehouse);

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
