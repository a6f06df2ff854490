/*
 * Opens a path through the installed opener when one is set, otherwise as a file URL through the
 * desktop, and returns the answer of whichever was used.
 */
#include "platform/ui/fileopen.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

namespace {

std::function<bool(const QString&)>& opener() {
    static std::function<bool(const QString&)> installed;
    return installed;
}

} // namespace

bool openWithDefaultProgram(const QString& path) {
    if (opener()) return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void installFileOpener(std::function<bool(const QString& path)> installed) {
    opener() = std::move(installed);
}

} // namespace ui
