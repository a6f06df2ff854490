#include "business/uncheck_stock.h"

#include "business/documentkind.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/rights.h"
#include "business/rounding.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/uncheck_common.h"
#include "schema/datamodule.h"

namespace business {

namespace {

using namespace uncheck;

const DocumentKind& kindOf(const char* prefix) {
    return *documentKind(prefix);
}

// The prefix of the status, check date and checker columns ("db" of "db_status").
QString columnPrefix(const DocumentKind& kind) {
    return kind.status.section('_', 0, 0);
}

// The right, then the checked header; a number without one is left alone.
bool mayStart(const DocumentKind& kind, const CancelGrounds& grounds) {
    if (!rightHeld(kind.rightModule, kind.cancelRight, kind.title)) return false;
    return grounds.checked();
}

void deleteStockRows(const QString& number) {
    deleteLedgerRows(number);
}

// Splits, bundles, losses and overflows: every row by its own rule, or all of them together when
// the kind can (reverseAll, given when reversibleTogether holds; it deletes the ledger rows), then
// the document pending again without its ledger and cost-difference rows.
void cancelSimpleKind(const DocumentKind& kind, const QString& number,
                      const std::function<void(const StockRow&)>& reverseRow,
                      const std::function<void(const QVector<StockRow>&)>& reverseAll = {}) {
    CancelGrounds grounds(number);
    if (!mayStart(kind, grounds)) return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;
    commitCancel(grounds, [&] {
        deletePendingCopies(kind.header, "gl_djh", kind.status, number);
        writeLog(kind.logCancel + number);
        const QVector<StockRow> rows = documentRows(number);
        const bool together = reverseAll && reversibleTogether(rows);
        if (together)
            reverseAll(rows);
        else
            for (const StockRow& row : rows)
                reverseRow(row);
        resetHeader(kind.header, "gl_djh", columnPrefix(kind), number);
        if (!together) deleteStockRows(number);
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
    });
}

CostReversal costReversalOf(const StockRow& row, bool ledgerAlreadyRecomputed = false) {
    CostReversal how;
    how.physical = row.quantity;
    how.recomputeLedger = !ledgerAlreadyRecomputed;
    return how;
}

// A split's or a bundle's rows together: every row's stock moves back by its gl_sl, those that
// carried the cost (carriedCost) re-averaging at their price, the ledgers recomputed (before the
// stock moves for a bundle, whose components take their cost from the recomputed ledger); the
// goods' stock moves back, and the goods that carried the cost take their average over the
// warehouses again (the price when it comes out negative).
void reverseCompositionTogether(const QString& number, const QVector<StockRow>& rows,
                                const std::function<bool(const StockRow&)>& carriedCost, bool ledgersFirst) {
    QVector<StockMovement> movements;
    QHash<QString, double> prices;
    for (const StockRow& row : rows) {
        const bool reaveraged = carriedCost(row);
        StockMovement movement{row.goods, row.warehouse, -row.quantity, -row.quantity,
                               0,         reaveraged,    row.price,     row.price};
        movement.insertMissing = false;
        movements.append(movement);
        if (reaveraged) prices.insert(row.goods, row.price);
    }
    reverseMovementsTogether(number, rows, movements, ledgersFirst);
    const QHash<QString, double> averages = weightedGoodsCosts(prices);
    QVector<QVariantList> written;
    for (const StockRow& row : rows)
        written.append({row.goods, row.quantity, prices.contains(row.goods) ? 1 : 0,
                        averages.value(row.goods), row.price});
    using enum db::ListType;
    updateFromValues("jxc_goods",
                     "g_kc=coalesce(g_kc, 0)-v.column2, g_pjjj=case when v.column3=0 then g_pjjj when "
                     "v.column4<0 then v.column5 else v.column4 end",
                     "jxc_goods.g_sn=v.column1", {Text, Real, Integer, Real, Real}, written);
}

} // namespace

void uncheckTransferBill(const QString& number) {
    CancelGrounds grounds(number);
    if (!mayStart(kindOf("DB"), grounds)) return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;
    const QString receiving = schema::getValue(
        {"select ck_in from jxc_kcdbd where gl_djh=? and db_status=1 order by id limit 1", {number}});
    if (!grounds.negativeStockAllows(receiving, "DB")) return;

    commitCancel(grounds, [&] {
        deletePendingCopies(kindOf("DB").header, "gl_djh", kindOf("DB").status, number);
        writeLog(kindOf("DB").logCancel + number);
        // The receiving warehouse's moving cost is taken back; the sending warehouse gets its goods
        // back at its current cost. The goods' totals never moved.
        const QVector<StockRow> rows = documentRows(number);
        if (reversibleByPairs(rows)) {
            QVector<StockMovement> movements;
            for (const StockRow& row : rows) {
                StockMovement movement{row.goods, row.warehouse,    -row.quantity, -row.quantity,
                                       0,         row.quantity > 0, row.price,     row.price};
                movement.insertMissing = false;
                movements.append(movement);
            }
            reverseMovementsTogether(number, rows, movements);
            resetHeader(kindOf("DB").header, "gl_djh", columnPrefix(kindOf("DB")), number);
            return;
        }
        for (const StockRow& row : rows) {
            const QString cost = row.quantity > 0
                                     ? computeMovingCost(row.goods, row.warehouse, -row.quantity, row.price)
                                     : QString();
            noteStockRowChange(row.goods, row.warehouse);
            QString sql = "update jxc_kcsp set kc_sl=coalesce(kc_sl, 0)-?, kc_zsl=coalesce(kc_zsl, 0)-?";
            QVariantList values{row.quantity, row.quantity};
            if (!cost.isEmpty()) {
                sql += ", kc_cbj=?";
                values << cost.toDouble();
            }
            values << row.goods << row.warehouse;
            schema::database().exec({sql + " where g_sn=? and ck_sn=?", values});
            recalcStockLedger(row.id, true);
        }
        resetHeader(kindOf("DB").header, "gl_djh", columnPrefix(kindOf("DB")), number);
        deleteStockRows(number);
    });
}

void cancelStocktakingBill(const QString& number) {
    CancelGrounds grounds(number);
    if (!mayStart(kindOf("PD"), grounds)) return;
    if (!confirmedWith("您的操作将取消当前的单据，确认吗？")) return;

    // Only the last business of its goods can be cancelled: a later document of any of them, in
    // any warehouse, would otherwise be left standing on a count that no longer holds. Later
    // means from the count's day on and written after the count's last ledger row, so a document
    // of the count's own day that followed the count blocks it too.
    // Tested again inside the transaction: another program may check such a document meanwhile.
    if (!grounds.allows([&] {
            const QString countDate = schema::getValue(
                {"select pd_rq from jxc_kcpd where gl_djh=? and pd_status=1 order by id limit 1", {number}});
            if (countDate.isEmpty()) return cancelledMeanwhileText(number);
            const QString laterDocument =
                schema::getValue({"select gl_djh from jxc_goodslist where g_sn in (select g_sn from "
                                  "jxc_kcpdsp where gl_djh=?) "
                                  "and gl_kdrq>=? and id>? order by id limit 1",
                                  {number, countDate.left(10), lastLedgerRowOf(number)}});
            if (laterDocument.isEmpty()) return QString();
            return "在【" + countDate + "】日期之后盘点商品已发生业务，" + "\r\n\r\n" + "单号为：【" +
                   laterDocument + "】，" + "\r\n\r\n" + "该盘点单 " + number + " 不能撤销！";
        }))
        return;

    commitCancel(grounds, [&] {
        deletePendingCopies(kindOf("PD").header, "gl_djh", kindOf("PD").status, number);
        const QVector<StockRow> rows = readStockRows(
            "from jxc_goodslist g join jxc_kcpdsp s on s.id=(select min(l.id) from jxc_kcpdsp l "
            "where l.gl_djh=g.gl_djh and l.id2=g.id2) where g.gl_djh=? order by g.id",
            {number}, "s.kc_sl, s.kc_zsl, s.pd_sl");
        // The stock moves back by what the count changed (the counted quantity less the physical
        // stock the line recorded at counting time: the ledger row's quantity, by which the book
        // stock moved too), never to the recorded stock: whatever moved the stock since stays
        // moved. The cost stays.
        const bool together = reversibleTogether(rows);
        if (together) {
            QVector<StockMovement> movements;
            QVector<QVariantList> goods;
            for (const StockRow& row : rows) {
                const double change = roundQuantity(row.extra[2].toDouble() - row.extra[0].toDouble());
                StockMovement movement{row.goods, row.warehouse, -change, -change, 0, false, 0, 0};
                movement.insertMissing = false;
                movements.append(movement);
                goods.append({row.goods, row.quantity});
            }
            reverseMovementsTogether(number, rows, movements);
            using enum db::ListType;
            updateFromValues("jxc_goods", "g_kc=coalesce(g_kc, 0)-v.column2", "jxc_goods.g_sn=v.column1",
                             {Text, Real}, goods);
        }
        for (const StockRow& row : together ? QVector<StockRow>() : rows) {
            const double counted = row.extra[2].toDouble();
            const double change = roundQuantity(counted - row.extra[0].toDouble());
            noteStockRowChange(row.goods, row.warehouse);
            schema::database().exec(
                {"update jxc_kcsp set kc_sl=coalesce(kc_sl, 0)-?, kc_zsl=coalesce(kc_zsl, 0)-? where g_sn=? "
                 "and ck_sn=?",
                 {change, change, row.goods, row.warehouse}});
            schema::database().exec(
                {"update jxc_goods set g_kc=coalesce(g_kc, 0)-? where g_sn=?", {row.quantity, row.goods}});
            recalcStockLedger(row.id, true);
        }
        resetHeader(kindOf("PD").header, "gl_djh", columnPrefix(kindOf("PD")), number);
        if (!together) deleteStockRows(number);
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
        writeLog(kindOf("PD").logCancel + number);
    });
}

void uncheckSplitBill(const QString& number) {
    // The resulting goods (in) carried the cost of the split; the split goods (out) did not.
    cancelSimpleKind(
        kindOf("CF"), number,
        [](const StockRow& row) {
            if (row.quantity > 0)
                reverseWithCost(row, row.warehouse, costReversalOf(row));
            else
                reverseStock(row, row.warehouse, -1);
        },
        [number](const QVector<StockRow>& rows) {
            reverseCompositionTogether(
                number, rows, [](const StockRow& row) { return row.quantity > 0; }, false);
        });
}

void uncheckBundleBill(const QString& number) {
    // The opposite of a split: the components (out) carried the cost of the bundle.
    cancelSimpleKind(
        kindOf("KB"), number,
        [](const StockRow& row) {
            recalcStockLedger(row.id, true);
            if (row.quantity < 0)
                reverseWithCost(row, row.warehouse, costReversalOf(row, true));
            else
                reverseStock(row, row.warehouse, -1, false);
        },
        [number](const QVector<StockRow>& rows) {
            reverseCompositionTogether(
                number, rows, [](const StockRow& row) { return row.quantity < 0; }, true);
        });
}

void uncheckLossBill(const QString& number) {
    cancelSimpleKind(
        kindOf("BS"), number, [](const StockRow& row) { reverseStock(row, row.warehouse, -1); },
        [number](const QVector<StockRow>& rows) { reverseStockTogether(number, rows, -1); });
}

void uncheckOverflowBill(const QString& number) {
    cancelSimpleKind(
        kindOf("BY"), number, [](const StockRow& row) { reverseStock(row, row.warehouse, -1); },
        [number](const QVector<StockRow>& rows) { reverseStockTogether(number, rows, -1); });
}

} // namespace business
