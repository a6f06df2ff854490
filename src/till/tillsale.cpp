#include "till/tillsale.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/substringindex.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
#include "till/tillparams.h"
#include "till/weighcode.h"

namespace till {

namespace {

constexpr const char* noGoodsMessage = "仓库里没有所查询的商品信息，请重新输入！";

db::Connection& database() {
    return schema::database();
}

// With cs_kc off only goods with physical stock in the warehouse are sold.
QString stockCondition() {
    return isTillSwitchOn(business::systemParams().cs_kc) ? QString() : QString(" and k.kc_sl > 0");
}

struct NewLine {
    QString goods;
    QString unit;
    QString barcode;
    double price = 0;
    double retailPrice = 0;
    double quantity = 1;
    double amount = 0;
    double factor = 1;
    double cost = 0; // per base unit
};

void insertLine(const SaleContext& sale, const NewLine& line) {
    const double lineCost = line.cost * line.factor;
    database().exec(db::Statement(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_dhdj, ls_taxdj, ls_sl, ls_cksl, ls_zje, ls_je, "
        "ls_zhje, "
        "ls_dzl, ls_tax, ls_taxje, ls_lsj, ls_zsl, dw_name, g_sptm, ls_cbj, ls_zcb, g_zhxs, t_zp, t_ph, "
        "a_name) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, ?, ?, ?, ?, ?, ?, ?, '', '', ?)",
        {sale.number, line.goods, line.price, line.price, line.price, line.quantity, line.quantity,
         line.amount, line.amount, line.amount, line.retailPrice, line.factor * line.quantity, line.unit,
         line.barcode, lineCost, lineCost * line.quantity, line.factor, sale.operatorName}));
}

// What makes the number still the sale's, asked of the places the numbering rule asks when it
// finds a number free, and the till's hold on it: nobody else holds it, no document and no other
// operator's lines are stored under it.
db::Statement stillTheSales(const SaleContext& sale) {
    return db::Statement(
        "exists (select 1 from jxc_numberhold h where h.gl_djh = ? and h.hold_key = ?) "
        "and not exists (select 1 from jxc_numberhold h where h.gl_djh = ? and h.hold_key <> ?) "
        "and not exists (select 1 from jxc_lsxssp o where o.gl_djh = ? and coalesce(o.a_name, '') <> ?) "
        "and not exists (select 1 from jxc_lsxsd d where d.gl_djh = ?) "
        "and not exists (select 1 from jxc_posxsd p where p.gl_djh = ?) "
        "and not exists (select 1 from jxc_posxssp p where p.gl_djh = ?) "
        "and not exists (select 1 from jxc_lsxssptemp t where t.gl_djh = ?)",
        {sale.number, sale.holdKey, sale.number, sale.holdKey, sale.number, sale.operatorName, sale.number,
         sale.number, sale.number, sale.number});
}

// A line of a sale whose number the till took under its hold, written by one statement that
// finds the number still the sale's, in a write transaction of its own like every write (on a
// server it holds the administration lock shared and tells a commit whose reply was lost): one
// more on the same line when scans add up, else a new line. False, having written nothing, when the
// number is not known held or is no longer the sale's: the caller then takes it as a sale's
// first line does.
bool addToHeldSale(const SaleContext& sale, const NewLine& line, bool addsUp) {
    if (sale.number.isEmpty() || sale.number != sale.heldNumber) return false;
    const db::Statement held = stillTheSales(sale);
    db::Connection& db = database();
    db::Transaction tx(db);
    if (addsUp) {
        // A gift line keeps its quantity: the next scan is sold at the price.
        db::Statement more(
            "update jxc_lsxssp set ls_sl = ls_sl + 1, ls_cksl = ls_cksl + 1, ls_zsl = ls_zsl + g_zhxs, "
            "ls_je = ls_dj * ls_dzl * (ls_sl + 1), ls_zje = ls_dj * ls_dzl * (ls_sl + 1), "
            "ls_zcb = ls_cbj * (ls_sl + 1) where id = (select min(s.id) from jxc_lsxssp s where s.gl_djh = ? "
            "and s.a_name = ? and s.g_sn = ? and coalesce(s.g_sptm, '') = ? and coalesce(s.t_zp, '') = '') "
            "and " +
                held.sql,
            {sale.number, sale.operatorName, line.goods, line.barcode});
        more.values << held.values;
        db.execUnread(more);
        // The screen reads the lines next: read with the write.
        db.readAhead(saleLinesStatement(sale));
        if (db.changes() > 0) {
            tx.commit();
            return true;
        }
    }
    const double lineCost = line.cost * line.factor;
    // The values of a select are typed by the statement alone on a server: the amounts are cast.
    db::Statement insert(
        "insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_dhdj, ls_taxdj, ls_sl, ls_cksl, ls_zje, ls_je, "
        "ls_zhje, ls_dzl, ls_tax, ls_taxje, ls_lsj, ls_zsl, dw_name, g_sptm, ls_cbj, ls_zcb, g_zhxs, t_zp, "
        "t_ph, "
        "a_name) select ?, ?, " +
            QStringList(8, "cast(? as real)").join(", ") + ", 1, 0, 0, cast(? as real), " +
            "cast(? as real), ?, ?, cast(? as real), cast(? as real), cast(? as real), '', '', ? where " +
            held.sql,
        {sale.number, line.goods, line.price, line.price, line.price, line.quantity, line.quantity,
         line.amount, line.amount, line.amount, line.retailPrice, line.factor * line.quantity, line.unit,
         line.barcode, lineCost, lineCost * line.quantity, line.factor, sale.operatorName});
    if (addsUp) {
        // The same line may have come meanwhile: it is then left to the whole path.
        insert.sql += " and not exists (select 1 from jxc_lsxssp s where s.gl_djh = ? and s.a_name = ? and "
                      "s.g_sn = ? and coalesce(s.g_sptm, '') = ? and coalesce(s.t_zp, '') = '')";
        insert.values << held.values << sale.number << sale.operatorName << line.goods << line.barcode;
    } else {
        insert.values << held.values;
    }
    db.execUnread(insert);
    db.readAhead(saleLinesStatement(sale));
    const bool written = db.changes() > 0;
    tx.commit();
    return written;
}

double number(const db::ResultSet& rows, int row, const QString& column) {
    const int index = rows.columnIndex(column);
    if (index < 0) return 0;
    bool ok = false;
    const double value = rows.textAt(row, index).toDouble(&ok);
    return ok ? value : 0;
}

QString text(const db::ResultSet& rows, int row, const QString& column) {
    const int index = rows.columnIndex(column);
    return index < 0 ? QString() : rows.textAt(row, index);
}

} // namespace

void keepOwnNumber(SaleContext& sale) {
    const business::NumberTables tables = business::numberTablesOf(*business::documentKind("XS"));
    const business::NumberHolder holder{sale.holdKey, sale.operatorName};
    // The lines under a number the till holds, or that nobody else holds, are the sale's. A number
    // nobody else holds is kept by the take (when it has the prefix), so when the sale moves its
    // lines go with it only under the till's own hold, read before the take gives that hold up.
    const bool held = !sale.number.isEmpty() && business::holdsNumber(sale.number, sale.holdKey);
    const bool ownLines =
        held || (!sale.number.isEmpty() && !sale.number.startsWith(tables.prefix) &&
                 business::numberIsFree(tables, sale.number, holder));
    const QString number =
        business::takeNumber(tables, sale.number, QDate::currentDate().toString("yyyy-MM-dd"), holder, held);
    if (number != sale.number && ownLines)
        database().exec(db::Statement("update jxc_lsxssp set gl_djh = ? where gl_djh = ? and a_name = ?",
                                      {number, sale.number, sale.operatorName}));
    sale.number = number;
}

QString takeOverLeftoverSale(SaleContext& sale) {
    const business::NumberTables tables = business::numberTablesOf(*business::documentKind("XS"));
    const business::NumberHolder holder{sale.holdKey, sale.operatorName};
    db::Transaction tx(database());
    business::releaseOrphanedHolds();
    const QString left = business::leftoverEntry(tables, holder);
    if (left.isEmpty()) {
        tx.commit();
        return QString();
    }
    const QDate today = QDate::currentDate();
    const QString number = business::takeNumber(
        tables, left.startsWith(tables.prefix + today.toString("yyMMdd")) ? left : QString(),
        today.toString("yyyy-MM-dd"), holder);
    if (number != left)
        database().exec(db::Statement("update jxc_lsxssp set gl_djh = ? where gl_djh = ? and a_name = ?",
                                      {number, left, sale.operatorName}));
    sale.number = number;
    tx.commit();
    return number;
}

void clearExpiredSpecials(const QDate& today) {
    db::Transaction tx(database());
    database().exec(db::Statement("update jxc_goods set g_tjsp = 0, g_tjqx = 0, g_ks = null, g_js = null "
                                  "where coalesce(g_tjsp, 0) <> 0 and coalesce(g_tjqx, 0) <> 0 and "
                                  "coalesce(g_js, '') <> '' and g_js < ?",
                                  {today.toString("yyyy-MM-dd")}));
    tx.commit();
}

void deleteOldHungSales(const QDate& today) {
    if (!isTillSwitchOn(business::systemParams().cs_poshooktoday)) return;
    db::Transaction tx(database());
    const db::ResultSet numbers = database().select(
        db::Statement("select gl_djh from jxc_posxsd where pos_note = 'gd' and pos_xsrq < ?",
                      {today.toString("yyyy-MM-dd")}));
    for (int row = 0; row < numbers.recordCount(); ++row) {
        const QString number = numbers.textAt(row, 0);
        database().exec(db::Statement("delete from jxc_posxssp where gl_djh = ?", {number}));
        database().exec(
            db::Statement("delete from jxc_posxsd where gl_djh = ? and pos_note = 'gd'", {number}));
    }
    tx.commit();
}

void compactGoodsIndex() {
    db::Transaction tx(database());
    db::compactSubstringIndex(database(), schema::goodsTextIndex());
    tx.commit();
}

QString nextSaleNumber() {
    // Past the lines an ended till left under a number as well: a sale shown under their number
    // would take them in at its first scan.
    const QString byDocuments = business::getNextBillNo("jxc_lsxsd", "gl_djh", "XS");
    const QString byLines = business::getNextBillNo("jxc_lsxssp", "gl_djh", "XS");
    const bool linesFurther =
        byLines.size() != byDocuments.size() ? byLines.size() > byDocuments.size() : byLines > byDocuments;
    return linesFurther ? byLines : byDocuments;
}

namespace {

// A code of printable ASCII characters other than letters: the search's case-blind like then
// compares as plain text, so the goods that contain it can be read from the indexes.
bool searchableByIndex(const QString& code) {
    if (code.isEmpty()) return false;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7e || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return false;
    }
    return true;
}

// Every goods whose code, name, pinyin code or bar code contains the code, through the indexes:
// a code or bar code holds it at its start, or a bar code at one of its next five characters (the
// tails' indexes), or it is long enough to hold it further in and is read from the length
// indexes; a name or pinyin code is read through the index of its three-character pieces, or,
// for a code too short for it, only when it has at least the code's digits (the digit indexes).
// No other text can hold it, so these are exactly the goods the contains-search finds.
db::Statement containingGoods(const QString& code) {
    QString next = code;
    next[next.size() - 1] = QChar(char16_t(next.back().unicode() + 1));
    const qlonglong length = code.size();
    QStringList any{"select id from jxc_goods where g_sn >= ? and g_sn < ?",
                    "select id from jxc_goods where g_sptm >= ? and g_sptm < ?"};
    QVariantList values{code, next, code, next};
    for (int from = 2; from <= 6; ++from) {
        any << QString("select id from jxc_goods where substr(g_sptm, %1) >= ? and substr(g_sptm, %1) < ?")
                   .arg(from);
        values << code << next;
    }
    const QString pattern = db::likeContains(code);
    any << "select id from jxc_goods where length(g_sn) > ? and g_sn like ? escape '\\'"
        << "select id from jxc_goods where length(g_sptm) > ? and g_sptm like ? escape '\\'";
    values << length << pattern << length + 5 << pattern;
    if (const std::optional<db::Statement> named =
            db::rowsContaining(database(), schema::goodsTextIndex(), code)) {
        // Only the names and pinyin codes that hold the code's pieces are read.
        any << named->sql;
        values << named->values;
    } else {
        any << "select id from jxc_goods where " + schema::digitCountExpression("g_name") +
                   " >= ? and g_name like ? escape '\\'"
            << "select id from jxc_goods where " + schema::digitCountExpression("g_jm") +
                   " >= ? and g_jm like ? escape '\\'";
        qlonglong digits = 0;
        for (const QChar c : code)
            digits += c.unicode() >= '0' && c.unicode() <= '9' ? 1 : 0;
        values << digits << pattern << digits << pattern;
    }
    // The same goods by several ways come once: the select around it is distinct.
    return db::Statement(any.join(" union all "), values);
}

} // namespace

namespace {

// The look-ups of goodsLookupStatements; asOne: the contains-search as the second part of one
// statement with the bar code's look-up, its rows numbered after the bar code's and left unordered.
QVector<db::Statement> lookupsOf(const QString& warehouse, const QString& code, bool asOne) {
    const QString stock = stockCondition();
    const bool units = business::isOn(business::systemParams().cs_fzdw);
    // With units, each row carries its unit's first row of the goods' units (factor and prices),
    // so the line is made without reading them again.
    const auto unitOf = [units](const QString& unitName) {
        if (!units) return std::pair<QString, QString>();
        return std::pair<QString, QString>(
            ", d.id as dw_id, d.g_zhxs as dw_zhxs, d.g_sj as dw_sj, d.g_lsj as dw_lsj",
            " left join jxc_goodsdw d on d.id = (select min(f.id) from jxc_goodsdw f where f.g_sn = g.g_sn "
            "and f.dw_name = " +
                unitName + ")");
    };
    QVector<db::Statement> lookups;
    if (units) {
        // A unit's bar code before an extra bar code, in one statement. Read from the bar code
        // inwards: the few rows of the code, not the goods in order.
        const auto [unitColumns, unitJoin] = unitOf("u.dw_name");
        const auto [extraColumns, extraJoin] = unitOf("g.dw_name");
        const QString kept = " and g.g_sn <> '00000000' and coalesce(g.g_jy, 0) = 0" + stock;
        lookups.append(db::Statement(
            "select * from (select 0 as lookup_order, g.*, k.kc_sl, k.kc_cbj as stock_cost, u.dw_name as "
            "dwname, "
            "u.g_sptm as sptm" +
                unitColumns + " from jxc_goodsdw u cross join jxc_goods g cross join jxc_kcsp k" + unitJoin +
                " where u.g_sptm = ? and g.g_sn = u.g_sn and k.g_sn = g.g_sn and k.ck_sn = ?" + kept +
                " union all select 1 as lookup_order, g.*, k.kc_sl, k.kc_cbj as stock_cost, g.dw_name as "
                "dwname, "
                "t.g_sptm as sptm" +
                extraColumns + " from jxc_goodstm t cross join jxc_goods g cross join jxc_kcsp k" +
                extraJoin + " where t.g_sptm = ? and g.g_sn = t.g_sn and k.g_sn = g.g_sn and k.ck_sn = ?" +
                kept + ") found order by lookup_order, g_sn limit 1",
            {code, warehouse, code, warehouse}));
    }
    const auto [goodsColumns, goodsJoin] = unitOf("g.dw_name");
    const QString pattern = db::likeContains(db::lowerAscii(code));
    const QString columns =
        asOne && units ? QString("select distinct 2 as lookup_order, g.*") : QString("select distinct g.*");
    const QString conditions = "g.g_sn <> '00000000' and coalesce(g.g_jy, 0) = 0" + stock +
                               " and (lower(g.g_sn) like ? escape '\\' or lower(g.g_name) like ? escape '\\' "
                               "or lower(g.g_jm) like ? escape '\\' "
                               "or lower(g.g_sptm) like ? escape '\\')" +
                               (asOne && units ? QString() : QString(" order by g.g_sn"));
    if (searchableByIndex(code)) {
        // A scanned bar code or a typed code: the same rows, read from the few goods holding it.
        db::Statement holding = containingGoods(code);
        holding.sql = columns + ", k.kc_sl, k.kc_cbj as stock_cost, g.dw_name as dwname, g.g_sptm as sptm" +
                      goodsColumns + " from (" + holding.sql +
                      ") h cross join jxc_goods g cross join jxc_kcsp k" + goodsJoin + " where " +
                      "g.id = h.id and k.g_sn = g.g_sn and k.ck_sn = ? and " + conditions;
        holding.values << warehouse << pattern << pattern << pattern << pattern;
        lookups.append(holding);
    } else {
        lookups.append(db::Statement(
            columns + ", k.kc_sl, k.kc_cbj as stock_cost, g.dw_name as dwname, g.g_sptm as sptm" +
                goodsColumns + " from jxc_goods g join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ?" +
                goodsJoin + " where " + conditions,
            {warehouse, pattern, pattern, pattern, pattern}));
    }
    return lookups;
}

} // namespace

QVector<db::Statement> goodsLookupStatements(const QString& warehouse, const QString& code) {
    return lookupsOf(warehouse, code, false);
}

db::Statement goodsLookupStatement(const QString& warehouse, const QString& code) {
    const QVector<db::Statement> lookups = lookupsOf(warehouse, code, true);
    if (lookups.size() == 1) return lookups.first();
    // A unit's or an extra bar code and the contains-search in one statement, so that a scan costs
    // a server one round trip: the bar code's row comes first, and findGoods keeps it alone.
    db::Statement merged("select * from (" + lookups.first().sql + ") first_found union all " +
                             lookups.last().sql + " order by lookup_order, g_sn",
                         lookups.first().values);
    merged.values << lookups.last().values;
    return merged;
}

db::ResultSet findGoods(const QString& warehouse, const QString& code) {
    const db::ResultSet found = database().select(goodsLookupStatement(warehouse, code));
    const int order = found.columnIndex("lookup_order");
    if (order < 0 || found.isEmpty() || found.valueAt(0, order).toInt() >= 2) return found;
    return db::ResultSet(found.columns(), {found.rows().first()});
}

void addGoodsLine(SaleContext& sale, const db::ResultSet& goods, int row) {
    const business::SystemParams& params = business::systemParams();
    NewLine line;
    line.unit = text(goods, row, "dwname");
    line.barcode = text(goods, row, "sptm");
    line.goods = text(goods, row, "g_sn");
    // A row of the look-up carries its unit's row (none when the goods has no unit of the name).
    const int unitRow = goods.columnIndex("dw_id");
    const bool unitRead = unitRow >= 0;
    if (business::isOn(params.cs_fzdw)) {
        if (unitRead) {
            const QString factor = text(goods, row, "dw_zhxs");
            line.factor = factor.isEmpty() ? 1.0 : business::toNumber(factor);
        } else {
            line.factor = business::getUnitFactor(line.goods, line.unit);
        }
    }
    line.price = number(goods, row, "g_sj");
    line.retailPrice = number(goods, row, "g_lsj");
    if (params.cs_xsdj == "1") {
        // Only a price the customer was quoted or last paid replaces the goods' own.
        const business::CustomerPrice found = business::findCustomerPrice(sale.customer, line.goods);
        if (found.source == business::CustomerPrice::Source::Quotation ||
            found.source == business::CustomerPrice::Source::LastSale)
            line.price = found.price.toDouble();
    }
    if (line.factor != 1 && unitRead) {
        if (!goods.valueAt(row, unitRow).isNull()) {
            line.price = number(goods, row, "dw_sj");
            line.retailPrice = number(goods, row, "dw_lsj");
        }
    } else if (line.factor != 1) {
        const db::ResultSet unit = database().select(db::Statement(
            "select g_sj, g_lsj from jxc_goodsdw where g_sn = ? and dw_name = ? order by id limit 1",
            {line.goods, line.unit}));
        if (!unit.isEmpty()) {
            line.price = number(unit, 0, "g_sj");
            line.retailPrice = number(unit, 0, "g_lsj");
        }
    }
    // The look-up's row carries the warehouse's cost; without it (no stock cost) the goods'
    // average, as the stock rule reads them.
    const int costColumn = goods.columnIndex("stock_cost");
    if (costColumn < 0)
        line.cost = business::getStockCost(line.goods, sale.warehouse);
    else if (goods.valueAt(row, costColumn).isNull())
        line.cost = business::roundAmount(number(goods, row, "g_pjjj"));
    else
        line.cost = business::roundAmount(number(goods, row, "stock_cost"));
    line.amount = line.price;

    const bool addsUp = business::isOn(params.cs_possk);
    if (addToHeldSale(sale, line, addsUp)) return;
    db::Transaction tx(database());
    keepOwnNumber(sale);
    if (addsUp) {
        // A gift line keeps its quantity: the next scan is sold at the price.
        const db::ResultSet same = database().select(
            db::Statement("select id from jxc_lsxssp where gl_djh = ? and a_name = ? and "
                          "g_sn = ? and coalesce(g_sptm, '') = ? and coalesce(t_zp, '') = '' "
                          "order by id limit 1",
                          {sale.number, sale.operatorName, line.goods, line.barcode}));
        if (!same.isEmpty()) {
            database().exec(db::Statement(
                "update jxc_lsxssp set ls_sl = ls_sl + 1, ls_cksl = ls_cksl + 1, ls_zsl = ls_zsl + g_zhxs, "
                "ls_je = ls_dj * ls_dzl * (ls_sl + 1), ls_zje = ls_dj * ls_dzl * (ls_sl + 1), "
                "ls_zcb = ls_cbj * (ls_sl + 1) where id = ?",
                {same.valueAt(0, 0)}));
            tx.commit();
            sale.heldNumber = sale.number;
            return;
        }
    }
    insertLine(sale, line);
    tx.commit();
    sale.heldNumber = sale.number;
}

bool addScaleLine(SaleContext& sale, const QString& code) {
    const TillParams& params = tillParams();
    const std::optional<ScaleCode> parts =
        scaleCodeOf(code, params.pos_tmlx, params.pos_jzqz, params.pos_jsqz);
    if (!parts) return false;
    NewLine line;
    line.barcode = parts->goodsBarcode;
    // Scale goods are found with physical stock whatever the stock switch says.
    const db::ResultSet unit = database().select(
        db::Statement("select u.g_sn, u.g_sj, u.g_lsj, u.g_zhxs, u.dw_name from jxc_goodsdw u "
                      "join jxc_kcsp k on k.g_sn = u.g_sn and k.ck_sn = ? where u.g_sptm = ? and k.kc_sl > 0 "
                      "order by u.g_sn limit 1",
                      {sale.warehouse, parts->goodsBarcode}));
    if (!unit.isEmpty()) {
        line.goods = text(unit, 0, "g_sn");
        line.price = number(unit, 0, "g_sj");
        line.retailPrice = number(unit, 0, "g_lsj");
        line.factor = number(unit, 0, "g_zhxs");
        line.unit = text(unit, 0, "dw_name");
    } else {
        const db::ResultSet goods = database().select(db::Statement(
            "select g_sn, g_sj, g_lsj, dw_name from ("
            "select g.g_sn, g.g_sj, g.g_lsj, g.dw_name from jxc_goods g "
            "join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ? where g.g_sptm = ? and k.kc_sl > 0 "
            "union select g.g_sn, g.g_sj, g.g_lsj, g.dw_name from jxc_goods g "
            "join jxc_goodstm t on t.g_sn = g.g_sn join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ? "
            "where t.g_sptm = ? and k.kc_sl > 0) found order by g_sn limit 1",
            {sale.warehouse, parts->goodsBarcode, sale.warehouse, parts->goodsBarcode}));
        if (goods.isEmpty()) return false;
        line.goods = text(goods, 0, "g_sn");
        line.price = number(goods, 0, "g_sj");
        line.retailPrice = number(goods, 0, "g_lsj");
        line.unit = text(goods, 0, "dw_name");
        line.factor = 1;
    }
    const ScaleDecimals decimals{params.pos_zlws, params.pos_jews, params.pos_djws};
    const ScaleLine decoded = decodeScaleCode(*parts, params.pos_tmlx, decimals, line.price);
    line.price = decoded.price;
    line.quantity = decoded.quantity;
    line.amount = decoded.amount;
    line.cost = business::getStockCost(line.goods, sale.warehouse);

    if (addToHeldSale(sale, line, false)) return true;
    db::Transaction tx(database());
    keepOwnNumber(sale);
    insertLine(sale, line);
    tx.commit();
    sale.heldNumber = sale.number;
    return true;
}

double boundedDiscount(double discount) {
    return discount < 0 || discount > 1 ? 1.0 : discount;
}

double boundedQuantity(double quantity) {
    return quantity < 0 ? 1.0 : quantity;
}

void applyLineValues(qlonglong lineId, const LineValues& values) {
    if (values.price <= 0) throw business::Refusal("单价必须大于0，请重新输入！");
    const double discount = boundedDiscount(values.discount);
    const double quantity = boundedQuantity(values.quantity);
    const double amount = values.price * discount * quantity;
    db::Transaction tx(database());
    database().exec(
        db::Statement("update jxc_lsxssp set ls_dj = ?, ls_dzl = ?, ls_dhdj = ?, ls_sl = ?, ls_cksl = ?, "
                      "ls_zsl = ? * g_zhxs, "
                      "ls_zje = ?, ls_je = ?, ls_zhje = ?, ls_taxdj = ?, ls_zcb = ? * ls_cbj where id = ?",
                      {values.price, discount, values.price * discount, quantity, quantity, quantity, amount,
                       amount, amount, values.price, quantity, lineId}));
    tx.commit();
}

void setGift(qlonglong lineId) {
    db::Transaction tx(database());
    database().exec(
        db::Statement("update jxc_lsxssp set t_zp = '(赠品)', ls_dj = 0, ls_taxdj = 0, ls_zje = 0, "
                      "ls_zhje = 0, ls_je = 0, ls_dhdj = 0 where id = ?",
                      {lineId}));
    tx.commit();
}

void deleteLine(qlonglong lineId) {
    db::Transaction tx(database());
    database().exec(db::Statement("delete from jxc_lsxssp where id = ?", {lineId}));
    tx.commit();
}

void deleteAllLines(const SaleContext& sale) {
    db::Transaction tx(database());
    database().exec(db::Statement("delete from jxc_lsxssp where gl_djh = ? and a_name = ?",
                                  {sale.number, sale.operatorName}));
    tx.commit();
}

QString updateSaleTotal(const SaleContext& sale) {
    const business::SystemParams& params = business::systemParams();
    if (business::isOn(params.cs_zjews)) {
        bool ok = false;
        int places = params.cs_jews.trimmed().toInt(&ok);
        if (!ok) places = 2;
        places = qBound(0, places, 6);
        db::Transaction tx(database());
        const db::ResultSet lines = database().select(
            db::Statement("select id, ls_zje, ls_je, ls_zcb from jxc_lsxssp where gl_djh = ? and a_name = ?",
                          {sale.number, sale.operatorName}));
        for (int row = 0; row < lines.recordCount(); ++row)
            database().exec(db::Statement(
                "update jxc_lsxssp set ls_zje = ?, ls_je = ?, ls_zcb = ? where id = ?",
                {business::roundTo(number(lines, row, "ls_zje"), places),
                 business::roundTo(number(lines, row, "ls_je"), places),
                 business::roundTo(number(lines, row, "ls_zcb"), places), lines.valueAt(row, 0)}));
        tx.commit();
    }
    const db::ResultSet sum = database().select(
        db::Statement("select count(*), sum(ls_zje) from jxc_lsxssp where gl_djh = ? and a_name = ?",
                      {sale.number, sale.operatorName}));
    if (sum.isEmpty() || sum.valueAt(0, 0).toLongLong() == 0) return QString();
    return db::plainNumber(business::roundTo(sum.valueAt(0, 1).toDouble(), 2));
}

QString panelTotal(const SaleContext& sale) {
    const db::ResultSet sum = database().select(db::Statement(
        "select count(*), sum(ls_zje) from jxc_lsxssp where gl_djh = ? and a_name = ? and g_sn <> '00000000'",
        {sale.number, sale.operatorName}));
    if (sum.isEmpty() || sum.valueAt(0, 0).toLongLong() == 0) return "0";
    return db::plainNumber(sum.valueAt(0, 1).toDouble());
}

db::ResultSet saleLines(const SaleContext& sale) {
    return database().select(saleLinesStatement(sale));
}

db::Statement saleLinesStatement(const SaleContext& sale) {
    // The count and sum are updateSaleTotal's, over every line of the operator: a line whose goods
    // the grid cannot show still counts.
    return db::Statement(
        "select s.*, g.gg_name, g.color_name, g.g_jj, g.g_sj, g.g_sccs, "
        "coalesce(g.g_name, '') || coalesce(s.t_zp, '') as g_name, k.kc_sl, t.sale_lines, t.sale_total "
        "from jxc_lsxssp s join jxc_goods g on g.g_sn = s.g_sn join jxc_kcsp k on k.g_sn = s.g_sn and "
        "k.ck_sn = ? cross join (select count(*) as sale_lines, sum(ls_zje) as sale_total from jxc_lsxssp "
        "where gl_djh = ? and a_name = ?) t where s.gl_djh = ? and s.a_name = ? order by s.id",
        {sale.warehouse, sale.number, sale.operatorName, sale.number, sale.operatorName});
}

std::optional<QString> shownSaleTotal(const db::ResultSet& lines) {
    const int count = lines.columnIndex("sale_lines"), total = lines.columnIndex("sale_total");
    if (lines.isEmpty() || count < 0 || total < 0 || business::isOn(business::systemParams().cs_zjews))
        return std::nullopt;
    if (lines.valueAt(0, count).toLongLong() == 0) return QString();
    return db::plainNumber(business::roundTo(lines.valueAt(0, total).toDouble(), 2));
}

} // namespace till
