#pragma once

#include <QString>

namespace till {

// Gifts that members take for their points: a redemption "DH" (header jxc_dhd, lines jxc_dhzp)
// that takes the gifts out of stock and the points off the member.

struct Member {
    bool found = false;
    QString code;   // hy_sn
    QString card;   // hy_bh
    QString name;   // hy_name
    QString level;  // hl_name
    QString points; // hy_jf as stored
};
Member findMember(const QString& card);

QString nextRedemptionNumber();

// A gift goods found by its code or bar code that has a stock row in the warehouse.
struct Gift {
    bool found = false;
    QString goods;
    double points = 0; // g_zpjf, one piece
    double stock = 0;  // kc_sl there
};
Gift findGift(const QString& codeOrBarcode, const QString& warehouse);

// One piece of the gift under the redemption's number, which the window takes by the numbering
// rule in the same transaction (another till may show the same number); returns the number
// the line went under, with the window's earlier lines moved to it when it changed.
QString addGiftLine(const QString& number, const Gift& gift, const QString& operatorName,
                    const QString& holdKey);
QString giftQuantityRefusal(double quantity);
void setGiftQuantity(qlonglong lineId, double quantity);
void deleteGiftLine(qlonglong lineId);
// Drops the window's lines of the number and its hold.
void clearGiftLines(const QString& number, const QString& holdKey);

// Books the redemption of the number's lines in one transaction: refused (Refusal, nothing
// written) when an ordinary customer takes gifts worth points, when no member is given or found,
// or when the member's points, read again here, fall short. Writes the header, one "dh" stock
// ledger row per line at the stock cost, lowers the physical and book stock and the goods' stock,
// and takes the points off the member. Gives the number it was booked under.
QString redeemGifts(const QString& number, bool ordinaryCustomer, const QString& memberCard,
                    const QString& warehouse, const QString& operatorName, const QString& holdKey);

} // namespace till
