#pragma once

namespace sales {

// The forms of customer goods loans and of the factory-repair register.
void registerLoanForms();

} // namespace sales
