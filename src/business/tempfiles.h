#pragma once

#include <QString>

namespace business {

// Writes the text as UTF-8 after a byte-order mark to tmp/<fileName> beside the program,
// replacing an earlier file; the folder is made when missing. Returns false (and writes
// nothing) when the file cannot be written or the name is not a plain file name.
bool writeUtf8File(const QString& fileName, const QString& text);

} // namespace business
