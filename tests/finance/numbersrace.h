#pragma once

#include <QString>
#include <QStringList>

namespace finance_testing {

// One program's part in two programs booking money documents at the same moment: before each
// step it meets the other (testing_support::meetAtStep), then adds a deposit, a withdrawal, a
// transfer, an expense, an income, a receivable and a payable entry, a receipt, a payment and a
// purchase and a sales invoice row, all dated 2024-03-12. Gives every number it was given.
QStringList bookEveryKindInStep(const QString& folder, const QString& self, const QString& other, int steps);

} // namespace finance_testing
