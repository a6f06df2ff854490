#pragma once

#include <QString>
#include <QStringList>

namespace masterdata {

// Batch price levels: one price column of many goods set to another price column times a factor.
// The items of the target and base boxes, in box order.
const QStringList& priceTargetItems(); // 一级批发价 … 预设售价
const QStringList& priceBaseItems();   // 预设售价 … 成本均价
// The column of the box item at the index; empty for an index outside the box.
QString priceTargetColumn(int index);
QString priceBaseColumn(int index);

// Sets target = base × factor, computed by the database without rounding, on every goods row
// (the disabled and the reserved goods included), or with a class code only on the goods whose
// class code is exactly that one. One statement in one transaction.
void setBatchPrices(int targetIndex, int baseIndex, double factor, bool allGoods, const QString& classCode);

// The quick code as stored: trimmed, upper case, normalised.
QString normalizedQuickCode(const QString& typed);
// Stores the normalised quick code on the goods row.
void setQuickCode(qlonglong goodsId, const QString& typed);

} // namespace masterdata
