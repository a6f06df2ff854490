/*
 * Turns notices from the database layer into windows. installServerNotice registers one callback:
 * waiting shows or updates a single reused window, the end of the wait hides it, and a confirmed
 * save shows a toast that deletes itself.
 */
#include "shell/servernotice.h"

#include "platform/db/connection.h"
#include "platform/ui/toast.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace shell {

namespace {

// The guarded pointer becomes null when the window is destroyed, so the next wait builds a new
// one. waitText is a plain pointer to a child of that window and is valid only while the window
// exists.
QPointer<QWidget> waitNotice;
QLabel* waitText = nullptr;

void showWaiting(const QString& text) {
    if (!waitNotice) {
        waitNotice = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        waitNotice->setObjectName("serverWaitNotice");
        waitNotice->setWindowTitle("系统提示");
        // Keeps the notice from taking the focus away from the window the user works in.
        waitNotice->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(waitNotice);
        waitText = new QLabel(waitNotice);
        waitText->setWordWrap(true);
        waitText->setMinimumWidth(360);
        layout->addWidget(waitText);
        waitNotice->setStyleSheet("background: #fff8dc; border: 1px solid #c8a000; padding: 8px;");
    }
    waitText->setText(QString(text).replace("\r\n", "\n"));
    waitNotice->adjustSize();
    waitNotice->show();
    waitNotice->raise();
    // Painted without running the program's timers or taking input: the wait sits inside an action.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

void endWaiting() {
    if (waitNotice) waitNotice->hide();
}

void showSaved(const QString& text) {
    auto* toast = new ui::Toast;
    toast->setAttribute(Qt::WA_DeleteOnClose);
    // Closing on finished triggers WA_DeleteOnClose, which frees the toast.
    QObject::connect(toast, &ui::Toast::finished, toast, &QWidget::close);
    toast->showMessage(QString(text).replace("\r\n", "\n"));
}

} // namespace

void installServerNotice() {
    db::setServerNotice([](db::ServerNotice kind, const QString& text) {
        // Without a QApplication, as in a console program, widgets cannot be created, so the
        // notice is dropped.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        switch (kind) {
        case db::ServerNotice::Waiting:
            showWaiting(text);
            break;
        case db::ServerNotice::WaitOver:
            endWaiting();
            break;
        case db::ServerNotice::Saved:
            showSaved(text);
            break;
        }
    });
}

QWidget* serverWaitNotice() {
    return waitNotice && waitNotice->isVisible() ? waitNotice.data() : nullptr;
}

} // namespace shell
