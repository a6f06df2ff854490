/*
 * Holds the database side of split and bundle entry: step tests, stock preview, line amounts, and
 * the writes to document lines. One set of functions serves both kinds, because tablesOf supplies
 * the table names and the column prefix that are put into the SQL. Goods move in opposite
 * directions: a split takes the header goods out of stock and brings the lines in, a bundle does
 * the reverse. Staged rows wait in jxc_tempspxf under the work key until writeStagedLines turns
 * them into lines, and changeCompositionLine edits those lines afterwards.
 */
#include "inventory/composition.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace inventory {

const CompositionTables& tablesOf(Composition kind) {
    static const CompositionTables split{"jxc_cfd", "jxc_cfsp", "cf", "CF", "cf_cfrq"};
    static const CompositionTables bundle{"jxc_kbd", "jxc_kbsp", "kb", "KB", "kb_kbrq"};
    return kind == Composition::Split ? split : bundle;
}

// If the pair has several stock rows, the one with the lowest id counts. With no row the result
// has found false and zeros, so a caller that reads just the quantity sees no stock.
StockRowValues stockRowOf(const QString& goods, const QString& warehouse) {
    const db::ResultSet row = schema::database().select(
        db::Statement("select kc_sl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1",
                      {goods, warehouse}));
    if (row.isEmpty()) return {};
    return {true, row.valueAt(0, 0).toDouble(), row.valueAt(0, 1).toDouble()};
}

QString splitStepRefusal(const QString& warehouse, const QString& goods, double quantity,
                         std::optional<double> panelStock) {
    if (warehouse.isEmpty()) return "请添加仓库信息！";
    if (goods.isEmpty()) return "被拆分商品不存在，请选择被拆分商品！";
    if (quantity <= 0) return "拆分数量必须大于0！";
    const QString tooMany = "拆分数量不允许大于库存数量！";
    // An absent panel value skips this test. With 10 on the panel and 4 in the table, a quantity
    // of 6 passes here and is refused by the fresh read below.
    if (panelStock && quantity > *panelStock) return tooMany;
    // The physical stock, not the book stock: goods promised elsewhere are still on the shelf,
    // goods not yet received are not.
    if (quantity > stockRowOf(goods, warehouse).physical) return tooMany;
    return QString();
}

// No stock limit applies here, because the header goods of a bundle enter stock; the components
// are the ones that leave.
QString bundleStepRefusal(const QString& warehouse, const QString& goods, double quantity) {
    if (warehouse.isEmpty()) return "请添加仓库信息！";
    if (goods.isEmpty()) return "捆绑成的商品不存在，请选择捆绑成的商品！";
    if (quantity <= 0) return "捆绑数量必须大于0！";
    return QString();
}

// Relies on the aliases of the query it is appended to: l for the lines and g for the goods.
QString ownLinesOrder() {
    return " order by g.id, l.id";
}

void rebuildPreview(Composition kind, const QString& number, const PreviewHeader& header) {
    const CompositionTables& t = tablesOf(kind);
    const QString c = t.column;
    const QString& operatorName = business::session().a_name;
    const QString workKey = business::workRowsKey();
    const bool split = kind == Composition::Split;
    const db::ResultSet lines = schema::database().select(db::Statement(
        QString("select l.g_sn, g.g_name, l.ck_sn, l.%1_sl, l.%1_zje from %2 l left join jxc_goods g on "
                "g.g_sn=l.g_sn where l.gl_djh=? and l.a_name=?")
                .arg(c, t.lines) +
            ownLinesOrder(),
        {number, operatorName}));

    // Delete and inserts share a transaction, so the old preview is replaced as a whole.
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_cfsptmp where a_name=?", {workKey}));
    // Leaving: tmp_cksl / tmp_ckje; entering: tmp_rksl / tmp_rkje.
    auto insert = [&](const QString& goods, const QString& name, bool leaving, double quantity, double value,
                      double stock) {
        // From a stock of 10, a quantity of 3 gives 7 when leaving and 13 when entering.
        const double after = leaving ? stock - quantity : stock + quantity;
        schema::database().exec(db::Statement(
            QString("insert into jxc_cfsptmp (g_sn, g_name, %1, %2, tmp_currkc, tmp_kc, a_name) "
                    "values (?, ?, ?, ?, ?, ?, ?)")
                .arg(leaving ? "tmp_cksl" : "tmp_rksl", leaving ? "tmp_ckje" : "tmp_rkje"),
            {goods, name, quantity, value, stock, after, workKey}));
    };
    // The same flag, negated for the lines, turns the direction round: for a split the header
    // leaves and the lines enter.
    insert(header.goods, header.name, split, header.quantity, header.total, header.stock);
    for (int i = 0; i < lines.recordCount(); ++i)
        insert(lines.textAt(i, 0), lines.textAt(i, 1), !split, lines.valueAt(i, 3).toDouble(),
               lines.valueAt(i, 4).toDouble(),
               business::getStockQty(lines.textAt(i, 2), lines.textAt(i, 0)).toDouble());
    tx.commit();
}

// With rounding on and no places set, 3 × 0.333 = 0.999 becomes 1.00; with rounding off it stays
// 0.999.
double lineAmount(double quantity, double cost) {
    const business::SystemParams& p = business::systemParams();
    const double amount = quantity * cost;
    if (!business::isOn(p.cs_zjews)) return amount;
    const QString places = p.cs_jews.trimmed();
    return business::roundTo(amount, places.isEmpty() ? 2 : places.toInt());
}

void writeStagedLines(Composition kind, const QString& number) {
    const CompositionTables& t = tablesOf(kind);
    const QString c = t.column;
    db::Transaction tx(schema::database());
    // Checked inside the transaction and before the copy, so a refusal leaves both the lines and
    // the working rows as they were.
    business::requirePendingIfSaved(*business::documentKind(t.prefix), number);
    // Amounts are copied as staged, not worked out again. The lines get the operator's name in
    // a_name, whereas the rows they come from are found by the work key.
    schema::database().exec(db::Statement(
        QString("insert into %1 (gl_djh, g_sn, %2_dj, %2_sl, %2_zje, ck_sn, a_name) select ?, g_sn, ts_dj, "
                "ts_sl, ts_zje, ghs_sn, ? from jxc_tempspxf where a_name=? order by id")
            .arg(t.lines, c),
        {number, business::session().a_name, business::workRowsKey()}));
    // Cleared before the commit, so that the copied rows cannot remain staged and be written a
    // second time.
    business::clearOperatorTemp();
    tx.commit();
}

void changeCompositionLine(Composition kind, const CompositionLineChange& change) {
    const CompositionTables& t = tablesOf(kind);
    const QString c = t.column;
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const business::DocumentKind& documentKind = *business::documentKind(t.prefix);
    // Entry lines and lines of a pending document take different checks, but either one throws
    // before the update is built.
    if (change.entry)
        business::requirePendingIfSaved(documentKind, change.number);
    else
        business::requirePendingDocument(documentKind, change.number);
    QString sql = QString("update %1 set %2_dj=?, %2_sl=?, %2_zje=?").arg(t.lines, c);
    // The amount is recomputed here from cost and quantity, so the caller cannot store one that
    // disagrees with them.
    QVariantList values{change.cost, change.quantity, lineAmount(change.quantity, change.cost)};
    if (kind == Composition::Split) {
        sql += ", ck_sn=?";
        values << change.warehouse;
    }
    if (!change.entry) {
        sql += ", a_name=?";
        values << business::session().a_name;
    }
    values << change.lineId;
    db.exec(db::Statement(sql + " where id=?", values));
    tx.commit();
}

} // namespace inventory
