/*
 * Asks the user for a file or folder, through an installed chooser when there is one and otherwise
 * through Qt's dialog over the active window. Apart from that it keeps one folder per form in
 * memory. The choosers do not read or update that folder themselves: a caller passes startFolder's
 * result in and calls rememberFolder once its file is done.
 */
#include "platform/ui/filedialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QStandardPaths>
#include <utility>

namespace ui {

namespace {
FileChooser* chooser = nullptr;
}

namespace {
QHash<QString, QString>& folders() {
    static QHash<QString, QString> byForm;
    return byForm;
}
} // namespace

QString startFolder(const QString& form) {
    const QString remembered = folders().value(form);
    // The remembered folder can have gone since the last dialog, so it is looked for at each use;
    // the documents folder and then the home folder stand in.
    if (!remembered.isEmpty() && QDir(remembered).exists()) return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void rememberFolder(const QString& form, const QString& folder) {
    folders().insert(form, folder);
}

FileChooser* installFileChooser(FileChooser* newChooser) {
    return std::exchange(chooser, newChooser);
}

QString chooseOpenFile(const QString& caption, const QString& filter, const QString& folder) {
    if (chooser) return chooser->choose(FileChooser::Kind::Open, caption, folder);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString chooseSaveFile(const QString& caption, const QString& suggestedName, const QString& filter) {
    if (chooser) return chooser->choose(FileChooser::Kind::Save, caption, suggestedName);
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedName, filter);
}

QString chooseFolder(const QString& caption, const QString& folder) {
    if (chooser) return chooser->choose(FileChooser::Kind::Folder, caption, folder);
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}

} // namespace ui
