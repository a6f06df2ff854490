#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace schema {

// A default row: the columns it fills, in order; the others stay NULL.
using DefaultRow = std::vector<std::pair<const char*, QVariant>>;
using DefaultRows = std::vector<DefaultRow>;
using DefaultRowsMaker = DefaultRows (*)();

struct TableDefaults {
    const char* table;
    DefaultRowsMaker rows;
};

// The default rows of each group of tables, kept beside each other by group.
const std::vector<TableDefaults>& systemTableDefaults();
const std::vector<TableDefaults>& masterDataTableDefaults();
const std::vector<TableDefaults>& ledgerTableDefaults();
const std::vector<TableDefaults>& tillTableDefaults();

// Drops the table when present, creates it from its layout and inserts its default rows, in
// one transaction on the data module's account connection: a failure leaves the table as it was.
void createTable(const QString& table);

struct TableLayout;

// The creation statement of a table of the catalogue.
QString creationStatement(const QString& table);
// The creation statement of a table with the given layout (also for tables outside the catalogue).
QString creationStatement(const TableLayout& layout);

// The default rows of a table (empty for tables created empty).
DefaultRows defaultRowsOf(const QString& table);

} // namespace schema
