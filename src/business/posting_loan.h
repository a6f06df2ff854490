#pragma once

#include <QDate>
#include <QString>

namespace business {

// Customer goods loans (JH), their returns (HH) and the loan to sale, beside their cancels in
// uncheck_loan. Loans and returns share jxc_khjh and jxc_khjhsp; a loan line is finished once
// jh_hhsl + jh_xssl reaches jh_sl.

// The check's posting of a loan whose header the caller has just marked checked, inside the
// caller's transaction: the lines' id2, one "jh" stock-ledger row per line, stock out (physical
// and book), the goods' total stock, the month's totals where the month has a row, and the
// recompute of the ledger from each row.
void postLendBill(const QString& number);

// The days a loan of loanDate is charged when it comes back on day: the loan day counts as one.
int loanDays(const QDate& loanDate, const QDate& day);

// Fills the operator's staging rows (jxc_khjhsptmp) with the unfinished lines of the loan (every
// line, or only loanLineId when it is not 0), each to be returned in full, with its days, rent
// and deposit refund as of today, under the proposed return number. The operator's earlier rows
// are removed first. Returns the number of lines staged.
int stageLoanReturn(const QString& loanNumber, qlonglong loanLineId, const QString& proposedNumber,
                    const QDate& today);

// The rent and refund of a staged line whose quantity, days or available deposit changed.
struct LoanRent {
    double rentTotal = 0;
    double refund = 0;
};
LoanRent loanRent(double quantity, double days, double rentPerDay, double availableDeposit);

// A return as the return form hands it over; the lines are the operator's staging rows.
struct LoanReturnEntry {
    QString loanNumber;
    QString date; // yyyy-MM-dd
    QString handler;
    QString note;
};
// Saves the return checked at once, in one transaction: header, lines, the "hh" ledger rows and
// stock in, the loan lines' returned quantity and used deposit, one income row per account. A
// return above a loan line's open quantity (as it stands now, another operator may have returned
// goods meanwhile), an empty return, and a stocktaking lock refuse (Refusal) with nothing
// written. Returns the return's number.
QString saveLoanReturn(const LoanReturnEntry& entry);

// The loan line's whole open quantity turned into a sale, as the loan-to-sale form hands it over.
struct LoanSaleEntry {
    qlonglong loanLineId = 0;
    double quantity = 0; // what the form offered
    int days = 0;
    QString date; // yyyy-MM-dd
    QString handler;
    QString note;
    double price = 0;
    double retailPrice = 0;
    double due = 0;
    double paid = 0;
    int settlement = 0; // 0 settled at the amount paid, 1 the rest to the receivable
    QString account;
    double rent = 0; // the deducted deposit
};
struct LoanSaleNumbers {
    QString returnNumber;
    QString salesNumber;
};
// Writes the return part (HH with its sale line, a "hh" ledger row of gl_fdmc "xs", the rent's
// income row, the loan line's sold quantity and used deposit) and the checked sale (XS, balanced
// when settled at a paid amount other than due, then posted by checkSalesBill), both in one
// transaction: any failure leaves neither. Refuses a line that is finished or whose open quantity
// is now below the one offered, and a stocktaking lock.
LoanSaleNumbers saveLoanSale(const LoanSaleEntry& entry);

} // namespace business
