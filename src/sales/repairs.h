#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace sales {

// The register of customers' goods sent back to the factory for repair (jxc_fcwxd): a row per
// batch of one goods item of one customer, at the factory (state 0) or taken back (state 1).
// It moves no stock and writes no log. Each write is one transaction; a refusal writes nothing.

struct RepairEntry {
    QString date; // sent to the factory, yyyy-MM-dd
    QString customer;
    QString goods;
    double quantity = 0;
    QString note;
};
// Appends a row at the factory; returns its id.
qlonglong addRepair(const RepairEntry& entry);
// Changes the customer, quantity, note and date of a row still at the factory.
void modifyRepair(qlonglong id, const RepairEntry& entry);
// Takes back quantity of the row: all of it marks the row taken back; less splits it, the row
// keeping the rest at the factory and a new row holding what came back.
void takeBackRepair(qlonglong id, double quantity, const QString& date);
void deleteRepair(qlonglong id);

// The rows of a state sent within the period, whose customer code, name or mnemonic contains the
// text (an empty text matches all), newest first, with goods and customer names.
db::Statement repairListStatement(int state, const QDate& from, const QDate& to, const QString& customerText);

} // namespace sales
