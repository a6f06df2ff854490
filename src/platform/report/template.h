#pragma once

#include <QByteArray>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace report {

// A report template: one page layout of bands holding elements, plus the template's own
// variables. Lengths are millimetres, font sizes points.

enum class ElementKind { Text, Barcode, Picture, Line };

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

struct Element {
    ElementKind kind = ElementKind::Text;
    // Position relative to the top-left corner of its band (of its column on multi-column bands).
    // A line runs from the top-left to the bottom-right corner of this rectangle.
    QRectF rect;
    // Text with [fields]; for a barcode the field or text that gives the code.
    QString text;
    QString fontFamily;
    double fontSize = 9;
    bool bold = false;
    HorizontalAlign align = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool wordWrap = false;
    // Text: left out when every field in it is empty (a caption with a value the form may hide).
    bool hideWhenEmpty = false;
    int decimals = -1; // >= 0: a field whose value is a number is shown with these decimals
    Frame frame;
    double lineWidth = 0.2;
    QString symbology;    // barcode: "code128", "ean13", "qrcode"
    bool showText = true; // barcode: the human-readable text under the bars
    QByteArray picture;   // picture: the JPEG file's bytes
    bool operator==(const Element&) const = default;
};

enum class BandKind { Title, PageHeader, MasterData, Footer, PageFooter };

struct Band {
    BandKind kind = BandKind::MasterData;
    double height = 6;
    QString dataset; // master data: the dataset whose rows it repeats for
    int columns = 1; // master data: rows laid out across this many columns (labels)
    QVector<Element> elements;
    bool operator==(const Band&) const = default;
};

struct Variable {
    QString name;
    QString expression;
    bool operator==(const Variable&) const = default;
};

struct Template {
    // New pages: A4 portrait with 10 mm margins.
    QSizeF paperSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    QVector<Band> bands;
    QVector<Variable> variables;
    bool compressed = false; // saved zlib-compressed
    bool operator==(const Template&) const = default;
};

QString bandKindName(BandKind kind); // the name in the file
QString bandCaption(BandKind kind);  // the name shown in the designer
QString defaultFontFamily();

// The file format: XML, optionally zlib-compressed behind a short header. Reading a damaged or
// foreign file raises ReportError.
Template readTemplate(const QByteArray& bytes, const QString& fileName);
QByteArray writeTemplate(const Template& report);

} // namespace report
