#include "numbersrace.h"
#include "support/secondprogram.h"

namespace {

// The second program of the payment race (folder, purchase, steps) and of the loan sales race
// (folder, then the loan lines it sells).
const testing_support::SecondProgramActions businessActions{
    {"loansales",
     [](const QStringList& arguments) {
         return posting_testing::sellLoanLinesInStep(arguments.at(0), "second", "first", arguments.mid(1))
             .join(",");
     }},
    {"pay", [](const QStringList& arguments) {
         return posting_testing::payInStep(arguments.at(0), "second", "first", arguments.at(1),
                                           arguments.at(2).toInt())
             .join(",");
     }}};

} // namespace

// This test program as the second program of its tests: the shared actions and its own.
SECOND_PROGRAM_ACTIONS(businessActions)
