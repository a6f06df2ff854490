/*
 * Records which characters were painted with which glyphs, then corrects the glyph-to-text maps
 * inside a finished PDF so that copied text gives those characters. Each painted text goes through
 * DrawnText::add first, which lays it out again and counts its characters per glyph under a
 * normalised font name in fonts_. mendPdf then reads the file's cross-reference table, finds the
 * fonts whose names match, parses their ToUnicode maps and swaps the characters that differ. The
 * changed maps are spliced in and the byte offsets behind them corrected. A file whose layout
 * fails a check comes back unchanged, and a map that fails one is left as it was.
 */
#include "platform/report/pdftext.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTextLayout>
#include <algorithm>
#include <optional>

namespace report {

namespace {

// The writer names a font by its PostScript name, with spaces replaced and, in the descriptor, a
// subset tag ("ABCDEF+") before it; letters and digits alone name the font either way.
QByteArray nameKey(QByteArray name) {
    // A tag is six characters and a plus, so "ABCDEF+SimSun" becomes "SimSun"; the size test keeps
    // a name that is nothing but a tag from being emptied.
    if (name.size() > 7 && name.at(6) == '+') name = name.mid(7);
    QByteArray key;
    // "Noto Sans-Bold" and "NotoSans-Bold" both give "notosansbold".
    for (const char c : name)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            key += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}

// Name 6 of the font's name table, as the font engine reads it (or the family, as the writer
// names a font without one).
QByteArray postscriptName(const QRawFont& font) {
    // A font without the table gives an empty array; count is then -1, the loop does not run and
    // the family name is returned.
    const QByteArray table = font.fontTable("name");
    // Big-endian 16-bit read. Out of bounds gives -1, so a truncated table falls into the skips
    // below instead of being read past its end.
    auto u16 = [&](qsizetype at) -> int {
        if (at < 0 || at + 2 > table.size()) return -1;
        return (uchar(table.at(at)) << 8) | uchar(table.at(at + 1));
    };
    const int count = u16(2);
    const int storage = u16(4);
    QByteArray mac;
    for (int i = 0; i < count && storage >= 0; ++i) {
        // The header takes 6 bytes and each record 12, so record 2 starts at byte 30, with its
        // name number at 36, its length at 38 and its offset at 40.
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = u16(record);
        const int nameId = u16(record + 6);
        const int length = u16(record + 8);
        const int offset = u16(record + 10);
        if (nameId != 6 || length <= 0 || offset < 0) continue;
        // String offsets count from the storage area, not from the start of the table.
        const qsizetype at = qsizetype(storage) + offset;
        if (at + length > table.size()) continue;
        // Platforms 0 and 3 store two bytes per character. The first such record wins at once; a
        // platform 1 name is used only when the loop finds none of these.
        if (platform == 0 || platform == 3) {
            QByteArray name;
            // Stepping by whole pairs drops an odd last byte.
            for (qsizetype j = at; j + 1 < at + length; j += 2)
                name += char(u16(j) & 0x7F);
            return name;
        }
        if (platform == 1 && mac.isEmpty()) mac = table.mid(at, length);
    }
    return mac.isEmpty() ? font.familyName().toUtf8() : mac;
}

// Glyph 0 is a font's missing glyph, so 0 also serves here as "no glyph", and both callers test
// for it.
quint32 glyphOf(const QRawFont& font, char32_t code) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&code, 1));
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

// A number at `at` after white space; `at` moves past it. -1 when there is none.
qint64 readNumber(const QByteArray& bytes, qsizetype& at) {
    while (at < bytes.size() && QChar::isSpace(uchar(bytes.at(at))))
        ++at;
    const qsizetype start = at;
    while (at < bytes.size() && bytes.at(at) >= '0' && bytes.at(at) <= '9')
        ++at;
    // Twelve digits fit easily in 64 bits, so the conversion cannot overflow; a longer run counts
    // as no number, though `at` has already passed it.
    if (at == start || at - start > 12) return -1;
    return bytes.mid(start, at - start).toLongLong();
}

// Four upper-case digits per UTF-16 unit: "A" gives 0041, and U+20000, stored as a surrogate pair,
// gives D840DC00.
QByteArray hexOf(const QString& units) {
    QByteArray hex;
    for (const QChar unit : units)
        hex += QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
    return hex;
}

// The mappings of a ToUnicode CMap, code → text. Empty when the map holds anything but
// two-byte codes in bfchar and bfrange sections.
std::optional<QMap<uint, QString>> readMappings(const QByteArray& cmap, qsizetype from, qsizetype to) {
    // Char and Range open a section, End closes either kind, and Open and Close are the brackets
    // of a range's list.
    enum class Token { Hex, Open, Close, Char, Range, End };
    // Only a Hex item carries text; for the others the token says it all.
    struct Item {
        Token token;
        QString text;
    };
    // The bytes become a flat list of items first, so that the second loop can look ahead by index
    // without minding white space.
    QVector<Item> items;
    qsizetype at = from;
    while (at < to) {
        const char c = cmap.at(at);
        if (QChar::isSpace(uchar(c))) {
            ++at;
        } else if (c == '<') {
            const qsizetype close = cmap.indexOf('>', at);
            if (close < 0 || close > to) return std::nullopt;
            const QByteArray hex = cmap.mid(at + 1, close - at - 1);
            // Four digits make one UTF-16 unit, so <0041> is accepted while a one-byte code such
            // as <41> rejects the whole map.
            if (hex.isEmpty() || hex.size() % 4 != 0) return std::nullopt;
            QString units;
            for (qsizetype i = 0; i < hex.size(); i += 4) {
                bool ok = false;
                units += QChar(char16_t(hex.mid(i, 4).toUInt(&ok, 16)));
                if (!ok) return std::nullopt;
            }
            items.append({Token::Hex, units});
            at = close + 1;
        } else if (c == '[' || c == ']') {
            items.append({c == '[' ? Token::Open : Token::Close, QString()});
            ++at;
        } else if (c >= '0' && c <= '9') {
            // The current byte is a digit, so this call moves `at` on and the loop cannot stall.
            // The number itself is dropped, because a section runs until its end token.
            readNumber(cmap, at); // the count before a section
        } else if (cmap.mid(at, 11) == "beginbfchar") {
            items.append({Token::Char, QString()});
            at += 11;
        } else if (cmap.mid(at, 12) == "beginbfrange") {
            items.append({Token::Range, QString()});
            at += 12;
        } else if (cmap.mid(at, 9) == "endbfchar") {
            items.append({Token::End, QString()});
            at += 9;
        } else if (cmap.mid(at, 10) == "endbfrange") {
            items.append({Token::End, QString()});
            at += 10;
        } else {
            // An unknown word gives up the whole map, since the caller replaces this entire
            // stretch and would lose whatever was not understood.
            return std::nullopt;
        }
    }
    QMap<uint, QString> mappings;
    auto hexAt = [&](qsizetype i) { return i < items.size() && items.at(i).token == Token::Hex; };
    // A code must be exactly one unit; a longer hex string is valid only as the text of a mapping.
    auto codeAt = [&](qsizetype i) -> std::optional<uint> {
        if (!hexAt(i) || items.at(i).text.size() != 1) return std::nullopt;
        return items.at(i).text.at(0).unicode();
    };
    // Starting as if a section had just ended makes hex before the first "begin" fall through to
    // the rejection at the bottom.
    Token section = Token::End;
    for (qsizetype i = 0; i < items.size();) {
        const Token token = items.at(i).token;
        if (token == Token::Char || token == Token::Range || token == Token::End) {
            section = token;
            ++i;
        } else if (section == Token::Char) {
            const auto code = codeAt(i);
            if (!code || !hexAt(i + 1)) return std::nullopt;
            // A code mapped twice keeps the later text.
            mappings.insert(*code, items.at(i + 1).text);
            i += 2;
        } else if (section == Token::Range) {
            const auto low = codeAt(i);
            const auto high = codeAt(i + 1);
            // A range needs its two ends in order and a third item, which is either a first text
            // or an opening bracket.
            if (!low || !high || *high < *low || i + 2 >= items.size()) return std::nullopt;
            if (hexAt(i + 2)) {
                // Consecutive codes to texts whose last unit counts up.
                QString text = items.at(i + 2).text;
                // <0003> <0005> <0041> maps 3 to A, 4 to B and 5 to C. The counter is wider than
                // 16 bits, so a range ending at FFFF still terminates.
                for (uint code = *low; code <= *high; ++code) {
                    mappings.insert(code, text);
                    text.back() = QChar(char16_t(text.back().unicode() + 1));
                }
                i += 3;
            } else if (items.at(i + 2).token == Token::Open) {
                // The listed form gives each code its own text: <0003> <0004> [<0041> <0061>] maps
                // 3 to A and 4 to a. Texts beyond the high code are ignored, a short list leaves
                // the remaining codes unmapped, and a list without its closing bracket rejects the
                // map.
                qsizetype j = i + 3;
                for (uint code = *low; j < items.size() && hexAt(j); ++code, ++j)
                    if (code <= *high) mappings.insert(code, items.at(j).text);
                if (j >= items.size() || items.at(j).token != Token::Close) return std::nullopt;
                i = j + 1;
            } else {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return mappings;
}

// One rewritten object. The range is half open and counts in bytes of the original file, never of
// the output, so the replacements can be gathered in any order.
struct Replacement {
    qsizetype from = 0;
    qsizetype to = 0; // past the object's "endobj"
    QByteArray text;
};

} // namespace

void DrawnText::add(const QFont& font, const QString& text) {
    // Laid out as the painter lays the text out, so each glyph run names the font that drew it.
    QString shown = text;
    // QTextLayout breaks lines at the separator character, not at a newline.
    shown.replace('\n', QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    // Without wrapping, only the separators end a line, so no width has to be known here.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // Glyph runs come from laid-out lines, so lines are created until an invalid one says that the
    // text is used up.
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();

    // Totals for the whole text, with the distinct characters kept in order of first appearance.
    // Going through UCS-4 makes a surrogate pair count as one character.
    QHash<char32_t, int> counts;
    QList<char32_t> characters;
    for (const char32_t code : shown.toUcs4()) {
        if (code < 0x20 || code == QChar::LineSeparator) continue;
        if (!counts.contains(code)) characters.append(code);
        ++counts[code];
    }
    // One font may come back in several runs, while the totals already cover the whole text.
    // Remembering what was counted per font keeps a character drawn twice, once in each of two
    // runs, at 2 instead of 4.
    QHash<QByteArray, QSet<char32_t>> counted;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QSet<quint32> drawn(indexes.begin(), indexes.end());
        // mendPdf builds its key from /BaseFont through the same nameKey, which is how the two
        // sides meet.
        const QByteArray key = nameKey(postscriptName(raw));
        FontUse& use = fonts_[key];
        // Glyph indexes do not depend on the size, so the first raw font seen serves every later
        // lookup under this key.
        if (!use.font.isValid()) use.font = raw;
        QSet<char32_t>& done = counted[key];
        // A character belongs to the run whose font has a glyph for it among the glyphs drawn.
        for (const char32_t code : characters) {
            // A character whose glyph was replaced in shaping, by a ligature for instance, is not
            // found among the drawn glyphs and is not recorded.
            const quint32 glyph = glyphOf(raw, code);
            if (glyph == 0 || !drawn.contains(glyph) || done.contains(code)) continue;
            done.insert(code);
            Use& each = use.glyphs[glyph][code];
            // The order starts at 1 and runs on across calls, so it ranks characters over the
            // whole report, not just within one text.
            if (each.count == 0) each.order = ++order_;
            each.count += counts.value(code);
        }
    }
}

// Works in three stages: check the table and load the offsets, collect a replacement for each map
// that needs one, then splice and renumber. Without replacements the input bytes are returned as
// they are, which callers can test by comparing.
QByteArray DrawnText::mendPdf(const QByteArray& pdf) const {
    if (fonts_.isEmpty()) return pdf;
    // The cross-reference table the writer puts last: one section from object 0, fixed-width
    // entries, no earlier table.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return pdf;
    // Nine is the length of "startxref". The end of the number is kept because the final splice
    // cuts there.
    qsizetype at = startxref + 9;
    const qint64 xrefAt = readNumber(pdf, at);
    const qsizetype xrefNumberEnd = at;
    // A file that keeps its cross-references in a stream has no "xref" word at this offset and is
    // left alone.
    if (xrefAt < 0 || xrefAt >= startxref || pdf.mid(xrefAt, 4) != "xref") return pdf;
    at = xrefAt + 4;
    const qint64 first = readNumber(pdf, at);
    const qint64 count = readNumber(pdf, at);
    // The upper limit keeps the size computed from count, and the vector below, within reason when
    // the number is nonsense.
    if (first != 0 || count <= 0 || count > 1000000) return pdf;
    while (at < pdf.size() && QChar::isSpace(uchar(pdf.at(at))))
        ++at;
    const qsizetype entries = at;
    // At 20 bytes an entry, 3 objects need 60 bytes before "startxref". A trailer with /Prev
    // points to an older table, whose offsets would not be corrected here.
    if (entries + count * 20 > startxref ||
        pdf.mid(entries + count * 20, startxref - entries - count * 20).contains("/Prev"))
        return pdf;
    // -1 stays on free entries, so objectHead refuses them and the renumbering passes over them.
    QVector<qint64> offsets(count, -1);
    for (qint64 i = 0; i < count; ++i) {
        const QByteArray entry = pdf.mid(entries + i * 20, 20);
        // Ten digits, a space, five digits and a space put the letter at position 17; 'n' marks an
        // object in use.
        if (entry.at(17) != 'n') continue;
        bool ok = false;
        offsets[i] = entry.left(10).toLongLong(&ok);
        // The splice assumes that every object lies before the table, so one offset at or past it
        // rejects the file.
        if (!ok || offsets[i] >= xrefAt) return pdf;
    }
    // The text of object `number` after "N 0 obj", up to its stream or its end; empty when the
    // table does not lead to it.
    auto objectHead = [&](qint64 number, qsizetype& start) -> QByteArray {
        if (number <= 0 || number >= count || offsets[number] < 0) return QByteArray();
        start = offsets[number];
        // The generation is taken to be 0. The tag's length counts again below, where the start of
        // a map's stream is computed from it.
        const QByteArray tag = QByteArray::number(number) + " 0 obj";
        if (pdf.mid(start, tag.size()) != tag) return QByteArray();
        qsizetype end = pdf.indexOf("endobj", start);
        const qsizetype stream = pdf.indexOf("stream", start);
        // Stopping at whichever word comes first keeps later searches out of the stream's data,
        // where a key could turn up by chance.
        if (stream >= 0 && (end < 0 || stream < end)) end = stream;
        return end < 0 ? QByteArray() : pdf.mid(start + tag.size(), end - start - tag.size());
    };
    // "/ToUnicode 12 0 R" gives 12. A direct "/Length 345 >>" gives -1, because no generation and
    // R follow.
    auto referenceAfter = [](const QByteArray& text, const QByteArray& key) -> qint64 {
        const qsizetype found = text.indexOf(key);
        if (found < 0) return -1;
        qsizetype at = found + key.size();
        const qint64 number = readNumber(text, at);
        const qint64 generation = readNumber(text, at);
        while (at < text.size() && QChar::isSpace(uchar(text.at(at))))
            ++at;
        return generation == 0 && text.mid(at, 1) == "R" ? number : -1;
    };

    QVector<Replacement> replacements;
    // Two fonts may share one map; it is rewritten once, since two replacements of the same range
    // would corrupt the splice.
    QSet<qint64> mended;
    for (qint64 number = 1; number < count; ++number) {
        qsizetype start = 0;
        const QByteArray head = objectHead(number, start);
        const qint64 mapNumber = referenceAfter(head, "/ToUnicode");
        const qsizetype base = head.indexOf("/BaseFont");
        // A composite font's descendant has a /BaseFont but no /ToUnicode, and passes by here.
        if (mapNumber < 0 || base < 0) continue;
        // Searching from base + 1 skips the slash of the key itself, so the next slash opens the
        // font's name.
        const qsizetype nameAt = head.indexOf('/', base + 1);
        if (nameAt < 0) continue;
        qsizetype nameEnd = nameAt + 1;
        while (nameEnd < head.size() && !QChar::isSpace(uchar(head.at(nameEnd))) &&
               !QByteArray("/<>[]()").contains(head.at(nameEnd)))
            ++nameEnd;
        const auto use = fonts_.constFind(nameKey(head.mid(nameAt + 1, nameEnd - nameAt - 1)));
        if (use == fonts_.cend()) continue;

        qsizetype mapStart = 0;
        const QByteArray dictionary = objectHead(mapNumber, mapStart);
        const qsizetype lengthAt = dictionary.indexOf("/Length");
        if (dictionary.isEmpty() || lengthAt < 0) continue;
        qsizetype cursor = lengthAt + 7;
        // For "/Length 14 0 R" this first reads 14, which is an object number; the reference check
        // below then replaces it with the number held in object 14.
        qint64 length = readNumber(dictionary, cursor);
        const qint64 lengthObject = referenceAfter(dictionary, "/Length");
        if (lengthObject >= 0) {
            qsizetype lengthStart = 0;
            QByteArray value = objectHead(lengthObject, lengthStart);
            qsizetype valueAt = 0;
            // If the object cannot be found, value is empty and length becomes -1, which the range
            // check below turns away.
            length = readNumber(value, valueAt);
        }
        // The start, the digits of the number, 6 for " 0 obj" and the head: object 12 at byte 1000
        // with a 20-byte head has its stream word at 1028. An object without a stream fails the
        // next test.
        const qsizetype streamAt = mapStart + QByteArray::number(mapNumber).size() + 6 + dictionary.size();
        if (pdf.mid(streamAt, 6) != "stream" || mended.contains(mapNumber)) continue;
        qsizetype dataAt = streamAt + 6;
        // The word is followed by CR LF or LF, which are not part of the data that /Length
        // measures.
        if (pdf.mid(dataAt, 1) == "\r") ++dataAt;
        if (pdf.mid(dataAt, 1) == "\n") ++dataAt;
        if (length < 0 || dataAt + length > xrefAt) continue;
        // Searching from behind the data keeps an "endobj" inside it from matching.
        const qsizetype endobj = pdf.indexOf("endobj", dataAt + length);
        if (endobj < 0) continue;
        // The writer keeps these maps uncompressed; a filtered one is left as it is.
        if (dictionary.contains("/Filter")) continue;
        const QByteArray cmap = pdf.mid(dataAt, length);
        // The mappings sit between the first section's count and the last section's end.
        const qsizetype firstSection = cmap.indexOf("beginbf");
        const qsizetype lastRange = cmap.lastIndexOf("endbfrange");
        const qsizetype lastChar = cmap.lastIndexOf("endbfchar");
        if (firstSection < 0 || (lastRange < 0 && lastChar < 0)) continue;
        // Goes back to the start of the line so that the old section's count is cut out with it.
        // With no newline before it, -1 + 1 gives the start of the map.
        const qsizetype from = cmap.lastIndexOf('\n', firstSection) + 1;
        // The later of the two section ends, past its word: 10 letters for endbfrange, 9 for
        // endbfchar.
        const qsizetype to = std::max(lastRange >= 0 ? lastRange + 10 : 0, lastChar >= 0 ? lastChar + 9 : 0);
        auto mappings = readMappings(cmap, from, to);
        if (!mappings) continue;

        bool changed = false;
        for (auto mapping = mappings->begin(); mapping != mappings->end(); ++mapping) {
            // A code standing for several characters, such as a ligature, keeps its text.
            const QList<uint> codes = mapping.value().toUcs4();
            if (codes.size() != 1 || codes.first() == 0) continue;
            // The character the writer chose leads back through the font's character map to the
            // glyph; the PDF's own code is not used as a glyph index.
            const quint32 glyph = glyphOf(use->font, codes.first());
            const auto drawn = use->glyphs.constFind(glyph);
            if (glyph == 0 || drawn == use->glyphs.cend()) continue;
            // The character drawn most often with the glyph; of equals, the first drawn.
            char32_t best = 0;
            Use bestUse;
            // Hash order is not fixed, so the tie-break on order is what makes the result
            // repeatable. With 角 drawn three times and ⻆ once, 角 is taken.
            for (auto each = drawn->cbegin(); each != drawn->cend(); ++each)
                if (best == 0 || each->count > bestUse.count ||
                    (each->count == bestUse.count && each->order < bestUse.order)) {
                    best = each.key();
                    bestUse = each.value();
                }
            if (best != 0 && best != codes.first()) {
                mapping.value() = QString::fromUcs4(&best, 1);
                changed = true;
            }
        }
        if (!changed) continue;

        QByteArray written = cmap.left(from);
        const QList<uint> codes = mappings->keys();
        // A CMap section may hold at most 100 entries, so 250 codes are written as sections of
        // 100, 100 and 50. Former ranges come out as single entries.
        for (qsizetype i = 0; i < codes.size(); i += 100) {
            const qsizetype block = std::min<qsizetype>(100, codes.size() - i);
            written += QByteArray::number(block) + " beginbfchar\n";
            for (qsizetype j = i; j < i + block; ++j)
                written += "<" + hexOf(QString(QChar(char16_t(codes.at(j))))) + "> <" +
                           hexOf(mappings->value(codes.at(j))) + ">\n";
            written += "endbfchar\n";
        }
        written += cmap.mid(to);
        Replacement replacement;
        replacement.from = mapStart;
        replacement.to = endobj + 6;
        // The object keeps its number, so the font's reference stays valid. The length is now
        // written in place and leaves out the line break before "endstream".
        replacement.text = QByteArray::number(mapNumber) + " 0 obj\n<< /Length " +
                           QByteArray::number(written.size()) + " >>\nstream\n" + written +
                           "\nendstream\nendobj";
        replacements.append(replacement);
        mended.insert(mapNumber);
    }
    if (replacements.isEmpty()) return pdf;

    // Maps were found in the order of their fonts, but the copy loop below moves forward through
    // the file only.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.from < b.from; });
    // Turns an old offset into a new one. If the object at 500 grows by 30 bytes, 500 stays 500
    // and 900 becomes 930; the strict comparison keeps a replaced object at its own start.
    auto moved = [&](qint64 offset) {
        qint64 shift = 0;
        for (const Replacement& each : replacements)
            if (each.from < offset) shift += each.text.size() - (each.to - each.from);
        return offset + shift;
    };
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype copied = 0;
    for (const Replacement& each : replacements) {
        out += pdf.mid(copied, each.from - copied);
        out += each.text;
        copied = each.to;
    }
    // Every replacement lies before the table, so what remains up to the entries is a plain copy.
    // This must be computed before the tail is appended.
    const qsizetype newEntries = out.size() + (entries - copied);
    out += pdf.mid(copied, xrefNumberEnd - copied);
    // Ten digits overwrite ten digits, so nothing after them shifts while the table is being
    // corrected.
    for (qint64 i = 0; i < count; ++i)
        if (offsets[i] >= 0)
            out.replace(newEntries + i * 20, 10,
                        QByteArray::number(moved(offsets[i])).rightJustified(10, '0'));
    // startxref names where the table now starts.
    const qsizetype numberStart = out.size() - (xrefNumberEnd - (startxref + 9));
    // Cuts the white space and the old number after "startxref", because the new number may be
    // longer, as when 9998 becomes 10028.
    out.truncate(numberStart);
    out += "\n" + QByteArray::number(moved(xrefAt));
    out += pdf.mid(xrefNumberEnd);
    return out;
}

} // namespace report
