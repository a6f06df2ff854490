#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace masterdata {

// The supplier overview: one supplier's checked purchases ("进货单") and purchase returns
// ("退货单"), purchases first, under the operator's warehouses when the binding applies, with
// the columns gl_djh, ck_name, yfje, sfje, u_name, djlx.
db::Statement supplierDocuments(const QString& supplierCode);
// The goods lines of a purchase (CJ) or purchase return (CT) by line id, with the goods' own name
// and base unit: g_sn, g_name, dw_name, dj, sl, je, tax, taxdj, taxje, zje. Any other number
// gives no line.
db::Statement supplierDocumentLines(const QString& number);
// The note kept on the supplier, stored trimmed and otherwise as typed; one transaction.
void saveSupplierNote(const QString& supplierCode, const QString& note);
QString supplierNote(const QString& supplierCode);

} // namespace masterdata
