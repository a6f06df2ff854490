/*
 * Paints the shell's pictures in memory with QPainter and returns each as a pixmap. The splash and
 * the banner share one diagonal blue gradient under white text, while the background tile and the
 * function picture take their colours from their arguments. No state is kept between calls, so a
 * caller gets a newly painted pixmap each time.
 */
#include "shell/artwork.h"

#include "schema/productinfo.h"

#include <QLinearGradient>
#include <QPainter>

namespace shell {

namespace {
void paintGradient(QPainter& painter, const QRect& area) {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    gradient.setColorAt(1, QColor(0x3a, 0x9b, 0xd9));
    painter.fillRect(area, gradient);
}
} // namespace

QPixmap splashPicture(const QSize& size) {
    QPixmap picture(size);
    QPainter painter(&picture);
    paintGradient(painter, picture.rect());
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    // Cutting 60 pixels off the bottom of the rectangle moves its centre up by 30; the second line
    // cuts 40 off the top and moves down by 20, so the two centres lie 50 pixels apart.
    painter.drawText(picture.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter,
                     schema::productInfo().brand + " Brenmoor");
    font.setPixelSize(18);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(0, 40, 0, 0), Qt::AlignCenter, "进销存管理系统");
    return picture;
}

QPixmap bannerPicture(const QSize& size, const QString& title) {
    QPixmap picture(size);
    QPainter painter(&picture);
    paintGradient(painter, picture.rect());
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A third of the height, but at least 14 pixels: a height of 90 gives 30, a height of 30 gives
    // 14 rather than 10.
    font.setPixelSize(qMax(14, size.height() / 3));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, title);
    return picture;
}

QPixmap backgroundTile(const QColor& window) {
    QPixmap tile(64, 64);
    QPainter painter(&tile);
    painter.fillRect(tile.rect(), window);
    // The line stays close to the window colour: slightly lighter on a dark window, slightly
    // darker on a light one.
    painter.setPen(window.lightness() < 128 ? window.lighter(112) : window.darker(104));
    // Runs from corner to corner, so repeated tiles join into unbroken diagonals.
    painter.drawLine(0, 63, 63, 0);
    return tile;
}

QPixmap functionPicture(const QString& text, int side) {
    QPixmap picture(side, side);
    // A new pixmap's content is undefined; without this fill the corners outside the rounded tile
    // could show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(1, 1, side - 2, side - 2);
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    // The hue comes from the text's hash, so equal texts share a colour within a run. The
    // remainder is taken before the cast to int, which keeps the hue within 0 to 359.
    const QColor colour = QColor::fromHsv(int(qHash(text) % 360), 110, 200);
    gradient.setColorAt(0, colour.lighter(125));
    gradient.setColorAt(1, colour.darker(115));
    painter.setBrush(gradient);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.drawRoundedRect(tile, side / 5.0, side / 5.0);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(side / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(tile, Qt::AlignCenter, text.left(1));
    return picture;
}

} // namespace shell
