#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace finance {

// Expenses (FY) and other income (SR): one row of jxc_yyfy each, pending until checked; the
// check posts the signed amount into the cash and bank journal of its account, unless the
// account is the one that is not posted. Every write is one transaction.

inline constexpr const char* unpostedAccount = "不记入账户";

// What an entry dialog saves. The amount is as typed (positive); an expense stores it negated.
struct ExpenseEntry {
    bool income = false;
    QString date; // "yyyy-MM-dd"
    QString type;
    double amount = 0;
    QString handlerCode;
    QString departmentCode;
    QString account;
    QString note;
};

// The first refusal of an entry as the dialogs test it, or empty.
QString expenseEntryRefusal(const ExpenseEntry& entry);
// Appends a pending record under the next number of its date and returns the number.
QString addExpense(const ExpenseEntry& entry);
// Changes the pending record of the number in place; refused once it is checked or gone.
void modifyExpense(const QString& number, const ExpenseEntry& entry);

// Checks the record: marks it where it is still pending and only then writes its journal row
// and recomputes the account. False when it was checked already (nothing changes). Refuses a
// number that is not an expense or income of this list (a row another document posted).
bool checkExpense(const QString& number);
// Cancels the check: pending again, its journal row removed and the account recomputed.
// False when it was not checked.
bool uncheckExpense(const QString& number);
// Deletes a pending record; refused once checked.
void deleteExpense(const QString& number);

// The filters of the lists: the period (to the end of its last day), a type name (empty for
// all) and a department code (empty or "-1" for all).
struct ExpenseFilter {
    QDate begin;
    QDate end;
    QString type;
    QString department;
};
// Pending records in entry order; checked records of either flag, newest first; the net sum
// per type and department of the checked ones in the types' order. Handler, department and
// type are joined where they exist, so a record whose department or type is gone still counts.
db::Statement pendingExpenses(const ExpenseFilter& filter);
db::Statement checkedExpenses(const ExpenseFilter& filter);
db::Statement expenseSummary(const ExpenseFilter& filter);

// Expense and income types. The refusal of a save, or empty (an empty name saves nothing and
// refuses nothing). id 0 adds.
QString saveExpenseType(qint64 id, const QString& name, const QString& note, bool income);
// The refusal that stops deleting the type, or empty.
QString deleteExpenseTypeRefusal(const QString& name);
void deleteExpenseType(qint64 id);

} // namespace finance
