/*
 * Paints laid-out report pages through a QPainter, turning millimetre rectangles into device
 * pixels with one scale factor. Control runs from the page loop to a page, then to its elements,
 * each handed to the routine for its kind. Element texts and barcode captions are also recorded,
 * with the font used, in the optional DrawnText just before drawing. Pen and font stay set on the
 * shared painter between elements, so each routine sets what it needs before drawing.
 */
#include "platform/report/paint.h"

#include "platform/report/barcode.h"
#include "platform/report/pdftext.h"
#include "platform/report/report.h"

#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

QRectF toDevice(const QRectF& mm, double scale) {
    return QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale);
}

// Font sizes are points on paper; the device turns points into pixels at its own logical
// resolution, so the size is corrected by the ratio of the two.
QFont deviceFont(const QString& family, double points, bool bold, QPainter& painter, double scale) {
    QFont font(family.isEmpty() ? defaultFontFamily() : family);
    const double deviceDpi = painter.device()->logicalDpiY();
    const double paperDpi = scale * 25.4;
    // At 300 dots per inch on paper and a logical 96, 10 points become 31.25, which Qt turns into
    // about 41.7 pixels, or 10/72 inch on paper. The floor of 0.5 keeps the size positive, as Qt
    // requires.
    font.setPointSizeF(qMax(0.5, points * paperDpi / deviceDpi));
    font.setBold(bold);
    // Plain character-map glyphs: the shaped variants some CJK fonts pick for Latin letters
    // and digits have no Unicode value in a PDF, so the text could not be copied or searched.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// A line thinner than one device pixel is drawn one pixel wide.
QPen linePen(double millimetres, double scale) {
    const double width = millimetres * scale;
    if (width >= 1.0) return QPen(Qt::black, width);
    // A cosmetic pen ignores the painter's transform. At 3.78 pixels per mm a 0.2 mm line is 0.76
    // pixels and ends up here; at 11.8 it is 2.36 and keeps its real width.
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    return pen;
}

void paintFrame(QPainter& painter, const QRectF& rect, const Frame& frame, double scale) {
    if (!frame.any()) return;
    painter.setPen(linePen(0.2, scale));
    if (frame.left) painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.top) painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.right) painter.drawLine(rect.topRight(), rect.bottomRight());
    if (frame.bottom) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void paintText(QPainter& painter, const Element& element, double scale, DrawnText* drawn) {
    const QRectF rect = toDevice(element.rect, scale);
    // The frame comes before the empty-text return, so an empty cell still gets its borders.
    paintFrame(painter, rect, element.frame, scale);
    if (element.text.isEmpty()) return;
    int flags = 0;
    switch (element.align) {
    case HorizontalAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HorizontalAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HorizontalAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (element.verticalAlign) {
    case VerticalAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VerticalAlign::Middle:
        flags |= Qt::AlignVCenter;
        break;
    case VerticalAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (element.wordWrap) flags |= Qt::TextWordWrap;
    const QFont font = deviceFont(element.fontFamily, element.fontSize, element.bold, painter, scale);
    painter.setFont(font);
    if (drawn) drawn->add(font, element.text);
    painter.setPen(Qt::black);
    // The padding is 0.6 mm on the left and right only: a 20 mm wide element leaves 18.8 mm for
    // text, while top and bottom alignment reach the edge.
    const double padding = 0.6 * scale;
    painter.save();
    // Text too large for the element is cut at its rectangle. The save and restore around it keep
    // the clip from affecting later elements.
    painter.setClipRect(rect);
    painter.drawText(rect.adjusted(padding, 0, -padding, 0), flags, element.text);
    painter.restore();
}

void paintBarcode(QPainter& painter, const Element& element, double scale, DrawnText* drawn) {
    const QRectF rect = toDevice(element.rect, scale);
    // The bars are drawn without zint's text; the readable text goes under them in our own font,
    // sized to the element, so it stays legible whatever shape the element has.
    const BarcodeDrawing drawing = encodeBarcode(element.symbology, element.text, false);
    // The empty-size test also protects the divisions by the drawing's width and height below.
    if (!drawing.isValid() || drawing.size.isEmpty()) {
        // Data the symbology cannot carry is shown as text, so the label is not silently blank.
        if (!element.text.isEmpty()) {
            const QFont font = deviceFont(QString(), 7, false, painter, scale);
            painter.setFont(font);
            if (drawn) drawn->add(font, element.text);
            painter.setPen(Qt::black);
            painter.drawText(rect, Qt::AlignCenter, element.text);
        }
        return;
    }
    // The caption takes 22% of the height, at most 3.2 mm: a 10 mm element gives it 2.2 mm and the
    // bars 7.8, a 20 mm one gives 3.2 and 16.8.
    const double textHeight = element.showText ? qMin(rect.height() * 0.22, 3.2 * scale) : 0;
    const QRectF bars(rect.x(), rect.y(), rect.width(), rect.height() - textHeight);
    // Width and height scale separately, so the bars fill their area whatever the drawing's
    // proportions.
    const double sx = bars.width() / drawing.size.width();
    const double sy = bars.height() / drawing.size.height();
    painter.save();
    // Without an outline each bar keeps its exact width; a pen would thicken it and narrow the
    // gaps.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& bar : drawing.bars)
        painter.drawRect(
            QRectF(bars.x() + bar.x() * sx, bars.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    if (textHeight > 0) {
        QFont font(defaultFontFamily());
        font.setStyleStrategy(QFont::PreferNoShaping);
        // textHeight is already in device pixels, so only the logical resolution matters here: at
        // 96, a 12 pixel strip gives 9.6 pixels of type, or 7.2 points.
        font.setPointSizeF(qMax(0.5, textHeight * 0.8 * 72.0 / painter.device()->logicalDpiY()));
        painter.setFont(font);
        if (drawn) drawn->add(font, drawing.readableText);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.x(), bars.bottom(), rect.width(), textHeight), Qt::AlignCenter,
                         drawing.readableText);
    }
    painter.restore();
}

void paintPicture(QPainter& painter, const Element& element, double scale) {
    const QImage image = QImage::fromData(element.picture);
    // Empty or undecodable picture data leaves the area blank.
    if (image.isNull()) return;
    const QRectF rect = toDevice(element.rect, scale);
    QSizeF size = image.size();
    // The picture is fitted whole and centred: 400 x 200 in a 100 x 100 rectangle becomes 100 x
    // 50, with 25 left above and below.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.drawImage(target, image);
}

void paintLine(QPainter& painter, const Element& element, double scale) {
    const QRectF rect = toDevice(element.rect, scale);
    painter.setPen(linePen(element.lineWidth, scale));
    // The line is the rectangle's diagonal from top left to bottom right, so zero height makes it
    // horizontal and zero width vertical.
    painter.drawLine(rect.topLeft(), rect.bottomRight());
}

} // namespace

void paintElement(QPainter& painter, const Element& element, double pixelsPerMm, DrawnText* drawn) {
    switch (element.kind) {
    case ElementKind::Text:
        paintText(painter, element, pixelsPerMm, drawn);
        break;
    case ElementKind::Barcode:
        paintBarcode(painter, element, pixelsPerMm, drawn);
        break;
    case ElementKind::Picture:
        paintPicture(painter, element, pixelsPerMm);
        break;
    case ElementKind::Line:
        paintLine(painter, element, pixelsPerMm);
        break;
    }
}

void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm, DrawnText* drawn) {
    // Shapes are drawn without smoothing to keep bar and frame edges sharp, while text stays
    // smoothed. Items are painted in list order, so later ones cover earlier ones.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Element& element : page.items)
        paintElement(painter, element, pixelsPerMm, drawn);
}

void paintPages(QPainter& painter, const PreparedReport& report, double pixelsPerMm,
                const std::function<void()>& newPage, DrawnText* drawn) {
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        // The painter must already be on the first page: three pages make two calls, and one page
        // or none makes no call.
        if (i > 0) newPage();
        paintPage(painter, report.pages.at(i), pixelsPerMm, drawn);
    }
}

} // namespace report
