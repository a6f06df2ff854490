#pragma once

#include <QPixmap>
#include <QSize>

namespace shell {

// The pictures of the shell's windows, drawn rather than shipped as files.
QPixmap splashPicture(const QSize& size);
QPixmap bannerPicture(const QSize& size, const QString& title); // login and screen lock
QPixmap backgroundTile();                                       // the main window's "bg"
// The picture of a function button: a rounded tile with the first character of its text.
QPixmap functionPicture(const QString& text, int side);

} // namespace shell
