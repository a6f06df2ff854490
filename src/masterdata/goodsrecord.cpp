/*
 * Reads, checks, saves and deletes goods rows together with what hangs on their code: auxiliary
 * units, extra barcodes, opening stock and the picture file. A save first checks the record and
 * prepares the picture, then changes the rows in one transaction, and touches the picture folder
 * only after the commit. New goods also take over the working rows marked "-1" under this
 * program's work key. Refusals come back as message texts, and an empty text means the save went
 * through.
 */
#include "masterdata/goodsrecord.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/sqlnames.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QDate>
#include <QFile>
#include <optional>

namespace masterdata {

namespace {

bool exists(const db::Statement& select) {
    return !schema::database().select(select).isEmpty();
}

// Cut to 32 characters. Both saves derive the quick code again from the name, so it follows a
// renamed goods.
QString quickCodeOf(const QString& name) {
    return business::getPyInitials(name).left(32);
}

// storedOf reads these columns by index, so a column added or moved here must be matched there.
// The text ends in a space because the callers append their "where".
const char* const goodsColumns =
    "select g.id, g.gc_cid, g.gc_sn, c.gc_name, g.g_sn, g.g_name, g.g_lx, g.g_sptm, g.dw_name, g.gg_name, "
    "g.color_name, g.hj_name, g.g_zdkc, g.g_jj, g.g_sj, g.g_sj1, g.g_sj2, g.g_sj3, g.g_sj4, g.g_sj5, "
    "g.g_lsj, "
    "g.g_rgf, g.g_sccs, g.g_bz, g.g_iszp, g.g_tclb, g.g_tc "
    "from jxc_goods g left join jxc_goodsclass c on c.gc_sn = g.gc_sn ";

// No row gives a default StoredGoods. The five level prices occupy columns 15 to 19, so level 4
// reads column 19 and g_lsj follows at 20.
StoredGoods storedOf(const db::ResultSet& rows) {
    StoredGoods stored;
    if (rows.isEmpty()) return stored;
    auto text = [&](int column) { return rows.textAt(0, column); };
    auto number = [&](int column) { return rows.valueAt(0, column).toDouble(); };
    stored.id = rows.valueAt(0, 0).toLongLong();
    GoodsRecord& r = stored.record;
    r.gc_cid = rows.valueAt(0, 1).toInt();
    r.gc_sn = text(2);
    r.gc_name = text(3);
    r.g_sn = text(4);
    r.g_name = text(5);
    r.g_lx = text(6);
    r.g_sptm = text(7);
    r.dw_name = text(8);
    r.gg_name = text(9);
    r.color_name = text(10);
    r.hj_name = text(11);
    r.g_zdkc = rows.valueAt(0, 12).toInt();
    r.g_jj = number(13);
    r.g_sj = number(14);
    for (int level = 0; level < 5; ++level)
        r.g_sjLevels[level] = number(15 + level);
    r.g_lsj = number(20);
    r.g_rgf = number(21);
    r.g_sccs = text(22);
    r.g_bz = text(23);
    r.g_iszp = business::isOn(text(24));
    r.g_tclb = rows.valueAt(0, 25).toInt();
    r.g_tc = number(26);
    return stored;
}

// Ten values in the order both the insert and the update name them: purchase price, sale price,
// five levels, g_lsj, g_rgf, g_zdkc. Changing the order here means changing both statements.
QVariantList priceValues(const GoodsRecord& r) {
    QVariantList values = {r.g_jj, r.g_sj};
    for (double level : r.g_sjLevels)
        values << level;
    values << r.g_lsj << r.g_rgf << r.g_zdkc;
    return values;
}

// Kind 0 stores no commission, whatever the box still holds: g_tclb 0 with g_tc 5 is saved as 0.
double commissionOf(const GoodsRecord& r) {
    return r.g_tclb == 0 ? 0.0 : r.g_tc;
}

// The catalogue's line tables that name goods by g_sn, with their number column.
struct LineTable {
    QString table;
    QString number;
};
// Starts from two fixed tables and adds the line table of each document kind that has a number
// column, a known layout and a g_sn column. Several kinds may share one table; it is then listed
// once, with the number column met first. Names are compared without regard to case.
std::vector<LineTable> lineTables() {
    std::vector<LineTable> tables = {{"jxc_jhsp", "j_sn"}, {"jxc_lsxssp", "gl_djh"}};
    for (const business::DocumentKind& kind : business::documentKinds()) {
        if (kind.lines.isEmpty() || kind.lineNumber.isEmpty()) continue;
        const schema::TableLayout* layout = schema::findTableLayout(kind.lines);
        if (!layout) continue;
        bool hasGoods = false;
        for (const schema::ColumnDef& def : layout->columns)
            if (QString::fromLatin1(def.name) == "g_sn") hasGoods = true;
        if (!hasGoods) continue;
        bool known = false;
        for (const LineTable& table : tables)
            if (table.table.compare(kind.lines, Qt::CaseInsensitive) == 0) known = true;
        if (!known) tables.push_back({kind.lines, kind.lineNumber});
    }
    return tables;
}

// The number of the first document line of the goods, by the order of the line tables.
std::optional<QString> firstDocumentLine(const QString& code) {
    for (const LineTable& line : lineTables()) {
        // Table and column names cannot be bound and are put into the text, so the pair goes
        // through requireColumn first. The goods code itself is bound.
        business::requireColumn(line.table, line.number);
        const db::ResultSet rows = schema::database().select(db::Statement(
            QString("select %2 from %1 where g_sn = ? order by id limit 1").arg(line.table, line.number),
            {code}));
        if (!rows.isEmpty()) return rows.textAt(0, 0);
    }
    // An optional rather than an empty text, because a line whose number is empty still counts as
    // a document line.
    return std::nullopt;
}

// The picture work after a committed save: done when its rows are safe, so a failed save
// leaves the picture folder as it was.
struct PicturePlan {
    QByteArray browsed; // converted content of a file chosen with 浏览
    bool takenPhoto = false;
    QString renamedFrom; // the old code whose picture follows the new code
};

// Does the part that can fail on the user's file, reading and converting it, before the
// transaction starts. Returns the message to show, or an empty text. The code is tested only when
// a picture is to be stored, so goods without one may have a code that cannot name a file.
QString planPictures(const QString& code, const PictureChange& change, PicturePlan& plan) {
    const bool wantsPicture = !change.browsedFile.trimmed().isEmpty() || change.takenPhoto;
    if (wantsPicture && !isPictureName(code))
        return QStringLiteral("商品编号不能作为图片文件名，图片未保存！");
    if (!change.browsedFile.trimmed().isEmpty()) {
        try {
            // A file with another extension gives empty content here, and applyPictures then
            // writes nothing for it.
            plan.browsed = pictureContent(change.browsedFile.trimmed());
        } catch (const PictureError& error) {
            return error.message();
        }
    }
    plan.takenPhoto = change.takenPhoto;
    return QString();
}

// The rename comes first so that a newly chosen picture wins. When A1 becomes B2 and a file was
// browsed, A1.jpg moves to B2.jpg and is then overwritten by the browsed content; in the other
// order the old picture would replace the new one.
void applyPictures(const QString& code, const PicturePlan& plan) {
    const QString temporary = picturePath(QString(temporaryPhotoName) + ".jpg");
    const QString target = picturePath(code + ".jpg");
    if (!plan.renamedFrom.isEmpty() && isPictureName(plan.renamedFrom) && isPictureName(code)) {
        const QString old = picturePath(plan.renamedFrom + ".jpg");
        if (QFile::exists(old)) {
            // QFile::rename does not overwrite, so an existing target has to go first.
            QFile::remove(target);
            QFile::rename(old, target);
        }
    }
    // A browsed file takes precedence over a photo taken.
    if (!plan.browsed.isEmpty()) {
        writePicture(code + ".jpg", plan.browsed);
    } else if (plan.takenPhoto && QFile::exists(temporary)) {
        QFile::remove(target);
        QFile::rename(temporary, target);
    }
    // Clears the temporary photo also when the browsed file was used; after a successful rename
    // there is nothing left to remove.
    if (plan.takenPhoto) QFile::remove(temporary);
}

// Working rows of this program that may not become rows of the new goods lose their "-1".
void dropOffendingWorkingRows(const GoodsRecord& r) {
    // Only rows under this work key with g_sn "-1" are looked at. Clearing the mark does not
    // delete a row; it merely keeps copyWorkingRows from picking it up, so this has to run before
    // the copy.
    const QString workKey = business::workRowsKey();
    const QString ownBarcode = r.g_sptm;
    const db::ResultSet barcodes = schema::database().select(db::Statement(
        "select id, g_sptm from jxc_goodstmp where a_name = ? and g_sn = '-1' order by id desc", {workKey}));
    for (int i = 0; i < barcodes.recordCount(); ++i) {
        const QString barcode = barcodes.textAt(i, 1);
        // A barcode is taken when it is the goods' own, or is found on any goods, extra barcode,
        // stored unit or working unit. The unit rows below are not compared with the working
        // barcodes, so when both lists hold the same barcode, the barcode row gives way here and
        // the unit row is not dropped for it.
        const bool taken =
            barcode == ownBarcode ||
            exists(db::Statement("select id from jxc_goods where g_sptm = ? limit 1", {barcode})) ||
            exists(db::Statement("select id from jxc_goodstm where g_sptm = ? limit 1", {barcode})) ||
            exists(db::Statement("select id from jxc_goodsdw where g_sptm = ? limit 1", {barcode})) ||
            exists(db::Statement("select id from jxc_goodsdwtmp where g_sptm = ? limit 1", {barcode}));
        if (taken)
            schema::database().exec(
                db::Statement("update jxc_goodstmp set g_sn = '' where id = ?", {barcodes.valueAt(i, 0)}));
    }
    const db::ResultSet units = schema::database().select(db::Statement(
        "select id, g_sptm, dw_name from jxc_goodsdwtmp where a_name = ? and g_sn = '-1' order by id desc",
        {workKey}));
    for (int i = 0; i < units.recordCount(); ++i) {
        const QString barcode = units.textAt(i, 1).trimmed();
        // A unit with a barcode is judged by the barcode alone, one without by its name. With 个 as
        // the main unit, a working row 个 without barcode is dropped, while 箱 without barcode
        // stays.
        bool drop;
        if (!barcode.isEmpty())
            drop = barcode == ownBarcode ||
                   exists(db::Statement("select id from jxc_goods where g_sptm = ? limit 1", {barcode})) ||
                   exists(db::Statement("select id from jxc_goodstm where g_sptm = ? limit 1", {barcode})) ||
                   exists(db::Statement("select id from jxc_goodsdw where g_sptm = ? limit 1", {barcode}));
        else
            drop = units.textAt(i, 2) == r.dw_name;
        if (drop)
            schema::database().exec(
                db::Statement("update jxc_goodsdwtmp set g_sn = '' where id = ?", {units.valueAt(i, 0)}));
    }
}

// Copies in id order, so the rows keep the order in which they were entered, and puts the real
// code in place of "-1". The two column lists of the unit statement match by position. The working
// rows themselves are not removed here.
void copyWorkingRows(const QString& code) {
    const QString workKey = business::workRowsKey();
    schema::database().exec(
        db::Statement("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj, "
                      "g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, "
                      "g_lsj, g_scjj, g_cbj, g_pjjj) select ?, dw_name, g_sptm, g_zhxs, g_jj, "
                      "g_sj, g_sj1, g_sj2, g_sj3, g_sj4, "
                      "g_sj5, g_lsj, g_scjj, g_cbj, g_pjjj from jxc_goodsdwtmp where a_name = "
                      "? and g_sn = '-1' order by id",
                      {code, workKey}));
    schema::database().exec(
        db::Statement("insert into jxc_goodstm (g_sn, g_sptm) select ?, g_sptm from jxc_goodstmp "
                      "where a_name = ? and g_sn = '-1' order by id",
                      {code, workKey}));
}

} // namespace

// The braces fill OpeningBooking by position: date, month, warehouse name, handler. The month is
// the date's first seven characters, so both always name the same month.
OpeningBooking openingBookingFor(const QString& warehouse) {
    const QDate today = QDate::currentDate();
    return {today.toString("yyyy-MM-dd"), today.toString("yyyy-MM"),
            schema::getValue(db::Statement("select ck_name from jxc_ckxx where ck_sn = ? order by id limit 1",
                                           {warehouse})),
            business::getDefaultUserName()};
}

// Calls ensureStockRows for the booking's month before booking. The overload that is given a
// booking does not do so, and leaves that step to its caller.
void bookOpeningStock(const GoodsRecord& r, const OpeningStock& opening) {
    const OpeningBooking booking = openingBookingFor(opening.warehouse);
    business::ensureStockRows(booking.month);
    bookOpeningStock(r, opening, booking);
}

void bookOpeningStock(const GoodsRecord& r, const OpeningStock& opening, const OpeningBooking& booking) {
    const QString& date = booking.date;
    // The ledger's three amount columns get this one figure: a price of 2.5 and a quantity of 4
    // give 10.
    const double amount = business::roundTotal(r.g_jj * opening.quantity);
    // The month rows move by the stock and ledger the entry changes, as a posting's do.
    business::StockTotalsScope totals;
    business::noteStockRowChange(r.g_sn, opening.warehouse, date);
    schema::database().exec(
        db::Statement("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) "
                      "values (?, ?, ?, ?, ?, 0)",
                      {r.g_sn, opening.warehouse, opening.quantity, opening.quantity, r.g_jj}));
    const QString& operatorName = business::session().a_name;
    // The names, unit, colour and note are selected from jxc_goods, so the goods row must already
    // be inserted; without it the select finds nothing and no ledger row is written. The entry
    // carries the flag "qc" and an empty document number, and 期初建账 stands in the supplier name
    // column.
    schema::database().exec(db::Statement(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, gl_chkrq, g_sn, g_name, g_jm, dw_name, "
        "gg_name, "
        "color_name, gl_dj, gl_pjjj, gl_taxdj, gl_sl, gl_sysl, gl_kc, gl_zje, gl_kczje, gl_je, gl_lr, "
        "gl_dqkc, "
        "gl_sqsl, gl_sqje, gl_tax, gl_taxje, gl_lsj, gl_dzl, u_name, a_name, gl_checker, ck_sn, ck_name, "
        "ghs_sn, "
        "gl_fdmc, g_xlh, ghs_name, gl_note) "
        "select 'qc', '', ?, ?, g_sn, g_name, g_jm, dw_name, gg_name, color_name, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "0, 0, 0, 0, 0, 0, 0, 1, ?, ?, ?, ?, ?, '', '', '', ?, g_bz from jxc_goods where g_sn = ?",
        {date, date, r.g_jj, r.g_jj, r.g_jj, opening.quantity, opening.quantity, opening.quantity, amount,
         amount, amount, booking.handlerName, operatorName, operatorName, opening.warehouse,
         booking.warehouseName, QStringLiteral("期初建账"), r.g_sn}));
}

// Should several rows carry the code, the one with the lowest id is read.
StoredGoods readGoods(const QString& code) {
    return storedOf(schema::database().select(
        db::Statement(QString(goodsColumns) + "where g.g_sn = ? order by g.id limit 1", {code})));
}

StoredGoods readGoodsById(qlonglong id) {
    return storedOf(schema::database().select(db::Statement(QString(goodsColumns) + "where g.id = ?", {id})));
}

// Returns the first objection met, so the order of the tests decides which message is seen. Pass 0
// as ownId for new goods; for existing goods their own id, so that they do not collide with
// themselves. Values are trimmed for the tests only, and the saves trim their own copies.
QString goodsRecordRefusal(const GoodsRecord& r, qlonglong ownId) {
    if (r.gc_name.trimmed().isEmpty()) return QStringLiteral("类别名称必须填写！");
    if (r.g_sn.trimmed().isEmpty()) return QStringLiteral("商品编号必须填写！");
    if (r.g_name.trimmed().isEmpty()) return QStringLiteral("商品名称必须填写！");
    const QString unit = r.dw_name.trimmed();
    // The pick boxes carry an entry for adding a new value. Its text can end up as the chosen one
    // and must not be stored as a unit, size or colour.
    if (unit.isEmpty() || unit == newUnitEntry) return QStringLiteral("商品单位必须填写！");
    if (r.gg_name.trimmed() == newSizeModelEntry) return QStringLiteral("商品规格型号错误，请重新填写！");
    if (r.color_name.trimmed() == newColourEntry) return QStringLiteral("商品颜色错误，请重新填写！");
    if (exists(db::Statement("select id from jxc_goods where g_sn = ? and id <> ? limit 1",
                             {r.g_sn.trimmed(), ownId})))
        return ownId == 0 ? QStringLiteral("商品编号已经存在，请重新输入！")
                          : QStringLiteral("商品编号已存在！");
    return QString();
}

// Kept apart from goodsRecordRefusal: neither save asks it, so a repeated name is stored unless
// the caller stops it.
bool goodsNameTaken(const QString& name, qlonglong ownId) {
    return exists(db::Statement("select id from jxc_goods where g_name = ? and id <> ? limit 1",
                                {name.trimmed(), ownId}));
}

// A price of 0 with a stock of 10 asks, since that stock would be booked with no value; a price of
// 0 without stock does not.
bool asksZeroOpeningPrice(const GoodsRecord& record, double openingStock) {
    return record.g_jj == 0 && openingStock > 0;
}

QString defaultSupplierCode() {
    return schema::getValue("select ghs_sn from jxc_ghsxx where ghs_default = 1 order by id limit 1");
}

bool hasWarehouse() {
    return exists("select id from jxc_ckxx limit 1");
}

// The checks and the picture conversion return before the transaction opens, so a refusal leaves
// rows and files untouched. All later reads of the code use the trimmed copy, which keeps the
// goods row, its units, its barcodes and its stock under the same text.
QString saveNewGoods(const GoodsRecord& entered, const OpeningStock& opening, const PictureChange& picture) {
    if (const QString refusal = goodsRecordRefusal(entered, 0); !refusal.isEmpty()) return refusal;
    GoodsRecord r = entered;
    r.g_sn = r.g_sn.trimmed();
    r.g_name = r.g_name.trimmed();
    r.g_sptm = r.g_sptm.trimmed();
    r.g_sccs = r.g_sccs.trimmed();
    r.g_bz = r.g_bz.trimmed();
    PicturePlan plan;
    if (const QString refusal = planPictures(r.g_sn, picture, plan); !refusal.isEmpty()) return refusal;

    db::Transaction tx(schema::database());
    QVariantList values = {r.g_sn, r.g_name, quickCodeOf(r.g_name)};
    values << priceValues(r);
    // The purchase price is bound three times because the last purchase price, g_cbj and g_pjjj
    // all start from it. The list runs parallel to the columns of the insert, and the seven
    // columns at its end are fixed zeros.
    values << opening.quantity << r.g_jj << r.g_jj << r.g_jj << r.g_sccs << r.g_bz << r.g_sptm
           << defaultSupplierCode() << r.gc_cid << r.gc_sn << r.dw_name << r.gg_name << r.color_name << r.g_lx
           << r.hj_name << (r.g_iszp ? 1 : 0) << r.g_tclb << commissionOf(r);
    schema::database().exec(db::Statement(
        "insert into jxc_goods (g_sn, g_name, g_jm, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj, "
        "g_rgf, "
        "g_zdkc, g_kc, g_scjj, g_cbj, g_pjjj, g_sccs, g_bz, g_sptm, ghs_sn, gc_cid, gc_sn, dw_name, gg_name, "
        "color_name, g_lx, hj_name, g_iszp, g_tclb, g_tc, g_tjsp, g_cgpl, g_xspl, g_jy, g_jgpl, g_plpl, "
        "g_sy) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, "
        "0, 0, 0, 0, 0, 0, 0)",
        values));
    // The order matters: unsuitable working rows lose their mark before the copy, and the opening
    // stock reads the goods row inserted above. A quantity of 0 books neither stock nor ledger
    // row.
    dropOffendingWorkingRows(r);
    copyWorkingRows(r.g_sn);
    if (opening.quantity > 0) bookOpeningStock(r, opening);
    tx.commit();
    applyPictures(r.g_sn, plan);
    return QString();
}

// oldCode is the code the row had when it was read. Units, barcodes and the picture are found by
// it, so a wrong value would leave them behind under the old code.
QString saveModifiedGoods(qlonglong id, const QString& oldCode, const GoodsRecord& entered,
                          const PictureChange& picture) {
    if (const QString refusal = goodsRecordRefusal(entered, id); !refusal.isEmpty()) return refusal;
    GoodsRecord r = entered;
    r.g_sn = r.g_sn.trimmed();
    r.g_name = r.g_name.trimmed();
    // Compared after trimming, so blanks typed around an unchanged code do not count as a change.
    const bool codeChanges = r.g_sn != oldCode;
    // A code that documents or the ledger already name stays as it is, else their rows would
    // point at nothing.
    if (codeChanges && goodsCodeLocked(oldCode))
        return QStringLiteral("该商品已发生过业务，商品编号不能修改！");
    PicturePlan plan;
    if (const QString refusal = planPictures(r.g_sn, picture, plan); !refusal.isEmpty()) return refusal;
    if (codeChanges) plan.renamedFrom = oldCode;

    db::Transaction tx(schema::database());
    // The last purchase price is the preset one only until a purchase posted its own.
    const bool purchased = exists(
        db::Statement("select id from jxc_goodslist where g_sn = ? and gl_flag = 'cj' limit 1", {oldCode}));
    QVariantList values = {r.gc_cid, r.gc_sn,   r.g_name,  r.g_sn,       quickCodeOf(r.g_name),
                           r.g_lx,   r.gg_name, r.dw_name, r.color_name, r.hj_name};
    values << priceValues(r);
    values << r.g_sccs.trimmed() << r.g_bz.trimmed() << r.g_sptm.trimmed() << (r.g_iszp ? 1 : 0) << r.g_tclb
           << commissionOf(r) << id;
    schema::database().exec(db::Statement(
        "update jxc_goods set gc_cid = ?, gc_sn = ?, g_name = ?, g_sn = ?, g_jm = ?, g_lx = ?, gg_name = ?, "
        "dw_name = ?, color_name = ?, hj_name = ?, g_jj = ?, g_sj = ?, g_sj1 = ?, g_sj2 = ?, g_sj3 = ?, "
        "g_sj4 = ?, g_sj5 = ?, g_lsj = ?, g_rgf = ?, g_zdkc = ?, g_sccs = ?, g_bz = ?, g_sptm = ?, g_iszp = "
        "?, "
        "g_tclb = ?, g_tc = ?, g_sy = 0 where id = ?",
        values));
    // Runs after the update, because it copies the g_jj just stored.
    if (!purchased)
        schema::database().exec(db::Statement("update jxc_goods set g_scjj = g_jj where id = ?", {id}));
    // Units and barcodes refer to the goods by code and not by id, so they change in the same
    // transaction as the goods row.
    if (codeChanges) {
        schema::database().exec(
            db::Statement("update jxc_goodsdw set g_sn = ? where g_sn = ?", {r.g_sn, oldCode}));
        schema::database().exec(
            db::Statement("update jxc_goodstm set g_sn = ? where g_sn = ?", {r.g_sn, oldCode}));
    }
    tx.commit();
    applyPictures(r.g_sn, plan);
    return QString();
}

// A document line, a stock row or a ledger row each locks the code. Goods saved with an opening
// stock are therefore locked from the start, as the booking writes the latter two.
bool goodsCodeLocked(const QString& code) {
    return firstDocumentLine(code).has_value() ||
           exists(db::Statement("select id from jxc_kcsp where g_sn = ? limit 1", {code})) ||
           exists(db::Statement("select id from jxc_goodslist where g_sn = ? limit 1", {code}));
}

// To be asked before deleteGoods, which makes no such test itself. The document's number goes into
// the message so that the user can look it up.
QString deleteGoodsRefusal(const QString& code) {
    if (code == business::reservedGoodsCode) return QStringLiteral("该商品为系统内置商品，不能删除！");
    if (const auto number = firstDocumentLine(code))
        return QStringLiteral("该商品已发生过业务，单据号：") + *number + QStringLiteral(" 不能删除！");
    if (exists(db::Statement("select id from jxc_kcsp where g_sn = ? limit 1", {code})))
        return QStringLiteral("该商品已在仓库中存在，不能删除！");
    return QString();
}

void deleteGoods(const QString& code) {
    {
        // The rows go first and the picture after the commit, because a removed file could not be
        // brought back by a rollback.
        db::Transaction tx(schema::database());
        schema::database().exec(db::Statement("delete from jxc_goods where g_sn = ?", {code}));
        schema::database().exec(db::Statement("delete from jxc_goodstm where g_sn = ?", {code}));
        schema::database().exec(db::Statement("delete from jxc_goodsdw where g_sn = ?", {code}));
        tx.commit();
    }
    if (const QString picture = existingGoodsPicture(code); !picture.isEmpty()) QFile::remove(picture);
}

// The goods stay stored. The flag hides them from the list's Active rows, the footer's total and,
// unless asked for, the price tags.
void setGoodsDisabled(const QString& code, bool disabled) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("update jxc_goods set g_jy = ? where g_sn = ?", {disabled ? 1 : 0, code}));
    tx.commit();
}

} // namespace masterdata
