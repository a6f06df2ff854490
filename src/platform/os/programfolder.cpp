/*
 * Finds the program's base folder anew on each call and builds paths by appending to it.
 */
#include "platform/os/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace os {

QString programFolder() {
    QString folder = qEnvironmentVariable("BRENMOOR_HOME");
    if (folder.isEmpty()) {
        // applicationDirPath() needs an application object; before there is one, the current
        // folder is used.
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    }
    folder = QDir::fromNativeSeparators(QDir(folder).absolutePath());
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

QString programPath(const QString& relative) {
    return programFolder() + relative;
}

} // namespace os
