#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace statistics {

// The goods sales ranking over the stock ledger's sales and customer returns (returns lower
// every sum). Disabled goods and the reserved goods are left out where the goods are joined.
struct RankingFilter {
    QDate begin{};
    QDate end{};
    QString key{};        // the goods field, cleaned
    QString warehouse{};  // a code; empty or "-1" for all
    QString goodsClass{}; // the class with its sub-classes
};

// Per goods: g_sn, g_name, g_kc, xssl, xsje, xslr, je, taxje, lrl, most sold first; the key is
// contained in the goods' code, mnemonic, name or size and model.
db::Statement basicRanking(const RankingFilter& filter);
// The same within the class, with gc_name.
db::Statement classRanking(const RankingFilter& filter);

// One goods (code or name equal to the key, or size and model containing it) by customer type
// (kt_name), by region (the region in kt_name) or by customer name (khname, with xslr and lrl).
// Nothing without a key.
enum class CustomerGrouping { Type, Region, Customer };
db::Statement goodsByCustomer(const RankingFilter& filter, CustomerGrouping grouping);
// Per goods and customer: gsn, gname, khname and the sums, most sold first.
db::Statement customerRanking(const RankingFilter& filter);
// The slow sellers: the goods with both purchases (cgsl) and sales (xssl) in the period, with
// their stock g_kc and the turnover zzbl = sold × 100 / (bought + stock), slowest first.
db::Statement slowSellers(const RankingFilter& filter);

} // namespace statistics
