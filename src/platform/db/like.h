#pragma once

#include <QString>

namespace db {

// Patterns for "LIKE ? ESCAPE '\'": the typed text matches as characters, never as wildcards.
QString escapeLike(const QString& text);
QString likeContains(const QString& text);
QString likeStartsWith(const QString& text);
QString likeEndsWith(const QString& text);

} // namespace db
