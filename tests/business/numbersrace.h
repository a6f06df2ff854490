#pragma once

#include "business/documentmoney.h"
#include "business/posting_loan.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "support/secondprogram.h"

#include <QDate>
#include <QStringList>

namespace posting_testing {

// One program's part in two programs paying against one checked purchase at the same moment:
// before each step it meets the other (testing_support::meetAtStep), then books a payment of 1
// through the money dialog's rule in a transaction of its own. Gives the entries' numbers.
inline QStringList payInStep(const QString& folder, const QString& self, const QString& other,
                             const QString& purchase, int steps) {
    QStringList numbers;
    for (int step = 0; step < steps; ++step) {
        testing_support::meetAtStep(folder, self, other, step);
        business::DocumentMoney money;
        money.side = business::MoneySide::Supplier;
        money.number = purchase;
        money.date = QDate(2024, 3, 6);
        money.amount = 1;
        money.handler = "100001";
        money.account = "现金";
        money.note = self;
        db::Transaction tx(schema::database());
        numbers << business::recordDocumentMoney(money);
        tx.commit();
    }
    return numbers;
}

// One program's part in two programs turning loan lines into sales at the same moment: before
// each step it meets the other, then sells the whole of one of the lines (its id) at 9 a unit,
// settled in cash. Gives the return's and the sale's numbers of every step.
inline QStringList sellLoanLinesInStep(const QString& folder, const QString& self, const QString& other,
                                       const QStringList& lineIds) {
    QStringList numbers;
    for (int step = 0; step < lineIds.size(); ++step) {
        testing_support::meetAtStep(folder, self, other, step);
        const business::LoanSaleNumbers sold =
            business::saveLoanSale({.loanLineId = lineIds.at(step).toLongLong(),
                                    .quantity = 1,
                                    .days = 1,
                                    .date = QDate::currentDate().toString("yyyy-MM-dd"),
                                    .handler = "100001",
                                    .note = self,
                                    .price = 9,
                                    .retailPrice = 12,
                                    .due = 9,
                                    .paid = 9,
                                    .settlement = 0,
                                    .account = "现金",
                                    .rent = 0});
        numbers << sold.returnNumber << sold.salesNumber;
    }
    return numbers;
}

} // namespace posting_testing
