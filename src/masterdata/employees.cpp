/*
 * Holds the rules for storing, listing, disabling and deleting employees in jxc_user. Saving
 * checks the name and the commission rate before it opens a transaction, then writes the employee
 * and carries a changed name into the tables that keep names instead of codes. Deleting is split
 * into a check and the deletion itself, and the caller must ask the check first. Functions that
 * can refuse return the message, or an empty string when there is no objection.
 */
#include "masterdata/employees.h"

#include "business/combos.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/texthelpers.h"
#include "business/textmatch.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

namespace masterdata {

namespace {

// Judges by the text of the first value, so the select should ask for a constant such as 1; an
// empty column value in a found row would look like no row.
bool exists(const db::Statement& select) {
    return !schema::getValue(select).isEmpty();
}

// A table without a known layout counts as lacking the column, so the check before a deletion
// passes over it.
bool hasColumn(const QString& table, const QString& column) {
    const schema::TableLayout* layout = schema::findTableLayout(table);
    if (!layout) return false;
    for (const schema::ColumnDef& each : layout->columns)
        if (column == each.name) return true;
    return false;
}

QString normalised(const QString& text) {
    return business::cleanInputKeepBrackets(text.trimmed());
}

} // namespace

QString commissionModeText(int mode) {
    // Every mode other than 1 reads as commission on sales, in line with saveEmployee, which
    // stores such modes as 0.
    return mode == 1 ? QStringLiteral("按利润提成") : QStringLiteral("按销售额提成");
}

db::Statement employeeListSelect() {
    db::Statement select("select * from jxc_user where 1 = 1");
    if (business::warehouseBindingApplies()) business::addWarehouseBinding(select, "ck_sn");
    // The order goes on last, because SQL accepts no further condition after it.
    select.sql += " order by id";
    return select;
}

// Compares whole entries, not parts of them: renaming "Li" to "Wang" turns "Li,Lin," into
// "Wang,Lin,". The split yields an empty last entry for the closing comma, and the join puts that
// comma back.
QString renamedSalesmanList(const QString& list, const QString& oldName, const QString& newName) {
    QStringList names = list.split(',');
    for (QString& name : names)
        if (name == oldName) name = newName;
    return names.join(',');
}

QString saveEmployee(const EmployeeRecord& record, QString* code) {
    const QString trimmed = record.name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("员工姓名必须填写！");
    // The name as it is stored, against the stored names normalised alike.
    db::Statement sameName;
    // cleanInputSql is handed the value list while the SQL text is built, so the name and code may
    // be appended only afterwards, in the order of their placeholders. Leaving out the employee's
    // own code lets a record be saved with its name unchanged.
    sameName.sql = "select 1 from jxc_user where " +
                   business::cleanInputSql("u_name", true, sameName.values) + " = ? and u_sn <> ? limit 1";
    sameName.values << normalised(trimmed) << record.code;
    if (exists(sameName)) return QStringLiteral("员工姓名不能重复！");
    double rate = 0;
    try {
        // Both "5" and "5%" give 5, not 0.05. An empty entry or a lone "%" gives 0, and text that
        // is no number ends in the refusal below.
        rate = business::toNumber(QString(record.commissionRate).remove('%').trimmed().isEmpty()
                                      ? QStringLiteral("0")
                                      : QString(record.commissionRate).remove('%').trimmed());
    } catch (const business::ConversionError&) {
        return QStringLiteral("提成比例必须是数字！");
    }
    const int mode = record.commissionMode == 1 ? 1 : 0;
    // The threshold belongs to commission on profit: with mode 0 an entered 100 is stored as 0.
    const double threshold = mode == 0 ? 0 : record.profitThreshold;
    const QString name = normalised(trimmed);
    // The order must match the first sixteen placeholders of both the insert and the update below.
    // The code is appended as the seventeenth value, which is u_sn in the column list of one and
    // in the condition of the other.
    const QVariantList values{name,
                              business::cleanInputKeepBrackets(business::getPyInitials(trimmed)),
                              normalised(record.duty),
                              normalised(record.telephone),
                              normalised(record.address),
                              normalised(record.note),
                              mode,
                              commissionModeText(mode),
                              threshold,
                              rate,
                              record.purchasing ? 1 : 0,
                              record.sales ? 1 : 0,
                              record.stock ? 1 : 0,
                              record.disabled ? 1 : 0,
                              record.warehouseCode,
                              record.warehouseName};
    db::Connection& db = schema::database();
    db::Transaction tx(db);
    QString saved = record.code;
    if (saved.isEmpty()) {
        saved = business::getNextCode("jxc_user", "u_sn");
        db.exec(
            db::Statement("insert into jxc_user (u_name, u_jm, u_duty, u_tele, u_address, u_note, u_tcfs, "
                          "u_tctxt, u_zdlr, u_tc, u_cg, u_xs, u_kc, u_jy, ck_sn, ck_name, u_sn, u_cgpl, "
                          "u_xspl) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
                          values + QVariantList{saved}));
    } else {
        // Read before the update, since afterwards the row holds the new name and the old one
        // could no longer be searched for.
        const QString oldName = schema::getValue(
            db::Statement("select u_name from jxc_user where u_sn = ? order by id limit 1", {saved}));
        db.exec(
            db::Statement("update jxc_user set u_name = ?, u_jm = ?, u_duty = ?, u_tele = ?, u_address = ?, "
                          "u_note = ?, u_tcfs = ?, u_tctxt = ?, u_zdlr = ?, u_tc = ?, u_cg = ?, u_xs = ?, "
                          "u_kc = ?, u_jy = ?, ck_sn = ?, ck_name = ? where u_sn = ?",
                          values + QVariantList{saved}));
        // These tables refer to the employee by name. Without the renaming their rows would lose
        // the link, and deleteEmployeeRefusal, which searches the same three by name, would no
        // longer find them.
        if (oldName != name) {
            for (const char* table : {"jxc_goodslist", "jxc_xjyh", "jxc_zcmx"})
                db.exec(db::Statement(QString("update %1 set u_name = ? where u_name = ?").arg(table),
                                      {name, oldName}));
            // The pattern only narrows down the candidates: a search for "Li" also brings up a
            // customer whose list holds just "Lin". renamedSalesmanList then decides by whole
            // entries.
            const db::ResultSet customers =
                db.select(db::Statement("select id, kh_uname from jxc_khxx where kh_uname like ? escape '\\'",
                                        {db::likeContains(oldName)}));
            for (int row = 0; row < customers.recordCount(); ++row) {
                const QString list = customers.textAt(row, 1);
                const QString renamed = renamedSalesmanList(list, oldName, name);
                // Customers found only through a longer name come back unchanged and need no
                // write.
                if (renamed != list)
                    db.exec(db::Statement("update jxc_khxx set kh_uname = ? where id = ?",
                                          {renamed, customers.valueAt(row, 0)}));
            }
        }
    }
    tx.commit();
    // Handed out after the commit, for a changed employee as well as a new one; a caller that does
    // not need the code passes null.
    if (code) *code = saved;
    return QString();
}

// Needs both code and name, because the first three tables are searched by name and the document
// headers by code.
QString deleteEmployeeRefusal(const QString& code, const QString& name) {
    if (code == builtInEmployee) return QStringLiteral("系统内置员工，不能删除！");
    const QString inUse = QStringLiteral("该员工已发生过业务，不能删除！");
    for (const char* table : {"jxc_goodslist", "jxc_zcmx", "jxc_xjyh"})
        if (exists(db::Statement(QString("select 1 from %1 where u_name = ? limit 1").arg(table), {name})))
            return inUse;
    QStringList headers{"jxc_yyfy", "jxc_posxsd"};
    // Kinds that share a header table add it once, so no table is queried twice.
    for (const business::DocumentKind& kind : business::documentKinds())
        if (!headers.contains(kind.header)) headers << kind.header;
    // The column is looked up first, since a select on a header without u_sn would fail in the
    // database.
    for (const QString& table : headers)
        if (hasColumn(table, "u_sn") &&
            exists(db::Statement(QString("select 1 from %1 where u_sn = ? limit 1").arg(table), {code})))
            return inUse;
    return QString();
}

void deleteEmployee(const QString& code) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_user where u_sn = ?", {code}));
    tx.commit();
}

// Finds the row by its id, whereas deleteEmployee goes by the code.
void setEmployeeDisabled(qlonglong id, bool disabled) {
    db::Transaction tx(schema::database());
    schema::database().exec(
        db::Statement("update jxc_user set u_jy = ? where id = ?", {disabled ? 1 : 0, id}));
    tx.commit();
}

} // namespace masterdata
