/*
 * Prices transfer lines, finds goods by barcode and stores changed lines in jxc_dbsp.
 * transferPrice and transferSalePrice give the two unit prices, transferLine combines them with
 * quantity and factor, and changeTransferLine writes the finished values without recalculating
 * them. The settings are consulted at each call, so a changed setting affects lines computed
 * afterwards, while stored lines keep their values.
 */
#include "inventory/transferlines.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace inventory {

namespace {

// The unit's own row of preset prices, or the goods' when the unit is the base unit.
double presetPrice(const QString& goods, const QString& unit, const char* column) {
    // An empty result, as for a base unit with no row in jxc_goodsdw, falls through to the goods'
    // own price. A stored 0 is not empty and is used as the price.
    if (!unit.isEmpty() && auxiliaryUnits()) {
        // A column name cannot be bound as a parameter, so it is put into the text and must come
        // from a literal in the code, as "g_jj" and "g_sj" do.
        const QString own = schema::getValue(db::Statement(
            QString("select %1 from jxc_goodsdw where g_sn=? and dw_name=? order by id limit 1").arg(column),
            {goods, unit}));
        if (!own.isEmpty()) return own.toDouble();
    }
    return schema::getValue(
               db::Statement(QString("select %1 from jxc_goods where g_sn=? order by id limit 1").arg(column),
                             {goods}))
        .toDouble();
}

} // namespace

bool transferAtSalePrice() {
    return business::systemParams().cs_dbdj == "1";
}

bool transferAtPurchasePrice() {
    return business::systemParams().cs_dbdj == "2";
}

bool auxiliaryUnits() {
    return business::isOn(business::systemParams().cs_fzdw);
}

TransferLine transferLine(double quantity, double factor, double price, double salePrice) {
    TransferLine line;
    line.quantity = quantity;
    line.price = price;
    line.salePrice = salePrice;
    // Rounding to six places removes binary residue: 3 × 0.1 would otherwise be kept as
    // 0.30000000000000004.
    line.baseQuantity = business::roundTo(quantity * factor, 6);
    // Quantity and price both refer to the chosen unit, so the factor stays out of the amount: 2
    // units of factor 12 at 30 give an amount of 60 and a base quantity of 24.
    const double amount = quantity * (transferAtSalePrice() ? salePrice : price);
    line.amount = business::isOn(business::systemParams().cs_zjews) ? business::roundTotal(amount) : amount;
    return line;
}

double transferPrice(const QString& goods, const QString& unit, double factor, const QString& warehouse,
                     const QString& date) {
    if (transferAtPurchasePrice()) return business::roundAmount(presetPrice(goods, unit, "g_jj"));
    // The cost is per base unit and needs the factor: 2.5 at factor 12 gives 30. The sale-price
    // setting also ends here, since it changes which price the amount uses and not the price p.
    return business::roundAmount(business::getCostAtDate(goods, warehouse, date) * factor);
}

double transferSalePrice(const QString& goods, const QString& unit) {
    return business::roundAmount(presetPrice(goods, unit, "g_sj"));
}

BarcodeMatch findTransferBarcode(const QString& code, const QString& warehouse) {
    QString sql = "select g.g_sn from jxc_goods g where (g.g_sptm=?";
    // Values must be appended in the order of the question marks: code, code, code, warehouse with
    // auxiliary units on, and code, warehouse with them off.
    QVariantList values{code};
    if (auxiliaryUnits()) {
        sql += " or g.g_sn in (select g_sn from jxc_goodsdw where g_sptm=?)"
               " or g.g_sn in (select g_sn from jxc_goodstm where g_sptm=?)";
        values << code << code;
    }
    sql += ") and exists (select 1 from jxc_kcsp k where k.g_sn=g.g_sn and k.ck_sn=?";
    values << warehouse;
    if (!business::isOn(business::systemParams().cs_kc)) sql += " and k.kc_sl>0";
    sql += ") order by g.g_sn limit 1";
    BarcodeMatch match;
    match.goods = schema::getValue(db::Statement(sql, values));
    if (match.goods.isEmpty()) return match;
    // The base unit and factor 1 stand unless the code belongs to one of the goods' unit rows. A
    // match through jxc_goodstm therefore keeps the base unit.
    match.unit = schema::getValue(
        db::Statement("select dw_name from jxc_goods where g_sn=? order by id limit 1", {match.goods}));
    if (auxiliaryUnits()) {
        const db::ResultSet unit = schema::database().select(db::Statement(
            "select dw_name, g_zhxs from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1",
            {match.goods, code}));
        if (!unit.isEmpty()) {
            match.unit = unit.textAt(0, 0);
            match.factor = unit.valueAt(0, 1).toDouble();
        }
    }
    return match;
}

void changeTransferLine(const QString& number, bool entry, qlonglong lineId, const TransferLine& line,
                        const QString& unit, const QString& barcode) {
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    const business::DocumentKind& kind = *business::documentKind("DB");
    // The number serves only this test and the update goes by line id, so the line passed must
    // belong to that document.
    if (entry)
        business::requirePendingIfSaved(kind, number);
    else
        business::requirePendingDocument(kind, number);
    QString sql = "update jxc_dbsp set db_sl=?, db_dj=?, db_zje=?, db_sj=?, db_zsl=?, dw_name=?, g_sptm=?";
    QVariantList values{line.quantity,     line.price, line.amount, line.salePrice,
                        line.baseQuantity, unit,       barcode};
    if (!entry) {
        sql += ", a_name=?";
        values << business::session().a_name;
    }
    // The line id is bound last because its placeholder stands in the where clause, after the
    // optional operator.
    values << lineId;
    db.exec(db::Statement(sql + " where id=?", values));
    tx.commit();
}

} // namespace inventory
