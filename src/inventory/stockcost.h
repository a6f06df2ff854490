#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace inventory {

// The monthly stock cost table: one row per month "yyyy-MM" from begin to end (both included)
// that has monthly totals for the warehouse (empty code: every warehouse), with the month's
// stock quantity and cost, joined with the month's purchases (cj, ct) and sales (xs, xt) of the
// stock ledger in those warehouses; newest month first. The warehouse name column shows
// warehouseName. Under the warehouse binding only the operator's warehouses count.
db::Statement stockCostStatement(const QString& begin, const QString& end, const QString& warehouse,
                                 const QString& warehouseName);

} // namespace inventory
