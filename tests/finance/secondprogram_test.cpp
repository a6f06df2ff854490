#include "numbersrace.h"
#include "support/secondprogram.h"

namespace {

// The second program of the money numbers race: folder, steps.
const testing_support::SecondProgramActions financeActions{{"money", [](const QStringList& arguments) {
                                                                return finance_testing::bookEveryKindInStep(
                                                                           arguments.at(0), "second", "first",
                                                                           arguments.at(1).toInt())
                                                                    .join(",");
                                                            }}};

} // namespace

// This test program as the second program of its tests: the shared actions and its own.
SECOND_PROGRAM_ACTIONS(financeActions)
