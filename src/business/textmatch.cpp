#include "business/textmatch.h"

#include "business/texthelpers.h"

namespace business {

QString cleanInputSql(const QString& column, bool keepBrackets, QVariantList& values) {
    QString expression = column;
    // Only ASCII punctuation is replaced; each character the normalisation changes gets one step.
    for (char16_t code = 0x21; code < 0x7f; ++code) {
        const QString typed(QChar{code});
        const QString stored = keepBrackets ? cleanInputKeepBrackets(typed) : cleanInput(typed);
        if (stored == typed) continue;
        // A character that is removed takes the empty literal rather than a bound value that
        // could reach the engine as null.
        expression = "replace(" + expression + (stored.isEmpty() ? ", ?, '')" : ", ?, ?)");
        values << typed;
        if (!stored.isEmpty()) values << stored;
    }
    return expression;
}

bool cleanTextContains(const QString& stored, const QString& keyword) {
    return cleanInput(stored).contains(cleanInput(keyword), Qt::CaseInsensitive);
}

} // namespace business
