/*
 * Escapes typed text first and only then adds the wildcards, so those alone stay active.
 */
#include "platform/db/like.h"

namespace db {

QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

QString likeContains(const QString& text) {
    return '%' + escapeLike(text) + '%';
}
QString likeStartsWith(const QString& text) {
    return escapeLike(text) + '%';
}
QString likeEndsWith(const QString& text) {
    return '%' + escapeLike(text);
}

// É stays É, where QString::toLower() would fold it and no longer match the column's lower().
QString lowerAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

} // namespace db
