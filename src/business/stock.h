#pragma once

#include <utility>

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

// Monthly stock totals (jxc_kcjs): a warehouse's row for a month holds its stock quantity and
// value at that month's end. The latest month's row is what a re-sum of the warehouse's stock rows
// gives (sum(kc_sl), sum(kc_sl*kc_cbj)); an earlier month's row is what the stock ledger's
// balances at that month's end give (each goods item's last row of the month or before: gl_kc,
// gl_kczje).

// Gives every warehouse its reserved-goods stock row and a monthly totals row for the month
// ("yyyy-MM"); when month rows had to be added, every warehouse's row of the month is taken whole
// (inside a StockTotalsScope when the scope ends). A whole action: it runs in a transaction of its
// own (a savepoint inside the caller's).
void ensureStockRows(const QString& month);
// The same, inside a StockTotalsScope when the scope ends (with the scope's first read there), for
// a posting that reads no month row before; outside one at once.
void ensureStockRowsByScopeEnd(const QString& month);
// Outside a StockTotalsScope: takes the warehouse's rows of the month and every later month whole
// (a re-sum of the warehouse). Inside one it leaves them to the scope's end.
void updateMonthStockSnapshot(const QString& warehouse, const QString& month);
// The same for every warehouse with month rows, from the month on (empty: every month): for a
// maintenance run that rewrote the stock or ledger rows of many pairs outside a scope.
void updateMonthStockSnapshots(const QString& month = QString());

// Every check or cancel that moves stock runs in a scope, and the month totals move by the real
// change it makes to the stock, whatever the kind: a transfer at its price, a loss at a price
// other than the cost, a back-dated document and the moving-average recompute it causes move the
// rows by the change of the stock, never by a document's amounts, so the rows stay what the stock
// was. It costs what the goods it changes cost, whatever the number of goods: every writer of a
// stock row notes the pair (noteStockRowChange) before it changes the row, and every writer of a
// stock-ledger row notes the pair with the row's date before it inserts, rewrites or deletes it.
// When the scope ends, the warehouse's latest month row takes the change of sum(kc_sl) and
// sum(kc_sl*kc_cbj) over the rows noted, and each earlier month row from the earliest date noted
// on takes the change of the noted pairs' ledger balances at its end. A month row the scope
// inserted is taken whole. Scopes nest: an inner one joins the outer. The scope ends before its
// transaction commits.
class StockTotalsScope {
public:
    StockTotalsScope();
    ~StockTotalsScope() noexcept(false);
    StockTotalsScope(const StockTotalsScope&) = delete;
    StockTotalsScope& operator=(const StockTotalsScope&) = delete;
    // Moves the month rows now, before the caller commits its own transaction; the scope ends.
    void finish();

private:
    int exceptions_ = 0;
    bool owner_ = false;
};
// Notes the stock row of the goods and warehouse before it is changed, inserted or deleted; with
// a date ("yyyy-MM-dd"), notes too that the pair's ledger changes from that date on (call it
// before the change). Outside a StockTotalsScope it does nothing.
void noteStockRowChange(const QString& goods, const QString& warehouse, const QString& date = QString());
// The same for many goods of one warehouse, their rows' sums read in one statement.
void noteStockRowChanges(const QStringList& goods, const QString& warehouse, const QString& date = QString());
// The same for stock rows the caller has just read: the sums of each goods item's rows (kc_sl and
// kc_sl*kc_cbj, in id order), as the note would read them.
void noteStockRowChanges(const QStringList& goods, const QString& warehouse,
                         const QHash<QString, std::pair<double, double>>& sums);

// The stocktaking lock: "ok", or the refusal message to show.
// Before a document is checked; the kind is the number's first two letters.
QString checkLaterStocktaking(const QString& billNo, const QString& billDate);
// The same for a document whose warehouse the caller has read.
QString checkLaterStocktaking(const QString& billNo, const QString& billDate, const QString& warehouse);
// The same for a document about to be written: its warehouse, date and a subquery of its goods;
// billNo names the document in the message.
QString checkLaterStocktaking(const QString& billNo, const QString& billDate, const QString& warehouse,
                              const db::Statement& goods);
// Before a document's check is cancelled: a later count of any warehouse and goods of its
// stock-ledger rows, or, for a document that moves stock without them, the next overload for
// its header's warehouse and date.
QString checkStocktakingAfter(const QString& billNo);
// A checked stocktaking of the warehouse holding one of the document's goods, dated on or after
// the date.
QString checkStocktakingAfter(const QString& billNo, const QString& warehouse, const QString& date);

// The id of the document's last stock-ledger row, 0 when it has none: rows written after it, of
// any date from the document's on, came later in business too (ids are never reused).
qlonglong lastLedgerRowOf(const QString& billNo);

} // namespace business
