/*
 * Enters, changes and removes the opening stock of a goods and warehouse pair, singly or for a
 * batch of goods. An entry lives in three places that must agree: the stock row in jxc_kcsp, a
 * ledger row in jxc_goodslist without a document number, and the goods' total in jxc_goods. The
 * writing functions keep one order: open a transaction, make sure the month's rows exist, open a
 * StockTotalsScope, note the changed pair, write, finish the scope, commit. hasStockRow and
 * hasBusiness only read, and tell a caller what the pair already has.
 */
#include "shell/openingstock.h"

#include "business/combos.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QDate>

namespace shell {

namespace {

QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

QString thisMonth() {
    return QDate::currentDate().toString("yyyy-MM");
}

// The pair's opening rows' first date (today without one): the ledger changes from there on.
QString openingDate(const QString& goods, const QString& warehouse) {
    const QString date = schema::getValue(db::Statement(
        "select min(gl_kdrq) from jxc_goodslist where g_sn=? and ck_sn=? and coalesce(gl_djh,'')=''",
        {goods, warehouse}));
    return date.isEmpty() ? today() : date;
}

// Steps of a new entry after the month's rows exist, inside a StockTotalsScope; the batch runs
// them per goods.
void enterOne(const QString& goods, const QString& warehouse, double quantity, double cost, bool batch) {
    db::Connection& db = schema::database();
    business::noteStockRowChange(goods, warehouse, today());
    // Adds the row without looking for an existing one, so the caller must have ruled that out:
    // hasStockRow answers it for a single entry, and the batch's select leaves such goods out.
    db.exec(
        db::Statement("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl, kc_jgsl, kc_scsl, "
                      "kc_sccb) values (?, ?, ?, ?, ?, 0, 0, 0, 0)",
                      {goods, warehouse, quantity, quantity, cost}));
    // The total covers all warehouses and is added to, while the three prices are replaced by this
    // entry's cost.
    db.exec(
        db::Statement("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_jj=?, g_scjj=?, g_pjjj=? where g_sn=?",
                      {quantity, cost, cost, cost, goods}));

    const db::ResultSet item = db.select(db::Statement("select g_name, g_jm, dw_name, gg_name, color_name, "
                                                       "g_jj, g_bz from jxc_goods where g_sn=? order by id "
                                                       "limit 1",
                                                       {goods}));
    if (item.isEmpty()) return;
    const QString warehouseName = schema::getValue(
        db::Statement("select ck_name from jxc_ckxx where ck_sn=? order by id limit 1", {warehouse}));
    // g_jj was set to the cost just above, so this is the new cost: 4 pieces at 2.5 give an amount
    // of 10.
    const double price = item.valueAt(0, 5).toDouble();
    const double amount = business::roundTotal(price * quantity);
    const QString date = today();
    const QString& operatorName = business::session().a_name;
    // openingDate, hasBusiness and changeOpeningStock know an opening row by its empty gl_djh,
    // removeOpeningStock by gl_flag 'qc' and the supplier name, so all three values must stay as
    // they are. The placeholders are filled by position. Only gl_taxdj depends on batch: it is the
    // price in a batch and 0 otherwise. The running stock gl_kc starts at the entered quantity.
    db.exec(db::Statement("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, "
                          "gg_name, color_name, "
                          "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, "
                          "ghs_name, gl_sysl, gl_fdmc, "
                          "gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, gl_sqsl, gl_sqje, "
                          "gl_note, gl_tax, gl_taxdj, "
                          "gl_taxje, gl_je, gl_lsj) "
                          "values ('qc', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1, ?, ?, ?, ?, '', ?, ?, '', "
                          "0, ?, ?, ?, ?, ?, 0, 0, "
                          "?, 0, ?, 0, ?, 0)",
                          {date,
                           goods,
                           item.valueAt(0, 0),
                           item.valueAt(0, 1),
                           item.valueAt(0, 2),
                           item.valueAt(0, 3),
                           item.valueAt(0, 4),
                           price,
                           quantity,
                           amount,
                           business::getDefaultUserName(),
                           operatorName,
                           warehouse,
                           warehouseName,
                           QString(openingSupplierName),
                           quantity,
                           quantity,
                           price,
                           amount,
                           operatorName,
                           date,
                           item.valueAt(0, 6),
                           batch ? price : 0.0,
                           amount}));
}

} // namespace

bool hasStockRow(const QString& goods, const QString& warehouse) {
    return !schema::database()
                .select(db::Statement("select id from jxc_kcsp where g_sn=? and ck_sn=? limit 1",
                                      {goods, warehouse}))
                .isEmpty();
}

// A ledger row with a document number counts as business; opening rows have none and are passed
// over.
bool hasBusiness(const QString& goods, const QString& warehouse) {
    return !schema::database()
                .select(db::Statement("select id from jxc_goodslist where g_sn=? and ck_sn=? and "
                                      "coalesce(gl_djh,'')<>'' limit 1",
                                      {goods, warehouse}))
                .isEmpty();
}

void addOpeningStock(const QString& goods, const QString& warehouse, double quantity, double cost,
                     bool batch) {
    db::Transaction tx(schema::database());
    business::ensureStockRows(thisMonth());
    // The month rows move by the stock and ledger the entry changes, as a posting's do.
    business::StockTotalsScope totals;
    enterOne(goods, warehouse, quantity, cost, batch);
    // Comes before the commit so that what the scope writes to the month's rows belongs to the
    // same transaction.
    totals.finish();
    tx.commit();
}

void changeOpeningStock(const QString& goods, const QString& warehouse, double quantity, double cost,
                        double oldQuantity, double /*oldCost*/) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    business::ensureStockRows(thisMonth());
    business::StockTotalsScope totals;
    business::noteStockRowChange(goods, warehouse, openingDate(goods, warehouse));
    // Suits only a pair without business, because the stock row takes the entry's quantity as its
    // whole stock.
    db.exec(db::Statement("update jxc_kcsp set kc_cbj=?, kc_sl=?, kc_zsl=? where g_sn=? and ck_sn=?",
                          {cost, quantity, quantity, goods, warehouse}));
    const double amount = business::roundTotal(quantity * cost);
    db.exec(
        db::Statement("update jxc_goodslist set gl_dj=?, gl_sl=?, gl_zje=?, gl_pjjj=?, gl_kc=?, gl_kczje=?, "
                      "gl_je=?, gl_sysl=? where g_sn=? and ck_sn=? and coalesce(gl_djh,'')=''",
                      {cost, quantity, amount, cost, quantity, amount, amount, quantity, goods, warehouse}));
    // The goods' total also holds other warehouses, so it moves by the difference: a change from
    // 10 to 14 adds 4. oldQuantity must therefore be the quantity stored until now.
    db.exec(
        db::Statement("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_jj=?, g_scjj=?, g_pjjj=? where g_sn=?",
                      {quantity - oldQuantity, cost, cost, cost, goods}));
    totals.finish();
    tx.commit();
}

bool removeOpeningStock(const QString& goods, const QString& warehouse) {
    db::Connection& db = schema::database();
    const db::ResultSet opening =
        db.select(db::Statement("select id, gl_sl, gl_zje from jxc_goodslist where g_sn=? and ck_sn=? and "
                                "ghs_name=? and gl_flag='qc' "
                                "order by id",
                                {goods, warehouse, QString(openingSupplierName)}));
    // Returns before the transaction starts, so false means that nothing was written.
    if (opening.isEmpty()) return false;

    db::Transaction tx(db);
    // The update of jxc_kcjs below changes only rows that exist, so the month's rows must be there
    // first.
    business::ensureStockRows(thisMonth());
    business::StockTotalsScope totals;
    // The date is looked up before the opening rows are deleted; afterwards openingDate would find
    // none and give today.
    business::noteStockRowChange(goods, warehouse, openingDate(goods, warehouse));
    double quantity = 0, value = 0;
    for (int row = 0; row < opening.recordCount(); ++row) {
        quantity += opening.valueAt(row, 1).toDouble();
        value += opening.valueAt(row, 2).toDouble();
    }
    const bool otherRows =
        !db.select(db::Statement("select id from jxc_goodslist where g_sn=? and ck_sn=? and "
                                 "not (ghs_name=? and gl_flag='qc') limit 1",
                                 {goods, warehouse, QString(openingSupplierName)}))
             .isEmpty();
    if (otherRows) {
        // Later business stays: only the entry's quantity leaves the stock row, and the later
        // rows' running stock and cost are recomputed without the opening row.
        db.exec(db::Statement("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)-?, kc_zsl=coalesce(kc_zsl,0)-? "
                              "where g_sn=? and ck_sn=?",
                              {quantity, quantity, goods, warehouse}));
        // Runs while the opening rows still exist, since it is given their ids; the deletes follow
        // further down.
        for (int row = 0; row < opening.recordCount(); ++row)
            business::recalcStockLedger(opening.valueAt(row, 0).toLongLong(), true);
    } else {
        // With no other ledger rows the stock row goes altogether; hasStockRow is then false
        // again, and the pair can be entered anew.
        db.exec(db::Statement("delete from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse}));
    }
    for (int row = 0; row < opening.recordCount(); ++row)
        db.exec(db::Statement("delete from jxc_goodslist where id=?", {opening.valueAt(row, 0)}));
    // Removing an entry also lowers the month's purchase totals, although an entry never
    // added to them: the month's figures are kept as the stock reports have always read them.
    if (quantity != 0)
        db.exec(
            db::Statement("update jxc_kcjs set js_cgsl=coalesce(js_cgsl,0)-?, js_cgje=coalesce(js_cgje,0)-? "
                          "where js_rq=? and ck_sn=?",
                          {quantity, value, thisMonth(), warehouse}));
    // Only the total is lowered; the three prices set by the entry stay in the goods record.
    db.exec(db::Statement("update jxc_goods set g_kc=coalesce(g_kc,0)-? where g_sn=?", {quantity, goods}));
    totals.finish();
    tx.commit();
    return true;
}

int batchOpeningStock(const QString& warehouse, const QString& classCode, bool wholeRange, double quantity) {
    db::Connection& db = schema::database();
    // Goods that already have a stock row in the warehouse are left out, so a second run over the
    // same range does not enter them twice.
    QString sql = "select g_sn, g_jj from jxc_goods where g_sn<>? and g_sn not in "
                  "(select g_sn from jxc_kcsp where ck_sn=?)";
    QVariantList values{QString(business::reservedGoodsCode), warehouse};
    if (!wholeRange) {
        // Goods without a class count as class ''. The class code is appended last because its
        // placeholder comes last.
        sql += " and coalesce(gc_sn,'')=?";
        values << classCode;
    }
    sql += " order by g_sn";
    const db::ResultSet goods = db.select(db::Statement(sql, values));
    db::Transaction tx(db);
    business::ensureStockRows(thisMonth());
    business::StockTotalsScope totals;
    // Each goods is entered with its own g_jj as the cost, a null counting as 0.
    for (int row = 0; row < goods.recordCount(); ++row)
        enterOne(goods.textAt(row, 0), warehouse, quantity, goods.valueAt(row, 1).toDouble(), true);
    totals.finish();
    tx.commit();
    return goods.recordCount();
}

} // namespace shell
