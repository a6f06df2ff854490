#pragma once

#include <QString>

namespace sales {

// The goods lines of a loan under entry or pending, and the staged lines of a return: the rules
// behind the loan's picker and line dialogs. Each write is one transaction.

// What the loan line dialog holds.
struct LoanLineEntry {
    double quantity = 1;
    double rentPerDay = 0;
    double deposit = 0;
    QString account;
};
// The unit price of a loan line: the goods' cost in the warehouse at the loan date; the line's
// amount follows from it. A quantity of 0 or below refuses (business::Refusal).
struct PricedLoanLine {
    double price = 0;
    double amount = 0;
};
PricedLoanLine priceLoanLine(const QString& goods, const QString& warehouse, const QString& date,
                             double quantity);

// The operator's picks (jxc_tempspxf, the tax columns carrying rent and deposit).
qlonglong stageLoanPick(const QString& goods, const QString& warehouse, const QString& date,
                        const LoanLineEntry& entry);
void changeLoanPick(qlonglong id, const QString& warehouse, const QString& date, const LoanLineEntry& entry);
int loanPickCount();
// Writes the picks as loan lines under the number and empties them; returns the lines written.
// Refused whole when the number is of a pending loan that another program checked or deleted
// meanwhile.
int writeLoanPicks(const QString& number);
// Reprices and changes a line of the loan number (of the entry, or of a pending loan, which is
// refused whole when another program checked or deleted it meanwhile).
void changeLoanLine(const QString& number, bool pending, qlonglong id, const QString& warehouse,
                    const QString& date, const LoanLineEntry& entry);

// A staged return line as the return line dialog edits it.
struct ReturnLineEntry {
    double quantity = 0;
    double days = 0;
    double rentPerDay = 0;
    double availableDeposit = 0;
    double rentTotal = 0;
    double refund = 0;
    QString account;
};
// The loan line's deposit, used deposit and what may still be returned of it.
struct LoanLineState {
    double deposit = 0;
    double used = 0;
    double open = 0;
};
LoanLineState loanLineState(qlonglong stagedId);
// Refuses a quantity of 0 or below, above what is still out, and an available deposit above the
// deposit less the used deposit; else writes the staged line.
void changeStagedReturnLine(qlonglong stagedId, const ReturnLineEntry& entry);
void deleteStagedReturnLine(qlonglong stagedId);

} // namespace sales
