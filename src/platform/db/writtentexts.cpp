/*
 * Finds which column each placeholder of an insert or update writes, and hands the bound texts and
 * out-of-range reals to the installed checks. writtenColumns splits the SQL into tokens and reads
 * them as an insert or an update; its result has one entry per placeholder, empty where the value
 * does not go straight into a column. checkWrittenTexts pairs those entries with the statement's
 * values by position and remembers the result per SQL text. The withoutNul functions are separate
 * and strip NUL characters from values.
 */
#include "platform/db/writtentexts.h"

#include "platform/db/valuetext.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace db {

namespace {

// The one slot for the text check, created on first use and shared by all threads. It has no lock,
// so a check must be installed before other threads run statements; the same goes for
// installedNumbers.
TextCheck& installed() {
    static TextCheck check;
    return check;
}

NumberCheck& installedNumbers() {
    static NumberCheck check;
    return check;
}

// Only values held as a double are looked at; integers and numbers given as text pass. An infinity
// or NaN counts as outside.
bool isOutsideBooks(const QVariant& value) {
    return value.typeId() == QMetaType::Double && !isWithinBooks(value.toDouble());
}

struct Token {
    enum Kind { Word, Literal, Placeholder, Symbol } kind;
    QString text; // a word in lower case, a symbol as written
};

// The dot belongs to a word, so a name with its schema, "s.t", stays one token.
bool wordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '.' || c == '$';
}

// Splits just finely enough to count placeholders and find commas and brackets. Literals become
// one token without their text, so a question mark or comma inside quotes is not mistaken for SQL.
QVector<Token> tokens(const QString& sql) {
    QVector<Token> out;
    const int size = int(sql.size());
    for (int i = 0; i < size;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == '\'') {
            // A literal runs to the next lone quote; two quotes are one inside it.
            int j = i + 1;
            // In 'it''s' the doubled quote is stepped over as a pair and the last one ends the
            // loop. An unclosed literal runs to the end of the text.
            while (j < size && !(sql.at(j) == '\'' && (j + 1 >= size || sql.at(j + 1) != '\'')))
                j += sql.at(j) == '\'' ? 2 : 1;
            out.append({Token::Literal, QString()});
            i = j + 1;
        } else if (c == '"') {
            const int close = int(sql.indexOf('"', i + 1));
            const int end = close < 0 ? size : close;
            // A quoted name becomes a lower-case word like a bare one, so both spellings give the
            // checks the same name.
            out.append({Token::Word, sql.mid(i + 1, end - i - 1).toLower()});
            i = end + 1;
        } else if (c == '?') {
            out.append({Token::Placeholder, QString()});
            ++i;
        } else if (wordCharacter(c)) {
            int j = i;
            while (j < size && wordCharacter(sql.at(j)))
                ++j;
            out.append({Token::Word, sql.mid(i, j - i).toLower()});
            i = j;
        } else {
            out.append({Token::Symbol, QString(c)});
            ++i;
        }
    }
    return out;
}

// Past the end the answer is false, so the parsers may look ahead without testing the size; a
// negative index is not caught.
bool isWord(const QVector<Token>& list, int at, const char* word) {
    return at < list.size() && list.at(at).kind == Token::Word && list.at(at).text == QLatin1String(word);
}

bool isSymbol(const QVector<Token>& list, int at, char symbol) {
    return at < list.size() && list.at(at).kind == Token::Symbol && list.at(at).text == QChar(symbol);
}

int placeholderCount(const QVector<Token>& list) {
    int count = 0;
    for (const Token& token : list)
        if (token.kind == Token::Placeholder) ++count;
    return count;
}

// "insert into t (c1, c2) values (?, ?), (?, ?) …"
WrittenColumns insertColumns(const QVector<Token>& list) {
    // Returned with an empty table for other shapes, such as "insert … select", which
    // checkWrittenTexts takes as nothing to check.
    WrittenColumns written;
    if (!isWord(list, 1, "into") || list.size() < 4 || list.at(2).kind != Token::Word ||
        !isSymbol(list, 3, '('))
        return written;
    QStringList names;
    int at = 4;
    for (; at < list.size() && !isSymbol(list, at, ')'); ++at)
        if (list.at(at).kind == Token::Word) names << list.at(at).text;
    if (!isWord(list, at + 1, "values") || names.isEmpty()) return written;
    written.table = list.at(2).text;
    // One empty entry per placeholder of the whole statement; those not matched below stay empty,
    // so positions keep agreeing with the bound values.
    written.columns = QStringList(placeholderCount(list));
    int placeholder = 0;
    for (int i = 0; i <= at; ++i)
        if (list.at(i).kind == Token::Placeholder) ++placeholder;
    // Steps over the closing bracket and "values" to the first row's opening bracket.
    at += 2;
    int depth = 0;
    int expression = 0;
    int expressionStart = at;
    for (; at < list.size(); ++at) {
        const Token& token = list.at(at);
        if (isSymbol(list, at, '(')) {
            // Only a bracket at the outer level starts a row and goes back to the first column;
            // deeper ones belong to a function or subexpression.
            if (++depth == 1) {
                expression = 0;
                expressionStart = at + 1;
            }
            continue;
        }
        if (isSymbol(list, at, ')') || (depth == 1 && isSymbol(list, at, ','))) {
            // An expression that is one placeholder writes its value straight to the column.
            if (depth == 1 && at == expressionStart + 1 &&
                list.at(expressionStart).kind == Token::Placeholder && expression < names.size())
                written.columns[placeholder - 1] = names.at(expression);
            if (isSymbol(list, at, ')')) {
                if (--depth < 0) break;
            } else {
                ++expression;
                expressionStart = at + 1;
            }
            continue;
        }
        if (depth == 0 && token.kind == Token::Word) break; // "on conflict …", "returning …"
        if (token.kind == Token::Placeholder) ++placeholder;
    }
    return written;
}

// "update t set c1=?, c2=c2+? where …"
WrittenColumns updateColumns(const QVector<Token>& list) {
    WrittenColumns written;
    if (list.size() < 3 || list.at(1).kind != Token::Word || !isWord(list, 2, "set")) return written;
    written.table = list.at(1).text;
    written.columns = QStringList(placeholderCount(list));
    int placeholder = 0;
    int depth = 0;
    int at = 3;
    while (at < list.size()) {
        // One assignment: its column, "=", its expression up to a comma or the end of the list.
        const QString column = list.at(at).kind == Token::Word ? list.at(at).text : QString();
        // Skips the column and its "=", which is tested further down once the expression's end is
        // known.
        const int start = at + 2;
        at = start;
        bool last = false;
        for (; at < list.size(); ++at) {
            if (isSymbol(list, at, '('))
                ++depth;
            else if (isSymbol(list, at, ')'))
                --depth;
            else if (depth == 0 && isSymbol(list, at, ','))
                break;
            else if (depth == 0 && (isWord(list, at, "where") || isWord(list, at, "from") ||
                                    isWord(list, at, "returning"))) {
                last = true;
                break;
            }
        }
        if (at >= list.size()) last = true;
        // Placeholders inside larger expressions are counted too, or the entries after them would
        // shift.
        for (int i = start; i < at; ++i)
            if (list.at(i).kind == Token::Placeholder) ++placeholder;
        // For "set a=?, b=b+? where c=?" the result is "a" and two empty entries: b's value is
        // only part of a sum, and the condition writes nothing.
        if (!column.isEmpty() && isSymbol(list, start - 1, '=') && at == start + 1 &&
            list.at(start).kind == Token::Placeholder)
            written.columns[placeholder - 1] = column;
        if (last) break;
        ++at;
    }
    return written;
}

// A cheap look at the first letters that spares other statements the split into tokens. It may let
// through a longer word, so writtenColumns compares the whole first word again.
bool startsWithWrite(const QString& sql) {
    QStringView head(sql);
    while (!head.isEmpty() && head.front().isSpace())
        head = head.mid(1);
    return head.startsWith(u"insert", Qt::CaseInsensitive) || head.startsWith(u"update", Qt::CaseInsensitive);
}

bool holdsNul(const QVariant& value) {
    return value.typeId() == QMetaType::QString && value.toString().contains(QChar(0));
}

} // namespace

void installTextCheck(TextCheck check) {
    installed() = std::move(check);
}

void installNumberCheck(NumberCheck check) {
    installedNumbers() = std::move(check);
}

QVariant withoutNul(const QVariant& value) {
    if (!holdsNul(value)) return value;
    return QString(value.toString()).remove(QChar(0));
}

// Returns the caller's own statement when no value holds a NUL, so the usual case copies nothing;
// otherwise `cleaned` is filled and returned. The result is a reference to one of the two, so both
// must outlive its use.
const Statement& withoutNul(const Statement& statement, Statement& cleaned) {
    int first = 0;
    while (first < statement.values.size() && !holdsNul(statement.values.at(first)))
        ++first;
    if (first == statement.values.size()) return statement;
    cleaned = statement;
    for (int i = first; i < cleaned.values.size(); ++i)
        cleaned.values[i] = withoutNul(cleaned.values.at(i));
    return cleaned;
}

WrittenColumns writtenColumns(const QString& sql) {
    if (!startsWithWrite(sql)) return {};
    const QVector<Token> list = tokens(sql);
    if (isWord(list, 0, "insert")) return insertColumns(list);
    if (isWord(list, 0, "update")) return updateColumns(list);
    return {};
}

void checkWrittenText(const QString& table, const QString& column, const QString& text) {
    if (const TextCheck& check = installed()) check(table, column, text);
}

void checkWrittenTexts(const Statement& statement) {
    const TextCheck& check = installed();
    const NumberCheck& numbers = installedNumbers();
    // The tests run from cheapest to dearest: the installed checks, the types of the values, the
    // start of the SQL, and only then the parsed columns.
    if (!check && !numbers) return;
    bool anyText = false;
    bool anyOutside = false;
    for (const QVariant& value : statement.values) {
        if (value.typeId() == QMetaType::QString)
            anyText = true;
        else if (isOutsideBooks(value))
            anyOutside = true;
    }
    if (!(anyText && check) && !(anyOutside && numbers)) return;
    if (!startsWithWrite(statement.sql)) return;
    // The same statements run again and again: each text is read once.
    thread_local QHash<QString, WrittenColumns> known;
    auto found = known.constFind(statement.sql);
    if (found == known.constEnd()) {
        // Caps the memory taken by SQL texts that differ each time. Clearing invalidates `found`,
        // which is set again by the insert. The table is one per thread and so needs no lock.
        if (known.size() >= 4096) known.clear();
        found = known.insert(statement.sql, writtenColumns(statement.sql));
    }
    const WrittenColumns& written = found.value();
    if (written.table.isEmpty()) return;
    // The smaller count keeps both lists in range when the number of values differs from the
    // number of placeholders.
    const int count = int(std::min(statement.values.size(), written.columns.size()));
    for (int i = 0; i < count; ++i) {
        const QVariant& value = statement.values.at(i);
        // An empty entry is a value in a condition or inside a larger expression, with no single
        // column to check it against.
        if (written.columns.at(i).isEmpty()) continue;
        if (check && value.typeId() == QMetaType::QString)
            check(written.table, written.columns.at(i), value.toString());
        else if (numbers && isOutsideBooks(value))
            numbers(written.table, written.columns.at(i), value.toDouble());
    }
}

} // namespace db
