/*
 * Moves a pending production document to another date, warehouse, department or handler, with one
 * set of SQL statements whose table and column names come from a table of kinds. The number's
 * prefix picks the kind, and a number that fits none gives an empty result or, on writing, a
 * refusal. A caller loads the header with pendingHeader, previews the number and the stock tests,
 * then passes the stored header and the wanted values to applyHeaderChange. That last step repeats
 * the stock tests inside its transaction, because the previews ran outside it.
 */
#include "production/headerchange.h"

#include "business/documentkind.h"
#include "business/negativestock.h"
#include "business/numbering.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rights.h"
#include "business/stock.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace production {

namespace {

// These strings are put into the SQL as identifiers and cannot be bound, so they have to stay
// constants. LY and LT share their tables, as do SC and ST; within each pair the prefix and
// testsStock tell the two apart.
const HeaderChangeKind kinds[] = {
    {"LY", "jxc_bmlyd", "jxc_bmlysp", "ly_rq", "ly_note", "ly_status", "", true, "请选择领用部门！"},
    {"LT", "jxc_bmlyd", "jxc_bmlysp", "ly_rq", "ly_note", "ly_status", "", false, "请选择领用部门！"},
    {"SC", "jxc_scrkd", "jxc_scrksp", "sc_rq", "sc_note", "sc_status", "", false, "请选择生产部门！"},
    {"ST", "jxc_scrkd", "jxc_scrksp", "sc_rq", "sc_note", "sc_status", "", true, "请选择生产部门！"},
    {"JG", "jxc_scjgd", "jxc_scjgdlb", "jg_scrq", "jg_note", "jg_status", "jxc_scjgdpl", false,
     "请选择生产部门！"},
};

} // namespace

// No prefix is the start of another, so the order of the table does not matter. The pointer leads
// into the static table: it stays valid and is not the caller's to free.
const HeaderChangeKind* headerChangeKindOf(const QString& number) {
    for (const HeaderChangeKind& kind : kinds)
        if (number.startsWith(kind.prefix, Qt::CaseInsensitive)) return &kind;
    return nullptr;
}

StoredHeader pendingHeader(const QString& number) {
    const HeaderChangeKind* kind = headerChangeKindOf(number);
    if (!kind) return {};
    const db::ResultSet found = schema::database().select(db::Statement(
        QString("select gl_djh, %1, ck_sn, de_sn, u_sn, %2 from %3 where gl_djh=? and %4=0 order "
                "by id limit 1")
            .arg(kind->date, kind->note, kind->header, kind->status),
        {number}));
    if (found.isEmpty()) return {};
    // The cut to ten characters drops a time of day: "2024-03-05 00:00:00" becomes "2024-03-05",
    // the form in which dates are compared as text below.
    return {found.textAt(0, 0), found.textAt(0, 1).left(10), found.textAt(0, 2),
            found.textAt(0, 3), found.textAt(0, 4),          found.textAt(0, 5)};
}

QString numberForDate(const StoredHeader& stored, const QString& date) {
    const HeaderChangeKind* kind = headerChangeKindOf(stored.number);
    if (!kind || date == stored.date) return stored.number;
    // This only proposes a number and reserves nothing; applyHeaderChange settles it through
    // takeNumber.
    return business::getNextBillNoByDate(kind->lines, "gl_djh", kind->prefix, date);
}

QString missingStockRowRefusal(const QString& number, const QString& warehouse) {
    const HeaderChangeKind* kind = headerChangeKindOf(number);
    if (!kind || !kind->testsStock) return QString();
    // A stock row with quantity 0 is enough here, since only its existence is tested; quantities
    // are left to shortageText. The first line by id without one is named.
    const QString missing = schema::getValue(db::Statement(
        QString(
            "select l.g_sn from %1 l where l.gl_djh=? and l.g_sn<>? and not exists (select 1 from jxc_kcsp k "
            "where k.g_sn=l.g_sn and k.ck_sn=?) order by l.id limit 1")
            .arg(kind->lines),
        {number, QString(business::reservedGoodsCode), warehouse}));
    return missing.isEmpty() ? QString() : "当前仓库中不存在商品：“" + missing + "”，不能更换仓库！";
}

QString shortageText(const QString& number, const QString& warehouse) {
    const HeaderChangeKind* kind = headerChangeKindOf(number);
    if (!kind || !kind->testsStock) return QString();
    return business::checkNegativeStock(number, warehouse, kind->prefix);
}

QString applyHeaderChange(const StoredHeader& stored, const HeaderChange& change) {
    const HeaderChangeKind* kind = headerChangeKindOf(stored.number);
    if (!kind) throw business::Refusal("单据" + stored.number + "已不存在，不能修改！");
    const QString refused = business::billDateChangeRefusal();
    if (!refused.isEmpty()) throw business::Refusal(refused);
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    // Has to come before the tests and the updates, so that a document checked or deleted
    // meanwhile is refused with nothing written.
    business::requirePendingDocument(*business::documentKind(kind->prefix), stored.number);
    // The stock the questions before rested on, read again under the lock: the lines or the stock
    // may have changed since.
    const QString missing = missingStockRowRefusal(stored.number, change.warehouse);
    if (!missing.isEmpty()) throw business::Refusal(missing);
    if (kind->testsStock)
        business::requireShortageAccepted(stored.number, change.warehouse, kind->prefix,
                                          change.acceptedShortage);
    QString number = change.number;
    // The document moves: its new number must hold nothing at all, another window's lines included.
    if (change.date != stored.date && number != stored.number)
        number = business::takeNumber({kind->prefix, kind->header, "gl_djh", kind->lines, "gl_djh"}, number,
                                      change.date, {});
    db.exec(db::Statement(
        QString("update %1 set gl_djh=?, ck_sn=?, de_sn=?, u_sn=?, %2=?, %3=? where gl_djh=? and "
                "%4=0")
            .arg(kind->header, kind->date, kind->note, kind->status),
        {number, change.warehouse, change.department, change.handler, change.date,
         business::cleanInput(change.note.trimmed()), stored.number}));
    // Lines and material rows find their header only through gl_djh, so they must follow it in the
    // same transaction or they would be left under the old number.
    if (number != stored.number) {
        db.exec(db::Statement(QString("update %1 set gl_djh=? where gl_djh=?").arg(kind->lines),
                              {number, stored.number}));
        // An empty name means no material rows; of the kinds above only JG has them.
        if (*kind->materials)
            db.exec(db::Statement(QString("update %1 set gl_djh=? where gl_djh=?").arg(kind->materials),
                                  {number, stored.number}));
    }
    tx.commit();
    return number;
}

} // namespace production
