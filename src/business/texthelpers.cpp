/*
 * Turns text into the shapes that storing, searching, showing and printing need: parsed numbers,
 * widened punctuation, display formats, amounts in Chinese numerals and pinyin mnemonics. The
 * functions keep no state of their own; the format functions without arguments read
 * systemParams(), so their result follows the last load. The longest path is the mnemonic:
 * getPyInitials turns the name into GBK bytes, walks them pair by pair and asks getPyInitial,
 * which finds first-level characters by range and second-level ones by table.
 */
#include "business/texthelpers.h"

#include "business/systemparams.h"

#include <QByteArray>
#include <array>
#include <iconv.h>

namespace business {

// Blanks around the number are allowed, but an empty text or one with a decimal point ("12.0")
// throws; the message quotes the text as it came, untrimmed.
qint64 toWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok) throw ConversionError(QString("'%1' is not a valid integer value").arg(text).toStdString());
    return number;
}

double toNumber(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ConversionError(QString("'%1' is not a valid floating point value").arg(text).toStdString());
    return number;
}

namespace {

struct Replacement {
    QChar typed;
    const char16_t* stored; // empty: removed
    bool bracketLike;       // kept by the lighter variant
};

// Two rules tie this table to cleanInputSql: the typed characters must stay within printable
// ASCII, the range that function walks, and no stored form may itself be a typed character. The
// second makes nested SQL replaces give the same text as this single pass, and makes cleaning a
// text twice harmless.
const Replacement replacements[] = {
    {u'\'', u"‘", false}, {u'?', u"？", false}, {u'.', u"．", false}, {u'%', u"％", false},
    {u'!', u"！", false}, {u'$', u"￥", false}, {u'&', u"＆", false}, {u',', u"，", false},
    {u'(', u"（", true},  {u')', u"）", true},  {u'+', u"＋", true},  {u'-', u"－", true},
    {u'/', u"／", true},  {u'@', u"＠", false}, {u'^', u"", false},   {u'~', u"～", false},
    {u'`', u"", false},   {u'"', u"“", false},
};

// One pass over the text: "a(b)^" becomes "a（b）", or "a(b)" with keepBrackets; the caret goes in
// both, its stored form being empty.
QString clean(const QString& text, bool keepBrackets) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const Replacement* found = nullptr;
        for (const Replacement& r : replacements)
            if (r.typed == c && !(keepBrackets && r.bracketLike)) {
                found = &r;
                break;
            }
        if (found)
            result += QString::fromUtf16(found->stored);
        else
            result += c;
    }
    return result;
}

} // namespace

QString cleanInput(const QString& text) {
    return clean(text, false);
}

QString cleanInputKeepBrackets(const QString& text) {
    return clean(text, true);
}

namespace {

bool validPlaces(int places) {
    return places >= 0 && places <= 6;
}

QString fraction(int places) {
    return places > 0 ? "." + QString(places, '0') : QString();
}

} // namespace

// The format has a positive and a negative section: two places give "￥,0.00;-￥,0.00", or
// "#,0.00;-#,0.00" without the sign.
QString moneyDisplayFormat(int places, bool withoutSign) {
    if (!validPlaces(places)) return QString();
    const QString sign = withoutSign ? "#" : "￥";
    return sign + ",0" + fraction(places) + ";-" + sign + ",0" + fraction(places);
}

QString moneySummaryFormat(int places) {
    if (!validPlaces(places)) return QString();
    return "#,0" + fraction(places) + ";-#,0" + fraction(places);
}

QString qtyDisplayFormat(int places) {
    if (!validPlaces(places)) return QString();
    // Zero places need a format of their own, since the general form below would end in a bare
    // decimal point.
    if (places == 0) return "#;-#";
    const QString zeros(places, '0');
    return "#0." + zeros + ";-#." + zeros;
}

QString moneyDisplayFormat() {
    const SystemParams& p = systemParams();
    return moneyDisplayFormat(p.cs_xsws, isOn(p.cs_cs003));
}

QString moneySummaryFormat() {
    return moneySummaryFormat(systemParams().cs_xsws);
}

QString qtyDisplayFormat() {
    return qtyDisplayFormat(systemParams().cs_cbjs);
}

int editorMaxLength(int places) {
    return places + 13;
}

namespace {

const char16_t* const numerals[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};

// Positions counted from the right of the amount in fen; 1 is the fen digit.
constexpr int highestPosition = 30;

// True for 7, 11, 15, 19, 23 and 27 within the thirty positions. Position 3 fits the remainder too
// but is kept out, because the loop in moneyToChinese writes 元 there itself.
bool isGroupPosition(int p) {
    return p > 4 && (p + 1) % 4 == 0;
}

// The named positions must be tested before the remainder: position 1 would otherwise read 佰
// instead of 分. The remainder serves the repeating tens, hundreds and thousands, such as 4, 5 and
// 6 or 8, 9 and 10.
QString unitOf(int p) {
    switch (p) {
    case 1:
        return "分";
    case 2:
        return "角";
    case 3:
        return QString();
    case 7:
        return "万";
    case 11:
        return "亿";
    case 15:
        return "万亿";
    case 19:
        return "亿亿";
    case 23:
        return "万亿亿";
    case 27:
        return "亿亿亿";
    }
    switch (p % 4) {
    case 0:
        return "拾";
    case 1:
        return "佰";
    case 2:
        return "仟";
    }
    return QString();
}

} // namespace

// Works on the digits as text, so no rounding enters. "1005.5" becomes "100550" fen: 壹仟, two zeros
// held back, 零伍元, then 伍角, giving 壹仟零伍元伍角.
QString moneyToChinese(const QString& amount) {
    QString rest = amount;
    const bool negative = rest.startsWith('-');
    if (negative) rest.remove(0, 1);
    if (rest.count('.') > 1) return QString();
    for (const QChar c : rest)
        if (!(c.isDigit() && c.unicode() < 128) && c != '.') return QString();

    const int point = rest.indexOf('.');
    QString whole = point < 0 ? rest : rest.left(point);
    const QString decimals = point < 0 ? QString() : rest.mid(point + 1);
    // Without leading zeros the first digit is a real one, so "0.50" starts at 角 and writes no 元.
    while (whole.startsWith('0'))
        whole.remove(0, 1);
    // Decimals are padded or cut to two, never rounded: "5" becomes "50" and "239" becomes "23".
    const QString fen = whole + (decimals + "00").left(2);
    if (fen.size() > highestPosition) return QString();

    QString result;
    bool zeroPending = false;
    // Tells whether the current group of four still owes its unit. 100000 writes 壹拾, and the zero
    // at position 7 then adds 万; in 100000000 the 亿 is already written and the group below is
    // empty, so no 万 appears.
    bool groupHasDigits = true;
    for (int i = 0; i < fen.size(); ++i) {
        const int p = int(fen.size()) - i;
        const int digit = fen.at(i).unicode() - '0';
        if (digit != 0) {
            if (zeroPending) result += "零";
            result += QString::fromUtf16(numerals[digit]) + unitOf(p);
            zeroPending = false;
            groupHasDigits = !isGroupPosition(p);
        } else {
            zeroPending = true;
            if (isGroupPosition(p) && groupHasDigits) {
                result += unitOf(p);
                zeroPending = false;
                groupHasDigits = false;
            }
        }
        if (p == 3) {
            result += "元";
            zeroPending = false;
        }
    }
    if (fen.endsWith("00")) result += "整";
    // A zero amount reads the same whatever its sign.
    if (result.isEmpty() || result == "整") return "零元整";
    return negative ? "负" + result : result;
}

namespace {

// Where each initial's characters begin in the first level of GB2312 (ordered by reading).
struct LetterStart {
    int code;
    char letter;
};
// The starts must stay in ascending order, because getPyInitial keeps the last one not above the
// code: 0xB0F0 lies past the B start and below the C start, so it gives B.
const LetterStart firstLevel[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
constexpr int shenCode = 0xB2CE; // 参 inside the C range reads shen

bool rowHoldsBoundary(unsigned char lead) {
    if (lead == (shenCode >> 8)) return true;
    for (const LetterStart& start : firstLevel)
        if ((start.code >> 8) == lead) return true;
    return false;
}

const char* const secondLevel[] = {
#include "business/pinyin_level2.inc"
};
// One string for each lead byte from 0xD8 to 0xF7, 32 in all. The assertion counts the strings
// only; each must also hold 94 characters, one for each trail byte from 0xA1 to 0xFE.
static_assert(std::size(secondLevel) == 0xF7 - 0xD8 + 1);

} // namespace

QChar getPyInitial(unsigned char lead, unsigned char trail) {
    if (lead >= 0xB0 && lead <= 0xD7) {
        if (rowHoldsBoundary(lead) && (trail < 0xA1 || trail == 0xFF)) return QChar();
        const int code = (lead << 8) | trail;
        if (code == shenCode) return QChar('S');
        char letter = 0;
        for (const LetterStart& start : firstLevel)
            if (code >= start.code) letter = start.letter;
        return letter ? QChar(letter) : QChar();
    }
    if (lead >= 0xD8 && lead <= 0xF7) {
        if (trail < 0xA1 || trail > 0xFE) return QChar();
        return QChar(secondLevel[lead - 0xD8][trail - 0xA1]);
    }
    return QChar();
}

namespace {

// The text in the GBK code page; characters that GBK lacks are left out.
QByteArray toGbk(const QString& text) {
    // Characters are converted one at a time, so that one GBK lacks can be dropped without losing
    // the rest.
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == iconv_t(-1)) throw std::runtime_error("the GBK converter is not available");
    QByteArray result;
    for (const char32_t codePoint : text.toUcs4()) {
        if (codePoint < 0x80) {
            result += char(codePoint);
            continue;
        }
        QByteArray utf8 = QString::fromUcs4(&codePoint, 1).toUtf8();
        std::array<char, 8> out{};
        char* in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char* outPtr = out.data();
        size_t outLeft = out.size();
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            // The call with null arguments returns the converter to its initial state before the
            // next character.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        result.append(out.data(), qsizetype(out.size() - outLeft));
    }
    iconv_close(converter);
    return result;
}

} // namespace

QString getPyInitials(const QString& text) {
    const QByteArray bytes = toGbk(text);
    QString result;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte < 0x80) {
            result += QChar(byte);
            continue;
        }
        // Every GBK byte from 0x81 up leads a double-byte character, also those outside GB2312.
        if (i + 1 >= bytes.size()) break;
        const QChar letter = getPyInitial(byte, static_cast<unsigned char>(bytes.at(i + 1)));
        if (!letter.isNull()) result += letter;
        // The trail byte is skipped even when the pair gave no letter: it can lie in the ASCII
        // range and would otherwise be kept as a typed character.
        ++i;
    }
    return result.toUpper();
}

// The day must be valid: QDate numbers Monday 1 to Sunday 7, and the 0 of an invalid date has no
// name here.
QString getWeekdayName(const QDate& day) {
    static const char16_t* const names[] = {u"星期一 ", u"星期二 ", u"星期三 ", u"星期四 ",
                                            u"星期五 ", u"星期六 ", u"星期日 "};
    return QString::fromUtf16(names[day.dayOfWeek() - 1]);
}

int posOfNth(const QString& sub, const QString& text, int n) {
    if (sub.isEmpty()) return 0;
    int total = 0;
    QString remaining = text;
    for (int i = 0; i < n; ++i) {
        const qsizetype found = remaining.indexOf(sub);
        if (found < 0) break;
        total += int(found) + 1;
        // The search resumes one character after the start of the match, which lets matches
        // overlap: "aa" in "aaa" is found at 1 and then at 2, and a third search fails and leaves
        // 2.
        remaining = remaining.mid(found + 1);
    }
    return total;
}

} // namespace business
