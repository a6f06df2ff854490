#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace sales {

// The rules of the sales document that its form and dialogs share; no widget here.

// The gift mark of a free line (t_zp), shown after the goods name.
inline constexpr const char* giftMark = "(赠品)";

// Whether lines are written shipped: unless "启用商品出库功能" (cs_spck) is on, goods leave at
// the check; with it on, issue notes ship them later.
bool linesWrittenShipped();

// The return line editor's sales history: the goods' ten latest sales lines (newest first, any
// status) with their document's date, only the customer's while "销售时显示当前客户历史信息"
// (cs_activate) is on. Here only "0" and "False" switch it off: an empty text is on.
db::Statement returnEditorHistory(const QString& goods, const QString& customer);

// A setting's number as the form reads it (0 for an empty or non-numeric text).
double settingNumber(const QString& value);

// The amount due of a document: its lines' totals without the balancing line, every operator's.
double salesGoodsTotal(const QString& number);

// The amounts of a pending document after its lines changed: due the goods lines' total,
// received the total of all lines; a document whose remainder goes to the receivable keeps its
// received amount while "销售实收金额" (cs_xsje) is on. Runs in the caller's transaction.
void updatePendingSalesAmounts(const QString& number);

// The same two rules for a goods exchange (jxc_xshhd / jxc_xshhsp).
double exchangeGoodsTotal(const QString& number);
void updatePendingExchangeAmounts(const QString& number);

// Deletes a document's balancing line. Runs in the caller's transaction.
void removeSalesBalancingLine(const QString& number);

// The name (with the gift mark) of the first of the operator's lines of the number, in line
// order, whose goods has no stock row in the warehouse; empty when every goods has one.
QString goodsWithoutStockRow(const QString& number, const QString& warehouse);
// The same for the operator's lines of an exchange (jxc_xshhsp).
QString exchangeGoodsWithoutStockRow(const QString& number, const QString& warehouse);

// The level price of a customer type for a goods in a unit (the base unit when the unit is the
// goods' own or empty): the column "g_sj" followed by the fourth character of the type code,
// when the type is not the base type "1000", names a level column and that column is not 0.
// Empty otherwise.
QString levelPriceFor(const QString& goods, const QString& unit, const QString& customerType);

// The unit price of a goods in a unit for a customer: the unit's preset sale price, replaced by
// its level price (above); the base unit reads jxc_goods, another unit its jxc_goodsdw row.
struct UnitPrice {
    double price = 0;
    double retail = 0;
};
UnitPrice unitPriceFor(const QString& goods, const QString& unit, const QString& customer);

// The goods a scanned code sells: among the goods that have a stock row in the warehouse (with
// physical stock above 0 while negative stock is not allowed), by goods barcode, or with
// auxiliary units on by a unit's or an extra barcode; the lowest code wins. The price, retail
// price, unit and factor of the line it gives: a unit's barcode takes that unit's own prices,
// else the level price and then the customer's price.
struct ScannedSale {
    bool found = false;
    QString goods{};
    QString unit{};
    double factor = 1;
    double price = 0;
    double retail = 0;
};
ScannedSale findScannedSale(const QString& code, const QString& warehouse, const QString& customer);

// The prepayment reminder for a document whose remainder goes to the receivable: empty when
// the customer's prepaid balance covers due − received, else the question to ask.
QString prepaymentQuestion(const QString& customer, double due, double received);

// A row of the sales lines sheet: code, name, price, discount, quantity, batch.
struct ImportedSaleLine {
    int status = 0; // 0 importable, 1 the name does not match, 2 refused
    QString text{};
    QString goods{};
    QString name{};  // the goods' own name and model, for the listing
    QString model{}; // gg_name, "规格型号"
    QString unit{};
    QString barcode{};
    double retail = 0;
    double price = 0;
    double discount = 1;
    double quantity = 0;
};
ImportedSaleLine checkImportedSaleLine(const QString& warehouse, const QString& code, const QString& name,
                                       const QString& priceText, const QString& discountText,
                                       const QString& quantityText);

} // namespace sales
