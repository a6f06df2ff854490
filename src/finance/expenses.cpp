/*
 * Keeps the list of expenses and incomes in jxc_yyfy and carries checked entries into the account
 * journal jxc_xjyh. An entry starts unchecked and may be changed or deleted only in that state;
 * checking posts a journal row under the same number, and unchecking removes it again. The stored
 * sign tells the direction, negative for an expense and positive for an income, so sums and
 * journal rows use the amount as it stands. Changes run in a transaction, and refusals are thrown
 * with the text for the operator or returned as text. The list functions only build statements for
 * the caller to run.
 */
#include "finance/expenses.h"

#include "business/ledgers.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace finance {

namespace {

// Dates are compared as text, and 2024-05-31 10:15:00 sorts after the bare 2024-05-31. The added
// time keeps entries of the last day inside the period.
QString periodEnd(const QDate& end) {
    return end.toString("yyyy-MM-dd") + " 23:59:59";
}

// The numbers this list issues; any other number in jxc_yyfy was posted by its own document
// (freight, labour, cost differences, loan income), whose journal rows under that number are
// that document's as well, so only that document may check or cancel them.
void requireOwnNumber(const QString& number) {
    // These prefixes must match the ones addExpense hands to takeNumber; an entry with another
    // prefix could be added but no longer changed, checked or deleted.
    if (number.startsWith("FY") || number.startsWith("SR")) return;
    throw business::Refusal("“" + number + "”是由该单据审核时生成的费用或收入，\r\n\r\n" +
                            "只能随该单据审核或取消审核，不能在此处理！");
}

// The entry as checkExpense and uncheckExpense read it before they change its mark. The amount is
// already signed, and flag is "1" for an expense and "2" for an income.
struct Record {
    QString date;
    double amount = 0;
    QString flag;
    QString account;
    QString note;
    QString checked;
    QString handlerName;
    QString departmentName;
};

// Fields are read by position, so the select's column order must match the reads below. A missing
// handler or department leaves an empty name, while a missing entry is refused.
Record readRecord(const QString& number) {
    const db::ResultSet rows = schema::database().select(db::Statement(
        "select y.fy_rq, y.fy_je, y.fy_flag, y.fy_kmmc, y.fy_note, y.fy_chk, u.u_name, d.de_name "
        "from jxc_yyfy y left join jxc_user u on u.u_sn = y.u_sn left join jxc_dept d on d.de_sn = y.de_sn "
        "where y.gl_djh = ? order by y.id limit 1",
        {number}));
    if (rows.isEmpty()) throw business::Refusal("单据“" + number + "”已不存在！");
    Record record;
    record.date = rows.textAt(0, 0);
    record.amount = rows.valueAt(0, 1).toDouble();
    record.flag = rows.textAt(0, 2);
    record.account = rows.textAt(0, 3);
    record.note = rows.textAt(0, 4);
    record.checked = rows.textAt(0, 5);
    record.handlerName = rows.textAt(0, 6);
    record.departmentName = rows.textAt(0, 7);
    return record;
}

// Rounded to two places, then signed: 80 is stored as -80 for an expense and as 80 for an income.
// A negative input is allowed and turns round, so an expense of -80 is stored as 80.
double signedAmount(const ExpenseEntry& entry) {
    const double amount = business::roundTo(entry.amount, 2);
    return entry.income ? amount : -amount;
}

QString cleanNote(const QString& note) {
    return business::cleanInput(note.trimmed());
}

// Continues an existing where clause on the alias y, and must be called before any order by or
// group by is added. An empty department and "-1" both mean no limit.
void addFilters(QString& sql, QVariantList& values, const ExpenseFilter& filter) {
    sql += " and y.fy_rq >= ? and y.fy_rq <= ?";
    values << filter.begin.toString("yyyy-MM-dd") << periodEnd(filter.end);
    if (!filter.type.isEmpty()) {
        sql += " and y.fy_lx = ?";
        values << filter.type;
    }
    if (!filter.department.isEmpty() && filter.department != "-1") {
        sql += " and y.de_sn = ?";
        values << filter.department;
    }
}

const char* const listColumns =
    "select y.id, y.gl_djh, y.fy_rq, y.fy_je, d.de_name, y.fy_kmmc, y.fy_lx, u.u_name, y.a_name, "
    "y.fy_note, y.fy_flag, y.fy_sc, y.u_sn, y.de_sn "
    "from jxc_yyfy y left join jxc_user u on u.u_sn = y.u_sn left join jxc_dept d on d.de_sn = y.de_sn ";

} // namespace

// Reports the first failure only. The amount is tested after rounding, so 0.004 is refused as well
// as 0, since it would be stored as nothing.
QString expenseEntryRefusal(const ExpenseEntry& entry) {
    if (business::roundTo(entry.amount, 2) == 0) return "金额必须填写！";
    if (entry.type.trimmed().isEmpty()) return entry.income ? "请选择收入类型！" : "请选择费用类型！";
    if (entry.handlerCode.isEmpty()) return "请选择经办人！";
    if (entry.departmentCode.isEmpty() || entry.departmentCode == "-1") return "请选择部门！";
    return QString();
}

QString addExpense(const ExpenseEntry& entry) {
    const QString refusal = expenseEntryRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    // The number is taken inside the transaction that inserts the row, so both belong to one unit
    // of work. The row starts with fy_chk '0' and has no journal row until it is checked.
    db::Transaction tx(schema::database());
    const QString number = business::takeNumber(
        {entry.income ? "SR" : "FY", QString(), QString(), "jxc_yyfy", "gl_djh"}, QString(), entry.date, {});
    schema::execSQL(db::Statement(
        "insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, u_sn, de_sn, fy_kmmc, fy_chk, fy_je, fy_note, a_name, "
        "fy_sc, fy_flag) values (?, ?, ?, ?, ?, ?, '0', ?, ?, ?, ?, ?)",
        {number, entry.date, entry.type, entry.handlerCode, entry.departmentCode, entry.account,
         signedAmount(entry), cleanNote(entry.note), business::session().a_name,
         entry.income ? "收入" : "费用", entry.income ? "2" : "1"}));
    tx.commit();
    return number;
}

// The number, fy_flag and fy_sc stay as addExpense wrote them, so the caller must pass the same
// kind of entry; otherwise the new sign would contradict the stored flag.
void modifyExpense(const QString& number, const ExpenseEntry& entry) {
    const QString refusal = expenseEntryRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    requireOwnNumber(number);
    db::Transaction tx(schema::database());
    schema::execSQL(db::Statement(
        "update jxc_yyfy set fy_rq = ?, fy_lx = ?, u_sn = ?, de_sn = ?, fy_kmmc = ?, fy_je = ?, fy_note = ? "
        "where gl_djh = ? and fy_chk = '0'",
        {entry.date, entry.type, entry.handlerCode, entry.departmentCode, entry.account, signedAmount(entry),
         cleanNote(entry.note), number}));
    // The update itself tests fy_chk, so no changed row means the entry is checked or gone. The
    // count has to be read before another statement runs.
    if (schema::database().changes() == 0)
        throw business::Refusal("单据“" + number + "”已审核或已不存在，不能修改！");
    tx.commit();
}

// Returns false when the entry was already checked, so a second call posts no second journal row;
// a missing entry is refused by readRecord.
bool checkExpense(const QString& number) {
    requireOwnNumber(number);
    db::Transaction tx(schema::database());
    const Record record = readRecord(number);
    schema::execSQL(
        db::Statement("update jxc_yyfy set fy_chk = '1' where gl_djh = ? and fy_chk = '0'", {number}));
    if (schema::database().changes() == 0) return false;
    // An entry on unpostedAccount is only marked. For the others the running balance xj_ljje is
    // inserted as 0, and the account is recalculated from the entry's date afterwards, once the
    // row is there.
    if (record.account != unpostedAccount) {
        schema::execSQL(db::Statement(
            "insert into jxc_xjyh (gl_djh, xj_rq, xj_chk, xj_dlx, u_name, xj_je, xj_ljje, xj_kmmc, ghs_name, "
            "xj_note, a_name) values (?, ?, '1', ?, ?, ?, 0, ?, ?, ?, ?)",
            {number, record.date, record.flag == "1" ? "费用付款" : "收入收款", record.handlerName,
             record.amount, record.account, record.departmentName, record.note, business::session().a_name}));
        business::recalcAccountLedger(record.account, record.date);
    }
    tx.commit();
    return true;
}

bool uncheckExpense(const QString& number) {
    requireOwnNumber(number);
    db::Transaction tx(schema::database());
    const Record record = readRecord(number);
    schema::execSQL(
        db::Statement("update jxc_yyfy set fy_chk = '0' where gl_djh = ? and fy_chk = '1'", {number}));
    if (schema::database().changes() == 0) return false;
    // Account and date are still those used for posting, as modifyExpense does not touch a checked
    // entry. The journal row must go before the recalculation, or its amount would still be
    // counted.
    if (record.account != unpostedAccount) {
        schema::execSQL(db::Statement("delete from jxc_xjyh where gl_djh = ?", {number}));
        business::recalcAccountLedger(record.account, record.date);
    }
    tx.commit();
    return true;
}

// A number that does not exist passes without a refusal and deletes nothing.
void deleteExpense(const QString& number) {
    requireOwnNumber(number);
    db::Transaction tx(schema::database());
    if (schema::getValue(db::Statement("select count(*) from jxc_yyfy where gl_djh = ? and fy_chk <> '0'",
                                       {number})) != "0")
        throw business::Refusal("单据“" + number + "”已审核，不能删除！");
    schema::execSQL(db::Statement("delete from jxc_yyfy where gl_djh = ?", {number}));
    tx.commit();
}

db::Statement pendingExpenses(const ExpenseFilter& filter) {
    QString sql = QString(listColumns) + "where y.fy_chk = '0'";
    QVariantList values;
    addFilters(sql, values, filter);
    sql += " order by y.id";
    return db::Statement(sql, values);
}

// Limited to the flags of expenses and incomes and sorted newest first, whereas the pending list
// has no flag condition and starts with the oldest.
db::Statement checkedExpenses(const ExpenseFilter& filter) {
    QString sql = QString(listColumns) + "where y.fy_chk = '1' and y.fy_flag in ('1', '2')";
    QVariantList values;
    addFilters(sql, values, filter);
    sql += " order by y.id desc";
    return db::Statement(sql, values);
}

db::Statement expenseSummary(const ExpenseFilter& filter) {
    // Types are joined by name, so the unique names kept by saveExpenseType stop an entry from
    // counting twice. The left join keeps entries whose type is gone. Amounts are signed: expenses
    // of 80 and 20 give -100.
    QString sql = "select d.de_name, y.fy_lx, sum(y.fy_je) as fyje, t.fy_note, y.de_sn "
                  "from jxc_yyfy y left join jxc_fylx t on t.fy_lx = y.fy_lx "
                  "left join jxc_dept d on d.de_sn = y.de_sn "
                  "where y.fy_chk = '1' and y.fy_flag in ('1', '2')";
    QVariantList values;
    addFilters(sql, values, filter);
    // Types that are gone sort after the existing ones.
    sql += " group by y.fy_lx, y.de_sn, t.id, t.fy_note, d.de_name "
           "order by case when t.id is null then 1 else 0 end, t.id, y.fy_lx, y.de_sn";
    return db::Statement(sql, values);
}

// Returns the refusal, or an empty text, which an empty name also gives although nothing is saved.
// An id of 0 adds a type. For an existing one the direction is left alone, and entries already
// booked keep the old name.
QString saveExpenseType(qint64 id, const QString& name, const QString& note, bool income) {
    const QString cleanName = business::cleanInput(name.trimmed());
    if (cleanName.isEmpty()) return QString();
    db::Transaction tx(schema::database());
    if (schema::getValue(db::Statement("select count(*) from jxc_fylx where fy_lx = ? and id <> ?",
                                       {cleanName, id})) != "0")
        return "类型已经存在，不能加入！";
    const QString cleanNoteText = business::cleanInput(note.trimmed());
    if (id == 0)
        schema::execSQL(db::Statement("insert into jxc_fylx (fy_lx, fy_fx, fy_note) values (?, ?, ?)",
                                      {cleanName, income ? 1 : 0, cleanNoteText}));
    else
        schema::execSQL(db::Statement("update jxc_fylx set fy_lx = ?, fy_note = ? where id = ?",
                                      {cleanName, cleanNoteText, id}));
    tx.commit();
    return QString();
}

// Entries refer to a type by its name, so use is looked up by name, checked or not.
QString deleteExpenseTypeRefusal(const QString& name) {
    if (name == "费用" || name == "收入") return "系统内置类型，不能删除！";
    if (schema::getValue(db::Statement("select count(*) from jxc_yyfy where fy_lx = ?", {name})) != "0")
        return "该项目类型已发生业务，不能删除！";
    return QString();
}

// The name is read from the id, and the refusal is tested again inside the transaction that
// deletes, so the deletion does not depend on an earlier question by the caller.
void deleteExpenseType(qint64 id) {
    db::Transaction tx(schema::database());
    const QString name = schema::getValue(db::Statement("select fy_lx from jxc_fylx where id = ?", {id}));
    const QString refusal = deleteExpenseTypeRefusal(name);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    schema::execSQL(db::Statement("delete from jxc_fylx where id = ?", {id}));
    tx.commit();
}

} // namespace finance
