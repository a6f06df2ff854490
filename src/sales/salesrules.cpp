/*
 * Holds the pricing, amount and stock rules behind sales documents and exchanges, working directly
 * on the shared database. Sales and exchanges share one implementation, which is given the table
 * names through AmountTables. Prices are built in layers: the goods' preset price, the unit's own
 * price, then the level price of the customer type, with the scan lookup adding the customer's
 * price. The functions that change rows open no transaction of their own. The sheet import check
 * only reads and reports its findings in the returned line.
 */
#include "sales/salesrules.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/posting_common.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "platform/db/connection.h"
#include "schema/datamodule.h"

#include <QRegularExpression>
#include <QStringList>

namespace sales {

namespace {

// Only "0" and "False" count as off. An empty or unknown text is therefore not off, so this cannot
// be swapped for a negated test of being on without checking the empty case.
bool switchedOff(const QString& value) {
    return value == "0" || value.compare("False", Qt::CaseInsensitive) == 0;
}

// Reads the first column of the first row, so the SQL has to be an aggregate. Its callers wrap the
// sum in coalesce, which gives 0 instead of null for a document without lines.
double sumOf(const QString& sql, const QVariantList& values) {
    return schema::database().select(db::Statement(sql, values)).valueAt(0, 0).toDouble();
}

// The shortest decimal form of a number ("50", "12.5").
QString shortest(double value) {
    // Six decimals guarantee a decimal point, so the pattern strips zeros only behind it:
    // "50.000000" becomes "50" and "12.500000" becomes "12.5", while the zeros of 100 survive.
    return QString::number(value, 'f', 6).remove(QRegularExpression("\\.?0+$"));
}

} // namespace

bool linesWrittenShipped() {
    return !business::isOn(business::systemParams().cs_spck);
}

// The customer condition and its value are added together, after the goods, to keep placeholders
// and values paired. The order and limit come last because SQL needs them behind the conditions.
db::Statement returnEditorHistory(const QString& goods, const QString& customer) {
    db::Statement history("select h.ls_xsrq, l.gl_djh, l.ls_dj, l.ls_sl, l.ls_zje from jxc_lsxssp l join "
                          "jxc_lsxsd h on h.gl_djh=l.gl_djh where l.g_sn=?",
                          {goods});
    if (!switchedOff(business::systemParams().cs_activate)) {
        history.sql += " and h.kh_sn=?";
        history.bind(customer);
    }
    history.sql += " order by l.id desc limit 10";
    return history;
}

double settingNumber(const QString& value) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok ? number : 0;
}

namespace {

// A sale and an exchange keep their amounts in the same columns of their own tables.
struct AmountTables {
    const char* header;
    const char* lines;
    const char* kind;
};
constexpr AmountTables saleTables{"jxc_lsxsd", "jxc_lsxssp", "XS"};
constexpr AmountTables exchangeTables{"jxc_xshhd", "jxc_xshhsp", "XH"};

// Leaves out the reserved goods code, which marks the balancing line, and counts the lines of
// every operator.
double goodsTotal(const AmountTables& t, const QString& number) {
    return sumOf(QString("select coalesce(sum(ls_zje), 0) from %1 where gl_djh=? and g_sn<>?").arg(t.lines),
                 {number, business::reservedGoodsCode});
}

// Recomputes the header from the lines as they now stand, so it has to run after the line change
// and in the same transaction. With goods lines of 100 and a balancing line of -5, the due amount
// becomes 100 and the received amount 95.
void updatePendingAmounts(const AmountTables& t, const QString& number) {
    db::Connection& db = schema::database();
    // The lines were changed for a pending document: checked or deleted by another program
    // meanwhile, the change is refused whole.
    business::requirePendingDocument(*business::documentKind(t.kind), number);
    const double due = goodsTotal(t, number);
    const double all =
        sumOf(QString("select coalesce(sum(ls_zje), 0) from %1 where gl_djh=?").arg(t.lines), {number});
    const db::ResultSet header = db.select(db::Statement(
        QString("select ls_jsfs from %1 where gl_djh=? and ls_status=0 order by id limit 1").arg(t.header),
        {number}));
    if (header.isEmpty()) return;
    // In this case only the due amount is written, and the received amount stays as it was
    // entered.
    if (header.valueAt(0, 0).toInt() == 1 && business::isOn(business::systemParams().cs_xsje))
        db.exec(db::Statement(QString("update %1 set ls_yfje=? where gl_djh=? and ls_status=0").arg(t.header),
                              {due, number}));
    else
        db.exec(db::Statement(
            QString("update %1 set ls_yfje=?, ls_sfje=? where gl_djh=? and ls_status=0").arg(t.header),
            {due, all, number}));
}

// The suffix is SQL text appended to the selected name, not a value, so only fixed text may be
// passed. A stock row counts whatever its quantity, as the test is for existence alone.
QString firstWithoutStockRow(const char* lines, const QString& suffix, const QString& number,
                             const QString& warehouse) {
    const db::ResultSet missing = schema::database().select(db::Statement(
        QString("select coalesce(g.g_name, '')%1 from %2 l left join jxc_goods g on g.g_sn=l.g_sn where "
                "l.gl_djh=? and l.a_name=? and l.g_sn<>? and not exists (select 1 from jxc_kcsp k where "
                "k.g_sn=l.g_sn and k.ck_sn=?) order by l.id limit 1")
            .arg(suffix, lines),
        {number, business::session().a_name, business::reservedGoodsCode, warehouse}));
    return missing.isEmpty() ? QString() : missing.textAt(0, 0);
}

} // namespace

double salesGoodsTotal(const QString& number) {
    return goodsTotal(saleTables, number);
}

double exchangeGoodsTotal(const QString& number) {
    return goodsTotal(exchangeTables, number);
}

void updatePendingSalesAmounts(const QString& number) {
    updatePendingAmounts(saleTables, number);
}

void updatePendingExchangeAmounts(const QString& number) {
    updatePendingAmounts(exchangeTables, number);
}

void removeSalesBalancingLine(const QString& number) {
    schema::database().exec(db::Statement("delete from jxc_lsxssp where gl_djh=? and g_sn=?",
                                          {number, business::reservedGoodsCode}));
}

QString goodsWithoutStockRow(const QString& number, const QString& warehouse) {
    // The coalesce is needed because joining a null mark to the name would make the whole text
    // null.
    return firstWithoutStockRow("jxc_lsxssp", " || coalesce(l.t_zp, '')", number, warehouse);
}

QString exchangeGoodsWithoutStockRow(const QString& number, const QString& warehouse) {
    return firstWithoutStockRow("jxc_xshhsp", QString(), number, warehouse);
}

// For type "1002" the fourth character gives the column g_sj2; "1006" would give g_sj6, which is
// not in the list, and returns empty. An empty result tells callers to keep the price they already
// have.
QString levelPriceFor(const QString& goods, const QString& unit, const QString& customerType) {
    if (customerType == "1000" || customerType.size() < 4) return QString();
    // The column is named by stored data: only the five level columns are read.
    static const QStringList levels{"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};
    const QString column = "g_sj" + customerType.mid(3, 1);
    if (!levels.contains(column)) return QString();
    db::Connection& db = schema::database();
    // A unit equal to the goods' own is treated like an empty one, so both read jxc_goods. Another
    // unit needs its own row in jxc_goodsdw.
    const QString baseUnit = schema::getValue(
        db::Statement("select dw_name from jxc_goods where g_sn=? order by id limit 1", {goods}));
    const db::ResultSet row =
        unit.isEmpty() || unit == baseUnit
            ? db.select(db::Statement(
                  QString("select %1 from jxc_goods where g_sn=? order by id limit 1").arg(column), {goods}))
            : db.select(db::Statement(
                  QString("select %1 from jxc_goodsdw where g_sn=? and dw_name=? order by id limit 1")
                      .arg(column),
                  {goods, unit}));
    // A level price of 0 means that none is set, so it does not replace the preset price with 0.
    if (row.isEmpty() || row.valueAt(0, 0).toDouble() == 0) return QString();
    return row.textAt(0, 0);
}

// Each step overwrites the one before: a preset price of 10 with a level price of 8.5 gives 8.5.
// The retail price is not touched by the level. An unknown goods returns zeros, and a unit without
// its own row keeps the base prices.
UnitPrice unitPriceFor(const QString& goods, const QString& unit, const QString& customer) {
    db::Connection& db = schema::database();
    const db::ResultSet base = db.select(db::Statement(
        "select g_sj, g_lsj, dw_name from jxc_goods where g_sn=? order by id limit 1", {goods}));
    UnitPrice found;
    if (base.isEmpty()) return found;
    found.price = base.valueAt(0, 0).toDouble();
    found.retail = base.valueAt(0, 1).toDouble();
    if (!unit.isEmpty() && unit != base.textAt(0, 2)) {
        const db::ResultSet own = db.select(db::Statement(
            "select g_sj, g_lsj from jxc_goodsdw where g_sn=? and dw_name=? order by id limit 1",
            {goods, unit}));
        if (!own.isEmpty()) {
            found.price = own.valueAt(0, 0).toDouble();
            found.retail = own.valueAt(0, 1).toDouble();
        }
    }
    const QString level = levelPriceFor(goods, unit, business::getCustomerType(customer));
    if (!level.isEmpty()) found.price = level.toDouble();
    return found;
}

// First finds the goods behind the code, then prices it in the base unit, and last switches to the
// unit whose barcode was scanned. Without a matching goods the result keeps found as false.
ScannedSale findScannedSale(const QString& code, const QString& warehouse, const QString& customer) {
    const business::SystemParams& params = business::systemParams();
    const bool units = business::isOn(params.cs_fzdw);
    QString codes = "select g_sn from jxc_goods where g_sptm=?";
    QVariantList values{code};
    if (units) {
        codes +=
            " union select g_sn from jxc_goodsdw where g_sptm=? union select g_sn from jxc_goodstm where "
            "g_sptm=?";
        // Each select of the union has its own placeholder, so the code is bound three times.
        values << code << code;
    }
    QString sql = "select k.g_sn from jxc_kcsp k where k.ck_sn=? and k.g_sn<>? and k.g_sn in (" + codes + ")";
    // The warehouse and the reserved code stand before the barcode placeholders in the SQL.
    // Prepending the reserved code first and the warehouse second puts the warehouse in front,
    // giving warehouse, reserved code, then the codes.
    values.prepend(business::reservedGoodsCode);
    values.prepend(warehouse);
    if (switchedOff(params.cs_kc)) sql += " and k.kc_sl>0";
    db::Connection& db = schema::database();
    const db::ResultSet found = db.select(db::Statement(sql + " order by k.g_sn limit 1", values));
    ScannedSale scanned;
    if (found.isEmpty()) return scanned;
    scanned.found = true;
    scanned.goods = found.textAt(0, 0);
    const db::ResultSet goods = db.select(db::Statement(
        "select g_sj, g_lsj, dw_name from jxc_goods where g_sn=? order by id limit 1", {scanned.goods}));
    if (!goods.isEmpty()) {
        scanned.price = goods.valueAt(0, 0).toDouble();
        scanned.retail = goods.valueAt(0, 1).toDouble();
        scanned.unit = goods.textAt(0, 2);
    }
    // The order decides which price wins: the level price replaces the preset one, and the
    // customer's own price, when there is one, replaces both.
    const QString level = levelPriceFor(scanned.goods, QString(), business::getCustomerType(customer));
    if (!level.isEmpty()) scanned.price = level.toDouble();
    const QString proposed = business::getCustomerPrice(customer, scanned.goods);
    if (!proposed.isEmpty()) scanned.price = proposed.toDouble();
    // A unit's barcode replaces the price found so far, the customer's price included, and sets
    // the unit's factor. A code found only as an extra barcode has no row here and keeps the base
    // unit with factor 1.
    if (units) {
        const db::ResultSet unit = db.select(db::Statement(
            "select dw_name, g_zhxs from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1",
            {scanned.goods, code}));
        if (!unit.isEmpty()) {
            scanned.unit = unit.textAt(0, 0);
            scanned.factor = unit.valueAt(0, 1).toDouble();
            const UnitPrice own = unitPriceFor(scanned.goods, scanned.unit, customer);
            scanned.price = own.price;
            scanned.retail = own.retail;
        }
    }
    return scanned;
}

// The balance is what the customer owes, so a prepayment is negative and its sign is turned. A
// balance of -500 is 500 prepaid; with 600 due and 50 received, 550 is still needed and the
// question is asked. An empty balance counts as 0.
QString prepaymentQuestion(const QString& customer, double due, double received) {
    const QString balance = business::getLedgerBalanceAt(customer, "kh", "0", "9999-12-31");
    const double prepaid = -(balance.isEmpty() ? 0 : balance.toDouble());
    if (prepaid >= due - received) return QString();
    return "该客户当前的预付款余额为：" + shortest(prepaid) + "，" + "\r\n\r\n" + "不足以支付本单的金额。" +
           "\r\n\r\n" + "继续保存吗？";
}

ImportedSaleLine checkImportedSaleLine(const QString& warehouse, const QString& code, const QString& name,
                                       const QString& priceText, const QString& discountText,
                                       const QString& quantityText) {
    ImportedSaleLine line;
    line.text = "可顺利导入";
    // Each call overwrites the status and text of the one before, so the order of the checks
    // decides which message the user sees. A wrong name followed by an empty quantity ends as
    // status 2 with the quantity's text.
    const auto refuse = [&line](int status, const QString& text) {
        line.status = status;
        line.text = text;
    };
    // The goods must also have a stock row in the chosen warehouse; one that exists without such a
    // row is reported as not existing.
    const db::ResultSet goods = schema::database().select(
        db::Statement("select g.g_sn, g.g_name, g.dw_name, g.g_sptm, g.g_lsj, g.gg_name from jxc_goods g "
                      "where g.g_sn=? and exists "
                      "(select 1 from jxc_kcsp k where k.g_sn=g.g_sn and k.ck_sn=?) order by g.id limit 1",
                      {code, warehouse}));
    if (goods.isEmpty()) {
        refuse(2, "商品不存在");
        // A name given for a code not found fails the name test as well.
        if (!name.trimmed().isEmpty()) refuse(1, "商品名称和编号不一致");
    } else {
        line.goods = goods.textAt(0, 0);
        line.name = goods.textAt(0, 1);
        line.model = goods.textAt(0, 5);
        line.unit = goods.textAt(0, 2);
        line.barcode = goods.textAt(0, 3);
        line.retail = goods.valueAt(0, 4).toDouble();
        if (goods.textAt(0, 1) != name.trimmed()) refuse(1, "商品名称和编号不一致");
    }
    bool isNumber = true;
    if (quantityText.isEmpty()) {
        refuse(2, "数量不能为空");
    } else if (line.quantity = quantityText.toDouble(&isNumber); !isNumber) {
        // The value is parsed inside the condition, so the branches below can rely on a converted
        // number.
        line.quantity = 0;
        refuse(2, "数量格式错误");
    } else if (line.quantity <= 0) {
        refuse(2, "数量不能为零或负数");
    }
    if (priceText.isEmpty()) {
        refuse(2, "单价不能为空");
    } else if (line.price = priceText.toDouble(&isNumber); !isNumber) {
        line.price = 0;
        refuse(2, "单价格式错误");
    } else if (line.price <= 0) {
        refuse(2, "单价不能为零或负数");
    }
    // The line editor's minimum-discount test is not made on import.
    line.discount = discountText.toDouble(&isNumber);
    // A missing or unreadable discount means full price and is not refused, unlike a missing
    // quantity or price.
    if (discountText.isEmpty() || !isNumber) line.discount = 1;
    return line;
}

} // namespace sales
