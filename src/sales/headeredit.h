#pragma once

#include <QString>

namespace sales {

// The header change of a pending sale (XS), customer return (XT) or exchange (XH), below its
// dialog: the date with the number it gives, customer, warehouse and handler, and the invoice,
// freight and packing where the kind has them.

struct SalesHeaderTables {
    QString prefix, header, lines, date;
};
// The tables of the number's kind (a sale for any number of none of the three).
SalesHeaderTables salesHeaderTables(const QString& number);

// Why the document may not move to the warehouse: a goods of its lines without a stock row
// there ("当前仓库中不存在商品：“…”，不能更换仓库！"); empty when it may. An exchange is not
// tested.
QString salesWarehouseRefusal(const QString& number, const QString& warehouse);

struct SalesHeaderEdit {
    QString number;  // the document's number now
    QString shown;   // the number shown for the date: its own while the date stays
    QString date;    // yyyy-MM-dd
    QString oldDate; // yyyy-MM-dd
    QString customer;
    QString warehouse;
    QString handler;
    QString invoiceNumber;
    double invoiceAmount = 0;
    double freight = 0;
    double packing = 0;
    bool wePay = false;
    QString contract; // the sale's contract, bound again to the customer and number
    // The shortage question of a sale (checkNegativeStock) the operator answered Yes to; empty
    // when none was asked.
    QString acceptedShortage{};
};

// Writes the change in one transaction and returns the number the document has now: when the
// date changed, its number is taken again so that it holds nothing of another window. Refused
// whole when another program checked or deleted the document meanwhile, and when the stock the
// dialog's tests and question rested on no longer gives what the operator was shown (a goods
// without a stock row in the warehouse, a sale's shortage other than the one accepted).
QString saveSalesHeaderEdit(const SalesHeaderEdit& edit);

} // namespace sales
