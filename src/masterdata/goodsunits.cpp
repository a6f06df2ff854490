/*
 * Checks and writes auxiliary units and extra barcodes, with the mode choosing between the
 * operator's working rows and the goods' real rows. Both save functions run their refusals first
 * and touch the table only when none applies, so a non-empty result means that nothing was
 * written. They share the barcode search over the real tables and the helper that runs one
 * statement in its own transaction. Reading and writing a unit both depend on one column list,
 * whose order the values have to follow.
 */
#include "masterdata/goodsunits.h"

#include "masterdata/goodsrecord.h"

#include "business/datareset.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {

bool exists(const db::Statement& select) {
    return !schema::database().select(select).isEmpty();
}

// The working rows are this program's: the operator may enter goods at another workstation too.
QString workKey() {
    return business::workRowsKey();
}

const char* const barcodeTaken = "您添加的商品条码已经存在，不能重复添加！";
const char* const unitTaken = "您添加的单位已经存在，不能重复添加！";

// Whether any goods' main barcode, extra barcode or unit barcode is the text; the own row of
// the named table (by id) does not count.
bool barcodeInDatabase(const QString& barcode, const char* ownTable = "", qlonglong ownId = 0) {
    // The id is passed over only in the table that holds the edited row, because the same number
    // elsewhere is an unrelated row. With ownTable jxc_goodsdw and ownId 7, row 7 of jxc_goodsdw
    // is ignored while row 7 of jxc_goodstm still counts. A skip of 0 relies on no row having the
    // id 0.
    auto taken = [&](const char* table) {
        const qlonglong skip = QString(table) == ownTable ? ownId : 0;
        // A table name cannot be a bound parameter, so it goes into the text; it comes only from
        // the three literals below.
        return exists(db::Statement(
            QString("select id from %1 where g_sptm = ? and id <> ? limit 1").arg(table), {barcode, skip}));
    };
    return taken("jxc_goods") || taken("jxc_goodstm") || taken("jxc_goodsdw");
}

// Gives 14 values in the order of unitColumns and unitAssignments. A new column has to be added in
// all three places and to the placeholders of both inserts. The barcode is trimmed here too, so
// the stored text is the one the duplicate checks compared.
QVariantList unitValues(const GoodsUnit& unit) {
    QVariantList values = {unit.dw_name, unit.g_sptm.trimmed(), unit.g_zhxs, unit.g_jj, unit.g_sj};
    for (double level : unit.g_sjLevels)
        values << level;
    // The purchase price also fills g_scjj, g_cbj and g_pjjj, so modifying a unit sets these three
    // back to its g_jj.
    values << unit.g_lsj << unit.g_jj << unit.g_jj << unit.g_jj;
    return values;
}

// readGoodsUnit takes its fields by their position in this list, so a changed order has to be
// followed there as well.
const char* const unitColumns =
    "dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj, g_scjj, g_cbj, g_pjjj";
const char* const unitAssignments =
    "dw_name = ?, g_sptm = ?, g_zhxs = ?, g_jj = ?, g_sj = ?, g_sj1 = ?, g_sj2 = ?, g_sj3 = ?, g_sj4 = ?, "
    "g_sj5 = ?, g_lsj = ?, g_scjj = ?, g_cbj = ?, g_pjjj = ?";

// The commit is reached only when the statement did not throw.
void write(const db::Statement& statement) {
    db::Transaction tx(schema::database());
    schema::database().exec(statement);
    tx.commit();
}

} // namespace

std::optional<UnitDialogMode> unitDialogMode(const QString& dialogMode) {
    if (dialogMode == "spxxgl_add") return UnitDialogMode::WorkingAdd;
    if (dialogMode == "spxxgl_modi") return UnitDialogMode::WorkingModify;
    if (dialogMode == "spxxgl_add2") return UnitDialogMode::GoodsAdd;
    if (dialogMode == "spxxgl_modi2") return UnitDialogMode::GoodsModify;
    return std::nullopt;
}

// An id without a row gives the default unit, with factor 1, empty texts and prices of 0; the
// caller gets no other sign of it.
GoodsUnit readGoodsUnit(UnitDialogMode mode, qlonglong id) {
    const db::ResultSet rows = schema::database().select(
        db::Statement(QString("select %1 from %2 where id = ?")
                          .arg(unitColumns, isWorkingMode(mode) ? "jxc_goodsdwtmp" : "jxc_goodsdw"),
                      {id}));
    GoodsUnit unit;
    if (rows.isEmpty()) return unit;
    unit.dw_name = rows.textAt(0, 0);
    unit.g_sptm = rows.textAt(0, 1);
    unit.g_zhxs = rows.valueAt(0, 2).toDouble();
    unit.g_jj = rows.valueAt(0, 3).toDouble();
    unit.g_sj = rows.valueAt(0, 4).toDouble();
    // The five price levels are columns 5 to 9, which puts g_lsj at 10. The last three columns are
    // selected but not read, since a save derives them from g_jj.
    for (int level = 0; level < 5; ++level)
        unit.g_sjLevels[level] = rows.valueAt(0, 5 + level).toDouble();
    unit.g_lsj = rows.valueAt(0, 10).toDouble();
    return unit;
}

QString readGoodsBarcode(UnitDialogMode mode, qlonglong id) {
    return schema::getValue(db::Statement(QString("select g_sptm from %1 where id = ?")
                                              .arg(isWorkingMode(mode) ? "jxc_goodstmp" : "jxc_goodstm"),
                                          {id}));
}

// Multiplies without rounding: with a g_jj of 2.5 and a factor of 12 the unit gets 30. Name and
// barcode are carried over from goodsPrices unchanged, so the caller has to set the unit's own.
GoodsUnit proposedUnitPrices(const GoodsUnit& goodsPrices, double factor) {
    GoodsUnit unit = goodsPrices;
    unit.g_zhxs = factor;
    unit.g_jj = goodsPrices.g_jj * factor;
    unit.g_sj = goodsPrices.g_sj * factor;
    for (int level = 0; level < 5; ++level)
        unit.g_sjLevels[level] = goodsPrices.g_sjLevels[level] * factor;
    unit.g_lsj = goodsPrices.g_lsj * factor;
    return unit;
}

// The owner is used only in the goods modes; in the working modes neither the main barcode, the
// base unit nor the real tables are compared.
QString saveGoodsUnit(UnitDialogMode mode, const GoodsUnit& unit, qlonglong rowId, const UnitOwner& owner) {
    const QString name = unit.dw_name.trimmed();
    // The placeholder entry of the unit box counts as no name, otherwise its text would be stored
    // as a unit.
    if (name.isEmpty() || name == newUnitEntry) return QStringLiteral("商品单位必须填写！");
    if (unit.g_zhxs <= 0) return QStringLiteral("转换系数必须大于0！");
    const QString barcode = unit.g_sptm.trimmed();
    QVariantList values = unitValues(unit);
    switch (mode) {
    case UnitDialogMode::WorkingAdd:
    case UnitDialogMode::WorkingModify: {
        // Only this program's working rows: the others belong to goods entered elsewhere.
        const qlonglong skip = mode == UnitDialogMode::WorkingModify ? rowId : 0;
        // An empty barcode is not compared, so several units can go without one.
        if (!barcode.isEmpty() &&
            exists(db::Statement(
                "select id from jxc_goodsdwtmp where a_name = ? and g_sptm = ? and id <> ? limit 1",
                {workKey(), barcode, skip})))
            return barcodeTaken;
        if (exists(db::Statement(
                "select id from jxc_goodsdwtmp where a_name = ? and dw_name = ? and id <> ? limit 1",
                {workKey(), unit.dw_name, skip})))
            return unitTaken;
        if (mode == UnitDialogMode::WorkingAdd) {
            // The key belongs to a_name, the last column of the insert, and so follows the 14 unit
            // values; g_sn is the literal '-1' and takes no value.
            values << workKey();
            write(db::Statement(QString("insert into jxc_goodsdwtmp (g_sn, %1, a_name) values "
                                        "('-1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                    .arg(unitColumns),
                                values));
        } else {
            // The id fills the placeholder of the where clause, which comes after all the
            // assignments.
            values << rowId;
            write(db::Statement(QString("update jxc_goodsdwtmp set %1 where id = ?").arg(unitAssignments),
                                values));
        }
        return QString();
    }
    case UnitDialogMode::GoodsAdd:
    case UnitDialogMode::GoodsModify: {
        const qlonglong skip = mode == UnitDialogMode::GoodsModify ? rowId : 0;
        // The main barcode is compared as the dialog shows it, because an edit not yet saved
        // cannot be found in jxc_goods.
        if (!barcode.isEmpty() &&
            (barcode == owner.mainBarcode.trimmed() || barcodeInDatabase(barcode, "jxc_goodsdw", skip)))
            return barcodeTaken;
        // The base unit needs its own comparison, as the select looks only at the auxiliary units
        // of this goods.
        if (unit.dw_name == owner.baseUnit ||
            exists(
                db::Statement("select id from jxc_goodsdw where g_sn = ? and dw_name = ? and id <> ? limit 1",
                              {owner.goodsCode, unit.dw_name, skip})))
            return unitTaken;
        if (mode == UnitDialogMode::GoodsAdd) {
            // Here g_sn is the first column and is bound, so the code goes in front of the unit
            // values.
            values.prepend(owner.goodsCode);
            write(db::Statement(QString("insert into jxc_goodsdw (g_sn, %1) values "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                    .arg(unitColumns),
                                values));
        } else {
            values << rowId;
            write(db::Statement(QString("update jxc_goodsdw set %1 where id = ?").arg(unitAssignments),
                                values));
        }
        return QString();
    }
    }
    return QString();
}

// Unlike a unit's barcode, an extra barcode is the whole content of its row, so an empty one is
// refused. The refusals come before the write in both branches.
QString saveGoodsBarcode(UnitDialogMode mode, const QString& entered, qlonglong rowId,
                         const UnitOwner& owner) {
    const QString barcode = entered.trimmed();
    if (barcode.isEmpty()) return QStringLiteral("商品条码不能为空！");
    switch (mode) {
    case UnitDialogMode::WorkingAdd:
    case UnitDialogMode::WorkingModify: {
        const qlonglong skip = mode == UnitDialogMode::WorkingModify ? rowId : 0;
        if (exists(db::Statement("select id from jxc_goodstmp where g_sptm = ? and id <> ? limit 1",
                                 {barcode, skip})))
            return barcodeTaken;
        if (mode == UnitDialogMode::WorkingAdd)
            write(db::Statement("insert into jxc_goodstmp (g_sn, g_sptm, a_name) values ('-1', ?, ?)",
                                {barcode, workKey()}));
        else
            write(db::Statement("update jxc_goodstmp set g_sptm = ? where id = ?", {barcode, rowId}));
        return QString();
    }
    case UnitDialogMode::GoodsAdd:
    case UnitDialogMode::GoodsModify: {
        const qlonglong skip = mode == UnitDialogMode::GoodsModify ? rowId : 0;
        // The edited row is skipped in jxc_goodstm only, so saving a barcode unchanged passes,
        // while the same text as a unit barcode or on another goods is refused.
        if (barcode == owner.mainBarcode.trimmed() || barcodeInDatabase(barcode, "jxc_goodstm", skip))
            return barcodeTaken;
        if (mode == UnitDialogMode::GoodsAdd)
            write(db::Statement("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)",
                                {owner.goodsCode, barcode}));
        else
            write(db::Statement("update jxc_goodstm set g_sptm = ? where id = ?", {barcode, rowId}));
        return QString();
    }
    }
    return QString();
}

// The id alone selects the row, so it has to come from the table that the flag names.
void deleteGoodsUnit(bool working, qlonglong id) {
    write(db::Statement(
        QString("delete from %1 where id = ?").arg(working ? "jxc_goodsdwtmp" : "jxc_goodsdw"), {id}));
}

void deleteGoodsBarcode(bool working, qlonglong id) {
    write(db::Statement(QString("delete from %1 where id = ?").arg(working ? "jxc_goodstmp" : "jxc_goodstm"),
                        {id}));
}

// Both deletes share one transaction, so units and barcodes are emptied together or not at all.
void clearWorkingRows() {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_goodsdwtmp where a_name = ?", {workKey()}));
    schema::database().exec(db::Statement("delete from jxc_goodstmp where a_name = ?", {workKey()}));
    tx.commit();
}

} // namespace masterdata
