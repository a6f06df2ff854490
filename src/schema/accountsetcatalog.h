#pragma once

namespace db {
class Connection;
}

namespace schema {

struct TableLayout;

// The account-set catalogue data/codeinfo.dll holds one table, jxc_xtzt, outside the account
// database's catalogue of tables.
const TableLayout& accountSetTableLayout();

// Drops jxc_xtzt when present on the given catalogue connection, creates it and inserts the
// built-in set "100001" for jxc.mdb, in one transaction.
void createJxcXtzt(db::Connection& catalog);

} // namespace schema
