#pragma once

#include "platform/db/statement.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace masterdata {

// The employees a handler may be picked from: those not disabled, in the order they were added;
// with warehouse binding, only those of all warehouses or of a warehouse that lists the operator.
db::Statement handlerListSelect();
// The fields the picker's keyword is looked for in: name, quick code, duty, telephone, address.
const QStringList& handlerKeywordFields();

// Whether the caller tag is one of the document forms that take a handler from the picker.
bool isHandlerCaller(const QString& tag);

// Refills the handler box of the document form of the tag with the employees of that document's
// business area and selects the picked employee; when the box has no such employee it is left
// without a selection. Sales-side forms whose salesmen are bound to customers get the
// customer's salesmen first and keep the first selected, whoever was picked. False for a tag
// of no such form (nothing is written).
bool refillHandlerBox(QComboBox* box, const QString& tag, const QString& pickedName);

} // namespace masterdata
