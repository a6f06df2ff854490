#pragma once

namespace business {

// The one rounding rule of the system: add 0.000000001, then round half away from zero to the
// given number of decimal places (0 to 6). Every computed amount, quantity and cost uses it.
double roundTo(double value, int places);

} // namespace business
