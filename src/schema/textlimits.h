#pragma once

#include "platform/os/usermessage.h"

#include <QString>

namespace schema {

// A text longer than its column's declared length, or a column's refusal of it: the text is not
// written, and the message names the field by the caption the screens give it.
class TextTooLong : public os::UserMessage {
public:
    using os::UserMessage::UserMessage;
};

// A number that the books cannot hold exactly (see db::isWithinBooks), written into an amount,
// price, quantity or rate column: the statement is not run, and the message names the field.
class ValueOutOfRange : public os::UserMessage {
public:
    using os::UserMessage::UserMessage;
};

// What every connection checks before a statement writes a text into a column of the master
// data, the documents, the stock, ledger, production and till tables: a text longer than the
// column's varchar(n) or nvarchar(n) is refused with TextTooLong, on either engine, whichever
// screen, import or rule writes it. The system's own tables (the log, settings) and the working
// tables are not checked. A number past the books' bound written into a numeric(28,6) column of
// any table of the catalogue is refused with ValueOutOfRange. Installed by the data module.
void installTextLimits();

// The refusal of the number for the column, or nothing when it is within the books' bound (or
// the column holds no amount).
void refuseOutOfRangeNumber(const QString& table, const QString& column, double value);

// The refusal of the text for the column, or nothing when it fits (or the column is not checked).
void refuseTooLongText(const QString& table, const QString& column, const QString& text);

// The caption a field is shown under ("仓库名称"); the column's name when no screen names it.
QString columnCaption(const QString& table, const QString& column);

} // namespace schema
