#pragma once

#include <QString>
#include <span>
#include <vector>

namespace schema {

struct ColumnDef {
    const char* name;
    const char* type; // as declared in the table's layout: varchar(n), nvarchar(n), text, numeric(28,6), int,
                      // integer, bit
};

enum class TableGroup { System, MasterData, Documents, Stock, Ledgers, Production, Till, Working };

struct TableLayout {
    const char* name;
    TableGroup group;
    std::span<const ColumnDef> columns; // after the key "id"
};

// All tables of the catalogue, in catalogue order.
const std::vector<TableLayout>& tableLayouts();
// nullptr when the name is not a table of the catalogue (compared without regard to case).
const TableLayout* findTableLayout(const QString& table);

// The number of characters a varchar(n) or nvarchar(n) column holds; 0 for other types and for
// names that are not in the catalogue.
int textLength(const QString& table, const QString& column);

// The type a declared type is created with: numeric(28,6) as real, int and integer as integer,
// the others as declared.
QString storageType(const char* declaredType);

} // namespace schema
