#include "business/uncheck_production.h"

#include "business/documentkind.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/posting_production.h"
#include "business/rights.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "business/uncheck_common.h"
#include "schema/datamodule.h"

#include <QHash>

namespace business {

namespace {

using namespace uncheck;

// The checked header's values; empty when the number has none.
db::ResultSet checkedHeader(const QString& table, const QString& status, const QString& columns,
                            const QString& number) {
    return schema::database().select(
        {QString("select %1 from %2 where gl_djh=? and %3=1 order by id limit 1").arg(columns, table, status),
         {number}});
}

void deleteStockRows(const QString& number) {
    deleteLedgerRows(number);
}

// Production receipts and returns share their header table; so do requisitions and returns.
const char* const productionHeader = "jxc_scrkd";
const char* const requisitionHeader = "jxc_bmlyd";

// A processing order's ledger rows, each with the received quantity of the line it stands for.
// A goods on several product (or material) lines is paired with them in line order.
struct ReceivedLines {
    QHash<QString, QList<double>> byGoods;
    QHash<QString, int> used;

    double next(const QString& goods) {
        const QList<double>& quantities = byGoods[goods];
        if (quantities.isEmpty()) return 0;
        const int index = used[goods]++;
        return quantities.at(qMin(index, int(quantities.size()) - 1));
    }
};

ReceivedLines receivedQuantities(const QString& sql, const QString& number) {
    ReceivedLines lines;
    const db::ResultSet found = schema::database().select(db::Statement(sql, {number}));
    for (int r = 0; r < found.recordCount(); ++r)
        lines.byGoods[found.textAt(r, 0)].append(found.valueAt(r, 1).toDouble());
    return lines;
}

// The production plans of the sales documents the order serves consumed its materials; with
// processed-product receipts off the order itself was that consumption. Each goods item and order
// number once, by what all its product lines made, in one statement.
void releasePlannedMaterials(const QString& number) {
    const SystemParams& params = systemParams();
    if (!isOn(params.cs_scjh) || isOn(params.cs_scrk)) return;
    const db::ResultSet products = schema::database().select(
        db::Statement("select g_sn, jg_sl, jg_zzdh from jxc_scjgdlb where gl_djh=? and coalesce(jg_zzdh, "
                      "'')<>'' order by id",
                      {number}));
    QVector<QVariantList> made;
    QHash<QPair<QString, QString>, int> rowOf;
    for (int r = 0; r < products.recordCount(); ++r) {
        const QPair<QString, QString> key{products.textAt(r, 0), products.textAt(r, 2)};
        const double quantity = products.valueAt(r, 1).toDouble();
        const auto found = rowOf.constFind(key);
        if (found == rowOf.constEnd()) {
            rowOf.insert(key, int(made.size()));
            made.append({key.first, key.second, quantity});
        } else {
            made[*found][2] = made[*found][2].toDouble() + quantity;
        }
    }
    using enum db::ListType;
    updateFromValues("jxc_planpl", "pl_dj=coalesce(pl_dj, 0)-coalesce(pl_zcb, 0)*v.column3",
                     "jxc_planpl.g_sn=v.column1 and jxc_planpl.gl_djh in (select s.gl_djh from jxc_lsxsd s "
                     "where s.ls_fdmc=v.column2)",
                     {Text, Text, Real}, made);
}

// What reversing an order's rows does not take back, once its ledger rows are gone: the stock rows
// its check created (empty now, with no ledger row of their own), and the goods' costs it wrote.
// The last cost price is the one of the latest posting that set it, else the preset price; a goods
// item the order alone had moved, with no stock left, gets the average cost it had unmoved.
void restoreGoodsLeftByTheCheck(const QVector<StockRow>& rows) {
    db::Connection& db = schema::database();
    QStringList goods;
    QHash<QString, QStringList> byWarehouse;
    for (const StockRow& row : rows) {
        if (!goods.contains(row.goods)) goods << row.goods;
        if (!byWarehouse[row.warehouse].contains(row.goods)) byWarehouse[row.warehouse] << row.goods;
    }
    if (goods.isEmpty()) return;
    for (auto it = byWarehouse.constBegin(); it != byWarehouse.constEnd(); ++it) {
        noteStockRowChanges(it.value(), it.key());
        db.execUnread(
            {"delete from jxc_kcsp where " + db::textListCondition(db, "g_sn", "ck_sn") +
                 " and g_sn<>? and abs(coalesce(kc_sl, 0))<0.0000005 and abs(coalesce(kc_zsl, "
                 "0))<0.0000005 and abs(coalesce(kc_xssl, 0))<0.0000005 and abs(coalesce(kc_jgsl, "
                 "0))<0.0000005 and abs(coalesce(kc_scsl, 0))<0.0000005 and not exists (select 1 from "
                 "jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn and l.ck_sn=jxc_kcsp.ck_sn)",
             {it.key(), db::textListValue(it.value()), QString(reservedGoodsCode)}});
    }
    restoreLastCosts(goods, false);
    db.execUnread(
        {"update jxc_goods set g_pjjj=coalesce(g_jj, 0) where " + db::textListCondition(db, "g_sn") +
             " and not exists (select 1 from jxc_goodslist l where l.g_sn=jxc_goods.g_sn) and not exists "
             "(select 1 from jxc_kcsp k where k.g_sn=jxc_goods.g_sn and abs(coalesce(k.kc_zsl, "
             "0))>=0.0000005)",
         {db::textListValue(goods)}});
}

// Receipt and return rows that re-averaged the cost move back by their whole quantity, with the
// goods' counter; all together when they can (every row in the warehouse, when one is given).
// The document's ledger rows go with them.
void reverseReceivedRows(const QString& number, const QVector<StockRow>& rows, const QString& warehouse,
                         const QString& counterSetting) {
    if (warehouse.isEmpty() ? reversibleTogether(rows) : reversibleTogether(rows, warehouse)) {
        QVector<double> physical;
        for (const StockRow& row : rows)
            physical << row.quantity;
        reverseWithCostTogether(number, rows, physical, counterSetting);
        return;
    }
    for (const StockRow& row : rows) {
        CostReversal how;
        how.physical = row.quantity;
        how.counterSetting = counterSetting;
        reverseWithCost(row, warehouse.isEmpty() ? row.warehouse : warehouse, how);
    }
    deleteStockRows(number);
}

} // namespace

void uncheckProcessingBill(const QString& number) {
    if (!rightHeld("scjg", 26, "产品加工单")) return;
    CancelGrounds grounds(number);
    if (!grounds.checked()) return;
    // Both tested again inside the transaction: another program may scrap or receive meanwhile.
    if (!grounds.allows([number] {
            return schema::database()
                           .select(
                               {"select id from jxc_scjgdlb where gl_djh=? and jg_bfsl>0 limit 1", {number}})
                           .isEmpty()
                       ? QString()
                       : QString("该单据已经出现报废信息，不能取消审核！");
        }))
        return;
    if (!grounds.allows([number] {
            return schema::database()
                           .select({"select id from jxc_jgrksp where gl_djh2=? limit 1", {number}})
                           .isEmpty()
                       ? QString()
                       : QString("该单据已有入库信息，不能取消审核！请在生产入库单\r\n\r\n中删除该单据的所有"
                                 "信息，"
                                 "然后再取消审核！");
        }))
        return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        deletePendingCopies("jxc_scjgd", "gl_djh", "jg_status", number);
        writeLog("取消审核生产加工单" + number);
        ReceivedLines products =
            receivedQuantities("select g_sn, jg_rksl from jxc_scjgdlb where gl_djh=? order by id", number);
        ReceivedLines materials =
            receivedQuantities("select pl_gsn, jg_rksl from jxc_scjgdpl where gl_djh=? order by id", number);
        const QVector<StockRow> rows = readStockRows(
            "from jxc_goodslist g where g.gl_djh=? and (g.g_sn in (select g_sn from jxc_scjgdlb where "
            "gl_djh=g.gl_djh) "
            "or g.g_sn in (select pl_gsn from jxc_scjgdpl where gl_djh=g.gl_djh)) order by g.id",
            {number});
        // Consumed materials (stored negative) come back whole; a product leaves only by what its
        // line had received into stock. The check raised the month's quantity by what reached
        // physical stock only.
        QVector<double> physical;
        QStringList goods;
        for (const StockRow& row : rows) {
            goods << row.goods;
            if (row.flag == "pl")
                physical << row.quantity;
            else
                physical << (products.byGoods.contains(row.goods) ? products.next(row.goods)
                                                                  : materials.next(row.goods));
        }
        const QString counter = "g_cgpl=coalesce(g_cgpl, 0)-1";
        // Products and materials together, when each goods item comes once among them.
        const bool together = !rows.isEmpty() && eachOnce(goods);
        reverseWithCostRows(number, rows, physical, counter, together);
        if (!together) deleteStockRows(number);
        restoreGoodsLeftByTheCheck(rows);
        schema::database().exec({"delete from jxc_yyfy where gl_djh=?", {number}});
        resetHeader("jxc_scjgd", "gl_djh", "jg", number);
        releasePlannedMaterials(number);
    });
}

void uncheckProductionInBill(const QString& number) {
    if (!rightHeld("scjg", 30, "生产入库单")) return;
    CancelGrounds grounds(number);
    const db::ResultSet header = checkedHeader(productionHeader, "sc_status", "sc_rq, ck_sn", number);
    if (header.isEmpty()) return;
    if (!grounds.stocktakingAllows()) return;
    const QString date = documentDate(header.textAt(0, 0));
    const QString warehouse = header.textAt(0, 1);
    if (!grounds.negativeStockAllows(warehouse, "SC")) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        deletePendingCopies(productionHeader, "gl_djh", "sc_status", number);
        writeLog("取消审核生产入库单" + number);
        const QVector<StockRow> rows = documentRows(number);
        // The check counted each row on the goods and made its cost the last one.
        reverseReceivedRows(number, rows, warehouse, "g_cgpl=coalesce(g_cgpl, 0)-1");
        resetHeader(productionHeader, "gl_djh", "sc", number);
        QStringList goods;
        for (const StockRow& row : rows)
            goods << row.goods;
        goods.removeDuplicates();
        restoreLastCosts(goods, false);
        refreshMonthTotals(warehouse, date);
    });
}

void uncheckProductionReturnBill(const QString& number) {
    if (!rightHeld("scjg", 32, "生产退库单")) return;
    CancelGrounds grounds(number);
    if (!grounds.checked()) return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        deletePendingCopies(productionHeader, "gl_djh", "sc_status", number);
        writeLog("取消审核生产退库单" + number);
        const QVector<StockRow> rows = documentRows(number);
        // Stored negative: the returned goods come back into stock at their cost, and the count
        // the check took off the goods goes back on.
        reverseReceivedRows(number, rows, QString(), "g_cgpl=coalesce(g_cgpl, 0)+1");
        resetHeader(productionHeader, "gl_djh", "sc", number);
        if (!rows.isEmpty()) refreshMonthTotals(rows.last().warehouse, rows.last().date);
    });
}

void uncheckRequisitionBill(const QString& number) {
    if (!rightHeld("scjg", 31, "部门领用单")) return;
    CancelGrounds grounds(number);
    if (!grounds.checked()) return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        deletePendingCopies(requisitionHeader, "gl_djh", "ly_status", number);
        writeLog("取消审核部门领用单" + number);
        const QVector<StockRow> rows = documentRows(number);
        const bool together = reversibleTogether(rows);
        reverseStockRows(number, rows, 1, together);
        if (!rows.isEmpty()) refreshMonthTotals(rows.last().warehouse, rows.last().date);
        resetHeader(requisitionHeader, "gl_djh", "ly", number);
        if (!together) deleteStockRows(number);
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
    });
}

void uncheckDeptReturnBill(const QString& number) {
    if (!rightHeld("scjg", 33, "部门退回单")) return;
    CancelGrounds grounds(number);
    const db::ResultSet header = checkedHeader(requisitionHeader, "ly_status", "ly_rq, ck_sn", number);
    if (header.isEmpty()) return;
    if (!grounds.stocktakingAllows()) return;
    const QString date = documentDate(header.textAt(0, 0));
    const QString warehouse = header.textAt(0, 1);
    if (!grounds.negativeStockAllows(warehouse, "LT")) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        deletePendingCopies(requisitionHeader, "gl_djh", "ly_status", number);
        writeLog("取消审核部门退回单" + number);
        // A scrap (LF) shares this cancel but returns nothing to a requisition.
        const bool linksRequisition = !number.startsWith("LF", Qt::CaseInsensitive);
        const QVector<StockRow> rows = documentRows(number);
        const bool together = reversibleTogether(rows, warehouse);
        reverseStockRows(number, rows, 1, together, warehouse);
        if (linksRequisition) {
            // Each requisition line once, by what all its rows returned.
            QHash<qlonglong, double> returned;
            for (const StockRow& row : rows)
                if (row.link != 0) returned[row.link] += row.quantity;
            QVector<QVariantList> written;
            for (auto it = returned.constBegin(); it != returned.constEnd(); ++it)
                written.append({it.key(), it.value()});
            using enum db::ListType;
            updateFromValues("jxc_bmlysp", "ly_hhsl=coalesce(ly_hhsl, 0)+v.column2",
                             "jxc_bmlysp.id=v.column1", {Integer, Real}, written);
        }
        refreshMonthTotals(warehouse, date);
        resetHeader(requisitionHeader, "gl_djh", "ly", number);
        if (!together) deleteStockRows(number);
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
    });
}

void uncheckProcessedReceiptBill(const QString& number) {
    const DocumentKind* receipt = documentKind("JR");
    if (!rightHeld(receipt->rightModule, receipt->cancelRight, receipt->title)) return;
    CancelGrounds grounds(number);
    if (!grounds.stocktakingAllows()) return;
    // Warehouse and date come from the stored header, whatever list the number was chosen in.
    const db::ResultSet header = checkedHeader("jxc_jgrkd", "sc_status", "sc_rq, ck_sn", number);
    if (header.isEmpty()) return;
    const QString month = documentDate(header.textAt(0, 0)).left(7);
    const QString warehouse = header.textAt(0, 1);

    commitCancel(grounds, [&] {
        db::Connection& db = schema::database();
        const db::ResultSet lines = db.select(
            {"select g_sn, coalesce(sc_sl, 0), coalesce(sc_flag, 1), id2 from jxc_jgrksp where gl_djh=? and "
             "g_sn<>? order by id",
             {number, QString(reservedGoodsCode)}});
        // Each goods item, stock row and order line once, by what all the receipt's lines of it
        // received: only the physical stock moved, at no cost.
        QStringList goods;
        QHash<QString, double> received;
        QHash<qlonglong, double> products, materials;
        for (int r = 0; r < lines.recordCount(); ++r) {
            const QString code = lines.textAt(r, 0);
            const double quantity = lines.valueAt(r, 1).toDouble();
            if (!received.contains(code)) goods << code;
            received[code] += quantity;
            const qlonglong line = lines.valueAt(r, 3).toLongLong();
            if (line != 0) (lines.valueAt(r, 2).toInt() == 2 ? materials : products)[line] += quantity;
        }
        noteStockRowChanges(goods, warehouse);
        QVector<QVariantList> byGoods;
        for (const QString& code : goods)
            byGoods.append({code, received.value(code)});
        using enum db::ListType;
        updateFromValues("jxc_goods", "g_kc=coalesce(g_kc, 0)-v.column2", "jxc_goods.g_sn=v.column1",
                         {Text, Real}, byGoods);
        updateFromValues("jxc_kcsp", "kc_sl=coalesce(kc_sl, 0)-v.column2",
                         "jxc_kcsp.g_sn=v.column1 and jxc_kcsp.ck_sn=?", {Text, Real}, byGoods, {warehouse});
        for (const auto& [table, byLine] :
             {std::pair{"jxc_scjgdlb", &products}, std::pair{"jxc_scjgdpl", &materials}}) {
            QVector<QVariantList> written;
            for (auto it = byLine->constBegin(); it != byLine->constEnd(); ++it)
                written.append({it.key(), it.value()});
            updateFromValues(table, "jg_rksl=coalesce(jg_rksl, 0)-v.column2",
                             QString(table) + ".id=v.column1", {Integer, Real}, written);
        }
        resetHeader("jxc_jgrkd", "gl_djh", "sc", number);
        writeLog("取消审核生产入库单：" + number);
        ensureStockRows(month);
        updateMonthStockSnapshot(warehouse, month);
        if (isOn(systemParams().cs_scjh)) advanceReceivedPlans(number, -1);
    });
}

} // namespace business
