#pragma once

#include <QString>

class QComboBox;

namespace masterdata {

// Whether the caller tag is one of the document forms that take a handler from the picker.
bool isHandlerCaller(const QString& tag);

// Refills the handler box of the document form of the tag with the employees of that document's
// business area and selects the picked employee; when the box has no such employee it is left
// without a selection. Sales-side forms whose salesmen are bound to customers get the
// customer's salesmen first and keep the first selected, whoever was picked. False for a tag
// of no such form (nothing is written).
bool refillHandlerBox(QComboBox* box, const QString& tag, const QString& pickedName);

} // namespace masterdata
