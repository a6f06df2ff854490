#pragma once

#include <QString>

namespace os {

// The folder the program's relative paths (data/, report/, Layout/ ...) start from:
// BRENMOOR_HOME when set, else the folder of the running executable. Ends with '/'.
QString programFolder();

// A path inside the program folder, written with '/'.
QString programPath(const QString& relative);

} // namespace os
