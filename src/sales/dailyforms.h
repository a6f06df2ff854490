#pragma once

namespace sales {

// Adds the daily-management forms of sales to the form registry: quotations and the customer
// and salesman overviews with their dialogs.
void registerDailyForms();

} // namespace sales
