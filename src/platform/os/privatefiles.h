#pragma once

#include <QByteArray>
#include <QString>

namespace os {

// Files that hold secrets (keys, databases, their backups) are readable by their owner only.

enum class NewPrivateFile { Written, AlreadyThere, Failed };

// Makes the file with mode 0600 in one step, only where no file of that name exists yet (two
// programs starting at once never both write one), writes the contents and flushes them to the
// disk. A write that fails removes the file again.
NewPrivateFile writeNewPrivateFile(const QString& path, const QByteArray& contents);

// Makes a file readable and writable by its owner only (0600), a folder usable by its owner
// only (0700). Returns whether the mode is so afterwards (false also when nothing is there).
bool restrictToOwner(const QString& path);

} // namespace os
