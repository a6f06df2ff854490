#pragma once

namespace business {

// The marks of the opening rows the year-end close writes, one per key dated the first day after
// the closed year, holding the balance at the year's end (in the stock ledger with flag "qc"): the
// text in ghs_name of the stock ledger, xj_dlx of the cash journal and k_djtxt / fp_djtxt, and the
// kind in k_djlx / fp_djlx. A recompute from their date starts from them, as they are the first
// rows of their day.
inline constexpr const char* openingRowMark = "年终结转";
inline constexpr const char* openingRowKind = "QC";

} // namespace business
