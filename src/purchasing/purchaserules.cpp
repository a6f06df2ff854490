/*
 * Holds the price, barcode, amount and import rules for purchase lines, working directly on the
 * database and the system parameters. A scan resolves a code to goods and unit and then takes its
 * price from the same function that proposes prices elsewhere. The amount functions treat the line
 * with the reserved goods code as the balancing line, which counts towards what is paid but not
 * towards what is due. Functions that write open no transaction themselves, so the caller's must
 * enclose them.
 */
#include "purchasing/purchaserules.h"

#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/rounding.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/connection.h"
#include "schema/datamodule.h"

namespace purchasing {

namespace {

// The price column the setting names, of jxc_goods or of jxc_goodsdw alike.
const char* priceColumn() {
    // The result is put into the SQL text as a column name, which cannot be bound, so it has to
    // come from these fixed names. Any setting other than "1" or "2", an empty one included, means
    // g_pjjj.
    const QString setting = business::systemParams().cs_cgdj;
    if (setting == "1") return "g_scjj";
    if (setting == "2") return "g_jj";
    return "g_pjjj";
}

// Only these two texts switch off; an empty or unknown value counts as on.
bool switchedOff(const QString& value) {
    return value == "0" || value.compare("False", Qt::CaseInsensitive) == 0;
}

} // namespace

double proposedPrice(const QString& goods, const QString& unit) {
    db::Connection& db = schema::database();
    const db::ResultSet base = db.select(db::Statement(
        QString("select %1, dw_name from jxc_goods where g_sn=? order by id limit 1").arg(priceColumn()),
        {goods}));
    double price = base.isEmpty() ? 0 : base.valueAt(0, 0).toDouble();
    // Another unit's own price replaces the base price only if that unit has a row. With 2.5 for
    // the base unit and 30 stored for a box, a box proposes 30; without a box row it stays 2.5.
    // Unknown goods give 0.
    if (!unit.isEmpty() && !base.isEmpty() && unit != base.textAt(0, 1)) {
        const db::ResultSet own = db.select(
            db::Statement(QString("select %1 from jxc_goodsdw where g_sn=? and dw_name=? order by id limit 1")
                              .arg(priceColumn()),
                          {goods, unit}));
        if (!own.isEmpty()) price = own.valueAt(0, 0).toDouble();
    }
    return business::roundTo(price, business::systemParams().cs_xsws);
}

ScannedGoods findScannedGoods(const QString& code) {
    db::Connection& db = schema::database();
    const bool units = business::isOn(business::systemParams().cs_fzdw);
    // The reserved goods code is excluded, so scanning cannot enter the balancing line as goods.
    QString sql = "select g_sn from jxc_goods where g_sptm=? and g_sn<>?";
    QVariantList values{code, business::reservedGoodsCode};
    if (units) {
        sql +=
            " union all select g_sn from jxc_goodsdw where g_sptm=? union all select g_sn from jxc_goodstm "
            "where g_sptm=?";
        // One value for each added placeholder, in the order of the SQL: two are bound without
        // auxiliary units and four with them.
        values << code << code;
    }
    const db::ResultSet found = db.select(db::Statement(sql + " limit 1", values));
    ScannedGoods scanned;
    if (found.isEmpty()) return scanned;
    scanned.found = true;
    scanned.goods = found.textAt(0, 0);
    scanned.unit = db.select(db::Statement("select dw_name from jxc_goods where g_sn=? order by id limit 1",
                                           {scanned.goods}))
                       .textAt(0, 0);
    // Only a barcode stored with an auxiliary unit changes unit and factor: a box code with g_zhxs
    // 12 gives that box and 12. A code found on the goods itself or in jxc_goodstm keeps the base
    // unit and factor 1.
    if (units) {
        const db::ResultSet unit = db.select(db::Statement(
            "select dw_name, g_zhxs from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1",
            {scanned.goods, code}));
        if (!unit.isEmpty()) {
            scanned.unit = unit.textAt(0, 0);
            scanned.factor = unit.valueAt(0, 1).toDouble();
        }
    }
    // Comes last because the price depends on the unit settled above.
    scanned.price = proposedPrice(scanned.goods, scanned.unit);
    return scanned;
}

bool linesWrittenReceived() {
    return switchedOff(business::systemParams().cs_sprk);
}

// The sum always returns one row, and coalesce turns the null of a document without goods lines
// into 0.
double goodsTotal(const QString& number) {
    return schema::database()
        .select(db::Statement("select coalesce(sum(jh_zje), 0) from jxc_jhsp where j_sn=? and g_sn<>?",
                              {number, business::reservedGoodsCode}))
        .valueAt(0, 0)
        .toDouble();
}

void updatePendingAmounts(const QString& number) {
    db::Connection& db = schema::database();
    // The lines were changed for a pending document: checked or deleted by another program
    // meanwhile, the change is refused whole.
    business::requirePendingDocument(*business::documentKind("CJ"), number);
    const double due = goodsTotal(number);
    // With goods lines of 100 and a balancing line of -2, due is 100 and this total is 98, which
    // becomes the paid amount unless the payable rule below keeps the old one.
    const double all =
        db.select(db::Statement("select coalesce(sum(jh_zje), 0) from jxc_jhsp where j_sn=?", {number}))
            .valueAt(0, 0)
            .toDouble();
    const db::ResultSet header = db.select(db::Statement(
        "select j_jsfs from jxc_jhd where j_sn=? and j_status=0 order by id limit 1", {number}));
    if (header.isEmpty()) return;
    if (header.valueAt(0, 0).toInt() == 1 && business::isOn(business::systemParams().cs_cgje))
        db.exec(db::Statement("update jxc_jhd set j_yfje=? where j_sn=? and j_status=0", {due, number}));
    else
        db.exec(db::Statement("update jxc_jhd set j_yfje=?, j_sfje=? where j_sn=? and j_status=0",
                              {due, all, number}));
}

// Leaves the header amounts alone. updatePendingAmounts sums the lines present when it runs, so it
// has to follow this deletion for the paid amount to reflect it.
void removeBalancingLine(const QString& number) {
    schema::database().exec(
        db::Statement("delete from jxc_jhsp where j_sn=? and g_sn=?", {number, business::reservedGoodsCode}));
}

ImportedLine checkImportedLine(const QString& code, const QString& name, const QString& priceText,
                               const QString& quantityText) {
    // Starts as importable, and each check below may overwrite status and text. The last failure
    // is the one reported: an unknown code with an empty quantity reads as the quantity error. A
    // mismatched name (1) can rise to refused (2), but no later check lowers a status.
    ImportedLine line;
    line.text = "可顺利导入";
    const db::ResultSet goods = schema::database().select(db::Statement(
        "select g_sn, g_name, dw_name, g_sptm, gg_name from jxc_goods where g_sn=? order by id limit 1",
        {code}));
    if (!goods.isEmpty()) {
        line.goods = goods.textAt(0, 0);
        line.name = goods.textAt(0, 1);
        line.model = goods.textAt(0, 4);
        line.unit = goods.textAt(0, 2);
        line.barcode = goods.textAt(0, 3);
        // Only the sheet's name is trimmed; the stored name is compared as it is.
        if (goods.textAt(0, 1) != name.trimmed()) {
            line.status = 1;
            line.text = "商品名称和编号不一致";
        }
    } else {
        line.status = 2;
        line.text = "商品不存在";
    }
    bool quantityIsNumber = true;
    if (!quantityText.isEmpty()) line.quantity = quantityText.toDouble(&quantityIsNumber);
    if (quantityText.isEmpty()) {
        line.status = 2;
        line.text = "数量不能为空";
    } else if (!quantityIsNumber) {
        // A text that is no number marks its row instead of stopping the reading.
        line.status = 2;
        line.text = "数量格式错误";
    } else if (line.quantity <= 0) {
        line.status = 2;
        line.text = "数量不能为零或负数";
    }
    bool priceIsNumber = true;
    // An empty price is no error and stays 0; only a text that cannot be read as a number refuses
    // the row.
    if (!priceText.isEmpty()) line.price = priceText.toDouble(&priceIsNumber);
    if (!priceIsNumber) {
        line.price = 0;
        line.status = 2;
        line.text = "单价格式错误";
    }
    return line;
}

} // namespace purchasing
