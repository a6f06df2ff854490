#include "platform/db/valuelist.h"

#include "platform/db/connection.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace db {

QString textListSelect(const Connection& connection) {
    // Both engines read a JSON array of texts as rows: the list travels as one text value.
    if (connection.handle()) return "select value as item from json_each(?)";
    return "select json_array_elements_text(cast(? as json)) as item";
}

QVariant textListValue(const QStringList& texts) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

} // namespace db
