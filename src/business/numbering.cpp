#include "business/numbering.h"

#include "business/documentkind.h"
#include "business/session.h"
#include "business/sqlnames.h"
#include "business/texthelpers.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "platform/db/query.h"
#include "platform/db/writelocks.h"
#include "schema/accountsetcatalog.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <algorithm>

namespace business {

namespace {

const QString firstMasterCode = "100001";
const QString firstSerial = "10001";

// The highest code ordered as a number: longer first, then by text. For codes of equal length
// this is the database's own text maximum; past "999999" it keeps counting.
QString highestCodeSql(const QString& table, const QString& column) {
    return QString("select %2 from %1 where %2 is not null order by length(%2) desc, %2 desc limit 1")
        .arg(table, column);
}

QString nextMasterCode(const QString& highest) {
    if (highest.isEmpty()) return firstMasterCode;
    return QString::number(toWholeNumber(highest) + 1);
}

// The highest stored number of a table that begins with the stem (its letters in either case, as
// a like compares them), ordered as serials grow: a select of one row. Each spelling of the stem
// is a range of the number's index, so the till's tables of a year of sales are not read whole at
// every new number.
// From a serial on (its text, "" for all), only the numbers whose serial is not below it in text
// are read: those a sequence's lock needs after the day's highest was read before it.
db::Statement highestNumber(const QString& table, const QString& column, const QString& stem,
                            const QString& fromSerial = QString()) {
    requireColumn(table, column);
    if (stem.isEmpty()) throw db::DbError(db::DbError::Kind::Usage, "a number's stem is empty");
    QStringList spellings{stem};
    for (int i = 0; i < stem.size(); ++i) {
        const char16_t c = stem.at(i).unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter) continue;
        const int count = int(spellings.size());
        for (int s = 0; s < count; ++s) {
            QString other = spellings.at(s);
            other[i] = QChar(char16_t(c ^ 0x20));
            spellings << other;
        }
    }
    QStringList ranges;
    QVariantList values;
    for (const QString& spelling : std::as_const(spellings)) {
        QString next = spelling;
        next[next.size() - 1] = QChar(char16_t(next.back().unicode() + 1));
        ranges << QString("(%1 >= ? and %1 < ?)").arg(column);
        values << spelling + fromSerial << next;
    }
    return db::Statement(QString("select %2 as n from %1 where %3 order by length(%2) desc, %2 desc limit 1")
                             .arg(table, column, ranges.join(" or ")),
                         values);
}

bool greaterNumber(const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

const char* const holdTable = "jxc_numberhold";

// Rows of other documents that share a prefix's numbers: the till's sales and the sales orders
// with XS, the till's returns with XT, the per-document receipts and payments with YF, FK, YS
// and SK.
QList<QPair<QString, QString>> sharedNumberColumns(const QString& prefix) {
    if (prefix == "XS")
        return {{"jxc_posxssp", "gl_djh"}, {"jxc_lsxssptemp", "gl_djh"}, {"jxc_posxsd", "gl_djh"}};
    if (prefix == "XT") return {{"jxc_posthsp", "gl_djh"}, {"jxc_posthd", "gl_djh"}};
    if (prefix == "YF" || prefix == "FK" || prefix == "YS" || prefix == "SK")
        return {{"jxc_ysyfk_dj", "gl_djh"}};
    return {};
}

QString nextBillNoOver(const QList<QPair<QString, QString>>& columns, const QString& prefix,
                       const QDate& date, const QString& fromSerial = QString()) {
    const QString stem = prefix + date.toString("yyMMdd");
    // Every table's highest in one read; a number a window holds is taken even before its first
    // line is stored.
    QList<QPair<QString, QString>> places = columns;
    places << qMakePair(QString(holdTable), QString("gl_djh"));
    QStringList arms;
    QVariantList values;
    for (const auto& [table, column] : std::as_const(places)) {
        const db::Statement highest = highestNumber(table, column, stem, fromSerial);
        arms << QString("select n from (%1) h%2").arg(highest.sql).arg(arms.size());
        values << highest.values;
    }
    const db::ResultSet candidates =
        schema::database().select(db::Statement(arms.join(" union all "), values));
    QString taken;
    for (int r = 0; r < candidates.recordCount(); ++r)
        if (const QString candidate = candidates.textAt(r, 0); greaterNumber(candidate, taken))
            taken = candidate;
    if (taken.size() <= 12) return stem + firstSerial;
    // Serials run from 10001; past 99999 they grow to six digits rather than repeat.
    const qint64 serial = std::max<qint64>(toWholeNumber(taken.mid(stem.size())), 10000);
    return stem + QString::number(serial + 1);
}

// Under the sequence's lock, the next number once the day's numbers have been read before it
// (`seen`, the next as they stood): only those stored since, from the last seen on, are read.
// Near a serial's growth by a digit (99999 to 100000) the serials stored since may sort below the
// last seen in text: there the whole day is read again.
QString nextBillNoPastSeen(db::Connection& db, const QList<QPair<QString, QString>>& columns,
                           const QString& prefix, const QDate& date, const QString& seen) {
    const QString stem = prefix + date.toString("yyMMdd");
    db::takeWriteLock(db, db::LockClass::Number, stem);
    const qint64 last = toWholeNumber(seen.mid(stem.size())) - 1;
    const QString lastSeen = QString::number(last);
    if (QString::number(last + 10000).size() != lastSeen.size()) return nextBillNoOver(columns, prefix, date);
    const QString found = nextBillNoOver(columns, prefix, date, lastSeen);
    return greaterNumber(seen, found) ? seen : found;
}

QString nextBillNo(const QString& table, const QString& column, const QString& prefix, const QDate& date) {
    // Inside a write transaction the number is stored before it ends: nobody takes the same one
    // meanwhile.
    db::Connection& db = schema::database();
    QList<QPair<QString, QString>> columns{{table, column}};
    for (const auto& shared : sharedNumberColumns(prefix))
        if (shared.first != "jxc_posxsd" && shared.first != "jxc_posthd") columns << shared;
    if (db.transactionDepth() == 0) return nextBillNoOver(columns, prefix, date);
    const QString stem = prefix + date.toString("yyMMdd");
    if (!db.writesSideBySide()) {
        db::takeWriteLock(db, db::LockClass::Number, stem);
        return nextBillNoOver(columns, prefix, date);
    }
    return nextBillNoPastSeen(db, columns, prefix, date, nextBillNoOver(columns, prefix, date));
}

bool rowExists(const QString& table, const QString& column, const QString& value) {
    requireColumn(table, column);
    return !schema::getValue(
                db::Statement(QString("select 1 from %1 where %2 = ? limit 1").arg(table, column), {value}))
                .isEmpty();
}

bool hasColumn(const schema::TableLayout& layout, const char* column) {
    for (const schema::ColumnDef& def : layout.columns)
        if (qstrcmp(def.name, column) == 0) return true;
    return false;
}

[[noreturn]] void levelFull(const QString& parentCode) {
    throw db::DbError(db::DbError::Kind::Usage,
                      parentCode.isEmpty() ? QString("顶级商品类别编码已用完！")
                                           : QString("类别%1下的商品类别编码已用完！").arg(parentCode));
}

} // namespace

namespace {

// Inside a write transaction a code proposed is stored before it ends: the table's codes wait for
// it, so that two writers do not store the same one.
void lockCodes(const QString& table) {
    db::Connection& db = schema::database();
    if (db.transactionDepth() > 0) db::takeWriteLock(db, db::LockClass::Catalogue, table.toLower());
}

} // namespace

QString getNextCode(const QString& table, const QString& column) {
    requireColumn(table, column);
    lockCodes(table);
    return nextMasterCode(schema::getValue(highestCodeSql(table, column)));
}

QString getNextCodeZT(const QString& table, const QString& column) {
    const schema::TableLayout& layout = schema::accountSetTableLayout();
    if (table.compare(QString::fromLatin1(layout.name), Qt::CaseInsensitive) != 0)
        throw db::DbError(db::DbError::Kind::Usage, "not a table of the account-set catalogue: " + table);
    requireColumn(layout, column);
    // A code that is not a number (a catalogue changed by hand) takes no part: it cannot stop
    // every later set from being added, and a number never equals it.
    const db::ResultSet codes = schema::F_DataModule->ADOConnZT.select(
        db::Statement(QString("select %2 from %1 where %2 is not null").arg(table, column)));
    QString highest;
    for (int row = 0; row < codes.recordCount(); ++row) {
        const QString code = codes.textAt(row, 0).trimmed();
        const bool digits =
            !code.isEmpty() && code.size() <= 18 &&
            std::all_of(code.begin(), code.end(), [](QChar c) { return c >= '0' && c <= '9'; });
        if (digits && (highest.isEmpty() || code.toLongLong() > highest.toLongLong())) highest = code;
    }
    return nextMasterCode(highest);
}

QString getNextBillNo(const QString& table, const QString& column, const QString& prefix) {
    return nextBillNo(table, column, prefix, QDate::currentDate());
}

QString getNextBillNoByDate(const QString& table, const QString& column, const QString& prefix,
                            const QString& date) {
    const QDate day = QDate::fromString(date, "yyyy-MM-dd");
    if (!day.isValid()) throw ConversionError(QString("'%1' is not a valid date").arg(date).toStdString());
    return nextBillNo(table, column, prefix, day);
}

const DocumentKind* numberedKind(const QString& prefixOrNumber) {
    const DocumentKind* kind = documentKind(prefixOrNumber);
    return kind && kind->sharedNumbers ? kind : nullptr;
}

NumberTables numberTablesOf(const DocumentKind& kind) {
    // A kind without lines of its own keeps its lines in the header table's rows.
    if (kind.lines.isEmpty() || kind.lines == kind.header)
        return {kind.prefix, QString(), QString(), kind.header, kind.number};
    return {kind.prefix, kind.header, kind.number, kind.lines, kind.lineNumber};
}

QString newHoldKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

NumberHolder windowHolder(const QString& key) {
    return {key, session().a_name};
}

namespace {

// A row when any place but the window's own lines has the number: every place, asked in one
// statement that stops at the first. With `linesAreOthers` any row of the lines table is
// another document's (the window's lines are not told apart there), which the statement leaves out.
db::Statement numberFoundStatement(const NumberTables& tables, const QString& number,
                                   const NumberHolder& holder, bool* linesAreOthers) {
    QStringList places;
    QVariantList values;
    if (!tables.header.isEmpty()) {
        requireColumn(tables.header, tables.headerNumber);
        places << QString("select 1 as found from %1 where %2 = ?").arg(tables.header, tables.headerNumber);
        values << number;
    }
    for (const auto& [table, column] : sharedNumberColumns(tables.prefix))
        if (table != tables.lines && table != tables.header) {
            requireColumn(table, column);
            places << QString("select 1 as found from %1 where %2 = ?").arg(table, column);
            values << number;
        }
    places << "select 1 as found from jxc_numberhold where gl_djh = ? and hold_key <> ?";
    values << number << holder.key;
    *linesAreOthers = false;
    if (!tables.lines.isEmpty()) {
        const schema::TableLayout& layout = requireTable(tables.lines);
        requireColumn(layout, tables.lineNumber);
        if (holder.key.isEmpty() || !hasColumn(layout, "a_name")) {
            // Rows of a window's own number are its lines; otherwise any row is another document's.
            *linesAreOthers = true;
        } else {
            places << QString("select 1 as found from %1 where %2 = ? and coalesce(a_name, '') <> ?")
                          .arg(tables.lines, tables.lineNumber);
            values << number << holder.operatorName;
        }
    }
    QStringList arms;
    for (const QString& place : std::as_const(places))
        arms << "select found from (" + place + " limit 1) p" + QString::number(arms.size());
    return db::Statement("select found from (" + arms.join(" union all ") + ") f limit 1", values);
}

} // namespace

bool numberIsFree(const NumberTables& tables, const QString& number, const NumberHolder& holder) {
    if (number.isEmpty()) return false;
    bool linesAreOthers = false;
    const db::Statement found = numberFoundStatement(tables, number, holder, &linesAreOthers);
    if (!schema::database().select(found).isEmpty()) return false;
    if (!linesAreOthers) return true;
    return (!holder.key.isEmpty() && holdsNumber(number, holder.key)) ||
           !rowExists(tables.lines, tables.lineNumber, number);
}

QString takeNumber(const NumberTables& tables, const QString& number, const QString& date,
                   const NumberHolder& holder, std::optional<bool> heldAlready) {
    db::Connection& db = schema::database();
    if (db.transactionDepth() == 0)
        throw db::DbError(db::DbError::Kind::Usage, "a number is taken inside a write transaction");
    const QDate day = QDate::fromString(date, "yyyy-MM-dd");
    if (!day.isValid()) throw ConversionError(QString("'%1' is not a valid date").arg(date).toStdString());
    const QString stem = tables.prefix + day.toString("yyMMdd");
    // A number the window holds already stays its own without the sequence's lock (nobody else
    // takes a held number); finding a free one and holding it is done under the lock, taken as
    // late as it can be: it is held until the transaction ends.
    // A number held by a program that has ended is free again.
    releaseOrphanedHolds();
    if (!holder.key.isEmpty()) registerHoldOwner();
    const bool held =
        number.startsWith(tables.prefix) && (heldAlready ? *heldAlready : holdsNumber(number, holder.key));
    QList<QPair<QString, QString>> columns;
    if (!tables.header.isEmpty()) columns << qMakePair(tables.header, tables.headerNumber);
    if (!tables.lines.isEmpty()) columns << qMakePair(tables.lines, tables.lineNumber);
    columns << sharedNumberColumns(tables.prefix);
    // Where writers work side by side, the day's highest is read before the sequence's lock, which
    // is then held only while the numbers stored since are read (those from it on, a few rows)
    // and the next is tested: the read of a whole day's numbers keeps no other clerk waiting.
    const bool sideBySide = db.writesSideBySide();
    QString seen;
    if (!held && sideBySide && !number.startsWith(tables.prefix))
        seen = nextBillNoOver(columns, tables.prefix, day);
    if (!held) {
        QVector<db::WriteLock> locks{{db::LockClass::Number, stem}};
        if (number.startsWith(tables.prefix) && number.size() > stem.size())
            locks.append({db::LockClass::Number, number.left(stem.size())});
        db::takeWriteLocks(db, locks);
    }
    QString taken =
        number.startsWith(tables.prefix) && numberIsFree(tables, number, holder) ? number : QString();
    // A number from the sequence, past every hold: the window holds it not yet.
    bool fresh = false;
    if (taken.isEmpty()) {
        // A number of the day offered that another has taken by now (a till's guess at its first
        // scan) was the next once: the numbers from it on are those stored since.
        static const QRegularExpression serial("^\\d{1,12}$");
        if (seen.isEmpty() && sideBySide && number.startsWith(stem) &&
            serial.match(number.mid(stem.size())).hasMatch())
            seen = number;
        if (seen.isEmpty()) {
            db::takeWriteLock(db, db::LockClass::Number, stem);
            taken = nextBillNoOver(columns, tables.prefix, day);
        } else {
            taken = nextBillNoPastSeen(db, columns, tables.prefix, day, seen);
        }
        // Past everything stored in the number's places and holds, so free: where each place is
        // asked alike, the transaction stands on it without a round trip under the sequence's
        // lock (a number found taken after all makes it fail and the action run again); a window
        // whose lines are not told apart walks on past numbers taken.
        bool linesAreOthers = false;
        const db::Statement found = numberFoundStatement(tables, taken, holder, &linesAreOthers);
        if (!linesAreOthers)
            db.requireLater(db::Statement("select 1 where not exists (" + found.sql + ")", found.values));
        else
            for (int guard = 0; !numberIsFree(tables, taken, holder) && guard < 1000; ++guard)
                taken = stem + QString::number(toWholeNumber(taken.mid(stem.size())) + 1);
        fresh = true;
    }
    // Named in the message of a save whose COMMIT reply is lost.
    db.setTransactionSubject(QString("单据 %1").arg(taken));
    if (!holder.key.isEmpty()) {
        db.execUnread(db::Statement("delete from jxc_numberhold where hold_key = ? and gl_djh <> ?",
                                    {holder.key, taken}));
        // The number the window held and keeps is held still: the delete spares it. Whether it
        // holds the number offered is known already: no read under the sequence's lock.
        if (!(held && taken == number) &&
            (fresh || !(taken == number ? held : holdsNumber(taken, holder.key))))
            db.execUnread(db::Statement(
                "insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time, hold_owner) "
                "values (?, ?, ?, ?, ?)",
                {taken, holder.key, holder.operatorName,
                 QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"), holdOwnerKey()}));
    }
    return taken;
}

bool holdsNumber(const QString& number, const QString& key) {
    if (key.isEmpty() || number.isEmpty()) return false;
    return !schema::database()
                .select(db::Statement(
                    "select 1 from jxc_numberhold where gl_djh = ? and hold_key = ? limit 1", {number, key}))
                .isEmpty();
}

void releaseHolds(const QString& key) {
    if (key.isEmpty()) return;
    schema::database().execUnread(db::Statement("delete from jxc_numberhold where hold_key = ?", {key}));
}

bool billNoExists(const QString& table, const QString& column, const QString& number,
                  qlonglong savedHeaderId) {
    const schema::TableLayout& layout = requireTable(table);
    requireColumn(layout, column);
    db::Connection& db = schema::database();
    // A header of the number is another document, even the operator's own: saving under its
    // number would merge the two at the check.
    bool savedUnderIt = false;
    if (const DocumentKind* kind = numberedKind(number)) {
        const db::ResultSet headers = db.select(db::Statement(
            QString("select id from %1 where %2 = ?").arg(kind->header, kind->number), {number}));
        for (int i = 0; i < headers.recordCount(); ++i) {
            if (headers.valueAt(i, 0).toLongLong() != savedHeaderId) return true;
            savedUnderIt = true;
        }
    }
    bool taken = false;
    if (savedUnderIt) {
        taken = false; // the rows under the number are the saved document's own
    } else if (hasColumn(layout, "a_name")) {
        taken =
            !db.select(db::Statement(QString("select 1 from %1 where %2 = ? and coalesce(a_name, '') <> ? "
                                             "limit 1")
                                         .arg(table, column),
                                     {number, session().a_name}))
                 .isEmpty();
    } else {
        taken = rowExists(table, column, number);
    }
    if (taken) return true;
    // A window has taken the number for its document under entry.
    if (rowExists(holdTable, "gl_djh", number)) return true;
    if (number.startsWith("XS"))
        return rowExists("jxc_lsxssptemp", "gl_djh", number) || rowExists("jxc_posxssp", "gl_djh", number);
    if (number.startsWith("XT")) return rowExists("jxc_posthsp", "gl_djh", number);
    return false;
}

namespace {

// The next code of a class below the parent class with tree id `parent`.
QString nextClassCodeUnder(const QString& parent) {
    if (parent == "1") {
        const QString highest = schema::getValue(
            "select gc_sn from jxc_goodsclass where length(gc_sn) = 4 order by gc_sn desc limit 1");
        if (highest.isEmpty()) return "1000";
        const qint64 next = toWholeNumber(highest) + 1;
        if (next > 9999) levelFull(QString());
        return QString::number(next);
    }
    const QString parentCode = schema::getValue(
        db::Statement("select gc_sn from jxc_goodsclass where gc_cid = ? order by id limit 1", {parent}));
    const QString highest = schema::getValue(
        db::Statement("select gc_sn from jxc_goodsclass where gc_sn like ? escape '\\' and length(gc_sn) = ? "
                      "order by gc_sn desc limit 1",
                      {db::likeStartsWith(parentCode), parentCode.size() + 3}));
    if (highest.isEmpty()) return parentCode + "100";
    const qint64 serial = toWholeNumber(highest.right(3)) + 1;
    if (serial > 999) levelFull(parentCode);
    return highest.left(highest.size() - 3) + QString::number(serial);
}

} // namespace

QString getNextClassCode(int classId) {
    lockCodes("jxc_goodsclass");
    const QString parent = schema::getValue(
        db::Statement("select gc_pid from jxc_goodsclass where gc_cid = ? order by id limit 1", {classId}));
    if (parent.isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, QString("no goods class with tree id %1").arg(classId));
    return nextClassCodeUnder(parent);
}

void setGoodsClassFields(db::Query& dataset) {
    if (dataset.data().state() == db::ResultSet::State::Browse) dataset.edit();
    // The row carries its parent already, stored or not.
    const QString parent = dataset.text("gc_pid");
    dataset.setValue("gc_sn", parent.isEmpty() ? getNextClassCode(int(toWholeNumber(dataset.text("gc_cid"))))
                                               : nextClassCodeUnder(parent));
    dataset.setValue("gc_jm", getPyInitials(dataset.text("gc_name")));
    dataset.post();
}

void setNameMnemonic(db::Query& dataset, const QString& name) {
    if (dataset.data().state() == db::ResultSet::State::Browse) dataset.edit();
    dataset.setValue("gc_name", name);
    dataset.setValue("gc_jm", getPyInitials(name));
    dataset.post();
}

QString getNextGoodsCode(const QString& prefix) {
    const bool decimal = !prefix.isEmpty() && std::all_of(prefix.begin(), prefix.end(),
                                                          [](QChar c) { return c >= '0' && c <= '9'; });
    const qint64 number = decimal ? toWholeNumber(prefix) : -1;
    if (number < 0)
        throw ConversionError(QString("'%1' is not a valid goods code prefix").arg(prefix).toStdString());
    lockCodes("jxc_goods");
    db::Connection& db = schema::database();
    // A class whose id begins with the prefix's digits (21 or 201 beside 2) numbers its goods
    // from its own digits; its codes are its own, not the next ones of the prefix's class.
    QStringList longerClasses;
    const db::ResultSet classes = db.select(db::Statement("select gc_cid from jxc_goodsclass"));
    for (int i = 0; i < classes.recordCount(); ++i) {
        const QString id = classes.textAt(i, 0);
        if (id.size() > prefix.size() && id.size() < 8 && id.startsWith(prefix)) longerClasses << id;
    }
    const auto ofLongerClass = [&longerClasses](const QString& code) {
        return std::any_of(longerClasses.begin(), longerClasses.end(),
                           [&code](const QString& id) { return code.startsWith(id); });
    };
    // Only codes of eight decimal digits count; the others are read past.
    const db::ResultSet codes = db.select(
        db::Statement("select g_sn from jxc_goods where length(g_sn) = 8 and g_sn like ? escape '\\' "
                      "order by g_sn desc",
                      {db::likeStartsWith(prefix)}));
    // The first code: the prefix followed by zeros and a 1, eight digits in all. The product is
    // taken in 64 bits so that prefixes past 2147 follow the same rule.
    qint64 next = QString::number(number * 1000000).left(7).append('1').toLongLong();
    for (int i = 0; i < codes.recordCount(); ++i) {
        const QString code = codes.textAt(i, 0);
        const bool allDigits =
            std::all_of(code.begin(), code.end(), [](QChar c) { return c >= '0' && c <= '9'; });
        if (!allDigits || ofLongerClass(code)) continue;
        next = code.toLongLong() + 1;
        break;
    }
    // A code typed by hand may already stand where the numbering arrives.
    while (!schema::getValue(
                db::Statement("select 1 from jxc_goods where g_sn = ? limit 1", {QString::number(next)}))
                .isEmpty())
        ++next;
    return QString::number(next);
}

} // namespace business
