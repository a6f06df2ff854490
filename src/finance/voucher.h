#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace finance {

// The twelve digit cells of a money voucher, fen up to ten hundred-millions, by report variable
// name: the amount with two decimals, one character a cell from the right, and "￥" in the cell
// just above the most significant digit (none above the highest cell).
QList<QPair<QString, QString>> voucherDigits(double amount);
// The amount as the vouchers print it: two decimals and no leading zero before the point.
QString voucherAmountText(double amount);

// The variables of a money voucher (bTitle, aname, uname, fymc, fkfs, pnote, rq, gldjh, sf and
// the digits), as plain texts.
struct VoucherFields {
    QString title;
    QString operatorName;
    QString handlerName;
    QString kindText;
    QString account;
    QString note;
    QString date;
    QString number;
    double amount = 0;
};
QList<QPair<QString, QString>> voucherVariables(const VoucherFields& fields);

// The variables of the expense and income voucher of one jxc_yyfy row (by id), as plain texts
// (the print quotes them), digits included. Empty when the row is gone.
QList<QPair<QString, QString>> expenseVoucher(qint64 id);

} // namespace finance
