#pragma once

#include <QString>

namespace till {

// The till sale a return refers to: a till sale or return that is not hung.
struct ReturnSource {
    bool found = false;
    QString number;
    QString saleTime;    // pos_xsrq
    QString memberCard;  // hy_bh
    QString salesperson; // u_sn
    QString warehouse;   // ck_sn
    QString customer;    // kh_sn
    QString member;      // hy_sn
};
ReturnSource findReturnSource(const QString& number);

// The number proposed for the next return: past the returns booked and the lines under entry.
QString nextReturnNumber();
// Drops the return window's working lines under the number (those of its hold, or the operator's
// that an abandoned return left under a number nobody holds) and gives up its hold. Lines under a
// number another window holds, or under a booked return, stay.
void clearReturnLines(const QString& number, const QString& operatorName, const QString& holdKey);

// Copies the lines of the sale into the return under the number, replacing what the return had.
// The number is taken for the window's hold (holdKey) in the same transaction: a number another
// till or window holds, or that a document has, gives way to the next free one. Each goods and
// unit is offered only as far as earlier returns of the sale left it. Gives the number the lines
// are under and how many were copied; no line copied means the sale is returned in full (or has
// no lines).
struct LoadedReturn {
    QString number;
    int lines = 0;
    bool returnedInFull = false; // the sale had lines, all of them returned before
};
LoadedReturn loadReturnLines(const QString& number, const ReturnSource& sale, const QString& operatorName,
                             const QString& holdKey);

// The return's line of the sale's round-off carries what earlier returns of the sale left of it,
// but never more than the return's goods are worth. Run again after each change of the lines.
void fitReturnRoundOff(const QString& number, const QString& saleNumber);

// Why the line cannot take the quantity, or empty text.
QString returnQuantityRefusal(double quantity, double sold);
// The line's quantity and its amounts, cost and base quantity.
void setReturnQuantity(qlonglong lineId, double quantity);
void deleteReturnLine(qlonglong lineId);

// The sum of the return's line totals as text ("0" for none).
QString returnLinesTotal(const QString& number);
// The refund: the sum rounded up after the payment decimals (empty or odd decimals count as 2).
double refundTotal(const QString& sumText, const QString& paymentDecimals);

// The refund split over the payment kinds.
struct Refund {
    double cash = 0;
    double storedValue = 0;
    double card = 0;
    double voucher = 0;
    double wechat = 0;
    double alipay = 0;
    QString note;
};
// What the kinds give back beyond the refund total, to 2 places.
double refundChange(const Refund& refund, double total);

// Books the return in one transaction: the negative till sale and its lines, the checked customer
// return that names its sale in th_fdmc, its posting with the till mark on the ledger rows, and a
// log row naming the supervisor who consented. The number is taken again for the window's hold
// inside that transaction (its lines follow a fresh one) and the hold goes with the booking. Gives
// the number it was booked under.
QString commitTillReturn(const QString& number, const ReturnSource& sale, const Refund& refund, double total,
                         const QString& operatorName, const QString& supervisor, const QString& holdKey);

} // namespace till
