#pragma once

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

// What a chart view shows as a clerk sees it: the text of every shown text item (the title, the
// axes' labels and titles, the marks of bars and slices, the legend's entries), sorted, and how
// many items in all are shown (bars, slices, lines, grid lines, axes' lines among them).
struct ChartDrawing {
    QStringList texts;
    int items = 0;
    bool operator==(const ChartDrawing& other) const { return texts == other.texts && items == other.items; }
};

inline ChartDrawing chartDrawing(QChartView* view) {
    // Laid out at one size, whether or not its form is shown.
    view->chart()->setGeometry(QRectF(0, 0, 800, 500));
    // The chart lays itself out in a few rounds of posted events after it is shown or replaced.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    ChartDrawing drawing;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->isVisible()) continue;
        ++drawing.items;
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && !text->toPlainText().isEmpty())
            drawing.texts << text->toPlainText();
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item); text && !text->text().isEmpty())
            drawing.texts << text->text();
    }
    drawing.texts.sort();
    return drawing;
}

inline void PrintTo(const ChartDrawing& drawing, std::ostream* out) {
    *out << drawing.items << " items, texts: " << drawing.texts.join(" | ").toStdString();
}

} // namespace testing_support
