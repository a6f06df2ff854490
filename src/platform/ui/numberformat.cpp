/*
 * Turns numbers into display text, rounded values and spreadsheet formats, all from one format
 * string. sectionsOf splits the string at its semicolons, patternOf reads a section into a Pattern
 * of literal text and digit counts, and apply or spreadsheetSection writes the result from that
 * Pattern. The sign is handled only in formatNumber and roundedByFormat; apply is given a
 * magnitude. Nothing is kept between calls, so a format is parsed anew each time.
 */
#include "platform/ui/numberformat.h"

#include "platform/db/valuetext.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Splits only at semicolons outside quotes and leaves the quotes in, because patternOf needs them
// to tell literal text from placeholders. The result has at least one section, so at(0) is valid,
// and "0;;" gives three sections, the last two empty.
QStringList sectionsOf(const QString& format) {
    QStringList sections;
    QString current;
    // A null character means outside quotes; otherwise it holds the quote that must close the
    // text, so a ' inside "..." is literal.
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            current += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            current += c;
        } else if (c == ';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

struct Pattern {
    QString prefix;
    QString suffix;
    int minimumIntegerDigits = 0;
    int requiredDecimals = 0;
    int optionalDecimals = 0;
    bool thousands = false;
    bool hasDigits = false;
};

// Literal text goes to the prefix until the first digit or point and to the suffix after it. For
// ",0.0#" the result is thousands on, one integer digit, one required and one optional decimal.
Pattern patternOf(const QString& section) {
    Pattern pattern;
    bool afterPoint = false;
    bool seenDigit = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? pattern.suffix : pattern.prefix) += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            seenDigit = true;
            pattern.hasDigits = true;
            if (afterPoint)
                (c == '0' ? pattern.requiredDecimals : pattern.optionalDecimals) += 1;
            else if (c == '0')
                pattern.minimumIntegerDigits += 1;
            pattern.suffix.clear(); // text between digits is dropped
        } else if (c == '.' && !afterPoint) {
            // A point counts as a digit position, so text after it belongs to the suffix. A second
            // point or a later comma falls through to literal text.
            afterPoint = true;
            seenDigit = true;
            pattern.hasDigits = true;
        } else if (c == ',' && !afterPoint) {
            pattern.thousands = true;
        } else {
            (seenDigit ? pattern.suffix : pattern.prefix) += c;
        }
    }
    return pattern;
}

// Rounds half away from zero as the amounts are rounded everywhere else.
QString fixedText(double magnitude, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // The 1e-9 lifts products that binary fractions leave just under a half: 1.005 * 100 is
    // 100.49999999999999, which would otherwise round down to 1.00 instead of 1.01.
    const double rounded = std::floor(magnitude * scale + 0.5 + 1e-9) / scale;
    return QString::number(rounded, 'f', decimals);
}

// Expects a magnitude without sign. A section with no digit placeholder shows only its text,
// whatever the number.
QString apply(const Pattern& pattern, double magnitude) {
    if (!pattern.hasDigits) return pattern.prefix + pattern.suffix;
    const int decimals = pattern.requiredDecimals + pattern.optionalDecimals;
    QString digits = fixedText(magnitude, decimals);
    QString integer = digits;
    QString fraction;
    const int point = int(digits.indexOf('.'));
    if (point >= 0) {
        integer = digits.left(point);
        fraction = digits.mid(point + 1);
    }
    // Formatting used the largest number of decimals, so surplus zeros go here: 1.5 under "0.0##"
    // is first "1.500", then "1.5".
    while (fraction.size() > pattern.requiredDecimals && fraction.endsWith('0'))
        fraction.chop(1);
    // Leading zeros only as far as the 0 placeholders ask.
    while (integer.size() > pattern.minimumIntegerDigits && integer.startsWith('0'))
        integer.remove(0, 1);
    while (integer.size() < pattern.minimumIntegerDigits)
        integer.prepend('0');
    // Inserting from the right keeps the remaining positions valid: 1234567 gets a comma at 4,
    // then at 1, giving "1,234,567".
    if (pattern.thousands)
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, ',');
    QString text = integer;
    if (!fraction.isEmpty()) text += '.' + fraction;
    return pattern.prefix + text + pattern.suffix;
}

QString quotedText(const QString& text) {
    if (text.isEmpty()) return QString();
    QString inside = text;
    // An inner quote would end the quoted text early, so it is dropped.
    inside.remove('"');
    return '"' + inside + '"';
}

QString spreadsheetSection(const Pattern& pattern) {
    if (!pattern.hasDigits) return quotedText(pattern.prefix + pattern.suffix);
    QString integer;
    if (pattern.thousands) {
        // At least four places are needed for the comma to have a digit on its left. With one
        // required digit "####" becomes "###0" and then "#,##0".
        integer = QString(std::max(4, pattern.minimumIntegerDigits), '#');
        for (int i = 0; i < pattern.minimumIntegerDigits; ++i)
            integer[integer.size() - 1 - i] = '0';
        integer.insert(integer.size() - 3, ',');
    } else {
        integer =
            pattern.minimumIntegerDigits > 0 ? QString(pattern.minimumIntegerDigits, '0') : QString("#");
    }
    QString fraction;
    if (pattern.requiredDecimals + pattern.optionalDecimals > 0)
        fraction = '.' + QString(pattern.requiredDecimals, '0') + QString(pattern.optionalDecimals, '#');
    return quotedText(pattern.prefix) + integer + fraction + quotedText(pattern.suffix);
}

} // namespace

double roundedByFormat(double value, const QString& format) {
    if (format.isEmpty() || !std::isfinite(value)) return value;
    const double scale = std::pow(10.0, decimalsOfFormat(format));
    const double magnitude = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) / scale;
    // Past 2^53 a number has no decimals left to round.
    if (!std::isfinite(magnitude) || std::fabs(value) * scale > 9007199254740992.0) return value;
    return value < 0 ? -magnitude : magnitude;
}

QString spreadsheetNumberFormat(const QString& format) {
    if (format.isEmpty()) return QString();
    QStringList sections;
    for (const QString& section : sectionsOf(format))
        sections << spreadsheetSection(patternOf(section));
    return sections.join(';');
}

QString formatNumber(double value, const QString& format) {
    if (format.isEmpty()) return db::plainNumber(value);
    const QStringList sections = sectionsOf(format);
    const Pattern positive = patternOf(sections.at(0));
    const int decimals = positive.requiredDecimals + positive.optionalDecimals;
    const double magnitude = std::fabs(value);
    // Zero is judged after rounding to the positive section's decimals, so -0.004 under "0.00"
    // shows "0.00" and not "-0.00".
    const bool roundsToZero = fixedText(magnitude, decimals).toDouble() == 0.0;
    if (roundsToZero && sections.size() >= 3 && !sections.at(2).isEmpty())
        return apply(patternOf(sections.at(2)), 0.0);
    if (value < 0 && !roundsToZero) {
        // An empty negative section counts as absent, and the positive one is used with a leading
        // minus.
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return apply(patternOf(sections.at(1)), magnitude);
        return '-' + apply(positive, magnitude);
    }
    return apply(positive, magnitude);
}

// Only the first section decides, also for negative numbers and zero; "0.0#;-0" gives 2.
int decimalsOfFormat(const QString& format) {
    if (format.isEmpty()) return 0;
    const Pattern pattern = patternOf(sectionsOf(format).at(0));
    return pattern.requiredDecimals + pattern.optionalDecimals;
}

} // namespace ui
