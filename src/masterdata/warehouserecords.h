#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

namespace masterdata {

// The warehouses: keeper, the operators allowed in each (the warehouse restriction's data),
// contact data and the two default marks.

// The built-in warehouses that cannot be deleted.
inline constexpr const char* mainWarehouse = "100001";
inline constexpr const char* materialsWarehouse = "100002";

struct WarehouseRecord {
    QString code; // empty for a new warehouse
    QString name;
    QString keeper;
    QString telephone;
    QString address;
    QString note;
    // The ticked operators' names in tree order.
    QStringList operatorNames;
    bool isDefault = false;
    bool isTillDefault = false;
};

// The warehouses whose name, quick code, keeper, telephone or address contains the normalised
// keyword (all of them for an empty one), by id.
db::Statement warehouseListSelect(const QString& keyword);
// The search dialog's conditions (each filled text normalised; the name also matches the quick
// code), joined with "and", by id descending.
db::Statement warehouseSearchSelect(const QString& name, const QString& keeper, const QString& telephone,
                                    const QString& address);

// The operators' two lists: names and their numbers, each followed by ",".
void operatorLists(const QStringList& names, QString& nameList, QString& numberList);

// The refusal of the record as it stands, or empty.
QString warehouseRecordRefusal(const WarehouseRecord& record);
// Adds the warehouse with this month's totals row, or changes it and carries a rename into its
// ledger and journal rows, in one transaction; returns the code. Raises Refusal as above.
QString saveWarehouse(const WarehouseRecord& record);

// The refusal that stops deleting the warehouse, or empty: ledger rows, any document naming it,
// or a built-in warehouse.
QString deleteWarehouseRefusal(const QString& code);
// Deletes the warehouse with its stock and month-totals rows.
void deleteWarehouse(const QString& code);

} // namespace masterdata
