#pragma once

namespace business {

// The one rounding rule of the system: add 0.000000001, then round half away from zero to the
// given number of decimal places (0 to 6). Every computed amount, quantity and cost uses it.
double roundTo(double value, int places);

// The same rule at the places of the parameters in memory: quantities and unit prices cs_cbjs,
// amounts and unit costs cs_xsws, stock values and document totals cs_jews when cs_zjews is on,
// else cs_xsws.
double roundQuantity(double value);
double roundAmount(double value);
double roundTotal(double value);
int totalPlaces();

} // namespace business
