#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace report {

// A barcode as zint draws it: bars and texts in units of the narrowest bar (the X dimension),
// quiet zones included. zint computes every check digit, so what is drawn is what a scanner
// reads.
struct BarcodeDrawing {
    struct Text {
        QPointF baseline; // x is the anchor of the alignment below
        double size = 0;  // font height
        int align = 0;    // 0 centre, 1 left, 2 right
        QString text;
    };
    QSizeF size;
    QVector<QRectF> bars;
    QVector<Text> texts;
    QString readableText; // the text of the symbol, check digits included
    QString error;        // not empty when the data cannot be encoded
    bool isValid() const { return error.isEmpty() && !bars.isEmpty(); }
};

// symbology: "code128" (also the fallback for an unknown name), "ean13", "qrcode", or "auto":
// EAN-13 for 12 digits or 13 digits with a right check digit, else Code 128.
BarcodeDrawing encodeBarcode(const QString& symbology, const QString& data, bool showText);

} // namespace report
