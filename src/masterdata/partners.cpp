/*
 * Reads, checks and writes customers and suppliers through one set of functions, with a
 * description per side naming the table, columns, ledger values and messages. savePartner writes
 * the record and, in the same transaction, carries a new name into the stock ledger and journal
 * and keeps the opening balance entry in step. Deleting and renaming tell the sides apart by
 * ledger type, stock flag or number prefix, because a customer and a supplier can have the same
 * code. deletePartner checks nothing itself, so deletePartnerRefusal has to be asked before it.
 */
#include "masterdata/partners.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/posting_common.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "business/textmatch.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QSet>

namespace masterdata {

namespace {

// Column names here are spliced into SQL, while ledgerType, openingPrefix and openingText are
// stored in rows. Opening entries are found again by openingText, so changing that text would cut
// off the entries already written.
const PartnerDescription customers{
    .side = PartnerSide::Customer,
    .table = "jxc_khxx",
    .query = "Q_Khxx",
    .code = "kh_sn",
    .name = "kh_name",
    .quickCode = "kh_jm",
    .contact = "kh_lxr",
    .telephone = "kh_tele",
    .address = "kh_address",
    .note = "kh_note",
    .balance = "kh_lwje",
    .defaultMark = "kh_default",
    .forbidden = "kh_forbid",
    .counter = "kh_pl",
    .ledgerType = "kh",
    .openingPrefix = "YS",
    .openingText = "期初应收款",
    .openingNote = "客户的期初应收款",
    .partyColumn = "kh_sn",
    .emptyNameRefusal = "客户名称必须填写！",
    .addDuplicateQuestion = "客户已经存在，确认重复添加吗？",
    .modifyDuplicateQuestion = "客户已经存在，确认可以重复吗？",
    .businessRefusal = "该客户已发生过业务，不能删除！",
    .builtInRefusal = "该客户为系统内置客户，不能删除！",
    .deleteQuestion = "您确定要删除当前客户吗！",
};

// partyColumn and ledgerType also decide which document kinds count as this side's, through
// kindOfSide.
const PartnerDescription suppliers{
    .side = PartnerSide::Supplier,
    .table = "jxc_ghsxx",
    .query = "Q_Ghsxx",
    .code = "ghs_sn",
    .name = "ghs_name",
    .quickCode = "ghs_jm",
    .contact = "ghs_lxr",
    .telephone = "ghs_tele",
    .address = "ghs_address",
    .note = "ghs_note",
    .balance = "ghs_lwje",
    .defaultMark = "ghs_default",
    .forbidden = "ghs_forbid",
    .counter = "ghs_pl",
    .ledgerType = "ghs",
    .openingPrefix = "YF",
    .openingText = "期初应付款",
    .openingNote = "供货商的期初应付款",
    .partyColumn = "ghs_sn",
    .emptyNameRefusal = "供货商名称必须填写！",
    .addDuplicateQuestion = "供货商名称已经存在，确认重复添加吗？",
    .modifyDuplicateQuestion = "供货商名称已经存在，确认可以重复吗？",
    .businessRefusal = "该供货商已发生过业务，不能删除！",
    .builtInRefusal = "该供货商为系统内置供货商，不能删除！",
    .deleteQuestion = "您确定要删除当前供货商吗！",
};

// A supplier's note keeps its first 64 characters.
constexpr int supplierNoteLength = 64;

db::Connection& db() {
    return schema::database();
}

// The select must return a non-empty constant such as 1, because an empty value reads as no row.
bool exists(const db::Statement& select) {
    return !schema::getValue(select).isEmpty();
}

// A table without a known layout counts as lacking the column. documentHeadersOf relies on this to
// skip headers that could not be queried by partner code.
bool hasColumn(const QString& table, const QString& column) {
    const schema::TableLayout* layout = schema::findTableLayout(table);
    if (!layout) return false;
    for (const schema::ColumnDef& each : layout->columns)
        if (column == each.name) return true;
    return false;
}

// The document kinds whose partner is of this side; the money kinds by their ledger type.
bool kindOfSide(const business::DocumentKind& kind, const PartnerDescription& side) {
    return kind.party == side.partyColumn || kind.partyType == side.ledgerType;
}

// The stock-ledger flags and the document-number prefixes of the side's back-office kinds, which
// tell its ledger and journal rows from those of the other side (both sides' codes start at
// 100001).
QStringList stockFlagsOf(const PartnerDescription& side) {
    // Till kinds and kinds without a stock flag are left out, and a flag shared by several kinds
    // is listed once.
    QStringList flags;
    for (const business::DocumentKind& kind : business::documentKinds())
        if (!kind.till && kindOfSide(kind, side) && !kind.stockFlag.isEmpty() &&
            !flags.contains(kind.stockFlag))
            flags << kind.stockFlag;
    return flags;
}

QStringList prefixesOf(const PartnerDescription& side) {
    QStringList prefixes;
    for (const business::DocumentKind& kind : business::documentKinds())
        if (!kind.till && kindOfSide(kind, side) && !prefixes.contains(kind.prefix)) prefixes << kind.prefix;
    return prefixes;
}

// A count of 3 gives "?, ?, ?". The count must equal the number of values bound at that place.
QString placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << "?";
    return marks.join(", ");
}

QVariantList asValues(const QStringList& texts) {
    QVariantList values;
    for (const QString& text : texts)
        values << text;
    return values;
}

// The headers that name a partner of the side by its code column, each once.
QList<QPair<QString, QString>> documentHeadersOf(const PartnerDescription& side) {
    QList<QPair<QString, QString>> headers;
    // Several document kinds can share one header table; the pair is kept once so that
    // deletePartnerRefusal does not query it again.
    auto addHeader = [&](const QString& table, const QString& column) {
        if (!hasColumn(table, column)) return;
        if (!headers.contains({table, column})) headers.append({table, column});
    };
    for (const business::DocumentKind& kind : business::documentKinds())
        if (kind.party == side.partyColumn) addHeader(kind.header, kind.party);
    // The till's sales keep their own header.
    if (side.side == PartnerSide::Customer) addHeader("jxc_posxsd", "kh_sn");
    return headers;
}

// The type is part of the condition because codes repeat across the sides: by code alone, removing
// customer 100005 would also remove the ledger rows of supplier 100005.
void deleteLedgerRows(const PartnerDescription& side, const QString& code) {
    for (const char* table : {"jxc_ysyfk_dj", "jxc_ysyfk"})
        db().exec(db::Statement(QString("delete from %1 where k_type = ? and k_ghskh = ?").arg(table),
                                {side.ledgerType, code}));
}

// Writes the opening balance as a checked entry in jxc_ysyfk_dj, then copies it into jxc_ysyfk.
// The amount goes into both k_yfje and k_ljje, and the other sums start at 0. It opens no
// transaction of its own but runs in that of savePartner.
void writeOpeningEntry(const PartnerDescription& side, const QString& code, double amount) {
    const QString today = business::todayText();
    const QString number = business::takeNumber(
        {side.openingPrefix, QString(), QString(), "jxc_ysyfk", "gl_djh"}, QString(), today, {});
    const QString operatorName = business::session().a_name;
    db().exec(db::Statement(
        "insert into jxc_ysyfk_dj (gl_djh, k_rq, k_type, k_ghskh, k_djlx, k_djtxt, k_fkfs, k_note, k_yfje, "
        "k_ljje, k_sfje, k_yhje, k_qcje, k_flag, k_check, k_checker, k_chkrq, a_name, u_sn) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1, 1, ?, ?, ?, '100001')",
        {number, today, side.ledgerType, code, side.openingPrefix, side.openingText, side.openingText,
         side.openingNote, amount, amount, operatorName, today, operatorName}));
    // The copy finds its source by the number just taken. The insert and select lists must name
    // the columns in the same order, since values are matched by position.
    db().exec(db::Statement(
        "insert into jxc_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, "
        "k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh) "
        "select k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, k_djlx, "
        "k_djtxt, k_note, k_flag, k_rq, gl_djh from jxc_ysyfk_dj where gl_djh = ?",
        {number}));
}

// Matching on openingText keeps the partner's other ledger rows out of the change. Where there is
// no opening entry, nothing is updated.
void updateOpeningEntry(const PartnerDescription& side, const QString& code, double amount) {
    for (const char* table : {"jxc_ysyfk", "jxc_ysyfk_dj"})
        db().exec(db::Statement(
            QString("update %1 set k_ljje = ?, k_yfje = ? where k_type = ? and k_ghskh = ? and k_djtxt = ?")
                .arg(table),
            {amount, amount, side.ledgerType, code, side.openingText}));
}

// Carries a rename into the partner's own stock-ledger and journal rows: its code, its side's
// kinds and the old name.
void carryRename(const PartnerDescription& side, const QString& code, const QString& oldName,
                 const QString& newName) {
    // Both tables keep the partner of either side in ghs_sn and ghs_name, so the code alone does
    // not tell whose row it is; the flags and prefixes decide. Rows that carry some name other
    // than the old one are left as they are.
    const QStringList flags = stockFlagsOf(side);
    // Bound in the order of the placeholders: new name, code, old name, then the flags or prefixes
    // appended for the in list.
    QVariantList values{newName, code, oldName};
    db().exec(db::Statement(
        QString("update jxc_goodslist set ghs_name = ? where ghs_sn = ? and ghs_name = ? and gl_flag in (%1)")
            .arg(placeholders(int(flags.size()))),
        values + asValues(flags)));
    // The journal is matched by the first two characters of the document number, upper-cased, so a
    // number starting with "ys" is compared as "YS".
    const QStringList prefixes = prefixesOf(side);
    db().exec(db::Statement(QString("update jxc_xjyh set ghs_name = ? where ghs_sn = ? and ghs_name = ? "
                                    "and upper(substr(gl_djh, 1, 2)) in (%1)")
                                .arg(placeholders(int(prefixes.size()))),
                            values + asValues(prefixes)));
}

// savePartner and partnerNameTaken must both use this form of a name; otherwise the duplicate
// check would compare something other than what gets stored.
QString normalised(const QString& text) {
    return business::cleanInputKeepBrackets(text.trimmed());
}

} // namespace

const PartnerDescription& partnerDescription(PartnerSide side) {
    return side == PartnerSide::Customer ? customers : suppliers;
}

db::Statement partnerListSelect(PartnerSide side) {
    db::Statement select;
    // The left join keeps customers whose type code has no row in jxc_khtype. ktname is the type's
    // current name, beside the kt_name stored with the customer.
    if (side == PartnerSide::Customer) {
        select.sql =
            "select k.*, t.kt_name as ktname from jxc_khxx k left join jxc_khtype t on t.kt_sn = k.kt_sn "
            "where 1 = 1";
        // The column is qualified with k because the select joins two tables. The binding has to
        // be added before the order by, which must end the statement.
        if (business::warehouseBindingApplies()) business::addWarehouseBinding(select, "k.ck_sn");
        select.sql += " order by k.id";
    } else {
        select.sql = "select * from jxc_ghsxx where 1 = 1";
        if (business::warehouseBindingApplies()) business::addWarehouseBinding(select, "ck_sn");
        select.sql += " order by id";
    }
    return select;
}

// Rereads a shared query and returns to the row with the given code. A query that already has a
// statement keeps it, so whatever selection was set on it survives; the fallback serves only one
// that has none yet.
void reopenQueryOn(db::Query& query, const db::Statement& fallback, const QString& codeColumn,
                   const QString& code) {
    if (query.statement().sql.isEmpty())
        query.setStatement(fallback);
    else
        query.close();
    query.open();
    if (code.isEmpty()) return;
    db::ResultSet& rows = query.data();
    const int column = rows.columnIndex(codeColumn);
    // A missing column gives a negative index and ends the loop at once. If no row has the code,
    // the position stays where open() left it.
    for (int row = 0; column >= 0 && row < rows.recordCount(); ++row)
        if (rows.textAt(row, column) == code) {
            rows.setRecNo(row);
            return;
        }
}

void reopenPartnerQuery(PartnerSide side, const QString& code) {
    const PartnerDescription& description = partnerDescription(side);
    reopenQueryOn(schema::F_DataModule->query(description.query), partnerListSelect(side), description.code,
                  code);
}

bool partnerNameTaken(PartnerSide side, const QString& name, const QString& exceptCode) {
    const PartnerDescription& d = partnerDescription(side);
    // The name as the save would store it, against the stored names normalised alike (an
    // import stores them as the sheet had them).
    db::Statement select;
    // cleanInputSql may add values of its own, and its part stands first in the text, so the name
    // and the code are appended afterwards to match the placeholders.
    select.sql = QString("select 1 from %1 where ").arg(d.table) +
                 business::cleanInputSql(d.name, true, select.values) +
                 QString(" = ? and %1 <> ? limit 1").arg(d.code);
    // exceptCode keeps a partner from counting as its own duplicate while it is being modified.
    select.values << normalised(name) << exceptCode;
    return exists(select);
}

QString partnerRecordRefusal(PartnerSide side, const PartnerRecord& record) {
    if (record.name.trimmed().isEmpty()) return partnerDescription(side).emptyNameRefusal;
    return QString();
}

// Adds the partner when record.code is empty, otherwise changes the one with that code, and
// returns the code either way. An empty name throws business::Refusal before the transaction
// starts.
QString savePartner(PartnerSide side, const PartnerRecord& record) {
    const PartnerDescription& d = partnerDescription(side);
    if (const QString refusal = partnerRecordRefusal(side, record); !refusal.isEmpty())
        throw business::Refusal(refusal);
    const bool adding = record.code.isEmpty();
    const QString name = normalised(record.name);
    const QString region = normalised(record.region);
    QString note = normalised(record.note);
    // A customer's note keeps what its column holds.
    note =
        note.left(side == PartnerSide::Supplier ? supplierNoteLength : schema::textLength(d.table, d.note));
    // Rounded before it is used, so the record and the ledger get the same amount and the test for
    // zero below sees the rounded one: 0.004 becomes 0 and writes no opening entry.
    const double balance = business::roundTo(record.balance, 2);

    db::Transaction tx(db());
    // The old default is cleared before this record is written with its mark; in the reverse order
    // its own mark would be lost.
    if (record.isDefault)
        db().exec(db::Statement(QString("update %1 set %2 = 0").arg(d.table, d.defaultMark)));
    // Columns and values shared by the add and the change, in one order.
    QStringList columns{d.name,        d.quickCode, d.contact, d.telephone, d.address, d.note,
                        d.defaultMark, d.forbidden, "z_name",  "ck_sn",     "ck_name"};
    QVariantList values{name,
                        business::getPyInitials(name),
                        normalised(record.contact),
                        normalised(record.telephone),
                        business::cleanInput(record.address.trimmed()),
                        note,
                        record.isDefault ? 1 : 0,
                        record.forbidden ? 1 : 0,
                        region,
                        record.warehouseCode,
                        record.warehouseName};
    // The side's extra columns are appended together with their values. The two lists are matched
    // by position, so a column added to one needs its value at the same place in the other.
    if (side == PartnerSide::Customer) {
        columns << "kt_sn"
                << "kt_name"
                << "kh_uname"
                << "kh_usn";
        values << record.typeCode << record.typeName << record.salesmanNames << record.salesmanCodes;
    } else {
        columns << "gt_name"
                << "gj_name";
        values << record.supplierType.trimmed() << record.settlement.trimmed();
    }

    QString code = record.code;
    if (adding) {
        code = business::getNextCode(d.table, d.code);
        // Code, balance and counter are set when the row is created. Later saves leave the code
        // and the counter alone and touch the balance only if it is editable.
        columns << d.code << d.balance << d.counter;
        values << code << balance << 0;
        db().exec(db::Statement(QString("insert into %1 (%2) values (%3)")
                                    .arg(d.table, columns.join(", "), placeholders(int(columns.size()))),
                                values));
    } else {
        // Has to be read before the update overwrites it, because carryRename finds the rows to
        // change by the old name.
        const QString oldName = schema::getValue(db::Statement(
            QString("select %1 from %2 where %3 = ? order by id limit 1").arg(d.name, d.table, d.code),
            {code}));
        // Without this flag the balance in the record is ignored, and both the stored balance and
        // the opening entry stay as they are.
        if (record.balanceEditable) {
            columns << d.balance;
            values << balance;
        }
        QStringList assignments;
        for (const QString& column : columns)
            assignments << column + " = ?";
        db().exec(db::Statement(
            QString("update %1 set %2 where %3 = ?").arg(d.table, assignments.join(", "), d.code),
            values + QVariantList{code}));
        // Runs after the partner's own row is updated but in the same transaction, so the record
        // and its ledger rows take the new name together.
        if (oldName != name) carryRename(d, code, oldName, name);
    }
    business::ensureZone(region);
    // A new partner gets an opening entry only for a balance other than 0. A changed one has its
    // existing entry updated, to 0 as well, as long as the balance is editable.
    if (adding && balance != 0) {
        // Rows left behind under a code that is given again.
        deleteLedgerRows(d, code);
        writeOpeningEntry(d, code, balance);
    } else if (!adding && record.balanceEditable) {
        updateOpeningEntry(d, code, balance);
    }
    tx.commit();
    return code;
}

// True while the newest row in jxc_ysyfk is the opening entry itself. Any later row has a higher
// id and locks the balance; a partner without rows gives an empty text, which does not match
// either.
bool openingBalanceEditable(PartnerSide side, const QString& code) {
    const PartnerDescription& d = partnerDescription(side);
    return schema::getValue(db::Statement(
               "select k_djtxt from jxc_ysyfk where k_type = ? and k_ghskh = ? order by id desc limit 1",
               {d.ledgerType, code})) == d.openingText;
}

// Looks for traces of business in the document headers, then the ledger, then jxc_fpdjb, and
// returns at the first one found. The built-in partner is tested last, so once it has business it
// gets the business refusal.
QString deletePartnerRefusal(PartnerSide side, const QString& code) {
    const PartnerDescription& d = partnerDescription(side);
    for (const auto& [table, column] : documentHeadersOf(d))
        if (exists(
                db::Statement(QString("select 1 from %1 where %2 = ? limit 1").arg(table, column), {code})))
            return d.businessRefusal;
    // Receipts, payments and other ledger rows; the opening entry alone does not count.
    for (const char* table : {"jxc_ysyfk_dj", "jxc_ysyfk"})
        if (exists(db::Statement(QString("select 1 from %1 where k_type = ? and k_ghskh = ? "
                                         "and coalesce(k_djtxt, '') <> ? limit 1")
                                     .arg(table),
                                 {d.ledgerType, code, d.openingText})))
            return d.businessRefusal;
    if (exists(db::Statement("select 1 from jxc_fpdjb where fp_type = ? and fp_ghskh = ? limit 1",
                             {d.ledgerType, code})))
        return d.businessRefusal;
    if (code == builtInPartner) return d.builtInRefusal;
    return QString();
}

// Removes the partner and its ledger rows, the opening entry among them, in one transaction. It
// goes by code, not id, because the ledger knows the partner by code only.
void deletePartner(PartnerSide side, const QString& code) {
    const PartnerDescription& d = partnerDescription(side);
    db::Transaction tx(db());
    db().exec(db::Statement(QString("delete from %1 where %2 = ?").arg(d.table, d.code), {code}));
    deleteLedgerRows(d, code);
    // Rows in jxc_ghslx are keyed by supplier code, so deleting a customer with the same code must
    // not touch them.
    if (side == PartnerSide::Supplier)
        db().exec(db::Statement("delete from jxc_ghslx where ghs_sn = ?", {code}));
    tx.commit();
}

// Changes the mark alone, by row id, without going through savePartner, so names, balance and
// ledger stay untouched.
void setPartnerForbidden(PartnerSide side, qlonglong id, bool forbidden) {
    const PartnerDescription& d = partnerDescription(side);
    db::Transaction tx(db());
    db().exec(db::Statement(QString("update %1 set %2 = ? where id = ?").arg(d.table, d.forbidden),
                            {forbidden ? 1 : 0, id}));
    tx.commit();
}

// Stores the given code trimmed, upper-cased and cleaned. It lasts until the next savePartner of
// this partner, which derives the quick code from the name again.
void setPartnerQuickCode(PartnerSide side, qlonglong id, const QString& quickCode) {
    const PartnerDescription& d = partnerDescription(side);
    db::Transaction tx(db());
    db().exec(db::Statement(QString("update %1 set %2 = ? where id = ?").arg(d.table, d.quickCode),
                            {business::cleanInputKeepBrackets(quickCode.trimmed().toUpper()), id}));
    tx.commit();
}

// Creates a supplier from a customer's row. An unknown customer returns an empty string just as
// success does; the difference is that supplierCode is then left unset.
QString copyCustomerToSupplier(const QString& customerCode, QString* supplierCode) {
    const db::ResultSet customer = db().select(db::Statement(
        "select kh_name, kh_lxr, kh_tele, kh_address, kh_note, kt_name, z_name, ck_sn, ck_name from jxc_khxx "
        "where kh_sn = ? order by id limit 1",
        {customerCode}));
    if (customer.isEmpty()) return QString();
    const QString name = customer.textAt(0, 0);
    // The name is compared exactly as stored, and the check comes before a code is taken or a
    // transaction opened.
    if (exists(db::Statement("select 1 from jxc_ghsxx where ghs_name = ? limit 1", {name})))
        return QStringLiteral("供货商已经存在！");
    db::Transaction tx(db());
    const QString code = business::getNextCode("jxc_ghsxx", "ghs_sn");
    // The copied columns are read by their position in the select above, so the two lists must
    // change together. The copy starts with no settlement method, not as default, not disabled,
    // and with balance and counter at 0.
    db().exec(db::Statement(
        "insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address, ghs_note, gt_name, "
        "z_name, ck_sn, ck_name, gj_name, ghs_default, ghs_forbid, ghs_lwje, ghs_pl) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, 0, 0, 0)",
        {code, name, business::getPyInitials(name), customer.textAt(0, 1), customer.textAt(0, 2),
         customer.textAt(0, 3), customer.textAt(0, 4), customer.textAt(0, 5), customer.textAt(0, 6),
         customer.textAt(0, 7), customer.textAt(0, 8)}));
    tx.commit();
    // Handed out only after the commit, so the caller does not receive the code of a supplier that
    // was not stored.
    if (supplierCode) *supplierCode = code;
    return QString();
}

} // namespace masterdata
