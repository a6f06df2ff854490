#include "schema/accountsetcatalog.h"

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/tablelayouts.h"

namespace schema {

namespace {

const ColumnDef jxc_xtzt[] = {
    {"zt_sn", "varchar(8)"},      {"zt_name", "nvarchar(32)"}, {"zt_default", "bit"},
    {"zt_forbid", "bit"},         {"zt_note", "nvarchar(32)"}, {"zt_dbname", "varchar(64)"},
    {"zt_dbpwd", "varchar(255)"},
};

} // namespace

const TableLayout& accountSetTableLayout() {
    static const TableLayout layout = {"jxc_xtzt", TableGroup::System, jxc_xtzt};
    return layout;
}

void createJxcXtzt(db::Connection& catalog) {
    const TableLayout& layout = accountSetTableLayout();
    db::Transaction transaction(catalog);
    catalog.exec(QString("drop table if exists %1").arg(layout.name));
    catalog.exec(creationStatement(layout));
    // The set in use. Its password is the installation's database password; none is recorded
    // here, since a password kept in this table would have to be protected at rest and nothing
    // reads it back.
    catalog.exec(db::Statement("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_note, zt_dbname) "
                               "values (?, ?, ?, ?, ?)",
                               {"100001", "默认帐套", 1, "系统内置帐套", "jxc.mdb"}));
    transaction.commit();
}

} // namespace schema
