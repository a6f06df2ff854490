/*
 * Converts report templates between their in-memory form and the bytes of a template file. Reading
 * unpacks the bytes first when they begin with the compressed-file marker, then walks the XML from
 * the root through variables and page to bands and elements; writing emits the same nesting and
 * packs the result when the template asks for it. One pair of functions gives the names for
 * element and band kinds, and the reader finds a kind by comparing against those same names.
 * Unknown tags and band kinds are skipped and missing attributes take defaults, while damaged data
 * ends in ReportError. No state is kept between calls.
 */
#include "platform/report/template.h"

#include "platform/report/error.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>
#include <zlib.h>

namespace report {

namespace {

// Compressed files: this header, the length of the XML as 4 bytes big-endian, then the zlib
// stream of the XML.
const QByteArray compressedMagic("BRMZ");
// A template is a few hundred kilobytes at most; refusing more stops a forged length from
// asking for gigabytes.
constexpr quint32 maximumTemplateSize = 64u * 1024u * 1024u;

// Takes the whole file, marker included, and returns the XML. The header is 8 bytes, 4 of marker
// and 4 of length, so anything shorter is refused before the length is read from offset 4.
QByteArray inflate(const QByteArray& bytes, const QString& fileName) {
    const int headerSize = int(compressedMagic.size()) + 4;
    if (bytes.size() < headerSize) throw ReportError(QString("报表文件已损坏：%1").arg(fileName));
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + compressedMagic.size());
    if (length > maximumTemplateSize) throw ReportError(QString("报表文件已损坏：%1").arg(fileName));
    // The buffer starts uninitialized, so it may be returned only if uncompress filled all of it;
    // the check after the call ensures that.
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    uLongf outLength = length;
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength,
                              reinterpret_cast<const Bytef*>(bytes.constData() + headerSize),
                              uLong(bytes.size() - headerSize));
    // On success zlib sets outLength to the bytes it really produced. A header that says 1000 over
    // a stream that yields 900 gives Z_OK with outLength 900 and is refused here; a stream longer
    // than announced does not fit the buffer and gives an error code instead.
    if (rc != Z_OK || outLength != length) throw ReportError(QString("报表文件已损坏：%1").arg(fileName));
    return out;
}

QByteArray deflate(const QByteArray& xml) {
    // compressBound gives the worst-case packed size, which can exceed the input. compress2 then
    // replaces capacity with the size actually used, and the resize below cuts off the unused
    // tail.
    uLongf capacity = compressBound(uLong(xml.size()));
    QByteArray packed(qsizetype(capacity), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &capacity,
                  reinterpret_cast<const Bytef*>(xml.constData()), uLong(xml.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw ReportError("报表文件压缩失败");
    packed.resize(qsizetype(capacity));
    QByteArray out = compressedMagic;
    char length[4];
    // The length stored is that of the XML before packing, because inflate sizes its output buffer
    // from it. For 1000 bytes of XML the four bytes are 00 00 03 E8.
    qToBigEndian<quint32>(quint32(xml.size()), length);
    out.append(length, 4);
    out.append(packed);
    return out;
}

// Keeps up to 10 significant digits and drops trailing zeros: 210 gives "210", 0.2 gives "0.2",
// and a third is rounded to "0.3333333333". The decimal separator is a point whatever the system
// locale, which is what readNumber parses.
QString number(double value) {
    return QString::number(value, 'g', 10);
}

// The fallback stands in both for a missing attribute and for text that is not a number, so a bad
// number does not stop a template from loading.
double readNumber(const QXmlStreamAttributes& attributes, const char* name, double fallback) {
    if (!attributes.hasAttribute(name)) return fallback;
    bool ok = false;
    const double value = attributes.value(name).toDouble(&ok);
    return ok ? value : fallback;
}

// The fallback applies only when the attribute is missing. One that is present counts as set for
// exactly "1"; "true" reads as false even where the fallback is true.
bool readFlag(const QXmlStreamAttributes& attributes, const char* name, bool fallback) {
    if (!attributes.hasAttribute(name)) return fallback;
    return attributes.value(name) == QLatin1String("1");
}

// These are the XML tag names. writeElement writes them and elementKindOf compares against them,
// so changing one makes the elements in existing files unknown, and the reader skips those without
// an error.
const char* kindName(ElementKind kind) {
    switch (kind) {
    case ElementKind::Text:
        return "text";
    case ElementKind::Barcode:
        return "barcode";
    case ElementKind::Picture:
        return "picture";
    case ElementKind::Line:
        return "line";
    }
    return "text";
}

// readElement spells these names out again in its own comparisons, so a change here has to be made
// there too; a name it does not know reads as left.
const char* alignName(HorizontalAlign align) {
    switch (align) {
    case HorizontalAlign::Left:
        return "left";
    case HorizontalAlign::Center:
        return "center";
    case HorizontalAlign::Right:
        return "right";
    }
    return "left";
}

const char* verticalName(VerticalAlign align) {
    switch (align) {
    case VerticalAlign::Top:
        return "top";
    case VerticalAlign::Middle:
        return "middle";
    case VerticalAlign::Bottom:
        return "bottom";
    }
    return "middle";
}

// One letter for each side that is drawn: left and right alone give "lr". frameOf looks for each
// letter separately, so their order does not matter and a missing attribute gives no sides.
QString frameText(const Frame& frame) {
    QString out;
    if (frame.left) out += 'l';
    if (frame.top) out += 't';
    if (frame.right) out += 'r';
    if (frame.bottom) out += 'b';
    return out;
}

Frame frameOf(QStringView text) {
    Frame frame;
    frame.left = text.contains('l');
    frame.top = text.contains('t');
    frame.right = text.contains('r');
    frame.bottom = text.contains('b');
    return frame;
}

// Writes only the fields that belong to the element's kind; values left in other fields, such as
// the text of a line, do not survive saving. Attributes must come before writeCharacters, since
// the start tag is closed once content follows. Optional attributes are left out when their value
// equals the one readElement falls back to.
void writeElement(QXmlStreamWriter& xml, const Element& element) {
    xml.writeStartElement(kindName(element.kind));
    xml.writeAttribute("x", number(element.rect.x()));
    xml.writeAttribute("y", number(element.rect.y()));
    xml.writeAttribute("w", number(element.rect.width()));
    xml.writeAttribute("h", number(element.rect.height()));
    switch (element.kind) {
    case ElementKind::Text:
        if (!element.fontFamily.isEmpty()) xml.writeAttribute("font", element.fontFamily);
        xml.writeAttribute("size", number(element.fontSize));
        if (element.bold) xml.writeAttribute("bold", "1");
        xml.writeAttribute("align", alignName(element.align));
        xml.writeAttribute("valign", verticalName(element.verticalAlign));
        if (element.wordWrap) xml.writeAttribute("wrap", "1");
        if (element.hideWhenEmpty) xml.writeAttribute("hideempty", "1");
        // Zero is a real setting and is written; only negative values are left out, and they come
        // back as -1.
        if (element.decimals >= 0) xml.writeAttribute("decimals", QString::number(element.decimals));
        if (element.frame.any()) xml.writeAttribute("frame", frameText(element.frame));
        xml.writeCharacters(element.text);
        break;
    case ElementKind::Barcode:
        xml.writeAttribute("symbology", element.symbology);
        // Written in both states because a missing attribute reads as true; leaving out "0" would
        // turn the text back on.
        xml.writeAttribute("showText", element.showText ? "1" : "0");
        xml.writeCharacters(element.text);
        break;
    case ElementKind::Picture:
        xml.writeCharacters(QString::fromLatin1(element.picture.toBase64()));
        break;
    case ElementKind::Line:
        xml.writeAttribute("width", number(element.lineWidth));
        break;
    }
    xml.writeEndElement();
}

// Leaves kind untouched when the name is unknown, so callers must test the result first. A new
// kind has to be added to this list as well as to kindName, or it would be written but skipped on
// reading.
bool elementKindOf(QStringView name, ElementKind& kind) {
    for (ElementKind k : {ElementKind::Text, ElementKind::Barcode, ElementKind::Picture, ElementKind::Line}) {
        if (name == QLatin1String(kindName(k))) {
            kind = k;
            return true;
        }
    }
    return false;
}

bool bandKindOf(QStringView name, BandKind& kind) {
    for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::MasterData, BandKind::Footer,
                       BandKind::PageFooter}) {
        if (name == bandKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Expects the reader on the element's start tag and leaves it on the matching end tag, as the band
// loop in readTemplate requires. Attributes are read for all kinds alike, so those a kind does not
// use simply get their defaults.
Element readElement(QXmlStreamReader& xml, ElementKind kind) {
    const QXmlStreamAttributes a = xml.attributes();
    Element element;
    element.kind = kind;
    element.rect =
        QRectF(readNumber(a, "x", 0), readNumber(a, "y", 0), readNumber(a, "w", 0), readNumber(a, "h", 0));
    element.fontFamily = a.value("font").toString();
    element.fontSize = readNumber(a, "size", 9);
    element.bold = readFlag(a, "bold", false);
    const auto align = a.value("align");
    element.align = align == QLatin1String("center")  ? HorizontalAlign::Center
                    : align == QLatin1String("right") ? HorizontalAlign::Right
                                                      : HorizontalAlign::Left;
    const auto valign = a.value("valign");
    element.verticalAlign = valign == QLatin1String("top")      ? VerticalAlign::Top
                            : valign == QLatin1String("bottom") ? VerticalAlign::Bottom
                                                                : VerticalAlign::Middle;
    element.wordWrap = readFlag(a, "wrap", false);
    element.hideWhenEmpty = readFlag(a, "hideempty", false);
    element.decimals = int(readNumber(a, "decimals", -1));
    element.frame = frameOf(a.value("frame"));
    element.lineWidth = readNumber(a, "width", 0.2);
    element.symbology = a.value("symbology").toString();
    element.showText = readFlag(a, "showText", true);
    // This call also moves the reader past the content, so it is needed even for a line, whose
    // text is dropped. A child element inside the content puts the reader into an error state,
    // which readTemplate reports at its end.
    const QString content = xml.readElementText();
    if (kind == ElementKind::Picture)
        element.picture = QByteArray::fromBase64(content.toLatin1());
    else if (kind != ElementKind::Line)
        element.text = content;
    return element;
}

} // namespace

// Serves as the kind attribute in the file, for writing and, through bandKindOf, for reading.
// Renaming one would make readTemplate drop such bands, with all their elements, from existing
// files.
QString bandKindName(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return "title";
    case BandKind::PageHeader:
        return "pageHeader";
    case BandKind::MasterData:
        return "masterData";
    case BandKind::Footer:
        return "footer";
    case BandKind::PageFooter:
        return "pageFooter";
    }
    return "masterData";
}

QString bandCaption(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return "报表标题";
    case BandKind::PageHeader:
        return "页眉";
    case BandKind::MasterData:
        return "主数据";
    case BandKind::Footer:
        return "数据脚注";
    case BandKind::PageFooter:
        return "页脚";
    }
    return QString();
}

// Reading does not fill this in: an element without a font attribute keeps an empty fontFamily.
QString defaultFontFamily() {
    return "Noto Sans CJK SC";
}

// Each loop visits the direct children of one element, and readNextStartElement returns false at
// that element's end tag. Every branch must therefore consume its child up to the end tag, by
// reading or by skipping it, or the loops would lose their level.
Template readTemplate(const QByteArray& bytes, const QString& fileName) {
    Template result;
    QByteArray xmlBytes = bytes;
    if (bytes.startsWith(compressedMagic)) {
        xmlBytes = inflate(bytes, fileName);
        // Remembered so that writeTemplate saves the file in the form it was loaded from.
        result.compressed = true;
    }
    QXmlStreamReader xml(xmlBytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report"))
        throw ReportError(QString("不是报表文件：%1").arg(fileName));
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("variables")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("variable")) {
                    Variable variable;
                    variable.name = xml.attributes().value("name").toString();
                    variable.expression = xml.attributes().value("expression").toString();
                    result.variables.append(variable);
                }
                // Needed for a variable too: reading its attributes does not move the reader, so
                // this steps to its end tag.
                xml.skipCurrentElement();
            }
        } else if (xml.name() == QLatin1String("page")) {
            const QXmlStreamAttributes a = xml.attributes();
            result.paperSize = QSizeF(readNumber(a, "width", 210), readNumber(a, "height", 297));
            result.margins = QMarginsF(readNumber(a, "left", 10), readNumber(a, "top", 10),
                                       readNumber(a, "right", 10), readNumber(a, "bottom", 10));
            while (xml.readNextStartElement()) {
                BandKind kind;
                // The order of the tests matters: kind has no initial value and is set only when
                // bandKindOf succeeds, and the other paths leave through continue.
                if (xml.name() != QLatin1String("band") ||
                    !bandKindOf(xml.attributes().value("kind"), kind)) {
                    xml.skipCurrentElement();
                    continue;
                }
                Band band;
                band.kind = kind;
                band.height = readNumber(xml.attributes(), "height", 6);
                band.dataset = xml.attributes().value("dataset").toString();
                // A count of 0 or below becomes 1 and a fraction is cut off, so "0" gives 1 and
                // "2.9" gives 2.
                band.columns = qMax(1, int(readNumber(xml.attributes(), "columns", 1)));
                while (xml.readNextStartElement()) {
                    ElementKind elementKind;
                    if (elementKindOf(xml.name(), elementKind))
                        band.elements.append(readElement(xml, elementKind));
                    else
                        xml.skipCurrentElement();
                }
                result.bands.append(band);
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement also returns false on malformed or truncated XML, so the loops end as
    // if the elements were complete. Without this check a half-read template would be returned as
    // a whole one.
    if (xml.hasError())
        throw ReportError(QString("报表文件已损坏：%1（%2）").arg(fileName, xml.errorString()));
    return result;
}

// Produces the structure readTemplate walks: variables and page inside report, bands inside page.
// The version attribute is written but not looked at when reading.
QByteArray writeTemplate(const Template& report) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement("report");
    xml.writeAttribute("version", "1");
    xml.writeStartElement("variables");
    for (const Variable& variable : report.variables) {
        xml.writeStartElement("variable");
        xml.writeAttribute("name", variable.name);
        xml.writeAttribute("expression", variable.expression);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement("page");
    xml.writeAttribute("width", number(report.paperSize.width()));
    xml.writeAttribute("height", number(report.paperSize.height()));
    xml.writeAttribute("left", number(report.margins.left()));
    xml.writeAttribute("top", number(report.margins.top()));
    xml.writeAttribute("right", number(report.margins.right()));
    xml.writeAttribute("bottom", number(report.margins.bottom()));
    for (const Band& band : report.bands) {
        xml.writeStartElement("band");
        xml.writeAttribute("kind", bandKindName(band.kind));
        xml.writeAttribute("height", number(band.height));
        if (!band.dataset.isEmpty()) xml.writeAttribute("dataset", band.dataset);
        // One column is what the reader assumes when the attribute is missing, so only larger
        // counts are written.
        if (band.columns > 1) xml.writeAttribute("columns", QString::number(band.columns));
        for (const Element& element : band.elements)
            writeElement(xml, element);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return report.compressed ? deflate(bytes) : bytes;
}

} // namespace report
