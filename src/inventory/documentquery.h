#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace inventory {

// The checked goods documents of seventeen kinds in one list (points redemptions in any state)
// within the period, both days included, whose number or note contains the keyword (purchases
// and sales also their reference number), under the warehouse binding for the kinds that keep
// a warehouse of their own. One row per document: djh, rq, zflx (the kind's name), ghskh
// (party), ck_name, yfje, sfje, u_name, djh2, dnote, a_name, dsort, ordered by dsort. Headers
// whose party, handler, warehouse or department record is missing are left out.
db::Statement documentQueryStatement(const QDate& from, const QDate& to, const QString& keyword);

// The goods lines of a listed document by its prefix, in line order: g_sn, g_name, dw_name,
// gg_name, color_name, sl. An exchange's lines are its stock-ledger rows. An empty statement for
// a prefix that has no lines here.
db::Statement documentQueryLines(const QString& number);

} // namespace inventory
