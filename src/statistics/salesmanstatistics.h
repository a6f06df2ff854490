#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace statistics {

// What each salesman sold: the sales and customer-return documents with their profit, the goods
// sold, every line sold, and the commissions earned. Salesmen are compared by name on the ledger
// rows; values are bound, keywords LIKE-escaped.
struct SalesmanFilter {
    QDate begin{};
    QDate end{};
    QString salesman{}; // name; empty for all
    // The filter dialog's values.
    QString customerCode{};
    QString warehouseName{};
    QString kind{}; // "XS", "XT", "KF" (payments, of which these views hold none) or empty
    QString keyword{}; // goods code, mnemonic or name contains it (the goods detail only)
};

// One row per sales or return document of the period: djh, khsn, khname, rq, yfje, sfje, lr,
// lrl (profit over the amount due), fktype, uname, dnote, aname, ckname; newest first.
db::Statement salesmanDocuments(const SalesmanFilter& filter);
// The ledger rows of a document, with the goods' texts; none for a payment ("KF").
db::Statement salesmanDocumentLines(const QString& number);
// Per goods with sales or returns in the period (the salesman alone applies): the goods' texts
// and stock g_kc and the sums sl, zje, lr, je, taxje, by code.
db::Statement salesmanGoodsSummary(const SalesmanFilter& filter);
// The rows of one of those goods, by number.
db::Statement salesmanGoodsRows(const SalesmanFilter& filter, const QString& goodsCode);
// Every sales and return row with all the conditions and lrl over the amount before tax; newest
// first.
db::Statement salesmanGoodsDetail(const SalesmanFilter& filter);

// The commissions. Rules 1 to 5: salesman by sales amount, salesman by profit, goods per piece,
// goods by amount, goods by profit; 0 for all.
struct CommissionFilter {
    QDate begin{};
    QDate end{};
    QString salesmanCode{}; // empty or "-1" for all
    int rule = 0;
};

// Refills the work rows of jxc_jxchz keyed workKey (this program's key of the operator,
// business::workRowsKey) with the commission summary, in one transaction: per salesman and rule "1001" (with
// "1002", the part customers still owe), "2001", "3001", "4001", "5001".
void buildCommissionSummary(const CommissionFilter& filter, const QString& workKey);
// The summary rows keyed workKey by salesman code and rule code.
db::Statement commissionSummary(const QString& workKey);
// The detail: one row per source of the chosen rules (duplicates kept), by salesman, rule and
// newest date.
db::Statement commissionDetail(const CommissionFilter& filter);

} // namespace statistics
