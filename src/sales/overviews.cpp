/*
 * Builds the SQL for a partner's or an employee's document list, sums such lists, and writes
 * record notes and diary entries. Both list builders pass ListedKind rows to documentsOf, which
 * makes one select per kind and joins them into a single statement for the caller to run.
 * listTotals adds up the result of such a list, while salesmanTotals queries the header tables
 * itself. The writes go through writeOne, and diary text passes cleanedText before a transaction
 * is opened.
 */
#include "sales/overviews.h"

#include "business/refusal.h"
#include "business/rounding.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/resultset.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <cmath>

namespace sales {

namespace {

// One kind of document in an overview's list: its header table and columns, the partner table
// it must find, and the type text it shows.
struct ListedKind {
    const char* header;
    const char* number;
    const char* due;
    const char* paid;
    const char* status;
    const char* partnerTable;
    // Names the column on both sides of the join, so header and partner table must use the same
    // one.
    const char* partnerColumn;
    // Spliced between single quotes in the select, so the text must not contain one.
    const char* typeText;
};

db::Statement documentsOf(const QList<ListedKind>& kinds, const char* ownerColumn, const QString& owner) {
    QStringList parts;
    db::Statement all;
    int order = 0;
    for (const ListedKind& k : kinds) {
        forms::Conditions where;
        where.add(QString("d.%1=1").arg(k.status));
        where.add(QString("d.%1=?").arg(ownerColumn), {owner});
        forms::restrictToOperatorWarehouses(where, "d.ck_sn");
        // The first arg call fills %1 to %4 together, the next takes the lowest marker left, %5,
        // and the last fills %6 to %8, so the order of the calls matters. Table p gives no column;
        // its join just drops documents whose partner row is missing.
        const QString head =
            QString(
                "select d.%1 as gl_djh, w.ck_name, d.%2 as yfje, d.%3 as sfje, u.u_name, '%4' as djlx, "
                "%5 as kind_order, d.id as bill_id from %6 d "
                "join %7 p on p.%8=d.%8 join jxc_user u on u.u_sn=d.u_sn join jxc_ckxx w on w.ck_sn=d.ck_sn")
                .arg(k.number, k.due, k.paid, k.typeText)
                .arg(order++)
                .arg(k.header, k.partnerTable, k.partnerColumn);
        const db::Statement part = where.statement(head);
        parts << part.sql;
        // Appended in the same pass as the select they belong to, which keeps the values in the
        // order of the question marks.
        all.values << part.values;
    }
    // Ids of different tables can overlap, so kind_order sorts first: for a customer, a return
    // with id 3 (kind 1) follows a sale with id 900 (kind 0).
    all.sql = parts.join(" union all ") + " order by kind_order, bill_id";
    return all;
}

const ListedKind sales{"jxc_lsxsd", "gl_djh",   "ls_yfje", "ls_sfje",
                       "ls_status", "jxc_khxx", "kh_sn",   "销售单"};
const ListedKind customerReturns{"jxc_xsthd", "gl_djh",   "th_yfje", "th_sfje",
                                 "th_status", "jxc_khxx", "kh_sn",   "退货单"};

} // namespace

db::Statement customerDocuments(const QString& customerCode) {
    return documentsOf({sales, customerReturns}, "kh_sn", customerCode);
}

db::Statement salesmanDocuments(const QString& employeeCode) {
    const ListedKind purchases{"jxc_jhd",  "j_sn",      "j_yfje", "j_sfje",
                               "j_status", "jxc_ghsxx", "ghs_sn", "采购进货"};
    const ListedKind purchaseReturns{"jxc_thd",   "gl_djh",    "th_yfje", "th_sfje",
                                     "th_status", "jxc_ghsxx", "ghs_sn",  "采购退货"};
    ListedKind sold = sales;
    sold.typeText = "商品销售";
    ListedKind returned = customerReturns;
    returned.typeText = "销售退货";
    return documentsOf({purchases, purchaseReturns, sold, returned}, "u_sn", employeeCode);
}

// The goods record's name and unit win; the line's own copy fills in when the goods row is gone or
// its field is null.
db::Statement documentLines(const QString& number) {
    // 金额 is the amount before tax and 含税单价 the price with tax, as their captions say.
    return db::Statement("select l.id, l.g_sn, coalesce(g.g_name, l.g_name) as g_name, "
                         "coalesce(g.dw_name, l.dw_name) as dw_name, l.gl_dj, l.gl_sl, l.gl_je, l.gl_tax, "
                         "l.gl_taxdj, l.gl_taxje, l.gl_zje from jxc_goodslist l "
                         "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id",
                         {number});
}

ListTotals listTotals(const db::ResultSet& documents) {
    ListTotals totals;
    const int due = documents.columnIndex("yfje");
    const int paid = documents.columnIndex("sfje");
    for (int i = 0; i < documents.recordCount(); ++i) {
        totals.due += documents.valueAt(i, due).toDouble();
        totals.paid += documents.valueAt(i, paid).toDouble();
    }
    // Rounded once after the loop, to drop the residue of adding doubles, as in 0.1 + 0.2 giving
    // 0.30000000000000004. An empty list gives 0.
    totals.due = business::roundTo(totals.due, 6);
    totals.paid = business::roundTo(totals.paid, 6);
    return totals;
}

SalesmanTotals salesmanTotals(const QString& employeeCode) {
    auto sum = [&](const char* sql) {
        return schema::getValue(db::Statement(sql, {employeeCode})).toDouble();
    };
    SalesmanTotals totals;
    // No status is tested here, so these figures can differ from the total of salesmanDocuments,
    // which lists rows with status 1. Returns are added, not taken off: sales of 100 and returns
    // of 20 give 120.
    totals.purchases =
        business::roundTo(sum("select coalesce(sum(j_yfje), 0) from jxc_jhd where u_sn=?") +
                              sum("select coalesce(sum(th_yfje), 0) from jxc_thd where u_sn=?"),
                          6);
    totals.sales = business::roundTo(sum("select coalesce(sum(ls_yfje), 0) from jxc_lsxsd where u_sn=?") +
                                         sum("select coalesce(sum(th_yfje), 0) from jxc_xsthd where u_sn=?"),
                                     6);
    return totals;
}

namespace {

void writeOne(const db::Statement& statement) {
    db::Transaction tx(schema::database());
    schema::database().exec(statement);
    tx.commit();
}

QString cleanedText(const QString& text, const char* refusal) {
    // Trimming comes first so that spaces alone count as blank.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) throw business::Refusal(refusal);
    return business::cleanInputKeepBrackets(trimmed);
}

const char* const diaryRefusal = "日志内容必须填写！";

} // namespace

// Unlike diary text, a blank note is accepted and replaces the old one.
void saveCustomerNote(const QString& customerCode, const QString& note) {
    writeOne(db::Statement("update jxc_khxx set kh_note=? where kh_sn=?", {note.trimmed(), customerCode}));
}

void saveEmployeeNote(const QString& employeeCode, const QString& note) {
    writeOne(db::Statement("update jxc_user set u_note=? where u_sn=?", {note.trimmed(), employeeCode}));
}

void addDiaryEntry(const DiaryEntry& entry) {
    const QString text = cleanedText(entry.text, diaryRefusal);
    writeOne(db::Statement("insert into jxc_ywyrz (rz_rq, rz_note, u_sn) values (?, ?, ?)",
                           {entry.date, text, entry.employeeCode}));
}

// entry.employeeCode is not read here: the row stays with its employee.
void updateDiaryEntry(qint64 id, const DiaryEntry& entry) {
    const QString text = cleanedText(entry.text, diaryRefusal);
    writeOne(db::Statement("update jxc_ywyrz set rz_rq=?, rz_note=? where id=?", {entry.date, text, id}));
}

void deleteDiaryEntry(qint64 id) {
    writeOne(db::Statement("delete from jxc_ywyrz where id=?", {id}));
}

// Sorted by id rather than rz_rq, so changing an entry's date does not move it in the list.
db::Statement diaryList(const QString& employeeCode) {
    return db::Statement("select id, rz_rq, rz_note from jxc_ywyrz where u_sn=? order by id", {employeeCode});
}

} // namespace sales
