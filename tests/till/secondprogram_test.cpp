#include "support/secondprogram.h"

// This test program as the second program of its tests: the shared actions only.
SECOND_PROGRAM_ACTIONS({})
