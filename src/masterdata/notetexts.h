#pragma once

#include <QString>
#include <QStringList>

namespace masterdata {

// The preset note texts that document forms take into their note field, and the notes typed
// on earlier purchase documents.

// Adds a preset (empty code) or replaces the text of the preset of the code, with the trimmed
// and normalised text; texts are unique. The refusal, or empty.
QString saveNoteText(const QString& code, const QString& text);
void deleteNoteText(const QString& code);

// The notes of the first ten purchase documents that have one, oldest first.
QStringList noteHistory();

} // namespace masterdata
