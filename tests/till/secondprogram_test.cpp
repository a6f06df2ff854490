#include "returnrace.h"
#include "support/secondprogram.h"

namespace {

// The second till of the return race: folder, sale, steps.
const testing_support::SecondProgramActions tillActions{
    {"returns", [](const QStringList& arguments) {
         return till_testing::returnInStep(arguments.at(0), "second", "first", arguments.at(1),
                                           arguments.at(2).toInt())
             .join(",");
     }}};

} // namespace

// This test program as the second program of its tests: the shared actions and the till's own.
SECOND_PROGRAM_ACTIONS(tillActions)
