#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

namespace shell {

// The pictures of the shell's windows, drawn rather than shipped as files.
QPixmap splashPicture(const QSize& size);
QPixmap bannerPicture(const QSize& size, const QString& title); // login and screen lock
// The main window's "bg", in the given window colour so that the skin's text stays readable on it.
QPixmap backgroundTile(const QColor& window);
// The picture of a function button: a rounded tile with the first character of its text.
QPixmap functionPicture(const QString& text, int side);

} // namespace shell
