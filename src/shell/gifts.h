#pragma once

#include "platform/db/resultset.h"

#include <QDate>
#include <QString>

namespace shell {

// Gifts that members redeem for points (jxc_zpxx) and their stock movements (jxc_zpjh).
// Each write is one transaction.

struct GiftInput {
    QString number;
    QString name;
    double quantity = 0;
    double points = 0;
};

// The first refusal of a new gift, empty when it can be stored.
QString checkNewGift(const GiftInput& gift);
// The first refusal of a changed gift (its number and stock stay).
QString checkChangedGift(const GiftInput& gift);
// Stores a checked new gift with the short code of its name.
void addGift(const GiftInput& gift);
// Changes the name, short code and points of the gift of that number.
void changeGift(const GiftInput& gift);
// A purchase of the gift: a movement "进货" of the quantity today by the operator, and the
// gift's stock raised by it.
void receiveGift(const QString& number, double quantity);
bool giftHasMovements(const QString& number);
void deleteGift(const QString& number);

// Gifts whose number, name or short code contains the keyword (all for an empty one), newest first.
db::ResultSet findGifts(const QString& keyword);
// Movements dated within the period (both ends included), with the gift's name, by date.
db::ResultSet findGiftMovements(const QDate& from, const QDate& to);

} // namespace shell
