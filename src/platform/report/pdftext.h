#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>

class QFont;

namespace report {

// The characters a report drew, glyph by glyph, in each font the text engine chose for them.
//
// Qt's PDF writer gives each glyph the lowest code point that the font's character map sends to
// it. A CJK font draws an ideograph and its radical or compatibility form (角 and ⻆, 户 and 戶)
// with one glyph, so the PDF copied the form the text never held. What was drawn tells which
// character each glyph stands for.
class DrawnText {
public:
    // Records a text as painted with the font (fallback fonts included).
    void add(const QFont& font, const QString& text);

    // The PDF with each font's ToUnicode map giving, for every glyph drawn, the character drawn
    // with it (where two drawn characters share a glyph: the one drawn more often). A file laid
    // out otherwise than the writer lays it out is returned as it is. A glyph the writer left
    // without a character (one drawn only for a character beyond the first 65,536) keeps none:
    // the map tells glyphs apart by the character the writer gave them.
    QByteArray mendPdf(const QByteArray& pdf) const;

private:
    struct Use {
        int count = 0;
        int order = 0;
    };
    struct FontUse {
        QRawFont font;
        QHash<quint32, QHash<char32_t, Use>> glyphs; // glyph index → characters drawn with it
    };
    QHash<QByteArray, FontUse> fonts_; // by the font's PostScript name, letters and digits only
    int order_ = 0;
};

} // namespace report
