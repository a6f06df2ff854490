/*
 * Judges rows of an auxiliary-unit import and turns accepted ones into rows of jxc_goodsdw.
 * checkAuxUnitRow only reads and returns a mark, while insertStagedAuxUnit writes, and takes a
 * staged row only when its ghs_sn is "0" or "1". Rows accepted earlier in a sheet may not be
 * stored yet, so the caller has to pass them in takenBefore for clashes inside the sheet to show.
 */
#include "masterdata/auxunitimport.h"

#include "platform/db/resultset.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {

bool exists(const db::Statement& select) {
    return !schema::database().select(select).isEmpty();
}

} // namespace

AuxUnitCheck checkAuxUnitRow(const AuxUnitRow& row, const QVector<AuxUnitRow>& takenBefore) {
    AuxUnitCheck check{"0", QStringLiteral("可顺利导入")};
    const auto fail = [&check](const char* mark, const char* note) {
        check = {QString::fromLatin1(mark), QString::fromUtf8(note)};
    };
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_name, dw_name from jxc_goods where g_sn = ? order by id limit 1", {row.goods}));
    const bool known = !goods.isEmpty();
    if (!known) fail("2", "商品不存在");
    // Runs ahead of the factor, barcode and unit tests, so this remark can be replaced by a
    // refusal but never replaces one.
    if (known && goods.textAt(0, 0) != row.name) fail("1", "商品名称和编号不一致");
    bool number = true;
    const double factor = row.factor.toDouble(&number);
    // Empty text would also fail as a number, so it is caught first. Another spelling of zero,
    // such as "0.0", passes here and is refused by the test for values not above 0.
    if (row.factor.isEmpty() || row.factor == "0" || row.factor == "1")
        fail("2", "转换系数不能为0或1");
    else if (!number)
        fail("2", "转换系数必须是数字");
    else if (factor <= 0)
        fail("2", "转换系数不能为零或负数");
    // Units without a barcode skip the test, so several may have none. A given barcode must be new
    // across all goods, not just within its own.
    if (!row.barcode.isEmpty()) {
        bool taken =
            exists(db::Statement("select id from jxc_goods where g_sptm = ? limit 1", {row.barcode})) ||
            exists(db::Statement("select id from jxc_goodsdw where g_sptm = ? limit 1", {row.barcode})) ||
            exists(db::Statement("select id from jxc_goodstm where g_sptm = ? limit 1", {row.barcode}));
        for (const AuxUnitRow& earlier : takenBefore)
            taken = taken || earlier.barcode == row.barcode;
        if (taken) fail("2", "商品条码已存在");
    }
    // A unit name clashes only within one goods, whose base unit counts as taken too.
    bool unitTaken = known && goods.textAt(0, 1) == row.unit;
    unitTaken =
        unitTaken || exists(db::Statement("select id from jxc_goodsdw where g_sn = ? and dw_name = ? limit 1",
                                          {row.goods, row.unit}));
    for (const AuxUnitRow& earlier : takenBefore)
        unitTaken = unitTaken || (earlier.goods == row.goods && earlier.unit == row.unit);
    if (unitTaken) fail("2", "单位不能重复");
    return check;
}

bool insertStagedAuxUnit(qlonglong stagedId) {
    db::Connection& db = schema::database();
    // A goods price of 2.5 with factor 12 becomes a unit price of 30. Joining on the lowest goods
    // id keeps a repeated goods code from inserting the unit twice, and is the same row the check
    // reads.
    db.exec(db::Statement(
        "insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, "
        "g_sj5, "
        "g_lsj, g_scjj, g_cbj, g_pjjj) select t.g_sn, t.dw_name, t.g_sptm, t.ts_sl, g.g_jj * t.ts_sl, "
        "g.g_sj * t.ts_sl, g.g_sj1 * t.ts_sl, g.g_sj2 * t.ts_sl, g.g_sj3 * t.ts_sl, g.g_sj4 * t.ts_sl, "
        "g.g_sj5 * t.ts_sl, g.g_lsj * t.ts_sl, g.g_scjj * t.ts_sl, g.g_cbj * t.ts_sl, g.g_pjjj * t.ts_sl "
        "from jxc_tempspxf2 t join jxc_goods g on g.id = (select min(x.id) from jxc_goods x where x.g_sn = "
        "t.g_sn) where t.id = ? and t.ghs_sn in ('0', '1')",
        {stagedId}));
    // No row is inserted when the id is unknown, the mark is a refusal or the goods no longer
    // exists.
    return db.changes() == 1;
}

} // namespace masterdata
