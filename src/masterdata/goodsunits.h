#pragma once

#include <QString>
#include <array>
#include <optional>

namespace masterdata {

// Auxiliary units (jxc_goodsdw) and extra barcodes (jxc_goodstm) of a goods. The new-goods
// dialog keeps them as this program's working rows of the operator ("-1" in jxc_goodsdwtmp and
// jxc_goodstmp, under business::workRowsKey) until the goods is saved; the modify dialog changes
// the goods' real rows at once.
enum class UnitDialogMode {
    WorkingAdd,    // "spxxgl_add": a new working row of the operator
    WorkingModify, // "spxxgl_modi": the focused working row
    GoodsAdd,      // "spxxgl_add2": a new row of the goods being modified
    GoodsModify,   // "spxxgl_modi2": the focused row of that goods
};
// The mode of the dialogMode text; none for another text.
std::optional<UnitDialogMode> unitDialogMode(const QString& dialogMode);
inline bool isWorkingMode(UnitDialogMode mode) {
    return mode == UnitDialogMode::WorkingAdd || mode == UnitDialogMode::WorkingModify;
}

struct GoodsUnit {
    QString dw_name;
    QString g_sptm;
    double g_zhxs = 1;
    double g_jj = 0;
    double g_sj = 0;
    std::array<double, 5> g_sjLevels{};
    double g_lsj = 0;
};

// The goods that the modify dialog shows: its code and its main barcode and base unit as
// shown there.
struct UnitOwner {
    QString goodsCode;
    QString mainBarcode;
    QString baseUnit;
};

// Reads a working or a real unit row by id (its table by the mode).
GoodsUnit readGoodsUnit(UnitDialogMode mode, qlonglong id);
QString readGoodsBarcode(UnitDialogMode mode, qlonglong id);

// The unit's prices proposed from the new goods' prices times the factor.
GoodsUnit proposedUnitPrices(const GoodsUnit& goodsPrices, double factor);

// Checks and writes one unit; the refusal text, or empty when it was written. rowId is the
// focused row in the modify modes.
QString saveGoodsUnit(UnitDialogMode mode, const GoodsUnit& unit, qlonglong rowId, const UnitOwner& owner);
// The same for one extra barcode.
QString saveGoodsBarcode(UnitDialogMode mode, const QString& barcode, qlonglong rowId,
                         const UnitOwner& owner);

// Deletes one row of the working or the real table (by the mode: working or goods).
void deleteGoodsUnit(bool working, qlonglong id);
void deleteGoodsBarcode(bool working, qlonglong id);
// Empties this program's working rows of the operator (on opening the new-goods dialog and after
// a save); the operator's rows at another workstation stay.
void clearWorkingRows();

} // namespace masterdata
