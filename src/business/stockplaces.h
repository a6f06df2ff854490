#pragma once

namespace business {

// Decimal places of the stock and ledger rules: quantities, amounts and unit costs, and stock
// values and totals (the total places when the totals switch is on, else the amount places).
int quantityPlaces();
int amountPlaces();
int valuePlaces();

} // namespace business
