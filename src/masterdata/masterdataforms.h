#pragma once

namespace masterdata {

// Adds the master-data forms to the form registry; the program calls it at start.
void registerMasterDataForms();

} // namespace masterdata
