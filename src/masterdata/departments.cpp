/*
 * Adds, renames and deletes rows of jxc_dept, each write in its own transaction. A save reports
 * its result as text, where an empty string means success. Deleting is split in two:
 * deleteDepartment checks nothing itself, so a caller must first ask deleteDepartmentRefusal and
 * go on only when the answer is empty.
 */
#include "masterdata/departments.h"

#include "business/numbering.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace masterdata {

namespace {} // namespace

QString saveDepartment(const QString& code, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("部门名称必须填写！");
    const QString stored = business::cleanInput(trimmed);
    db::Transaction tx(schema::database());
    // The code of a new row is drawn inside the transaction that inserts it, so both belong to one
    // commit.
    if (code.isEmpty())
        schema::database().exec(db::Statement("insert into jxc_dept (de_sn, de_name) values (?, ?)",
                                              {business::getNextCode("jxc_dept", "de_sn"), stored}));
    else
        schema::database().exec(
            db::Statement("update jxc_dept set de_name = ? where de_sn = ?", {stored, code}));
    tx.commit();
    return QString();
}

// Asks the tables for one row each and stops at the first hit: a code found in jxc_scjgd is
// refused without a look at jxc_bmlyd.
QString deleteDepartmentRefusal(const QString& code) {
    if (code == builtInDepartment) return QStringLiteral("该部门是系统内置部门，不能删除！");
    // The documents that name a department by its code.
    for (const char* table : {"jxc_wfjgd", "jxc_scjgd", "jxc_bmlyd"})
        if (!schema::getValue(
                 db::Statement(QString("select 1 from %1 where de_sn = ? limit 1").arg(table), {code}))
                 .isEmpty())
            return QStringLiteral("该部门已经在使用，不能删除！");
    return QString();
}

void deleteDepartment(const QString& code) {
    db::Transaction tx(schema::database());
    schema::database().exec(db::Statement("delete from jxc_dept where de_sn = ?", {code}));
    tx.commit();
}

} // namespace masterdata
