/*
 * Books the same eleven documents at each step and collects the number every call returns, in
 * booking order. Both programs run this loop with self and other swapped and an equal step count,
 * so their lists have the same length: 8 steps give 88 numbers each.
 */
#include "numbersrace.h"

#include "finance/cashjournal.h"
#include "finance/expenses.h"
#include "finance/invoices.h"
#include "finance/moneybills.h"
#include "support/secondprogram.h"

namespace finance_testing {

QStringList bookEveryKindInStep(const QString& folder, const QString& self, const QString& other, int steps) {
    const QString date = "2024-03-12";
    QStringList numbers;
    for (int step = 0; step < steps; ++step) {
        // Meeting inside the loop, not once before it, keeps a faster program from running ahead
        // and booking its steps alone.
        testing_support::meetAtStep(folder, self, other, step);
        numbers << finance::addCashEntry({true, date, 3, "默认员工", "现金", ""});
        numbers << finance::addCashEntry({false, date, 2, "默认员工", "现金", ""});
        numbers << finance::addTransfer({"现金", "银行", 1, "默认员工", "", date});
        for (const bool income : {false, true})
            numbers << finance::addExpense(
                {income, date, income ? "收入" : "运费", 4, "100001", "100002", "现金", ""});
        for (const char* prefix : {"YS", "YF", "SK", "FK"})
            numbers << finance::addMoneyBill(finance::moneyBillKind(prefix),
                                             {date, "100001", 5, "100001", "现金", ""});
        for (const finance::InvoiceSide* side : {&finance::purchaseInvoices(), &finance::salesInvoices()})
            numbers << finance::addFreeInvoice(*side, {"100001", date, 6, "100001", "", ""});
    }
    return numbers;
}

} // namespace finance_testing
