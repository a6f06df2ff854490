/*
 * Finds the default supplier, customer and warehouse, prices goods for a customer, reads unit
 * factors and barcodes, and fills the shared supplier and customer queries. Most lookups are a
 * single-value select through schema::getValue, where an empty text means "nothing found" and
 * sends the caller on to its next source or to a fixed value. Results also depend on shared state:
 * the system parameters choose the pricing and barcode paths, and the session's role decides
 * whether lists are narrowed by warehouse. The supplier and customer lists live in F_DataModule's
 * Q_Ghsxx and Q_Khxx, so opening one affects everything that uses the same query.
 */
#include "business/combos.h"

#include "business/numbering.h"
#include "business/rights.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/sqlnames.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

#include <QSet>

namespace business {

namespace {

const QString administratorRole = "100001";
const QString baseCustomerType = "1000";

// The fallback is run only when the preferred select gives an empty text, which covers both no
// matching row and a row whose column is empty.
QString firstOf(const db::Statement& preferred, const db::Statement& fallback) {
    const QString value = schema::getValue(preferred);
    return value.isEmpty() ? schema::getValue(fallback) : value;
}

// A supplier flagged as default but forbidden is passed over, and the lowest id wins among several
// flagged ones. The column name is pasted into the SQL because an identifier cannot be bound, so
// pass only fixed names here.
QString defaultSupplier(const QString& column) {
    return firstOf(QString("select %1 from jxc_ghsxx where coalesce(ghs_default, 0) <> 0 and ghs_forbid = 0 "
                           "order by id limit 1")
                       .arg(column),
                   QString("select %1 from jxc_ghsxx where ghs_forbid = 0 order by id limit 1").arg(column));
}

QString defaultCustomer(const QString& column) {
    return firstOf(QString("select %1 from jxc_khxx where coalesce(kh_default, 0) <> 0 and kh_forbid = 0 "
                           "order by id limit 1")
                       .arg(column),
                   QString("select %1 from jxc_khxx where kh_forbid = 0 order by id limit 1").arg(column));
}

// Unlike suppliers and customers, warehouses are not filtered by a forbid flag.
QString defaultWarehouse(const QString& column) {
    return firstOf(
        QString("select %1 from jxc_ckxx where coalesce(ck_default, 0) <> 0 order by id limit 1").arg(column),
        QString("select %1 from jxc_ckxx order by id limit 1").arg(column));
}

// The goods' price of the customer's level: g_sj for the base type, else g_sj followed by the
// fourth character of the type code.
QString levelPrice(const QString& goodsCode, const QString& customerType) {
    // Type "1002" gives g_sj2, while a code shorter than four characters adds nothing and gives
    // g_sj. The name is built from stored data, so it goes through requireColumn before it enters
    // the SQL text.
    const QString column = requireColumn(
        "jxc_goods", customerType == baseCustomerType ? QString("g_sj") : "g_sj" + customerType.mid(3, 1));
    return schema::getValue(db::Statement(
        QString("select %1 from jxc_goods where g_sn = ? order by id limit 1").arg(column), {goodsCode}));
}

void incrementCounter(const char* column, const QString& employeeCode) {
    // A counter that was never set starts from zero instead of staying empty. Every desk of a shop
    // counts under the same salesperson: inside a posting the row is written last, just before
    // the COMMIT (on a server with it, in its round trip), so that its lock is held for no more.
    const db::Statement increment(
        QString("update jxc_user set %1 = coalesce(%1, 0) + 1 where u_sn = ?").arg(column), {employeeCode});
    db::Connection& db = schema::database();
    // With no transaction open there is no commit to wait for, so the update runs at once.
    if (db.transactionDepth() == 0) {
        db.exec(increment);
        return;
    }
    // The statement is captured by value because this function has returned by the time the
    // callback runs.
    db.beforeCommit([increment] { schema::database().execUnread(increment); });
}

} // namespace

bool warehouseBindingApplies() {
    return isOn(systemParams().cs_shtc) && session().r_sn != administratorRole;
}

// The condition starts with " and", so the select must already have a where clause and must not
// yet have its order by. Rows whose warehouse is '-1' pass for every operator.
void addWarehouseBinding(db::Statement& select, const QString& warehouseColumn) {
    const db::Statement lists = warehouseListsOperator();
    select.sql += QString(" and (%1 = '-1' or %1 in (select ck_sn from jxc_ckxx where %2))")
                      .arg(warehouseColumn, lists.sql);
    // Placeholders are matched by position: the list's values go last because its condition was
    // appended last.
    select.values += lists.values;
}

QString getDefaultSupplierCode() {
    return defaultSupplier("ghs_sn");
}

QString getDefaultSupplierName() {
    return defaultSupplier("ghs_name");
}

QString getDefaultCustomerCode() {
    return defaultCustomer("kh_sn");
}

QString getDefaultCustomerName() {
    return defaultCustomer("kh_name");
}

QString getDefaultWarehouseCode() {
    return defaultWarehouse("ck_sn");
}

QString getDefaultWarehouseName() {
    return defaultWarehouse("ck_name");
}

QString getDefaultUserName() {
    return schema::getValue("select u_name from jxc_user order by id limit 1");
}

// Tries the sources in turn until one gives a text. With cs_xsdj "1" these are quotation, last
// sale, level price, goods price; with "0" the last sale is left out; with other values only
// quotation and goods price remain. The source is set before each lookup, so it names the step
// that supplied the price. A price text of "0" is not empty and therefore ends the search.
CustomerPrice findCustomerPrice(const QString& customerCode, const QString& goodsCode) {
    const QString pricing = systemParams().cs_xsdj;
    CustomerPrice found;
    found.source = CustomerPrice::Source::Quotation;
    QString price = schema::getValue(
        db::Statement("select kb_bj from jxc_khbj where kh_sn = ? and g_sn = ? order by id desc limit 1",
                      {customerCode, goodsCode}));
    if (price.isEmpty() && pricing == "1") {
        // The last checked sale of the goods to the customer, in the goods' base unit (lines
        // written before units existed carry no unit).
        found.source = CustomerPrice::Source::LastSale;
        price = schema::getValue(
            db::Statement("select sp.ls_dj from jxc_lsxssp sp join jxc_lsxsd d on d.gl_djh = sp.gl_djh "
                          "join jxc_goods g on g.g_sn = sp.g_sn "
                          "where d.kh_sn = ? and sp.g_sn = ? and d.ls_status = 1 "
                          "and (coalesce(sp.dw_name, '') = '' or sp.dw_name = g.dw_name) "
                          "order by sp.id desc limit 1",
                          {customerCode, goodsCode}));
        if (price.isEmpty()) {
            found.source = CustomerPrice::Source::LevelPrice;
            // Base-type customers go through levelPrice here too and get g_sj reported as
            // LevelPrice, whereas under "0" they get the same column reported as GoodsPrice.
            price = levelPrice(goodsCode, getCustomerType(customerCode));
        }
    }
    if (price.isEmpty() && pricing == "0") {
        found.source = CustomerPrice::Source::LevelPrice;
        const QString type = getCustomerType(customerCode);
        // For the base type the price stays empty, so the next step replaces the source set above.
        if (type != baseCustomerType) price = levelPrice(goodsCode, type);
    }
    if (price.isEmpty()) {
        found.source = CustomerPrice::Source::GoodsPrice;
        price = schema::getValue(
            db::Statement("select g_sj from jxc_goods where g_sn = ? order by id limit 1", {goodsCode}));
    }
    // Goods without a row or a price end up at zero, still with GoodsPrice as the source.
    if (price.isEmpty()) price = "0";
    found.price = db::plainNumber(roundTo(toNumber(price), systemParams().cs_xsws));
    return found;
}

QString getCustomerPrice(const QString& customerCode, const QString& goodsCode) {
    return findCustomerPrice(customerCode, goodsCode).price;
}

// Only builds the statement; the caller runs it. Both variants return their seven columns in the
// same order, though the quotation columns differ in name. The inner joins drop quotations whose
// goods or employee row is missing. The order also decides which ten rows appear: of ids 1 to 25,
// newest first gives 25 down to 16, the other order 1 to 10.
db::Statement quotationList(QuotedBy partner, const QString& partnerCode, const QString& goodsCode,
                            QuotationOrder order) {
    const bool customer = partner == QuotedBy::Customer;
    const QString select =
        customer ? "select b.id, b.kb_bjrq, b.kb_bj, b.kb_note, u.u_name, g.g_jj, g.g_sj from jxc_khbj b "
                   "join jxc_goods g on g.g_sn=b.g_sn join jxc_user u on u.u_sn=b.u_sn "
                   "where b.kh_sn=? and b.g_sn=?"
                 : "select b.id, b.gb_bjrq, b.gb_bj, b.gb_note, u.u_name, g.g_jj, g.g_sj from jxc_ghsbj b "
                   "join jxc_goods g on g.g_sn=b.g_sn join jxc_user u on u.u_sn=b.u_sn "
                   "where b.ghs_sn=? and b.g_sn=?";
    const QString tail =
        order == QuotationOrder::NewestFirst ? " order by b.id desc limit 10" : " order by b.id limit 10";
    return db::Statement(select + tail, {partnerCode, goodsCode});
}

QString getCustomerType(const QString& customerCode) {
    const QString type = schema::getValue(
        db::Statement("select kt_sn from jxc_khxx where kh_sn = ? order by id limit 1", {customerCode}));
    // An unknown customer or one without a type counts as the base type, so level pricing falls to
    // g_sj.
    return type.isEmpty() ? baseCustomerType : type;
}

double getUnitFactor(const QString& goodsCode, const QString& unitName) {
    const QString factor = schema::getValue(
        db::Statement("select g_zhxs from jxc_goodsdw where g_sn = ? and dw_name = ? order by id limit 1",
                      {goodsCode, unitName}));
    // A unit with no row for these goods, or with an empty factor, converts one to one.
    return factor.isEmpty() ? 1.0 : toNumber(factor);
}

// With cs_fzdw off, only the goods' own barcode is considered. With it on, the search goes from
// the unit's barcode to the goods' own and then to the first one in jxc_goodstm.
QString getUnitBarcode(const QString& goodsCode, const QString& unitName) {
    const db::Statement ownBarcode("select g_sptm from jxc_goods where g_sn = ? order by id limit 1",
                                   {goodsCode});
    if (!isOn(systemParams().cs_fzdw)) return schema::getValue(ownBarcode);
    QString barcode = schema::getValue(
        db::Statement("select g_sptm from jxc_goodsdw where g_sn = ? and dw_name = ? order by id limit 1",
                      {goodsCode, unitName}));
    if (barcode.isEmpty()) barcode = schema::getValue(ownBarcode);
    if (barcode.isEmpty())
        barcode = schema::getValue(
            db::Statement("select g_sptm from jxc_goodstm where g_sn = ? order by id limit 1", {goodsCode}));
    return barcode;
}

// The parameters come field first, but the statement binds the table first; keep the two orders
// apart when changing either.
QString getImportFieldId(const QString& fieldName, const QString& tableName) {
    return schema::getValue(db::Statement(
        "select i_fieldid from jxc_import where i_tablename = ? and i_fieldname = ? order by id limit 1",
        {tableName, fieldName}));
}

void incUserPurchaseCount(const QString& employeeCode) {
    incrementCounter("u_cgpl", employeeCode);
}

void incUserSalesCount(const QString& employeeCode) {
    incrementCounter("u_xspl", employeeCode);
}

// Adds the region only if no zone has that name yet; an empty name is ignored. The lookup, the
// drawing of the next code and the insert share one transaction, and the early return has written
// nothing that needs a commit. New zones are never marked as default.
void ensureZone(const QString& regionName) {
    if (regionName.isEmpty()) return;
    db::Transaction tx(schema::database());
    if (!schema::getValue(db::Statement("select id from jxc_zone where z_name = ? limit 1", {regionName}))
             .isEmpty())
        return;
    schema::execSQL(db::Statement("insert into jxc_zone (z_sn, z_name, z_jm, z_default) values (?, ?, ?, 0)",
                                  {getNextCode("jxc_zone", "z_sn"), regionName, getPyInitials(regionName)}));
    tx.commit();
}

void openSupplierQuery() {
    db::Query& query = schema::F_DataModule->query("Q_Ghsxx");
    // A statement already set on the shared query is kept and reopened, including any narrower
    // condition it carries; the plain list is only the initial text.
    if (query.statement().sql.isEmpty())
        query.setStatement("select * from jxc_ghsxx where ghs_forbid = 0 order by id");
    query.open();
}

void openCustomerQuery() {
    db::Query& query = schema::F_DataModule->query("Q_Khxx");
    if (query.statement().sql.isEmpty())
        query.setStatement("select * from jxc_khxx where kh_forbid = 0 order by id");
    query.open();
}

// Builds the statement anew on each call, so the warehouse condition follows the current operator
// and setting.
void openSupplierList() {
    db::Statement select("select * from jxc_ghsxx where ghs_forbid = 0");
    if (warehouseBindingApplies()) addWarehouseBinding(select, "ck_sn");
    select.sql += " order by id";
    schema::openQuery(schema::F_DataModule->query("Q_Ghsxx"), select);
}

// The left join keeps customers whose type has no row, with an empty ktname. Only this select
// supplies ktname; the initial text in openCustomerQuery does not.
void openCustomerList() {
    db::Statement select(
        "select k.*, t.kt_name as ktname from jxc_khxx k left join jxc_khtype t on t.kt_sn = k.kt_sn "
        "where k.kh_forbid = 0");
    // The column needs its alias because the condition is added to a joined select.
    if (warehouseBindingApplies()) addWarehouseBinding(select, "k.ck_sn");
    select.sql += " order by k.id";
    schema::openQuery(schema::F_DataModule->query("Q_Khxx"), select);
}

} // namespace business
