#pragma once

#include <QString>

namespace inventory {

// The values of a transfer line, the same on every path that writes one (picker, editor,
// barcode panel): quantity q in the chosen unit of factor f, price p and sale price s.
struct TransferLine {
    double quantity = 0;     // db_sl
    double price = 0;        // db_dj
    double salePrice = 0;    // db_sj
    double baseQuantity = 0; // db_zsl
    double amount = 0;       // db_zje
};

// A line of the transfer at new values in the unit with its barcode. A line of a pending
// transfer (entry false) is the editing operator's from then on; the change is refused whole
// when another program checked or deleted that transfer meanwhile.
void changeTransferLine(const QString& number, bool entry, qlonglong lineId, const TransferLine& line,
                        const QString& unit, const QString& barcode);

// The transfer price setting cs_dbdj: "0" cost, "1" preset sale price, "2" preset purchase price.
bool transferAtSalePrice();
bool transferAtPurchasePrice();

// The line of q units of factor f at p and s: the amount is q × s at the sale-price setting,
// else q × p, rounded as the totals setting says.
TransferLine transferLine(double quantity, double factor, double price, double salePrice);

// The price p of one unit (the base unit when unit is empty or the goods' own): the preset
// purchase price of the unit or the goods at the purchase-price setting, else the cost of the
// goods in the warehouse at the date times the factor. Rounded to the amount places.
double transferPrice(const QString& goods, const QString& unit, double factor, const QString& warehouse,
                     const QString& date);
// The preset sale price of the unit or the goods.
double transferSalePrice(const QString& goods, const QString& unit);

// Whether auxiliary units are on (every line is otherwise in the base unit with factor 1).
bool auxiliaryUnits();

// The goods a barcode names in the warehouse: its main barcode, and while auxiliary units are
// on a unit's or an additional barcode; only goods with a stock row there, with stock above 0
// when negative stock is not allowed; the lowest code. Empty when none.
struct BarcodeMatch {
    QString goods;
    QString unit; // the base unit, or the unit whose barcode it is
    double factor = 1;
};
BarcodeMatch findTransferBarcode(const QString& code, const QString& warehouse);

} // namespace inventory
