#pragma once

#include "business/refusal.h"

#include <QString>

namespace till {

// The payment of a till sale as the payment form holds it.
struct Payment {
    double due = 0;      // amount due
    double cash = 0;     // cash tendered
    double card = 0;     // bank card
    double wechat = 0;   // WeChat
    double alipay = 0;   // Alipay
    double roundOff = 0; // round-off
    double limit = 0;    // the operator's round-off limit
};

// The amount due from the screen's total: cut (never rounded) after the payment decimals of
// cs_posfkws; an empty or odd setting counts as 2.
double amountDue(const QString& totalText, const QString& paymentDecimals);
// Round-off + cash + card + WeChat + Alipay − due, to 2 places.
double changeOf(const Payment& payment);
// The round-off as typed: cut to the limit, and the first payment above 0 (cash, card, WeChat,
// Alipay) takes what the others leave of the due less the round-off.
void applyRoundOff(Payment& payment);
// Why the payment cannot be booked, or empty text.
QString paymentRefusal(const Payment& payment);
// The operator's round-off limit a_zreoje.
double roundOffLimit(const QString& operatorName);

struct TillSale {
    QString number;
    QString customer;
    QString warehouse;
    QString salesperson; // empty for none
    QString note;
    QString operatorName;
    // The account chosen on the screen: card, WeChat and Alipay go there when it is not "现金";
    // cash less change stays on "现金".
    QString account;
    // The till window's hold on the number (SaleContext::holdKey); empty: a window that holds none.
    QString holdKey;
};

// A commit refused because a goods of the sale is short of stock now (another program sold it
// while the payment was taken); the message names the goods.
class StockShortage : public business::Refusal {
public:
    using business::Refusal::Refusal;
};

// Books a paid till sale: the stocktaking lock first (a Refusal keeps the working lines), then
// in one transaction the finalised working lines, the stock test when negative stock is not
// allowed (a StockShortage books nothing), the till sale and its lines, the checked sales
// document, the balancing of a round-off, the posting and the till mark of its ledger rows.
// Returns the number the sale was booked under (a new one when another document took it).
QString commitTillSale(const TillSale& sale, const Payment& payment);

} // namespace till
