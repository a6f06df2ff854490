#pragma once

#include <QString>
#include <QVector>

namespace masterdata {

// One row of an auxiliary-unit workbook: goods code, goods name, unit, factor to the base unit
// and barcode, each trimmed.
struct AuxUnitRow {
    QString goods;
    QString name;
    QString unit;
    QString factor;
    QString barcode;
};

// The mark of a row: "0" importable, "1" importable with a remark (the name does not match the
// goods), "2" refused; with its text ("可顺利导入" or why).
struct AuxUnitCheck {
    QString mark;
    QString note;
};

// Checks a row against the stored goods, units and barcodes and against the rows before it in
// the same sheet that are to be imported (a unit or barcode one of them takes is taken). Each
// later failing test replaces an earlier one's text; a goods that does not exist stays
// "商品不存在".
AuxUnitCheck checkAuxUnitRow(const AuxUnitRow& row, const QVector<AuxUnitRow>& takenBefore);

// Inserts the unit of a staged row (jxc_tempspxf2 by id) of a goods that exists, its prices the
// goods' times the factor; inside the caller's transaction. Whether a row was inserted.
bool insertStagedAuxUnit(qlonglong stagedId);

} // namespace masterdata
