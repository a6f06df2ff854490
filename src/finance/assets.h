#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace finance {

// The fixed-asset ledger jxc_gdzc: one row per increase (positive amount) or decrease
// (negative); an asset is the rows of one number. Kept by hand, posted by nothing.

// One movement as the dialog gives it, by column (zc_bh, zc_mc, zc_rq, zc_lx, zc_dw, zc_je,
// zc_bm, zc_zjys, zc_ghs, zc_nbfl, zc_ggxh, zc_note, u_name).
using AssetEntry = QVariantMap;

// The first refusal of an entry, or empty.
QString assetEntryRefusal(const AssetEntry& entry);
// Appends the movement (texts trimmed, the note normalised, the operator as a_name); returns its id.
qint64 addAsset(const AssetEntry& entry);
// Writes the same fields (not the operator) into the row.
void modifyAsset(qint64 id, const AssetEntry& entry);
void deleteAsset(qint64 id);
// The descriptive fields of the first row of the asset number, for a further movement of a
// known asset (no amount); empty when the number has no row.
AssetEntry firstAssetRow(const QString& number);

// The listed movements: dated within the period (its last day included), all, increases only or
// decreases only, and, with a keyword, those whose number, name, category, size and model or
// description contains it; in entry order.
enum class AssetMovements { All, Increases, Decreases };
db::Statement assetList(const QDate& begin, const QDate& end, AssetMovements movements, const QString& key);

} // namespace finance
