/*
 * Moves quantities from purchase or sales lines onto receipt and issue notes, with one set of
 * functions for both sides. sideOf supplies the table and column names put into the SQL text,
 * while values are bound. A note line is tied to its source line by id2; a staging row carries the
 * same link as text in ghs_sn and the source number in t_zp. stageLine fills the staging rows and
 * writeStagedLines turns them into note lines and empties them. Writing lines leaves the note's
 * header total alone; refreshPendingTotal sets it from the lines afterwards.
 */
#include "inventory/noteentry.h"

#include "business/combos.h"
#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/session.h"
#include "business/stock.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace inventory {

namespace {

// The columns of one side: the note's lines, the source lines and their header.
struct Side {
    const char* lines;        // jxc_rksp
    const char* quantity;     // rk_sl
    const char* baseQuantity; // rk_zsl
    const char* sourceColumn; // j_sn: the source number on the note line
    const char* source;       // jxc_jhsp
    const char* sourceNumber; // j_sn
    // jh_sl or ls_sl, in the unit of the line, not in base units.
    const char* sourceQuantity;
    // jh_rksl or ls_cksl: what notes have taken so far; read through coalesce, as it may be null.
    const char* moved;
    // jh_qxsl or ls_qxsl: the part that will no longer be moved; may be null too.
    const char* cancelled;
    const char* header;       // jxc_jhd
    const char* headerNumber; // j_sn
    const char* headerStatus; // j_status
    const char* partner;      // ghs_sn
    // Chooses where the sides differ by more than a name: the unit factor and the batch.
    bool issue;
};

const Side& sideOf(NoteSide side) {
    // Both lists are filled by position, so a new member of Side needs its value at the same place
    // in each. They are static, so the returned reference stays valid.
    static const Side receipt{"jxc_rksp", "rk_sl",   "rk_zsl",  "j_sn", "jxc_jhsp", "j_sn",   "jh_sl",
                              "jh_rksl",  "jh_qxsl", "jxc_jhd", "j_sn", "j_status", "ghs_sn", false};
    static const Side issue{"jxc_cksp", "ck_sl",   "ck_zsl",    "gl_djh2", "jxc_lsxssp", "gl_djh", "ls_sl",
                            "ls_cksl",  "ls_qxsl", "jxc_lsxsd", "gl_djh",  "ls_status",  "kh_sn",  true};
    return side == NoteSide::Receipt ? receipt : issue;
}

// "s.jh_sl>coalesce(s.jh_rksl,0)+coalesce(s.jh_qxsl,0)": the source line s is open.
QString openCondition(const Side& s) {
    // Strictly greater: 10 ordered with 6 moved and 4 cancelled is closed, while 6 moved and a
    // null cancelled leaves it open. The alias is fixed, so a query using this text must call the
    // source table s.
    return QString("s.%1>coalesce(s.%2, 0)+coalesce(s.%3, 0)").arg(s.sourceQuantity, s.moved, s.cancelled);
}

// The base units of one unit of the source line s.
QString factorExpression(const Side& s) {
    // A sales line stores its factor, with null or 0 read as 1. A purchase line has it derived: 5
    // units with jh_zsl 60 give 12, and a zero quantity gives 1 to avoid the division.
    return s.issue ? QString("coalesce(nullif(s.g_zhxs, 0), 1)")
                   : QString("case when s.jh_sl<>0 then s.jh_zsl/s.jh_sl else 1 end");
}

} // namespace

QString goodsShortOfStock(const QString& salesNumber) {
    // Sold 10, issued 4 and cancelled 1 at factor 12 needs 60 base units, so a stock of 59 reports
    // the goods. The left join makes goods without a stock row count as 0 instead of dropping out,
    // and the small tolerance keeps rounding noise in the doubles from reporting an exact match.
    return schema::getValue(db::Statement(
        "select s.g_sn from jxc_lsxssp s join jxc_lsxsd h on h.gl_djh=s.gl_djh left join jxc_kcsp k on "
        "k.g_sn=s.g_sn and k.ck_sn=h.ck_sn where s.gl_djh=? and s.g_sn<>? and "
        "(s.ls_sl-coalesce(s.ls_cksl, 0)-coalesce(s.ls_qxsl, 0))*coalesce(nullif(s.g_zhxs, 0), 1)>"
        "coalesce(k.kc_sl, 0)+0.0000005 order by s.id limit 1",
        {salesNumber, business::reservedGoodsCode}));
}

int takeWholeDocument(NoteSide side, const QString& noteNumber, const QString& sourceNumber) {
    const Side& s = sideOf(side);
    db::Connection& db = schema::database();
    const QString operatorName = business::session().a_name;
    db::Transaction tx(db);
    // Only this operator's lines go; lines another operator has under the same number stay. The
    // delete shares the transaction with the insert, so a failed insert need not cost the old
    // lines.
    db.exec(db::Statement(QString("delete from %1 where gl_djh=? and a_name=?").arg(s.lines),
                          {noteNumber, operatorName}));
    // The first arg call takes nine texts, the most it accepts, so the tenth placeholder, the open
    // condition, is filled by a second call.
    db.exec(db::Statement(
        QString("insert into %1 (gl_djh, %2, g_sn, a_name, %3, id2, %4, dw_name, g_sptm, t_jhrq) "
                "select ?, s.%5-coalesce(s.%6, 0), s.g_sn, ?, s.%7, s.id2, (s.%5-coalesce(s.%6, 0))*%8, "
                "s.dw_name, s.g_sptm, ? from %9 s where s.%7=? and s.g_sn<>? and %10 order by s.id")
            .arg(s.lines, s.quantity, s.sourceColumn, s.baseQuantity, s.sourceQuantity, s.moved,
                 s.sourceNumber, factorExpression(s), s.source)
            .arg(openCondition(s)),
        {noteNumber, operatorName, business::todayText(), sourceNumber, business::reservedGoodsCode}));
    // Read straight after the insert, so it counts the lines inserted and not the ones deleted
    // above.
    const int written = db.changes();
    tx.commit();
    return written;
}

SourceDocument sourceDocument(NoteSide side, const QString& sourceNumber) {
    // The left joins keep a document whose partner, warehouse or handler has no record; those
    // names then come back empty. Both texts must select the same five fields in the same order.
    const QString sql =
        side == NoteSide::Receipt
            ? "select h.ghs_sn, p.ghs_name, c.ck_name, u.u_name, h.j_note from jxc_jhd h left join jxc_ghsxx "
              "p "
              "on p.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on "
              "u.u_sn=h.u_sn where h.j_sn=? order by h.id limit 1"
            : "select h.kh_sn, p.kh_name, c.ck_name, u.u_name, h.ls_note from jxc_lsxsd h left join jxc_khxx "
              "p "
              "on p.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on "
              "u.u_sn=h.u_sn where h.gl_djh=? order by h.id limit 1";
    const db::ResultSet row = schema::database().select(db::Statement(sql, {sourceNumber}));
    if (row.isEmpty()) return {};
    // Filled by position: the order follows the members of SourceDocument.
    return {true, row.textAt(0, 0), row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3), row.textAt(0, 4)};
}

BarcodeMatch findBarcodeLine(NoteSide side, const QString& warehouse, const QString& code) {
    const Side& s = sideOf(side);
    // The header status must be 1 and the line still open. For receipts an empty text stands in
    // the batch column, so the column positions read below hold for both sides.
    const db::ResultSet row = schema::database().select(db::Statement(
        QString("select s.id2, s.%1, s.g_sn, s.dw_name, %2 from %3 s join %4 h on h.%5=s.%1 where h.%6=1 "
                "and h.ck_sn=? and s.g_sptm=? and s.g_sn<>? and %7 order by s.id limit 1")
            .arg(s.sourceNumber, s.issue ? QString("h.ls_fdmc") : QString("''"), s.source, s.header,
                 s.headerNumber, s.headerStatus, openCondition(s)),
        {warehouse, code, business::reservedGoodsCode}));
    if (row.isEmpty()) return {};
    return {true,
            row.valueAt(0, 0).toLongLong(),
            row.textAt(0, 1),
            row.textAt(0, 2),
            row.textAt(0, 3),
            row.textAt(0, 4)};
}

bool sourceLineOnNote(NoteSide side, const QString& noteNumber, qlonglong link) {
    const Side& s = sideOf(side);
    return !schema::getValue(
                db::Statement(QString("select id from %1 where gl_djh=? and id2=? limit 1").arg(s.lines),
                              {noteNumber, link}))
                .isEmpty();
}

// Looks on the note first, then in the staging rows. The link is compared as text in ghs_sn and
// the source number in t_zp, exactly as stageLine writes them; change one and the other has to
// follow.
bool alreadyPicked(NoteSide side, const QString& noteNumber, qlonglong link, const QString& sourceNumber) {
    if (sourceLineOnNote(side, noteNumber, link)) return true;
    return !schema::getValue(db::Statement("select g_sn from jxc_tempspxf2 where a_name=? and ghs_sn=? and "
                                           "t_zp=? limit 1",
                                           {business::workRowsKey(), QString::number(link), sourceNumber}))
                .isEmpty();
}

SourceLine sourceLine(NoteSide side, qlonglong link) {
    const Side& s = sideOf(side);
    // Neither the open condition nor the header's status is tested, so the editor can still load a
    // line whose quantity has been moved entirely. Goods missing from jxc_goods or disabled give
    // no row, hence found stays false; a missing header only leaves the batch empty.
    const db::ResultSet row = schema::database().select(db::Statement(
        QString("select s.id2, s.%1, s.g_sn, s.dw_name, s.g_sptm, %2, s.%3, coalesce(s.%4, 0) from %5 s "
                "join jxc_goods g on g.g_sn=s.g_sn left join %6 h on h.%7=s.%1 where s.id2=? and "
                "coalesce(g.g_jy, 0)=0 and s.g_sn<>? order by s.id limit 1")
            .arg(s.sourceNumber, s.issue ? QString("h.ls_fdmc") : QString("''"), s.sourceQuantity, s.moved,
                 s.source, s.header, s.headerNumber),
        {link, business::reservedGoodsCode}));
    if (row.isEmpty()) return {};
    SourceLine line;
    line.found = true;
    line.link = row.valueAt(0, 0).toLongLong();
    line.sourceNumber = row.textAt(0, 1);
    line.goods = row.textAt(0, 2);
    line.unit = row.textAt(0, 3);
    line.barcode = row.textAt(0, 4);
    line.batch = row.textAt(0, 5);
    line.quantity = row.valueAt(0, 6).toDouble();
    line.moved = row.valueAt(0, 7).toDouble();
    // Quantity and moved stay in line units; this factor turns them into base units wherever stock
    // is compared or base quantities are written.
    line.factor = business::getUnitFactor(line.goods, line.unit);
    return line;
}

// Does not look for duplicates; the picker asks alreadyPicked first. Both quantities are stored: 3
// units at factor 12 give ts_sl 3 and ts_zsl 36. The batch is kept for issues only.
void stageLine(NoteSide side, const SourceLine& line, double quantity, const QString& date) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("insert into jxc_tempspxf2 (g_sn, ts_sl, a_name, ghs_sn, t_zp, dw_name, g_sptm, "
                      "ts_zsl, t_jhrq, t_ph) "
                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {line.goods, quantity, business::workRowsKey(), QString::number(line.link),
                       line.sourceNumber, line.unit, line.barcode, quantity * line.factor, date,
                       side == NoteSide::Issue ? line.batch : QString()}));
    tx.commit();
}

int writeStagedLines(NoteSide side, const QString& noteNumber) {
    const Side& s = sideOf(side);
    db::Connection& db = schema::database();
    const QString operatorName = business::session().a_name;
    db::Transaction tx(db);
    // Runs inside the transaction and before the insert, so a refusal thrown here leaves both the
    // note and the staging rows as they were. The number must be one documentKind recognises, as
    // its result is used directly.
    business::requirePendingIfSaved(*business::documentKind(noteNumber), noteNumber);
    // The link goes back from text to a number, and the order by id keeps the lines in the order
    // they were staged. The two optional t_ph texts must appear together, or columns and values no
    // longer match.
    db.exec(db::Statement(
        QString("insert into %1 (gl_djh, %2, g_sn, a_name, %3, id2, %4, dw_name, g_sptm, t_jhrq%5) "
                "select ?, ts_sl, g_sn, ?, t_zp, cast(ghs_sn as bigint), ts_zsl, dw_name, g_sptm, "
                "t_jhrq%6 from jxc_tempspxf2 where a_name=? order by id")
            .arg(s.lines, s.quantity, s.sourceColumn, s.baseQuantity, s.issue ? QString(", t_ph") : QString(),
                 s.issue ? QString(", t_ph") : QString()),
        {noteNumber, operatorName, business::workRowsKey()}));
    // Taken before the staging rows are cleared, since that deletion would put its own count in
    // place.
    const int written = db.changes();
    // Clearing belongs to the same transaction as the insert: picks end up either on the note or
    // still staged, not both.
    business::clearOperatorTemp();
    tx.commit();
    return written;
}

// The barcode is the caller's and may differ from the one on the source line. The base quantity is
// derived here: 2 units at factor 12 write 24.
qlonglong addNoteLine(NoteSide side, const QString& noteNumber, const SourceLine& line, double quantity,
                      const QString& date, const QString& barcode) {
    const Side& s = sideOf(side);
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    db.exec(db::Statement(QString("insert into %1 (gl_djh, %2, %3, g_sn, a_name, %4, id2, dw_name, g_sptm, "
                                  "t_jhrq, t_ph) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                              .arg(s.lines, s.quantity, s.baseQuantity, s.sourceColumn),
                          {noteNumber, quantity, quantity * line.factor, line.goods,
                           business::session().a_name, line.sourceNumber, line.link, line.unit, barcode, date,
                           s.issue ? line.batch : QString()}));
    // Must follow the insert directly, before another insert on this connection replaces the id.
    const qlonglong id = db.lastInsertId();
    tx.commit();
    return id;
}

// No match gives an empty text, which converts to 0; changeNoteLine relies on this to recognise a
// missing line.
qlonglong noteLineId(NoteSide side, const QString& noteNumber, qlonglong link) {
    const Side& s = sideOf(side);
    return schema::getValue(
               db::Statement(
                   QString("select id from %1 where gl_djh=? and id2=? order by id limit 1").arg(s.lines),
                   {noteNumber, link}))
        .toLongLong();
}

void changeNoteLine(NoteSide side, const QString& noteNumber, qlonglong link, double quantity, double factor,
                    const QString& date, bool takeOver) {
    const Side& s = sideOf(side);
    db::Transaction tx(schema::database());
    const business::DocumentKind& kind = *business::documentKind(noteNumber);
    // Checked in the same transaction as the update and ahead of it, so a refusal thrown leaves
    // the line unchanged.
    if (takeOver)
        business::requirePendingDocument(kind, noteNumber);
    else
        business::requirePendingIfSaved(kind, noteNumber);
    const qlonglong lineId = noteLineId(side, noteNumber, link);
    // Nothing has been written yet, so leaving without a commit loses nothing.
    if (lineId <= 0) return;
    QString sql = QString("update %1 set %2=?, %3=?, t_jhrq=?").arg(s.lines, s.quantity, s.baseQuantity);
    // Values follow the order of the question marks, so the optional operator is appended before
    // the line id that closes the statement.
    QVariantList values{quantity, quantity * factor, date};
    if (takeOver) {
        sql += ", a_name=?";
        values << business::session().a_name;
    }
    values << lineId;
    schema::database().exec(db::Statement(sql + " where id=?", values));
    tx.commit();
}

// When there is no row, quantity and date are left untouched, so defaults the caller put in them
// survive.
bool stagedLine(qlonglong link, double& quantity, QString& date) {
    const db::ResultSet row = schema::database().select(db::Statement(
        "select ts_sl, t_jhrq from jxc_tempspxf2 where a_name=? and ghs_sn=? order by id limit 1",
        {business::workRowsKey(), QString::number(link)}));
    if (row.isEmpty()) return false;
    quantity = row.valueAt(0, 0).toDouble();
    date = row.textAt(0, 1);
    return true;
}

// Base quantity is rewritten together with the quantity, because writeStagedLines copies ts_zsl as
// it stands and does not work it out again.
void changeStagedLine(qlonglong link, double quantity, double factor, const QString& date) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("update jxc_tempspxf2 set ts_sl=?, ts_zsl=?, t_jhrq=? where a_name=? and ghs_sn=?",
                      {quantity, quantity * factor, date, business::workRowsKey(), QString::number(link)}));
    tx.commit();
}

// Adds line units as they are: 2 cartons and 5 pieces total 7. A sum over no lines is turned from
// null into 0, and the query returns one row in any case, so the first cell exists.
double noteTotal(NoteSide side, const QString& noteNumber, const QString& operatorName) {
    const Side& s = sideOf(side);
    QString sql =
        QString("select coalesce(sum(%1), 0) from %2 where gl_djh=? and g_sn<>?").arg(s.quantity, s.lines);
    QVariantList values{noteNumber, business::reservedGoodsCode};
    if (!operatorName.isEmpty()) {
        sql += " and a_name=?";
        values << operatorName;
    }
    return schema::database().select(db::Statement(sql, values)).valueAt(0, 0).toDouble();
}

void refreshPendingTotal(NoteSide side, const QString& noteNumber) {
    // No operator is passed, so the lines of all operators under the number count.
    const double total = noteTotal(side, noteNumber);
    db::Transaction tx(schema::database());
    // The status condition makes this a no-op for a note that is no longer pending: its total
    // stays as it was.
    schema::database().exec(db::Statement(side == NoteSide::Receipt
                                              ? "update jxc_rkd set rk_zsl=? where gl_djh=? and rk_status=0"
                                              : "update jxc_ckd set ck_zsl=? where gl_djh=? and ck_status=0",
                                          {total, noteNumber}));
    tx.commit();
}

} // namespace inventory
