#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace statistics {

// The single-goods analysis: how one goods item sold this year, this month and today (as of
// the day given) against all goods and against its class (sub-classes included), with its
// cost, gross profit and margin. Sales and customer returns count whatever their state.
//
// Refills the work rows of jxc_tempspxf keyed workKey (this program's key of the operator,
// business::workRowsKey) in one transaction: one row per item
// (ts_dzl 1 to 13, caption ts_note) with the year in ts_dj, the month in ts_sl and the day in
// ts_zje. Items 1 to 4 are the totals of all goods and of the class the shares divide by.
void buildSingleGoodsAnalysis(const QString& goodsCode, const QDate& today, const QString& workKey);
// The items 5 to 13 keyed workKey in item order.
db::Statement singleGoodsAnalysis(const QString& workKey);
// The cost a unit the analysis values the item's sales at: its first stock row's cost, else
// the goods' average cost, else 0.
double singleGoodsCost(const QString& goodsCode);

// The item's sold quantity (sales less returns on the stock ledger) per day of the period
// (rq, sl), and per month "yyyy-MM" from one month to another (rq, sl), in date order.
db::Statement dailyGoodsSales(const QString& goodsCode, const QDate& begin, const QDate& end);
db::Statement monthlyGoodsSales(const QString& goodsCode, const QString& beginMonth, const QString& endMonth);

} // namespace statistics
