#pragma once

#include <functional>

class QPainter;

namespace report {

class DrawnText;
struct Element;
struct PreparedPage;
struct PreparedReport;

// Paints one element at its rectangle; the texts it draws are recorded in `drawn` when given.
void paintElement(QPainter& painter, const Element& element, double pixelsPerMm, DrawnText* drawn = nullptr);
// Paints one laid-out page; pixelsPerMm is the device's resolution in pixels per millimetre.
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm, DrawnText* drawn = nullptr);
// Paints every page, calling newPage between them.
void paintPages(QPainter& painter, const PreparedReport& report, double pixelsPerMm,
                const std::function<void()>& newPage, DrawnText* drawn = nullptr);

} // namespace report
