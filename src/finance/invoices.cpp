/*
 * Builds the queries behind the invoice pages and carries out the changes to rows of jxc_fpdjb,
 * for purchases and sales alike. The query functions run nothing themselves: they return a
 * statement whose table and column names come from the InvoiceSide and whose filter values are
 * bound in the order of their placeholders. The changing functions open a transaction, read the
 * row again inside it where they work by id, write, and commit last, so a refusal thrown on the
 * way leaves before the commit. Where a change can affect the running balance,
 * business::recalcInvoiceLedger is called for the partner from the row's date, before that commit.
 */
#include "finance/invoices.h"

#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/oplog.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

namespace finance {

const InvoiceSide& purchaseInvoices() {
    // The values are matched to the fields of InvoiceSide by position, and they all have the same
    // type, so two swapped entries would still compile and only show up as wrong SQL or texts.
    static const InvoiceSide side{"ghs",        "jxc_ghsxx", "ghs_sn", "ghs_name",
                                  "ghs_forbid", "CP",        "CJ",     "供货商"};
    return side;
}

const InvoiceSide& salesInvoices() {
    static const InvoiceSide side{"kh", "jxc_khxx", "kh_sn", "kh_name", "kh_forbid", "XP", "XS", "客户"};
    return side;
}

namespace {

QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

QString amountText(double amount) {
    // Rounded to the 6 places that the stored amounts are rounded to, so the log text agrees with
    // the row.
    return db::valueText(QVariant(business::roundTo(amount, 6)));
}

// The period, the partner and the keyword on the ledger rows aliased f.
forms::Conditions rowConditions(const InvoiceSide& side, const InvoiceFilter& filter) {
    forms::Conditions where;
    where.add("f.fp_type = ?", {side.type});
    where.period("f.fp_rq", filter.begin, filter.end);
    // The flag decides, not the code: with the flag set and an empty code the comparison is still
    // added, instead of widening the list to every partner.
    if (filter.partnerApplies) where.add("f.fp_ghskh = ?", {filter.partnerCode});
    where.keyword({"f.gl_djh", "f.fp_note"}, business::cleanInput(filter.key.trimmed()));
    return where;
}

// The partner joined to the rows; the name keeps the partner table's column name.
QString partnerJoin(const InvoiceSide& side) {
    return QString(" join %1 p on p.%2 = f.fp_ghskh").arg(side.partnerTable, side.partnerCode);
}

// The balance of the partner p's latest taken-in row dated before the bound start date.
QString openingBalanceSql(const InvoiceSide& side) {
    // Meant for a select list or condition where the partner table is in scope as p. It brings
    // exactly one placeholder, the start date, because the type is written into the text; the
    // caller must bind that date at the matching position. Of several rows on the last date the
    // highest id wins, and without an earlier row the result is null.
    return QString("(select g.fp_ljje from jxc_fpdjb g where g.fp_type = '%1' and g.fp_ghskh = p.%2 "
                   "and g.fp_check <> 0 and g.fp_rq < ? order by g.fp_rq desc, g.id desc limit 1)")
        .arg(side.type, side.partnerCode);
}

// What the changing functions need to know of a row before they write: the number decides whether
// the row may be changed, partner and date say where the recomputation starts.
struct Row {
    qint64 id = 0;
    QString number;
    QString date;
    QString partner;
    QString kind;
    bool takenIn = false;
};

// The type is part of the lookup, so the id of a row from the other side is refused as no longer
// existing. A null fp_check reads as pending.
Row readRow(const InvoiceSide& side, qint64 id) {
    const db::ResultSet rows = schema::database().select(
        db::Statement("select id, gl_djh, fp_rq, fp_ghskh, fp_djlx, coalesce(fp_check, 0) from jxc_fpdjb "
                      "where id = ? and fp_type = ?",
                      {id, side.type}));
    if (rows.isEmpty()) throw business::Refusal("该发票信息已不存在！");
    return Row{rows.valueAt(0, 0).toLongLong(),
               rows.textAt(0, 1),
               rows.textAt(0, 2),
               rows.textAt(0, 3),
               rows.textAt(0, 4),
               rows.valueAt(0, 5).toInt() != 0};
}

QString partnerName(const InvoiceSide& side, const QString& code) {
    return schema::getValue(db::Statement(
        QString("select %1 from %2 where %3 = ?").arg(side.partnerName, side.partnerTable, side.partnerCode),
        {code}));
}

void requirePendingFreeRow(const InvoiceSide& side, const Row& row) {
    // Both conditions must hold. On the purchase side a pending number starting with CP passes,
    // while a pending CJ row and a taken-in CP row are both refused.
    if (!row.number.startsWith(side.freePrefix) || row.takenIn)
        throw business::Refusal(
            QString("只能修改或删除待审核的、单据号以“%1”开头的发票！").arg(side.freePrefix));
}

// Check-on-save counts as on unless its text is "0" or "False": here an empty text is on.
bool checksOnSave() {
    // Surrounding blanks and the case of the word do not matter, so " 0 " and "FALSE" also switch
    // it off.
    const QString value = business::systemParams().cs_shdj.trimmed();
    return value != "0" && value.compare("False", Qt::CaseInsensitive) != 0;
}

} // namespace

db::Statement pendingInvoices(const InvoiceSide& side, const InvoiceFilter& filter) {
    // The join to the partner is an inner one, so a row whose partner record is gone is not
    // listed. The user is joined with a left join, which keeps rows whose handler is unknown and
    // leaves u_name null.
    forms::Conditions where = rowConditions(side, filter);
    where.add("coalesce(f.fp_check, 0) = 0");
    where.add(QString("p.%1 = 0").arg(side.partnerForbid));
    return where.statement(
        QString("select f.id, f.gl_djh, f.fp_rq, f.fp_no, f.fp_yfje, f.fp_kpje, f.fp_djtxt, p.%1, u.u_name, "
                "f.a_name, f.fp_note, f.fp_ghskh, f.fp_djlx, f.u_sn from jxc_fpdjb f%2 "
                "left join jxc_user u on u.u_sn = f.u_sn")
            .arg(side.partnerName, partnerJoin(side)),
        " order by f.id desc");
}

db::Statement pendingInvoiceSummary(const InvoiceSide& side, const InvoiceFilter& filter) {
    forms::Conditions where = rowConditions(side, filter);
    where.add("coalesce(f.fp_check, 0) = 0");
    // The name is in the group by only because it is selected.
    return where.statement(QString("select f.fp_ghskh, p.%1, sum(f.fp_yfje) as yfje from jxc_fpdjb f%2")
                               .arg(side.partnerName, partnerJoin(side)),
                           QString(" group by f.fp_ghskh, p.%1 order by f.fp_ghskh").arg(side.partnerName));
}

db::Statement invoiceStatement(const InvoiceSide& side, const InvoiceFilter& filter) {
    const QString start = forms::periodStart(filter.begin);
    // The opening line: the partner's latest taken-in row before the period, as one line dated
    // at the start. The partner condition applies to it, the keyword does not.
    QString opening =
        QString("select p.%1 as fp_ghskh, p.%2, ? as fp_rq, '' as gl_djh, '' as fp_no, f.fp_ljje as fp_qcje, "
                "0 as fp_yfje, 0 as fp_kpje, f.fp_ljje, '期初应开' as fp_djtxt, '' as fp_kprq, '' as u_name, "
                "'' as a_name, '' as fp_note, '' as u_sn, '' as fp_djlx, 0 as part, f.id "
                "from %3 p join jxc_fpdjb f on f.id = (select g.id from jxc_fpdjb g where g.fp_type = ? "
                "and g.fp_ghskh = p.%1 and g.fp_check <> 0 and g.fp_rq < ? order by g.fp_rq desc, g.id desc "
                "limit 1) where p.%4 = 0")
            .arg(side.partnerCode, side.partnerName, side.partnerTable, side.partnerForbid);
    // Bound by position: the first start is the date shown on the opening line, then come the type
    // and the start again for the subquery that looks for the earlier row. A partner without such
    // a row gets no opening line, since the join then finds no id.
    QVariantList values{start, side.type, start};
    if (filter.partnerApplies) {
        // Appended to the end of the opening select, so its value must follow the three above and
        // precede those of the second select.
        opening += QString(" and p.%1 = ?").arg(side.partnerCode);
        values << filter.partnerCode;
    }
    forms::Conditions where = rowConditions(side, filter);
    where.add("f.fp_check <> 0");
    where.add(QString("p.%1 = 0").arg(side.partnerForbid));
    // The union matches columns by position and takes its names from the first select, so both
    // lists must keep the same 18 columns in the same order. The opening select shows the old
    // balance as fp_qcje and fp_ljje with no movement between them.
    const QString rows =
        QString(
            "select f.fp_ghskh, p.%1, f.fp_rq, f.gl_djh, f.fp_no, f.fp_qcje, f.fp_yfje, f.fp_kpje, "
            "f.fp_ljje, f.fp_djtxt, f.fp_kprq, u.u_name, f.a_name, f.fp_note, f.u_sn, f.fp_djlx, 1 as part, "
            "f.id from jxc_fpdjb f%2 left join jxc_user u on u.u_sn = f.u_sn")
            .arg(side.partnerName, partnerJoin(side));
    values += where.values();
    // The numbers are column positions: partner code, date, part, id. The opening line carries the
    // start date and part 0, so it comes before a row of that same day, which has part 1.
    // Inserting a column means adjusting these positions.
    return db::Statement(opening + " union all " + rows + where.where() + " order by 1, 3, 17, 18", values);
}

db::Statement invoiceStatementSummary(const InvoiceSide& side, const InvoiceFilter& filter) {
    forms::Conditions where = rowConditions(side, filter);
    where.add("f.fp_check <> 0");
    // Summed per partner before the partner table is joined, so that the opening balance is looked
    // up once for a partner and not for each of its rows.
    const QString sums =
        "select f.fp_ghskh, sum(f.fp_yfje) as yfje, sum(f.fp_kpje) as kpje from jxc_fpdjb f" + where.where() +
        " group by f.fp_ghskh";
    // The coalesce turns the missing balance of a partner without earlier rows into 0; otherwise
    // wfje would become null for it. The texts are put in by a single arg call, which does not
    // search inserted text for further markers.
    const QString inner = QString("select s.fp_ghskh, p.%1, coalesce(%2, 0) as qcje, s.yfje, s.kpje "
                                  "from (%3) s join %4 p on p.%5 = s.fp_ghskh where p.%6 = 0")
                              .arg(side.partnerName, openingBalanceSql(side), sums, side.partnerTable,
                                   side.partnerCode, side.partnerForbid);
    // The opening balance stands in the select list, ahead of the subquery with the sums, so its
    // date is the first value.
    QVariantList values{forms::periodStart(filter.begin)};
    values += where.values();
    // The outer select is needed because qcje is an alias and cannot be used beside its own
    // definition. With an opening of 100, 50 to invoice and 30 invoiced, wfje is 120.
    return db::Statement(
        "select x.*, x.yfje + x.qcje - x.kpje as wfje from (" + inner + ") x order by x.fp_ghskh", values);
}

bool takeInInvoice(const InvoiceSide& side, const QString& number) {
    db::Transaction tx(schema::database());
    // Read before the update, because afterwards these rows can no longer be told from those taken
    // in earlier. A number may have several rows, so the earliest pending date is kept for each
    // partner.
    const db::ResultSet rows = schema::database().select(
        db::Statement("select fp_ghskh, min(fp_rq) from jxc_fpdjb where gl_djh = ? and fp_type = ? "
                      "and coalesce(fp_check, 0) = 0 group by fp_ghskh",
                      {number, side.type}));
    if (rows.isEmpty()) return false;
    // The pending condition is repeated so that rows of the number already taken in keep their
    // recorded checker and date.
    schema::execSQL(db::Statement("update jxc_fpdjb set fp_check = 1, fp_checker = ?, fp_chkrq = ? "
                                  "where gl_djh = ? and fp_type = ? and coalesce(fp_check, 0) = 0",
                                  {business::session().a_name, today(), number, side.type}));
    // Starting at the earliest date covers every row just taken in for that partner with one
    // recomputation.
    for (int row = 0; row < rows.recordCount(); ++row)
        business::recalcInvoiceLedger(rows.textAt(row, 0), side.type, rows.textAt(row, 1));
    tx.commit();
    return true;
}

bool excludeInvoice(const InvoiceSide& side, qint64 id) {
    db::Transaction tx(schema::database());
    const Row row = readRow(side, id);
    // Nothing has been written yet, so leaving without a commit loses nothing.
    if (!row.takenIn) return false;
    schema::execSQL(db::Statement(
        "update jxc_fpdjb set fp_check = 0, fp_checker = '', fp_chkrq = '' where id = ?", {id}));
    // Starts at the row's own date because the balances from there on included its amount.
    business::recalcInvoiceLedger(row.partner, side.type, row.date);
    tx.commit();
    return true;
}

QString freeInvoiceRefusal(const FreeInvoice& entry) {
    // Tested after rounding: 0.0000004 becomes 0 and is refused, while a negative amount passes
    // here, unlike in registrationRefusal.
    if (business::roundTo(entry.amount, 6) == 0) return "开票金额不能为0！";
    if (entry.handlerCode.isEmpty()) return "经办人不能为空！";
    return QString();
}

QString addFreeInvoice(const InvoiceSide& side, const FreeInvoice& entry) {
    const QString refusal = freeInvoiceRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    // Separate from freeInvoiceRefusal, since a modification keeps the stored partner and does not
    // need one in the entry. The type is a char pointer; wrapping the literal in a QString makes
    // this a comparison of the text and not of addresses.
    if (entry.partnerCode.isEmpty())
        throw business::Refusal(side.type == QString("ghs") ? "请选择供货商！" : "请选择客户！");
    db::Transaction tx(schema::database());
    const QString number = business::takeNumber(
        {side.freePrefix, QString(), QString(), "jxc_fpdjb", "gl_djh"}, QString(), entry.date, {});
    const double amount = business::roundTo(entry.amount, 6);
    // An invoiced amount lowers what is still to be invoiced: a balance of 500 at the date and an
    // amount of 120 give 380, stored as fp_ljje.
    const double balance =
        business::getInvoiceBalanceAt(entry.partnerCode, side.type, "0", entry.date).toDouble() - amount;
    // Read once, so that the check columns of the insert and the recomputation below follow the
    // same answer.
    const bool takenIn = checksOnSave();
    const QString operatorName = business::session().a_name;
    // The amount goes to fp_kpje and fp_yfje stays 0, as no document stands behind a free row.
    // When taken in at once, the check date is the entry's date, whereas takeInInvoice records the
    // current day.
    schema::execSQL(db::Statement(
        "insert into jxc_fpdjb (gl_djh, fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_yfje, fp_kpje, fp_ljje, "
        "fp_no, fp_note, fp_type, fp_djlx, fp_djtxt, fp_flag, fp_rq, fp_check, fp_checker, fp_chkrq) "
        "values (?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, '增加发票', 1, ?, ?, ?, ?)",
        {number, entry.partnerCode, operatorName, entry.handlerCode, amount, balance,
         entry.invoiceNo.trimmed(), entry.note.trimmed(), side.type, side.freePrefix, entry.date,
         takenIn ? 1 : 0, takenIn ? operatorName : QString(), takenIn ? entry.date : QString()}));
    business::writeLog(QString("增加开票，%1：").arg(side.partnerWord) +
                       partnerName(side, entry.partnerCode) + "，金额：" + amountText(amount));
    // A pending row does not count in the running balance, so there is nothing to recompute for
    // it.
    if (takenIn) business::recalcInvoiceLedger(entry.partnerCode, side.type, entry.date);
    tx.commit();
    return number;
}

// The partner cannot be changed this way: entry.partnerCode is ignored and the log names the
// stored partner. No recomputation follows, because only pending rows get this far.
void modifyFreeInvoice(const InvoiceSide& side, qint64 id, const FreeInvoice& entry) {
    const QString refusal = freeInvoiceRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Transaction tx(schema::database());
    const Row row = readRow(side, id);
    requirePendingFreeRow(side, row);
    const double amount = business::roundTo(entry.amount, 6);
    schema::execSQL(db::Statement("update jxc_fpdjb set a_name = ?, u_sn = ?, fp_kpje = ?, fp_no = ?, "
                                  "fp_note = ?, fp_rq = ? where id = ?",
                                  {business::session().a_name, entry.handlerCode, amount,
                                   entry.invoiceNo.trimmed(), entry.note.trimmed(), entry.date, id}));
    business::writeLog(QString("修改开票，%1：").arg(side.partnerWord) + partnerName(side, row.partner) +
                       "，金额：" + amountText(amount));
    tx.commit();
}

void deleteFreeInvoice(const InvoiceSide& side, qint64 id) {
    db::Transaction tx(schema::database());
    // Read before the delete, since the partner and date are needed once the row is gone.
    const Row row = readRow(side, id);
    requirePendingFreeRow(side, row);
    schema::execSQL(db::Statement("delete from jxc_fpdjb where id = ?", {id}));
    business::recalcInvoiceLedger(row.partner, side.type, row.date);
    tx.commit();
}

QString registrationRefusal(const InvoiceRegistration& entry) {
    // Rounding comes first, so a tiny negative residue such as -0.0000004 counts as 0 and is
    // accepted.
    if (business::roundTo(entry.amount, 6) < 0) return "开票金额不能为负数！";
    if (entry.handlerCode.isEmpty()) return "经办人不能为空！";
    return QString();
}

// Unlike the free rows, a document row may be registered whether it is pending or taken in, which
// is why the ledger is recomputed afterwards.
void registerInvoice(const InvoiceSide& side, qint64 id, const InvoiceRegistration& entry) {
    const QString refusal = registrationRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    db::Transaction tx(schema::database());
    const Row row = readRow(side, id);
    if (!row.number.startsWith(side.registrable))
        throw business::Refusal(side.type == QString("ghs") ? "只能登记采购单的发票信息！"
                                                            : "只能登记销售单的发票信息！");
    const double amount = business::roundTo(entry.amount, 6);
    // The invoice's own date goes to fp_kprq. The ledger date fp_rq is left alone, so the row
    // keeps its place in the running balance.
    schema::execSQL(db::Statement("update jxc_fpdjb set a_name = ?, u_sn = ?, fp_kpje = ?, fp_no = ?, "
                                  "fp_note = ?, fp_kprq = ? where id = ?",
                                  {business::session().a_name, entry.handlerCode, amount,
                                   entry.invoiceNo.trimmed(), entry.note.trimmed(), entry.invoiceDate, id}));
    business::recalcInvoiceLedger(row.partner, side.type, row.date);
    business::writeLog(QString("发票登记，%1：").arg(side.partnerWord) + partnerName(side, row.partner) +
                       "，金额：" + amountText(amount));
    tx.commit();
}

void recomputeInvoices(const InvoiceSide& side, const QString& partnerCode, const QString& date) {
    db::Transaction tx(schema::database());
    QStringList partners;
    if (!partnerCode.isEmpty()) {
        partners << partnerCode;
    } else {
        const db::ResultSet rows = schema::database().select(
            db::Statement(QString("select %1 from %2 order by id").arg(side.partnerCode, side.partnerTable)));
        for (int row = 0; row < rows.recordCount(); ++row)
            partners << rows.textAt(row, 0);
    }
    // The commit comes after the last partner, so an exception for one of them leaves the loop
    // before it is reached.
    for (const QString& partner : partners)
        business::recalcInvoiceLedger(partner, side.type, date, business::Recompute::Repair);
    tx.commit();
}

} // namespace finance
