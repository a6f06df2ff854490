#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace statistics {

// What the purchase-sales-stock statistics look at: the period, a warehouse ("-1" or empty for
// all), a goods class (that class alone), a keyword over the goods' code, mnemonic, name and
// size and model (contained, or whole with exact), and how sales are valued.
struct MovementFilter {
    QDate begin{};
    QDate end{};
    QString warehouse{};
    QString goodsClass{};
    QString keyword{};
    bool exact = false;
    // Sales and customer returns at their cost instead of their sales amounts.
    bool atCost = false;
    // Values of sales and customer returns only: the other rows are valued at cost, which an
    // operator without the cost right does not see.
    bool salesValuesOnly = false;
    // The summary only: the closing stock among the period's rows, and only goods that moved.
    bool thisPeriodOnly = true;
};

// The detail: one row per ledger row of the period with the movement split into an in part
// (rkdj, rksl, rkje) and an out part (ckdj, cksl, ckje), its document kind's text (dnote) and the
// stock before and after it, ordered by warehouse name, goods, date and id. Ledger rows of kinds
// that are not listed (a write-off "bf", an opening row of 0) are left out.
db::Statement movementDetail(const MovementFilter& filter);

// The summary: refills the work rows of jxc_jxchz keyed workKey (this program's key of the
// operator, business::workRowsKey) in one transaction with the opening stock, the period's in and out, and
// the closing stock per goods and warehouse.
void buildMovementSummary(const MovementFilter& filter, const QString& workKey);
// The work rows keyed workKey summed per goods: gl_kc, gl_kczje opening; rksl, rkzje in; cksl,
// ckzje out; glkc, glkczje closing; with the goods' texts, ordered by goods code.
db::Statement movementSummary(const MovementFilter& filter, const QString& workKey);

} // namespace statistics
