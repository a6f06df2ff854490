#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QVector>

namespace db {
class ResultSet;
}

namespace inventory {

// The maintenance of the stock below the forms: the recalculation of the stock ledger, the
// check of the stock against the ledger's balance and its synchronisation, the current stock
// query and the hand-set average cost. Each writing rule runs in the caller's transaction.

// The whole recalculation from the start date ("yyyy-MM-dd") for one warehouse code, or all
// ("-1" or empty): carried-forward and stock-sync opening rows removed, duplicate stock rows of a
// pair summed into one, every pair recomputed (updateglist), then the goods' total stock and the
// sold quantities brought into line with the ledger.
void recalculateStock(const QString& start, const QString& warehouse);

// Whether a separate goods-receipt or goods-issue step is on: the check then compares the
// book stock kc_zsl, else the physical stock kc_sl.
bool separateStockStep();

// The check list: the pairs with a stock row and ledger rows whose compared stock differs
// from the balance of their last ledger row, in goods order. Columns g_sn, g_name, g_jm,
// dw_name, gg_name, color_name, g_pjjj, ck_sn, ck_name, kc_sl, kc_zsl, gl_kc, gl_kczje.
db::Statement stockCheckStatement(const QString& warehouse, const QString& key);

// One pair of the check list as it was read.
struct CheckedPair {
    QString goods;
    QString warehouse;
    QString warehouseName;
    double physical = 0;
    double book = 0;
    double balance = 0;
    double balanceValue = 0;
};
QVector<CheckedPair> checkedPairs(const db::ResultSet& list);

// The directions of the synchronisation for the step setting, in their order.
QStringList syncDirections(bool separateStep);
// Applies the direction to every listed pair; where the ledger is to follow the stock, one
// adjusting row "同步" dated today is appended.
void synchroniseStock(const QVector<CheckedPair>& pairs, int direction, bool separateStep);

// The current stock query. warehouse "-1" (or empty) sums over all warehouses.
struct CurrentStockFilter {
    QString warehouse{};
    QString classCode{};
    QString key{};
    bool withoutZero = false;
    bool withDisabled = false;
    // The find dialog's filters for one query: the main supplier (empty text: goods without one)
    // and a comparison of the stock with a quantity.
    bool bySupplier = false;
    QString supplier{};
    QString comparison{}; // one of "=", ">=", "<=", "<>", ">", "<"; empty for none
    double quantity = 0;
};
db::Statement currentStockStatement(const CurrentStockFilter& filter);
// The comparisons the find dialog offers; an operator not among them is never used.
const QStringList& stockComparisons();

// The stock of a warehouse at the cut-off date from each pair's last ledger row on or before it.
db::Statement historyStockStatement(const QString& warehouse, const QString& cutOff, const QString& classCode,
                                    const QString& key);

// Sets the goods' moving-average cost by hand in one warehouse, or in all ("-1"); a negative
// cost is refused with its text (nothing written). Gives the refusal or empty text.
QString setAverageCost(const QString& goods, const QString& warehouse, double cost);

} // namespace inventory
