#pragma once

#include <QString>

namespace ui {

// The folder and file choosers of both programs. Each returns the chosen path, or empty
// text when the user cancelled. filter is in the form "Excel 工作簿 (*.xlsx)".
QString chooseOpenFile(const QString& caption, const QString& filter, const QString& folder = QString());
QString chooseSaveFile(const QString& caption, const QString& suggestedName, const QString& filter);
QString chooseFolder(const QString& caption, const QString& folder = QString());

// The folder a chooser of the form (by object name) starts in: where its last file went, at
// first the user's documents folder. Remembered for the run of the program.
QString startFolder(const QString& form);
void rememberFolder(const QString& form, const QString& folder);

// Where the choosers go instead of the system dialogs (tests install one). nullptr restores them;
// the chooser it replaces is returned.
class FileChooser {
public:
    enum class Kind { Open, Save, Folder };
    virtual ~FileChooser() = default;
    virtual QString choose(Kind kind, const QString& caption, const QString& suggestion) = 0;
};
FileChooser* installFileChooser(FileChooser* chooser);

} // namespace ui
