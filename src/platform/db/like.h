#pragma once

#include <QString>

namespace db {

// Patterns for "LIKE ? ESCAPE '\'": the typed text matches as characters, never as wildcards.
QString escapeLike(const QString& text);
QString likeContains(const QString& text);
QString likeStartsWith(const QString& text);
QString likeEndsWith(const QString& text);

// Case-blind matches are written "lower(col) like ?" with the pattern lowered here: both engines'
// lower() (SQLite's, and PostgreSQL's under the C collation) fold ASCII letters only, and so does this.
QString lowerAscii(const QString& text);

} // namespace db
