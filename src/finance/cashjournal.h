#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace finance {

// The cashier's own movements of the cash and bank journal jxc_xjyh: deposits (XJ), withdrawals
// (XC) and transfers between two accounts (XZ, two rows under one number). They are written
// pending; only checked rows count in the running balances. Every write is one transaction;
// refusals are thrown as business::Refusal and change nothing.

inline constexpr const char* depositKind = "现金银行收款";
inline constexpr const char* withdrawalKind = "现金银行付款";
inline constexpr const char* transferKind = "现金银行转账";

struct CashEntry {
    bool deposit = true;
    QString date;      // "yyyy-MM-dd"
    double amount = 0; // as typed: a withdrawal stores it negated
    QString handlerName;
    QString account;
    QString note;
};
QString cashEntryRefusal(const CashEntry& entry);
// Appends a pending deposit or withdrawal and returns its number.
QString addCashEntry(const CashEntry& entry);
// Changes the pending deposit or withdrawal of the number (not its number or kind).
void modifyCashEntry(const QString& number, const CashEntry& entry);

struct TransferEntry {
    QString from;
    QString to;
    double amount = 0;
    QString handlerName;
    QString note;
    QString date;
};
// The refusals of a transfer, the balance guard last: the amount may not exceed the checked
// balance of the source account (pending rows do not count).
QString transferRefusal(const TransferEntry& entry);
// Appends both rows of the transfer together, source first, and returns the number.
QString addTransfer(const TransferEntry& entry);

// Checks every pending row of the number and recomputes each account it touches from its date.
// False when none was pending (checked meanwhile, or gone).
bool checkCashBill(const QString& number);
// Cancels the check of a deposit, withdrawal or transfer (other numbers are refused) and
// recomputes its accounts. False when none of its rows was checked.
bool uncheckCashBill(const QString& number);
// Deletes every row of the pending number; refused once it is checked.
void deleteCashBill(const QString& number);
// Repairs the account named (every account of jxc_yhzh when empty): every checked row from the
// date gets its balance again.
void recalcAccounts(const QString& account, const QString& date);

// The lists: the pending rows newest first; the checked rows by account, date and id; the
// summary per account: the period's sum (sfje) and the balance of its closing row (ljje), the
// last checked row on or before the end, whatever the keyword. An empty account is all accounts.
struct JournalFilter {
    QDate begin;
    QDate end;
    QString account;
    QString keyword;
};
db::Statement pendingJournal(const JournalFilter& filter);
db::Statement journalDetail(const JournalFilter& filter);
db::Statement journalSummary(const JournalFilter& filter);

// The voucher of a stored row (by id), and of the values of an entry dialog before saving.
QList<QPair<QString, QString>> cashVoucher(qint64 id);
QList<QPair<QString, QString>> cashVoucher(const CashEntry& entry, const QString& operatorName);

} // namespace finance
