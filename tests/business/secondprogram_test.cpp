#include "moneyrace.h"
#include "support/secondprogram.h"

namespace {

// The second program of the payment race: folder, purchase, steps.
const testing_support::SecondProgramActions businessActions{
    {"pay", [](const QStringList& arguments) {
         return posting_testing::payInStep(arguments.at(0), "second", "first", arguments.at(1),
                                           arguments.at(2).toInt())
             .join(",");
     }}};

} // namespace

// This test program as the second program of its tests: the shared actions and its own.
SECOND_PROGRAM_ACTIONS(businessActions)
