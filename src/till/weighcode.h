#pragma once

#include <QString>
#include <optional>

namespace till {

// One field of a weighing-scale bar code: its first (5 - decimals) characters, a point and its
// last decimals characters, read as a number; 0 when it reads as none.
double getSubStr(const QString& field, int decimals);

// What a scale label says, before the goods' own price is known.
struct ScaleCode {
    QString goodsBarcode; // characters 3 to 7
    QString first;        // characters 8 to 12
    QString second;       // characters 13 to 17 of an 18-character code
};

// The label's parts when the code is a scale code of the parameters: kind 1 to 6, 13 or 18
// characters, starting with the weighed or the counted prefix. Otherwise nothing: the code is an
// ordinary one.
std::optional<ScaleCode> scaleCodeOf(const QString& code, int kind, const QString& weighedPrefix,
                                     const QString& countedPrefix);

struct ScaleLine {
    double quantity = 0;
    double price = 0;
    double amount = 0;
};

struct ScaleDecimals {
    int weight = 2;
    int amount = 2;
    int unitPrice = 2;
};

// Quantity, price and amount of a scale label of the kind, with the goods' price found for it.
ScaleLine decodeScaleCode(const ScaleCode& code, int kind, const ScaleDecimals& decimals, double goodsPrice);

} // namespace till
