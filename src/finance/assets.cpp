/*
 * Writes, changes, deletes and lists the rows of the fixed-asset table jxc_gdzc. Adding and
 * modifying share one path: assetEntryRefusal runs first, fieldValues then turns the entry into
 * positional values, and a statement with its placeholders in that same order runs in its own
 * transaction. The sign of the amount separates increases from decreases, and assetList filters on
 * it. firstAssetRow prefills a further movement from the oldest row of a number and leaves the
 * amount open.
 */
#include "finance/assets.h"

#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace finance {

namespace {

// The text columns of a movement, in the order they are written.
const char* const textColumns[] = {"zc_bh",   "zc_mc",  "zc_rq",   "zc_lx",   "zc_dw",   "zc_bm",
                                   "zc_zjys", "zc_ghs", "zc_nbfl", "zc_ggxh", "zc_note", "u_name"};

// Values are bound by position: the twelve texts in textColumns order, then the amount as the
// thirteenth. The column lists in addAsset and modifyAsset must keep this order, and each caller
// appends one more value for its last placeholder.
QVariantList fieldValues(const AssetEntry& entry) {
    QVariantList values;
    for (const char* column : textColumns) {
        QString text = entry.value(column).toString().trimmed();
        if (QString(column) == "zc_note") text = business::cleanInput(text);
        values << text;
    }
    values << business::roundTo(entry.value("zc_je").toDouble(), 2);
    return values;
}

} // namespace

QString assetEntryRefusal(const AssetEntry& entry) {
    // Tested after rounding to the two decimals that are stored, so 0.004 is refused as zero while
    // -0.01 passes as a decrease.
    if (business::roundTo(entry.value("zc_je").toDouble(), 2) == 0) return "金额不能为0！";
    if (entry.value("zc_bh").toString().trimmed().isEmpty()) return "资产编号不能为空！";
    if (entry.value("zc_mc").toString().trimmed().isEmpty()) return "资产名称不能为空！";
    if (entry.value("u_name").toString().trimmed().isEmpty()) return "请选择经办人！";
    return QString();
}

qint64 addAsset(const AssetEntry& entry) {
    const QString refusal = assetEntryRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Connection& connection = schema::database();
    db::Transaction tx(connection);
    QVariantList values = fieldValues(entry);
    values << business::session().a_name;
    schema::execSQL(db::Statement(
        "insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_lx, zc_dw, zc_bm, zc_zjys, zc_ghs, zc_nbfl, zc_ggxh, "
        "zc_note, u_name, zc_je, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values));
    const qint64 id = connection.lastInsertId();
    tx.commit();
    return id;
}

void modifyAsset(qint64 id, const AssetEntry& entry) {
    const QString refusal = assetEntryRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Transaction tx(schema::database());
    QVariantList values = fieldValues(entry);
    // The id comes fourteenth and fills the placeholder of the where clause; a_name keeps the
    // value it got on adding.
    values << id;
    schema::execSQL(db::Statement(
        "update jxc_gdzc set zc_bh = ?, zc_mc = ?, zc_rq = ?, zc_lx = ?, zc_dw = ?, zc_bm = ?, zc_zjys = ?, "
        "zc_ghs = ?, zc_nbfl = ?, zc_ggxh = ?, zc_note = ?, u_name = ?, zc_je = ? where id = ?",
        values));
    tx.commit();
}

// Removes a single movement by row id; other rows of the same asset number stay.
void deleteAsset(qint64 id) {
    db::Transaction tx(schema::database());
    schema::execSQL(db::Statement("delete from jxc_gdzc where id = ?", {id}));
    tx.commit();
}

AssetEntry firstAssetRow(const QString& number) {
    AssetEntry entry;
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) return entry;
    const db::ResultSet rows = schema::database().select(
        db::Statement("select zc_bh, zc_mc, zc_lx, zc_rq, zc_dw, zc_bm, zc_ggxh, zc_zjys, zc_nbfl, zc_ghs, "
                      "u_name, zc_note from jxc_gdzc where zc_bh = ? order by id limit 1",
                      {trimmed}));
    if (rows.isEmpty()) return entry;
    // The result's column names become the entry's keys, so a column added to the select reaches
    // the caller without further code.
    for (int column = 0; column < rows.columnCount(); ++column)
        entry.insert(rows.columns().at(column).name, rows.textAt(0, column));
    // With an explicit zero the entry is refused by assetEntryRefusal until an amount is entered.
    entry.insert("zc_je", 0.0);
    return entry;
}

db::Statement assetList(const QDate& begin, const QDate& end, AssetMovements movements, const QString& key) {
    forms::Conditions where;
    where.add("zc_rq >= ? and zc_rq <= ?", {begin.toString("yyyy-MM-dd"), end.toString("yyyy-MM-dd")});
    if (movements == AssetMovements::Increases) where.add("zc_je > 0");
    if (movements == AssetMovements::Decreases) where.add("zc_je < 0");
    where.keyword({"zc_bh", "zc_mc", "zc_lx", "zc_ggxh", "zc_note"}, business::cleanInput(key.trimmed()));
    return where.statement("select id, zc_bh, zc_mc, zc_rq, zc_lx, zc_dw, zc_ggxh, zc_je, zc_bm, zc_zjys, "
                           "zc_nbfl, zc_ghs, u_name, zc_note, a_name from jxc_gdzc",
                           " order by id");
}

} // namespace finance
