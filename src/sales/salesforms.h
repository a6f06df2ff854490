#pragma once

namespace sales {

// The sales document and customer return forms and their dialogs.
void registerSalesDocumentForms();

} // namespace sales
