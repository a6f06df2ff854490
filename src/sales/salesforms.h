#pragma once

namespace sales {

// The sales document form and its dialogs.
void registerSalesDocumentForms();

} // namespace sales
