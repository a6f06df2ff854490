#pragma once

#include <functional>

class QPainter;

namespace report {

struct Element;
struct PreparedPage;
struct PreparedReport;

// Paints one element at its rectangle.
void paintElement(QPainter& painter, const Element& element, double pixelsPerMm);
// Paints one laid-out page; pixelsPerMm is the device's resolution in pixels per millimetre.
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm);
// Paints every page, calling newPage between them.
void paintPages(QPainter& painter, const PreparedReport& report, double pixelsPerMm,
                const std::function<void()>& newPage);

} // namespace report
