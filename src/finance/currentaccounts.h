#pragma once

#include "finance/statements.h"
#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace finance {

// The current accounts of suppliers and customers: read-only views of the checked documents of
// one partner (or all) with their amounts, the goods supplied and sold, the customers'
// consumption and the lost customers. Every view is one bound statement; the documents, the
// ledger rows and the headers are limited to the operator's warehouses under the binding.

struct AccountFilter {
    QDate begin;
    QDate end;
    QString partnerCode; // empty: every partner
    QString number;      // a part of the document number (of a sale also its order number)
    bool descending = false;
};

// The documents (purchases and purchase returns, or sales and customer returns) with djh, rq,
// yfje, sfje, wfje (what stands open), yhje, hkje, the freight columns, checker, chkrq, u_name,
// a_name, dnote, the partner's name and mnemonic, ck_name and dsort ("1" documents, "2" returns);
// a sale also ls_fdmc and ckrq. Ordered by date, purchases before returns on one date, then
// number; "倒序" turns date and number.
db::Statement accountDocuments(const StatementSide& side, const AccountFilter& filter);
// Per partner and freight payment mode over the checked documents carrying freight or packing:
// yfje, sfje, yhje, yf, bzf and sl (the documents' line quantities). The number text filters the
// partners by code, mnemonic or name.
db::Statement accountFreight(const StatementSide& side, const AccountFilter& filter);
// The stock-ledger rows of the document in id order, with the goods' columns; on a customer's
// return sl and zje are turned positive.
db::Statement accountDocumentLines(const StatementSide& side, const QString& number);
// The closing balance of the statement: the partner's latest ledger row on or before the end
// date (latest date, then highest id), or with no partner the sum of every partner's. 0 without
// a row.
double accountClosingBalance(const StatementSide& side, const QString& partnerCode, const QDate& end);

// The goods views. The partner text matches code, mnemonic or name; the goods text the goods'
// code, mnemonic or name; both contain, escaped.
struct GoodsFilter {
    QDate begin;
    QDate end;
    QString partnerText;
    QString goodsText;
};

// Goods supplied ("cj"/"ct" rows of the supplier): per goods sl, je, taxje, zje, rq and the goods'
// columns, without the reserved goods and goods out of use; the flow lists the rows.
db::Statement suppliedGoodsSummary(const GoodsFilter& filter);
db::Statement suppliedGoodsFlow(const GoodsFilter& filter);
// Sales of the goods whose own supplier matches ("xs"/"xt" rows): per goods xssl, je, taxje, xsje,
// xslr and lrl (profit on the amount before tax, 2 places); the flow lists the rows with lrl, the
// supplier matched by name or mnemonic only.
db::Statement supplierGoodsSalesSummary(const GoodsFilter& filter);
db::Statement supplierGoodsSalesFlow(const GoodsFilter& filter);

// A customer's consumption ("xs"/"xt" rows of the customers matched): per goods, the rows of one
// goods (the text also matching the document number), the flow with lr and lrl, and per month
// ("yyyy-MM", sales only, newest first) xssl, xsje, xslr.
db::Statement consumptionSummary(const GoodsFilter& filter);
db::Statement consumptionOfGoods(const GoodsFilter& filter, const QString& goodsCode);
db::Statement consumptionFlow(const GoodsFilter& filter);
db::Statement consumptionByMonth(const GoodsFilter& filter);

// The consumption analysis: per customer type (its name containing the text) or region ("无地区"
// for none), with khtype, xssl, je, taxje, xsje, xslr; and the customers of one type or region.
db::Statement consumptionByType(const QDate& begin, const QDate& end, const QString& typeText);
db::Statement customersOfType(const QDate& begin, const QDate& end, const QString& type);
db::Statement consumptionByRegion(const QDate& begin, const QDate& end, const QString& regionText);
db::Statement customersOfRegion(const QDate& begin, const QDate& end, const QString& region);

// The lost customers: those whose latest sale or return (over every warehouse) lies more than
// `days` days before today. Writes the operator's marked work rows in one transaction and gives
// the customers with their lifetime totals, by code.
db::Statement lostCustomers(int days, const QDate& today);
// A customer's sales and returns, newest first.
db::Statement customerHistory(const QString& customerCode);

} // namespace finance
