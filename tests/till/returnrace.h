#pragma once

#include <QString>
#include <QStringList>

namespace till_testing {

// One till's part in two tills returning goods of one sale at the same moment: before each step
// it meets the other till (testing_support::meetAtStep), then takes a return number as the return
// window does, loads the sale's lines, keeps 0.02 of the first goods and books the refund in cash,
// then books a cash-in and a cash-out record as the till's 入款 and 出款 do. Gives the "proposed
// booked" numbers of every document, the return of each step first.
QStringList returnInStep(const QString& folder, const QString& self, const QString& other,
                         const QString& sale, int steps);

} // namespace till_testing
