#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace statistics {

// The goods purchase and sales statistics over the stock ledger. Every statement binds its
// values; keywords and partner texts are matched as characters (LIKE-escaped). A goods class
// takes its sub-classes: the goods' class code begins with it. Returns, written with negative
// quantities and amounts, lower every sum.

// ---- purchases ----

// What the goods purchase statistics look at. Empty texts and "-1" add no condition.
struct PurchaseFilter {
    QDate begin{};
    QDate end{};
    QString keyword{};    // goods code, mnemonic, name or size and model contains it
    QString goodsClass{}; // the class with its sub-classes
    QString supplierCode{};
    // Typed in the dialog: the supplier's code, mnemonic or name contains it; ignored once a
    // supplier was picked.
    QString supplierText{};
    QString handler{}; // the ledger row's handler name
    QString kind{};    // "cj", "ct" or empty for both
    QString warehouse{};
};

// The purchase and purchase-return rows of the period with every condition, newest first.
db::Statement purchaseDetail(const PurchaseFilter& filter);
// The same rows per goods: gname, dwname, ggname, colorname, ghsname and the sums sl, zje, je,
// taxje, by goods code.
db::Statement purchaseSummary(const PurchaseFilter& filter);
// The period's rows per goods class, with the class condition only: gc_sn, gcname, sl, zje, je,
// taxje, by class code.
db::Statement purchaseByClass(const PurchaseFilter& filter);

// What the handler purchase statistics look at: the strip's handler and the dialog's handler
// both apply (names; empty for all).
struct HandlerPurchaseFilter {
    QDate begin{};
    QDate end{};
    QString stripHandler{};
    QString dialogHandler{};
    QString supplierCode{};
    QString kind{}; // "cj", "ct" or empty
    QString warehouse{};
};

// The checked purchases and purchase returns: djh, rq, yfje, sfje, zflx, dnote, ghs_sn, ck_sn,
// u_sn, a_name, ghs_name, ghs_jm, u_name, ck_name, newest first.
db::Statement handlerPurchaseDocuments(const HandlerPurchaseFilter& filter);
// The goods lines of one of those documents by its prefix ("CJ", "CT"); no lines for any other.
db::Statement handlerPurchaseDocumentLines(const QString& number);
// The ledger rows of those kinds with a document number, oldest first.
db::Statement handlerPurchaseGoods(const HandlerPurchaseFilter& filter);
// The same per goods, as purchaseSummary.
db::Statement handlerPurchaseGoodsSummary(const HandlerPurchaseFilter& filter);

// ---- sales ----

// What the goods sales statistics' first tab looks at. Names compare whole; empty for all.
struct SalesFilter {
    QDate begin{};
    QDate end{};
    QString keyword{};
    QString goodsClass{};
    QString warehouseName{}; // the form's warehouse box
    // The filter dialog's values.
    QString customerCode{};
    QString dialogWarehouseName{};
    QString handler{};
    QString kind{}; // "xs", "xt" or empty
};

// Every sale and customer-return row with its margin lrl (profit over the amount before tax),
// newest first.
db::Statement salesDetail(const SalesFilter& filter);
// Per goods: gname, ghsname (the goods' own supplier), sl, zcb, zje, lr, je, taxje, lrl.
db::Statement salesSummary(const SalesFilter& filter);
// Per goods class: gc_sn, gcname and the same sums, by class code.
db::Statement salesByClass(const SalesFilter& filter);

// The supplier and customer tabs: a partner (empty for all), the partner's stored region name
// and type (supplier type name, customer type code).
struct PartnerSalesFilter {
    QDate begin{};
    QDate end{};
    QString goodsClass{};
    QString partnerCode{};
    QString region{};
    QString type{};
};

// Every supplier, by code, with what its goods (the goods' supplier is the one of their latest
// purchase) were bought (jhsl, jhje) and sold (xssl, xsje, xslr) in the period; the sell-through
// xswcl over the quantity bought and the margin lrl over the total amount; zeros without rows.
db::Statement salesBySupplier(const PartnerSalesFilter& filter);
// The purchase, return and sales rows of the supplier's goods, with lrl, newest first.
db::Statement supplierLedgerRows(const PartnerSalesFilter& filter, const QString& supplierCode);
// The customers with rows in the period: kh_sn, khname, xssl, je, taxje, zcb, xsje, xslr, lrl.
db::Statement salesByCustomer(const PartnerSalesFilter& filter);
// The customer's sales and return rows with lrl, newest first.
db::Statement customerLedgerRows(const PartnerSalesFilter& filter, const QString& customerCode);
// The customer's rows per goods whose supplier is known: g_sn, gname, ghsname, xssl, xsje, xslr,
// je, taxje, lrl, by goods code.
db::Statement customerGoods(const PartnerSalesFilter& filter, const QString& customerCode);
// The rows per customer and goods class: khname, gcname and the sums, by customer and class code.
db::Statement salesByCustomerAndClass(const PartnerSalesFilter& filter);

} // namespace statistics
