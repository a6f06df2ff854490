#pragma once

#include <QString>

namespace finance {

// The cash and bank accounts of jxc_yhzh with their opening amount, which is also the account's
// first journal row ("期初金额"). Every write is one transaction; refusals are thrown as
// business::Refusal and change nothing.

inline constexpr const char* cashAccount = "现金";

struct AccountEntry {
    QString type;
    QString name;
    double opening = 0;
    QString note;
    QString date; // the opening date "yyyy-MM-dd" (adding only)
};

// Whether the journal holds any row of the account other than its opening row.
bool accountHasBusiness(const QString& name);

// Appends the account under the next code with its opening journal row; returns the code.
QString addAccount(const AccountEntry& entry);
// Changes type, name and note, and the opening amount where the account has no business
// (withAmount). A new name is carried into every table that stores the account's name, so
// pending documents post to the renamed account; the account is then recomputed from its
// opening date.
void modifyAccount(qint64 id, const AccountEntry& entry, bool withAmount);
// Sets the opening amount on the account and its opening row and recomputes the account from
// the opening date, so every later checked balance moves by the difference.
void setOpeningAmount(qint64 id, double amount);
// Deletes the account with its opening row; refused for the cash account and an account with
// business.
void deleteAccount(qint64 id);

// The refusals "修改" and "删除" give before any dialog or question, or empty.
QString modifyAccountRefusal(qint64 id);
QString deleteAccountRefusal(qint64 id);

} // namespace finance
