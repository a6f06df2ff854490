#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QList>
#include <QString>

namespace till {

// The count of a cashier's shift: the till takings of the period by payment kind (hung sales are
// no takings), the returns, and the cash put in and taken out; and the hand-over row it ends in.
struct HandOverCount {
    double cash = 0;       // pos_xj
    double storedCard = 0; // pos_czk
    double bankCard = 0;   // pos_yhk
    double voucher = 0;    // pos_djq
    double roundOff = 0;   // pos_mlje
    double change = 0;     // pos_zlje
    double wechat = 0;     // pos_wxje
    double alipay = 0;     // pos_zfbje
    double sales = 0;      // pos_yfje of the sales
    double returns = 0;    // pos_yfje of the returns, negative
    double cashIn = 0;
    double cashOut = 0;
    // Bank card, WeChat, Alipay, stored-value card and voucher of the sales less what the returns
    // gave back that way: takings that never reach the drawer.
    double nonCash = 0;
    // The cash records dated without a time that the count took (the hand-over keeps them).
    QList<qlonglong> datedCashRecords;

    // What the cashier must hand in: every payment kind of the sales, less the returns, with the
    // cash put in and taken out.
    double expected() const { return cashIn + (returns + sales) - cashOut; }
    // The part of it that lies in the drawer as cash.
    double cashDue() const { return expected() - nonCash; }
    bool operator==(const HandOverCount&) const = default;
};

// The period's texts are "yyyy-MM-dd HH:mm:ss"; rows whose date-time text is from the start on and
// before the end count (the next shift starts at the end: a row of that second counts there, also
// one that was booked after the count), and
// cash records that carry only a date count by their day until a hand-over has counted them.
HandOverCount countHandOver(const QString& cashier, const QString& start, const QString& end);

// Where the cashier's next shift starts: where the cashier's last hand-over ended, whenever the
// till was started since; before a first hand-over, at the cashier's first till sale or cash
// record (`now` when there is none).
QString shiftStart(const QString& cashier, const QString& now);

// Appends the hand-over row in one transaction, marking the dated cash records it counted as
// counted; gives its id.
qlonglong recordHandOver(const HandOverCount& count, const QString& cashier, const QString& start,
                         const QString& end, double counted, const QString& note);

// The hand-over rows begun between the dates, of the operator (empty: of all), in order.
db::Statement handOversStatement(const QDate& from, const QDate& to, const QString& operatorName);

} // namespace till
