#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace inventory {

// The goods below their minimum stock g_zdkc, lowest stock first, whose code, name or mnemonic
// contains the keyword. Over every warehouse (empty or "-1" code) the goods' total stock counts,
// not the reserved goods nor disabled ones; in one warehouse its stock row's stock, so goods
// without a row there are never listed.
db::Statement stockAlarmStatement(const QString& warehouse, const QString& keyword);

// The goods' checked purchases, purchase returns, sales and customer returns of the period, in
// that order, limited to the warehouse unless it is empty or "-1".
db::Statement stockHistoryStatement(const QString& goods, const QString& warehouse, const QDate& begin,
                                    const QDate& end);

// Sets the goods' minimum stock; in the caller's transaction.
void setMinimumStock(const QString& goods, int minimum);

} // namespace inventory
