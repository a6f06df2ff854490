#pragma once

#include "platform/db/statement.h"
#include "till/tillsale.h"

#include <QDate>
#include <QString>

namespace till {

// Hung sales: a sale put aside is kept in the till sale tables with the marker pos_note "gd" and
// no payment, under its own number, until it is recalled to the working lines or deleted.
// Each of the changes below is one transaction.

// Moves the operator's working lines of the sale to a hung sale of the day with the customer,
// the salesperson, the warehouse and the total shown.
void hangSale(const SaleContext& sale, const QString& salesperson, const QString& total,
              const QDate& today = QDate::currentDate());

// The operator's hung sales whose customer name, pinyin code or code contains the key, hung
// between the two dates, in the order they were hung, with the customer's name.
db::Statement hungSalesStatement(const QString& operatorName, const QString& key, const QDate& from,
                                 const QDate& to);
// The lines of a hung sale with the goods' names (and gift mark) and the discounted price.
db::Statement hungLinesStatement(const QString& number);

// The customer a hung sale was hung with, and the warehouse its lines were taken from.
struct HungCustomer {
    QString code;
    QString name;
    QString warehouse;
};
// Moves a hung sale's lines back to the operator's working lines under its number and deletes
// the hung sale; gives its customer and warehouse.
HungCustomer recallHungSale(const QString& number, const QString& operatorName);
// Deletes a hung sale with its lines.
void deleteHungSale(const QString& number);
// Both refuse with this text (Refusal), changing nothing, when the hung sale is no longer there:
// another till took it back or deleted it since the list was shown.
QString hungSaleGoneText(const QString& number);

} // namespace till
