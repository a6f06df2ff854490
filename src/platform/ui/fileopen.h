#pragma once

#include <QString>
#include <functional>

namespace ui {

// Opens a local file with the program the desktop associates with it. Tests install their own
// opener to see which file would open; nullptr restores the desktop's.
bool openWithDefaultProgram(const QString& path);
void installFileOpener(std::function<bool(const QString& path)> opener);

} // namespace ui
