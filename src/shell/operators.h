#pragma once

#include "business/refusal.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

namespace shell {

// The rules of the operator and role forms; the forms show what they refuse.

inline constexpr const char* builtInNumber = "100001"; // the built-in operator and role

// One group of the rights tree: its module column, caption and entries; entry n is right n.
struct RightsGroup {
    QString module;
    QString caption;
    QStringList entries;
};
// The nine groups in the order of the tree.
const QVector<RightsGroup>& rightsGroups();

// Operators.
db::Statement operatorListStatement(const QString& keyword = QString());
struct OperatorInput {
    QString name;
    QString roleSn;
    QString password;
    QString verification;
    double zreoje = 0;
};
// The name as it is stored: trimmed, then cleanInputKeepBrackets.
QString normalisedName(const QString& typed);
// Appends an operator; returns its number. Raises business::Refusal.
QString addOperator(const OperatorInput& input);
// Changes the operator of that id; an empty password keeps the stored one, the built-in
// operator keeps its role, and a new name follows into the warehouse operator lists.
void modifyOperator(qint64 id, const OperatorInput& input);
// Replaces every entry equal to oldName in the warehouse operator lists (ck_aname).
void renameInWarehouseLists(const QString& oldName, const QString& newName);
// The refusal of deleting that operator, empty when it may be deleted.
QString deleteOperatorRefusal(const QString& sn);
void deleteOperator(const QString& sn);

// "复制操作员": what a paste takes over.
struct OperatorCopy {
    QString name; // "复制 " + the copied name
    QString roleSn;
    QString storedPassword;
    double zreoje = 0;
};
OperatorCopy copyOperator(const QString& sn);
// Appends the copy with the next number, named the copy's name followed by that number.
QString pasteOperator(const OperatorCopy& copy);

// Roles. Texts by module column; a module missing from the map is not changed by a
// modification (the production-planning group while it is not shown) and empty for a new role.
using RightsTexts = QHash<QString, QString>;
// Appends a role; returns its number. Raises business::Refusal.
QString addRole(const QString& typedName, const RightsTexts& texts);
void modifyRole(qint64 id, const QString& typedName, const RightsTexts& texts);
QString modifyRoleRefusal(const QString& sn);
QString deleteRoleRefusal(const QString& sn);
void deleteRole(const QString& sn);

} // namespace shell
