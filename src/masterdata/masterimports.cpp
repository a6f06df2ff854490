/*
 * Turns workbook rows into goods, customers and suppliers. For a row of goods the steps are code,
 * refusal, import: the code is chosen first, the refusal is tested under that code, and an empty
 * refusal clears the way for the insert, the pick-list entries and the opening stock. The free
 * functions ask the database for each row, while GoodsImportRun answers the same questions from
 * sets it loads once and extends after each row it writes; both share insertGoods(). Partners take
 * two steps, refusal and import, and get their code during the insert. Nothing here opens a
 * transaction, so a row's several writes hold together only through the caller's.
 */
#include "masterdata/masterimports.h"

#include "business/combos.h"
#include "business/numbering.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/texthelpers.h"
#include "masterdata/goodsrecord.h"
#include "masterdata/picklists.h"
#include "platform/db/columnstore.h"
#include "platform/db/resultset.h"
#include "schema/datamodule.h"

#include <QDate>
#include <algorithm>

namespace masterdata {

namespace {

// True when the select finds a row; its callers fetch a single id with limit 1, since the content
// does not matter.
bool exists(const db::Statement& select) {
    return !schema::database().select(select).isEmpty();
}

// Each apostrophe becomes U+2018, opening or closing alike. The length stays the same, so cutting
// a name before or after the replacement gives the same text. Lookups have to use it too, or they
// would miss names stored this way.
QString withChineseQuotes(const QString& text) {
    QString replaced = text;
    return replaced.replace('\'', QChar(0x2018));
}

// The goods fields that take numbers, in the order a row is tested.
const char* const numberFields[] = {"g_jj",  "g_sj",  "g_sj1", "g_sj2",  "g_sj3",
                                    "g_sj4", "g_sj5", "g_lsj", "g_zdkc", "g_kc"};

// An empty cell and a missing column both give 0, as does text that is no number. The refusal
// therefore has to run before the import, or such text would be stored as 0.
double numberOf(const ImportCells& cells, const QString& field) {
    return cells.cell(field).trimmed().toDouble();
}

// Keeps a missing column apart from an empty cell: the first gives a null variant, the second an
// empty text.
QVariant textOrNull(const ImportCells& cells, const QString& field, bool trimmed) {
    if (!cells.has(field)) return QVariant();
    return trimmed ? cells.cell(field).trimmed() : cells.cell(field);
}

// The first characters of the trimmed cell; null without a column.
QVariant cutOrNull(const ImportCells& cells, const QString& field, int length) {
    if (!cells.has(field)) return QVariant();
    return cells.cell(field).trimmed().left(length);
}

// Does nothing for an empty region or one already listed. Otherwise the region gets the next code
// and its initials and is not marked as default.
void ensureRegion(const QString& region) {
    if (region.isEmpty() ||
        exists(db::Statement("select id from jxc_zone where z_name = ? limit 1", {region})))
        return;
    schema::database().exec(
        db::Statement("insert into jxc_zone (z_sn, z_name, z_jm, z_default) values (?, ?, ?, 0)",
                      {business::getNextCode("jxc_zone", "z_sn"), region, business::getPyInitials(region)}));
}

} // namespace

QString goodsImportCode(const ImportCells& cells, const GoodsImportOptions& options,
                        const QString& runningCode) {
    const QString cell = withChineseQuotes(cells.cell("g_sn").trimmed());
    // When numbering, the code cell is ignored even if it is filled. The first row comes with an
    // empty running code and so starts from the class's next code.
    if (options.autoNumber && !runningCode.isEmpty()) return runningCode;
    if (!options.autoNumber && !cell.isEmpty()) return cell;
    return business::getNextGoodsCode(QString::number(options.classId));
}

QString goodsImportRefusal(const ImportCells& cells, const QString& code, const GoodsImportOptions& options) {
    if (cells.cell("g_name").trimmed().isEmpty()) return QStringLiteral("导入失败,商品名称不能为空!");
    if (cells.cell("dw_name").trimmed().isEmpty()) return QStringLiteral("导入失败,单位不能为空!");
    if (!options.autoNumber &&
        exists(db::Statement("select id from jxc_goods where g_sn = ? limit 1", {code})))
        return QStringLiteral("导入失败,商品编号已经存在!");
    if (options.uniqueNames && exists(db::Statement("select id from jxc_goods where g_name = ? limit 1",
                                                    {withChineseQuotes(cells.cell("g_name").trimmed())})))
        return QStringLiteral("导入失败,商品名称已经存在!");
    // A number column's cell that holds no number would be stored as text.
    for (const char* field : numberFields) {
        const QString cell = cells.cell(field).trimmed();
        if (cell.isEmpty()) continue;
        bool ok = false;
        cell.toDouble(&ok);
        if (!ok) return "导入失败," + cells.title.value(field) + "不是数字!";
    }
    return QString();
}

namespace {

// The goods row of an imported row; the status the row reports.
QString insertGoods(const ImportCells& cells, const QString& code, const GoodsImportOptions& options,
                    const QString& supplier) {
    const QString name = cells.cell("g_name").trimmed();
    const QString typeCell = cells.cell("g_lx").trimmed();
    // An empty type cell counts as unknown too: it is stored as "其他" and reported in the status,
    // whereas a cell that says "其他" itself is a plain success.
    const bool knownType = QStringList({"成品", "半成品", "原材料", "其他"}).contains(typeCell);
    const QString type = knownType ? typeCell : QStringLiteral("其他");
    // The one purchase price fills four columns, g_jj, g_scjj, g_cbj and g_pjjj, so a cell of 12.5
    // makes all four 12.5.
    const double purchase = numberOf(cells, "g_jj");
    const double opening = numberOf(cells, "g_kc");
    db::Connection& db = schema::database();
    // Values are bound by position: 27 placeholders for g_sn to gc_sn, then twelve constants,
    // eleven times 0 and a final 1 for g_dzll. A new column has to be added at the same place in
    // the names, the placeholders and the value list. Unit, size, colour and hj_name go in
    // untrimmed, as the pick lists are given them, so that the spelling in both agrees.
    db.exec(db::Statement(
        "insert into jxc_goods (g_sn, g_name, g_jm, g_jj, g_scjj, g_cbj, g_pjjj, g_sj, g_sj1, g_sj2, g_sj3, "
        "g_sj4, g_sj5, g_lsj, g_zdkc, g_kc, g_sccs, g_sptm, g_bz, dw_name, gg_name, color_name, hj_name, "
        "g_lx, "
        "ghs_sn, gc_cid, gc_sn, g_tjsp, g_cgpl, g_xspl, g_jy, g_jgpl, g_plpl, g_iszp, g_tclb, g_tc, g_sy, "
        "g_rgf, g_dzll) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, "
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)",
        {code,
         withChineseQuotes(name.left(64)),
         business::getPyInitials(name).left(32),
         purchase,
         purchase,
         purchase,
         purchase,
         numberOf(cells, "g_sj"),
         numberOf(cells, "g_sj1"),
         numberOf(cells, "g_sj2"),
         numberOf(cells, "g_sj3"),
         numberOf(cells, "g_sj4"),
         numberOf(cells, "g_sj5"),
         numberOf(cells, "g_lsj"),
         numberOf(cells, "g_zdkc"),
         opening,
         textOrNull(cells, "g_sccs", true),
         textOrNull(cells, "g_sptm", true),
         textOrNull(cells, "g_bz", true),
         cells.cell("dw_name"),
         textOrNull(cells, "gg_name", false),
         textOrNull(cells, "color_name", false),
         textOrNull(cells, "hj_name", false),
         type,
         supplier,
         options.classId,
         options.classCode}));
    return knownType ? QStringLiteral("导入成功") : QStringLiteral("类型未定义,默认为其他");
}

} // namespace

// Looks up the supplier and the warehouse anew for each row. The booking needs no more of the
// goods than its code and purchase price, hence the nearly empty record.
QString importGoods(const ImportCells& cells, const QString& code, const GoodsImportOptions& options) {
    const QString status = insertGoods(cells, code, options, defaultSupplierCode());
    ensurePickListEntry(PickList::Unit, cells.cell("dw_name"));
    ensurePickListEntry(PickList::SizeModel, cells.cell("gg_name"));
    ensurePickListEntry(PickList::Colour, cells.cell("color_name"));
    GoodsRecord record;
    record.g_sn = code;
    record.g_jj = numberOf(cells, "g_jj");
    bookOpeningStock(record, {numberOf(cells, "g_kc"), business::getDefaultWarehouseCode()});
    return status;
}

namespace {

// Plain ASCII digits only, as QChar::isDigit() would also let full-width digits through. An empty
// text is not a number.
bool allDigits(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// The lists a goods row enters its unit, size and colour in, with the fields that name them.
struct ListedField {
    PickList list;
    const char* field;
};
// The position in this table is also the index into listed_ and into added in
// GoodsImportRun::import(), so all three must keep the same size and order.
const ListedField listedFields[3] = {
    {PickList::Unit, "dw_name"}, {PickList::SizeModel, "gg_name"}, {PickList::Colour, "color_name"}};

} // namespace

GoodsImportRun::GoodsImportRun(const GoodsImportOptions& options)
    : options_(options), prefix_(QString::number(options.classId)) {
    db::Connection& db = schema::database();
    supplier_ = defaultSupplierCode();
    warehouse_ = business::getDefaultWarehouseCode();
    const db::ColumnStore goods = db.selectColumns(db::Statement("select g_sn, g_name from jxc_goods"));
    codes_.reserve(goods.rowCount());
    names_.reserve(goods.rowCount());
    for (int row = 0; row < goods.rowCount(); ++row) {
        // Null codes and names are left out, so they never match the empty text of a cell.
        if (!goods.isNull(row, 0)) codes_.insert(goods.value(row, 0).toString());
        if (!goods.isNull(row, 1)) names_.insert(goods.value(row, 1).toString());
    }
    // The class's numbering as business::getNextGoodsCode counts it: eight-digit codes of the
    // prefix, past those of a class whose id begins with the prefix's digits.
    const db::ResultSet classes = db.select(db::Statement("select gc_cid from jxc_goodsclass"));
    // With prefix "12", the class id "123" is noted here, since a code such as 12300001 belongs to
    // that class and must not raise the numbering of class 12.
    for (int i = 0; i < classes.recordCount(); ++i) {
        const QString id = classes.textAt(i, 0);
        if (id.size() > prefix_.size() && id.size() < 8 && id.startsWith(prefix_)) longerClasses_ << id;
    }
    // Has to come after longerClasses_ is filled, because noteCode() tests against it.
    for (const QString& code : codes_)
        noteCode(code);
}

// Raises the highest code if this one counts for the class. With prefix "12" and the longer class
// "123", 12000007 counts, while 12300001 is passed over and 1200007 is one digit short.
void GoodsImportRun::noteCode(const QString& code) {
    if (code.size() != 8 || !code.startsWith(prefix_) || !allDigits(code)) return;
    for (const QString& id : longerClasses_)
        if (code.startsWith(id)) return;
    classHighest_ = std::max(classHighest_, code.toLongLong());
}

// Without a counted code the class starts at its first one, always eight digits long: prefix 5
// gives 5000000, kept to seven digits, plus "1", so 50000001; prefix 123 gives 123000000, cut to
// 1230000, so 12300001.
QString GoodsImportRun::nextClassCode() const {
    qint64 next =
        classHighest_ >= 0
            ? classHighest_ + 1
            : QString::number(business::toWholeNumber(prefix_) * 1000000).left(7).append('1').toLongLong();
    // Codes are only added during a run, so a code passed over once stays taken: the search goes
    // on from where it ended.
    next = std::max(next, searchedTo_);
    // The highest counted code plus one can still be taken. After 12299999 in class 12 comes
    // 12300000, which may belong to class 123 and which noteCode() does not count.
    while (codes_.contains(QString::number(next)))
        ++next;
    // Asking again before a row is imported gives the same code; it moves on once import() has put
    // the code into codes_.
    searchedTo_ = next;
    return QString::number(next);
}

// Follows the same order of choices as goodsImportCode(), so a change to one belongs in the other
// as well.
QString GoodsImportRun::code(const ImportCells& cells, const QString& runningCode) const {
    const QString cell = withChineseQuotes(cells.cell("g_sn").trimmed());
    if (options_.autoNumber && !runningCode.isEmpty()) return runningCode;
    if (!options_.autoNumber && !cell.isEmpty()) return cell;
    return nextClassCode();
}

// The tests and their order mirror goodsImportRefusal(), with the sets in place of the two
// lookups. They therefore also see the rows imported earlier in this run.
QString GoodsImportRun::refusal(const ImportCells& cells, const QString& code) const {
    if (cells.cell("g_name").trimmed().isEmpty()) return QStringLiteral("导入失败,商品名称不能为空!");
    if (cells.cell("dw_name").trimmed().isEmpty()) return QStringLiteral("导入失败,单位不能为空!");
    if (!options_.autoNumber && codes_.contains(code)) return QStringLiteral("导入失败,商品编号已经存在!");
    // names_ holds names as they are stored, so the cell goes through the same replacement before
    // it is looked up.
    if (options_.uniqueNames && names_.contains(withChineseQuotes(cells.cell("g_name").trimmed())))
        return QStringLiteral("导入失败,商品名称已经存在!");
    for (const char* field : numberFields) {
        const QString cell = cells.cell(field).trimmed();
        if (cell.isEmpty()) continue;
        bool ok = false;
        cell.toDouble(&ok);
        if (!ok) return "导入失败," + cells.title.value(field) + "不是数字!";
    }
    return QString();
}

QString GoodsImportRun::import(const ImportCells& cells, const QString& code) {
    // What the run keeps of its rows is kept once the row is written whole: a row refused half way
    // takes back what it wrote, and the next row writes it again.
    if (!stockRowsReady_) {
        // Done at the first row rather than in the constructor, so a run whose rows are all
        // refused does not touch the stock rows.
        business::ensureStockRows(QDate::currentDate().toString("yyyy-MM"));
        booking_ = openingBookingFor(warehouse_);
    }
    const QString status = insertGoods(cells, code, options_, supplier_);
    QString added[3];
    for (int i = 0; i < 3; ++i) {
        const QString name = cells.cell(listedFields[i].field);
        // A name already entered in this run needs no further call. The comparison is on the
        // untrimmed cell, so "个" and "个 " are two names.
        if (listed_[i].contains(name)) continue;
        ensurePickListEntry(listedFields[i].list, name);
        added[i] = name;
    }
    GoodsRecord record;
    record.g_sn = code;
    record.g_jj = numberOf(cells, "g_jj");
    bookOpeningStock(record, {numberOf(cells, "g_kc"), warehouse_}, booking_);
    // Set only after the booking has gone through. If something above throws, the flag stays false
    // and the next row prepares the stock rows and the booking again.
    stockRowsReady_ = true;
    for (int i = 0; i < 3; ++i)
        if (!added[i].isNull()) listed_[i].insert(added[i]);
    codes_.insert(code);
    // Cut and replaced as insertGoods() stores it, so that the set matches the table.
    names_.insert(withChineseQuotes(cells.cell("g_name").trimmed().left(64)));
    noteCode(code);
    return status;
}

// The name is cut to 64 characters as importPartner() stores it, so two names that differ only
// after that count as the same partner.
QString partnerImportRefusal(PartnerSide side, const ImportCells& cells) {
    const PartnerDescription& d = partnerDescription(side);
    const bool customers = side == PartnerSide::Customer;
    const QString name = cells.cell(d.name).trimmed();
    if (name.isEmpty())
        return customers ? QStringLiteral("导入失败,客户名称不能为空!")
                         : QStringLiteral("导入失败,供货商名称不能为空!");
    if (partnerNameTaken(side, name.left(64)))
        return customers ? QStringLiteral("导入失败,客户已经存在!")
                         : QStringLiteral("导入失败,供货商已经存在!");
    return QString();
}

// Expects a row that partnerImportRefusal() has let through; the name is not tested again here.
// Texts are trimmed first and cut afterwards, so leading blanks do not use up the length.
void importPartner(PartnerSide side, const ImportCells& cells) {
    const PartnerDescription& d = partnerDescription(side);
    const bool customers = side == PartnerSide::Customer;
    const QString name = cells.cell(d.name).trimmed().left(64);
    const QString code = business::getNextCode(d.table, d.code);
    const QVariant region = cutOrNull(cells, "z_name", 16);
    db::Connection& db = schema::database();
    // These eight values stand in the order of the leading columns of both inserts. Each branch
    // appends its type and then the warehouse pair.
    QVariantList values = {code,
                           name,
                           business::getPyInitials(name),
                           cutOrNull(cells, d.contact, 16),
                           cutOrNull(cells, d.telephone, 32),
                           cutOrNull(cells, d.address, 64),
                           cutOrNull(cells, d.note, 200),
                           region};
    if (customers) {
        // A type the customers do not have yet falls back on type "1000"; none is made.
        const QString typeCell = cells.cell("kt_name").trimmed().left(16);
        // An empty cell skips the lookup and takes the same fallback as an unknown type.
        QString typeCode =
            typeCell.isEmpty()
                ? QString()
                : schema::getValue(db::Statement(
                      "select kt_sn from jxc_khtype where kt_name = ? order by id limit 1", {typeCell}));
        QString typeName = typeCell;
        if (typeCode.isEmpty()) {
            typeCode = "1000";
            // The name is read again with the code, so the row never pairs code "1000" with the
            // name from the sheet.
            typeName = schema::getValue(db::Statement(
                "select kt_name from jxc_khtype where kt_sn = ? order by id limit 1", {typeCode}));
        }
        values << typeCode << typeName;
        db.exec(db::Statement(
            "insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kh_note, "
            "z_name, kt_sn, kt_name, kh_default, kh_forbid, kh_lwje, kh_pl, ck_sn, ck_name) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?)",
            values << allWarehousesCode << allWarehousesName));
    } else {
        // Suppliers carry their type by name alone, without a code.
        const QVariant type = cutOrNull(cells, "gt_name", 16);
        values << type;
        db.exec(
            db::Statement("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address, "
                          "ghs_note, z_name, gt_name, ghs_default, ghs_forbid, ghs_lwje, ghs_pl, ck_sn, "
                          "ck_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?)",
                          values << allWarehousesCode << allWarehousesName));
        // A supplier type the list lacks is made.
        const QString typeName = type.toString();
        // Without a gt_name column the variant is null, its text is empty, and no type is made.
        if (!typeName.isEmpty() &&
            !exists(db::Statement("select id from jxc_ghstype where gt_name = ? limit 1", {typeName})))
            db.exec(db::Statement("insert into jxc_ghstype (gt_sn, gt_name, gt_default) values (?, ?, 0)",
                                  {business::getNextCode("jxc_ghstype", "gt_sn"), typeName}));
    }
    // Uses the region as cut for the row, so list and partner agree. A null region gives an empty
    // text, which ensureRegion() ignores.
    ensureRegion(region.toString());
}

} // namespace masterdata
