/*
 * Shows a fixed 420 by 280 window whose widgets are made once in the constructor, while
 * FormActivate sets the picture, link and position again at each activation. A QLabel has no click
 * signal, so the form installs itself as the picture's event filter and closes from there.
 */
#include "shell/about.h"

#include "shell/artwork.h"

#include "schema/productinfo.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

TF_About::TF_About(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_About");
    setWindowTitle("关于软件");
    setWindowFlag(Qt::FramelessWindowHint, true);
    setFixedSize(420, 280);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    homeUrl = new QLabel(this);
    homeUrl->setObjectName("homeUrl");
    homeUrl->setOpenExternalLinks(true);
    homeUrl->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(Image1, 1);
    layout->addWidget(homeUrl);
}

void TF_About::FormActivate() {
    const schema::ProductInfo& info = schema::productInfo();
    Image1->setPixmap(splashPicture(QSize(420, 250)));
    homeUrl->setText(QString("<a href=\"%1\">%1</a>").arg(info.webAddress.toHtmlEscaped()));
    homeUrl->setToolTip(info.webAddress);
    // Without a primary screen the form stays where it is. rect().center() is half the form's own
    // size, (209, 139) here, so subtracting it puts the form's middle on the screen's middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool TF_About::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        closeForm();
        return true;
    }
    // Every other event goes to the base class, so its own filtering keeps working.
    return ui::FormBase::eventFilter(watched, event);
}

} // namespace shell
