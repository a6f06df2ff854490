/*
 * Turns a text into a list of rectangles and strings that can be painted at any scale. The
 * symbology name and the data choose the kind of code, zint encodes it in memory, and the
 * resulting vector drawing is copied into Qt types. A failure comes back as text in the result's
 * error field.
 */
#include "platform/report/barcode.h"

#include <memory>
#include <zint.h>

namespace report {

namespace {

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return !text.isEmpty();
}

// The EAN-13 check digit of the first 12 digits.
int eanCheckDigit(const QString& digits) {
    // Digits weigh 1 and 3 in turn: 690123456789 gives 26 + 3 * 34 = 128, so the check digit is 10
    // - 8 = 2. The outer % 10 turns a 10 into 0.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

int symbologyOf(const QString& name, const QString& data) {
    const QString lower = name.trimmed().toLower();
    // Shop goods mostly carry EAN-13 codes and internal goods codes of other lengths; "auto"
    // prints each in its own symbology.
    if (lower == "auto") {
        // Thirteen digits with a wrong last digit go to Code 128, where they are printed as they
        // stand.
        const bool ean =
            allDigits(data) &&
            (data.size() == 12 || (data.size() == 13 && eanCheckDigit(data) == data.at(12).digitValue()));
        return ean ? BARCODE_EANX : BARCODE_CODE128;
    }
    if (lower == "ean13" || lower == "ean") return BARCODE_EANX;
    if (lower == "qrcode" || lower == "qr") return BARCODE_QRCODE;
    return BARCODE_CODE128;
}

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

BarcodeDrawing encodeBarcode(const QString& symbology, const QString& data, bool showText) {
    BarcodeDrawing drawing;
    if (data.isEmpty()) {
        drawing.error = "empty";
        return drawing;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbologyOf(symbology, data);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    // Scanners need the quiet zones on both sides of the bars.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        drawing.error = QString::fromUtf8(symbol->errtxt);
        return drawing;
    }
    drawing.readableText = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    if (drawing.readableText.isEmpty()) drawing.readableText = data;
    drawing.size = QSizeF(symbol->vector->width, symbol->vector->height);
    // The rectangles and strings belong to the symbol and are freed with it on return, so their
    // values are copied.
    for (zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next)
        drawing.bars.append(QRectF(rect->x, rect->y, rect->width, rect->height));
    for (zint_vector_string* text = symbol->vector->strings; text; text = text->next) {
        BarcodeDrawing::Text item;
        item.baseline = QPointF(text->x, text->y);
        item.size = text->fsize;
        item.align = text->halign;
        item.text = QString::fromUtf8(reinterpret_cast<const char*>(text->text), text->length);
        drawing.texts.append(item);
    }
    return drawing;
}

} // namespace report
