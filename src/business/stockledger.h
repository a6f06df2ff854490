#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <span>

#include "platform/db/valuelist.h"

namespace db {
class Cursor;
}

namespace business {

// How a movement kind (gl_flag) of the stock ledger moves the running stock and when it
// re-averages the moving cost. Every writer of stock-ledger rows follows this table.
enum class StockEffect { Adds, Subtracts, None };
enum class Reaveraging { Always, WhenPositive, WhenNegative, Never };

struct MovementKind {
    const char* flag;
    StockEffect stock;
    Reaveraging reaveraging;
    // An incoming row that leaves the stock at 0 takes its own unit price as the cost.
    bool priceWhenEmptied;
};

std::span<const MovementKind> movementKinds();
// The kind of a flag; an unknown flag moves nothing and never re-averages.
const MovementKind& movementKindOf(const QString& flag);
// Whether a row of the kind can change the cost, and so sets the warehouse cost after a recompute.
bool isCostBearing(const MovementKind& kind);

// Recomputes the running stock, moving-average cost and stock value of every ledger row of the
// anchor row's goods and warehouse from the anchor's date on, then stores the cost on the
// warehouse stock row when the anchor's kind is cost-bearing. With leaveOutDocument the anchor row
// and every other row of its document (gl_djh) are left out: they are about to be deleted
// together. A row id that names no row changes nothing. Runs inside the caller's transaction.
void recalcStockLedger(qlonglong rowId, bool leaveOutDocument);

// The running state of one goods item in one warehouse after a ledger row.
struct LedgerState {
    double stock = 0;
    double cost = 0;
    double value = 0;
};
// The one computation of the running fields: walks the rows (read as they come, columns
// "id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje", in date then id
// order) from the state before the first, writes back only the rows whose stored fields differ,
// and gives the state after the last.
LedgerState walkLedgerRows(db::Cursor& rows, LedgerState state);

// The ledgers of many goods of one warehouse recomputed from the date on, as recalcStockLedger does
// for each (and, cost-bearing, their stock rows' cost written), in a few statements however many
// they are: the cost each ledger ends with.
QHash<QString, double> recalcStockLedgers(const QStringList& goods, const QString& warehouse,
                                          const QString& date, bool costBearing);
// Rows of a table changed in one statement: "update <table> set <set> from (<the rows>) v where
// <where>", the rows a list of values (db::rowList) of the types in order, named v.column1 …,
// then `after` bound for the placeholders of `where`.
void updateFromValues(const QString& table, const QString& set, const QString& where,
                      const QVector<db::ListType>& types, const QVector<QVariantList>& rows,
                      const QVariantList& after = {});

// Recomputes one goods item in one warehouse from the start date ("yyyy-MM-dd"): the state of
// the pair's last row before it (nothing before: no stock or value, at the cost the postings
// started the pair's history at: the first row's own when that row keeps the cost it found, else
// the goods' average), every row from it on, then the
// warehouse's cost kc_cbj from the last row and the goods' average g_pjjj over its warehouses
// (kept when its book stock sums to 0). Runs inside the caller's transaction.
void updateglist(const QString& goods, const QString& warehouse, const QString& start);

// Deletes every stock-ledger row of the document, or the one row, noting each pair with its date
// for the month totals first. In the caller's transaction.
void deleteLedgerRows(const QString& billNo);
void deleteLedgerRow(qlonglong rowId);

// The moving-average cost the warehouse stock row of the goods takes when the quantity
// (negative to remove) at the unit price is added to its book stock. Reads only.
QString computeMovingCost(const QString& goods, const QString& warehouse, double quantity, double unitPrice);
// The same from the stock row's book stock and cost as read.
QString movingCost(double bookStock, double oldCost, double quantity, double unitPrice);

} // namespace business
