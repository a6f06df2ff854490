#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace purchasing {

// The statements of the purchase and return query over the checked purchases (CJ), the checked
// returns (CT) and their stock-ledger rows; no widget here. Every typed value is bound.
struct PurchaseQueryFilter {
    QDate from{};
    QDate to{};
    bool byCheckDate = false; // the period applies to the check date, not the document date
    bool descending = true;
    // "" all, "cj" purchases, "ct" returns, "qk" documents with something still owed.
    QString kind{};
    QString keyword{};
    // The advanced query's filters; empty for none.
    QString warehouse{};
    QString operatorName{};
    QString classPrefix{};
};

// 单据表: one row per document, purchases and returns united.
db::Statement purchaseBillsStatement(const PurchaseQueryFilter& filter);
// The stock-ledger rows of one document, in entry order.
db::Statement billLedgerRowsStatement(const QString& number);
// 汇总表: per goods the sums of its ledger rows.
db::Statement purchaseSummaryStatement(const PurchaseQueryFilter& filter);
// The ledger rows of one goods under the summary's conditions, ordered as 明细表.
db::Statement purchaseSummaryLinesStatement(const PurchaseQueryFilter& filter, const QString& goods);
// 明细表: the ledger rows.
db::Statement purchaseDetailsStatement(const PurchaseQueryFilter& filter);

// Whether a payment against the document is refused as not needed: a purchase paid, discounted
// and paid later up to its amount due, or a return whose refund is received in full.
bool paymentNotNeeded(const QString& number, double due, double paid, double discount, double paidLater);

} // namespace purchasing
