#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace statistics {

// The business at a glance: the overview's figures of a period by label name ("cgds", "xsje",
// "xsmll" ...), as the labels show them: counts as they are, sums in plain decimals, amounts
// followed by "元", the net totals with two decimals. Checked documents only; a warehouse code
// ("-1" or empty for all) narrows everything but the payments and receipts. The stock is
// today's, whatever the period.
QList<QPair<QString, QString>> businessOverview(const QDate& begin, const QDate& end, const QString& warehouse);

// Purchases and sales of every ledger date of the period (all warehouses): gl_kdrq, cgsl, cgzje,
// cgje, cgtaxje, xssl, xszje, xsje, xstaxje, xscb, xslr, lrl (over the amount before tax).
db::Statement dailyBusiness(const QDate& begin, const QDate& end);
// Per month with monthly stock totals between the months "yyyy-MM", newest first: js_rq, sl,
// zje, cgsl, cgje, cgje3, cgtaxje3, xssl, xsje, xslr, xscb, xsje3, xstaxje3, lrl.
db::Statement monthlyBusiness(const QString& beginMonth, const QString& endMonth);

} // namespace statistics
