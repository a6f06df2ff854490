#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace schema {

// What the upgrade needs from the layers above the data module.
struct UpgradeContext {
    // The operator who logged in: the opening stock rows and the copied ledger records carry
    // the name. It lives above this layer, so the login hands it in.
    QString operatorName;
    // The pinyin initials of a text, for the short codes of regions. An empty function means
    // the text helpers are not linked; the step that needs it then stops with a plain message.
    std::function<QString(const QString&)> pinyinInitials;
};

// Brings the account database to the current layout in dated steps, after a back-office login.
// The whole run is one transaction under the writer lock, the stamp in cs_employdate of
// jxc_xtcs read inside it: a second program logging in meanwhile waits and then finds nothing
// to do (or, after the lock timeout, is refused with a message to log in later), and a failing
// step leaves the database as it was; every step then runs again at the next login. The error
// of a failing step reaches the caller.
void upgradeDatabase(const UpgradeContext& context);

// Copies the unit name and barcode of each line's goods record into dw_name and g_sptm of a
// document line table.
void copyUnitNames(const QString& lineTable);

// The date of the newest step: the stamp of a database that ran every step.
QString latestUpgradeDate();

// The layout changes the steps make, in the order they are made, without running anything:
// a column added to a table, or a table created through its creator.
struct UpgradeLayoutChange {
    enum class Kind { AddColumn, CreateTable };
    Kind kind;
    QString date;
    QString table;
    QString column; // for AddColumn
};
std::vector<UpgradeLayoutChange> upgradeLayoutChanges();

} // namespace schema
