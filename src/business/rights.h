#pragma once

#include "platform/db/statement.h"

#include <QString>

namespace business {

// Whether the current operator holds right `position` (from 1) of `module`, one of the role
// columns cggl, xsgl, scjg, scjh, kcgl, wlzk, tjgl, rcgl, qtcz. With the warehouse restriction
// on (cs_cgyh "1") an operator outside the administrator role needs a warehouse that lists
// the operator. Nothing is cached: each call reads the tables.
bool hasRight(const QString& module, int position);
// The same for a named operator, without the warehouse restriction.
bool hasRightOf(const QString& module, int position, const QString& operatorName);

// A condition on warehouse rows: the list of operator numbers (each followed by a comma) holds
// the current operator's number as a whole item. The column is a warehouse list column of the
// caller's query (ck_asn, or a qualified name); the statement carries its bound value.
db::Statement warehouseListsOperator(const QString& listColumn = "ck_asn");

// Whether some warehouse lists the current operator.
bool operatorHasWarehouse();

// The header change of a pending document (its date, and with it its number, and the header
// fields the dialogs change with it) needs qtcz 8 ("允许更改单据日期", as the last parameter load
// derived it): the refusal, empty when the operator holds it.
QString billDateChangeRefusal();

} // namespace business
