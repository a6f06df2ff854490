#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace testing_support {

// The captions of a menu's shown items in order, a submenu's items after it indented by two
// blanks, so that a test compares a whole menu at once.
inline QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    if (!menu) return texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        texts << action->text();
        if (action->menu())
            for (const QAction* item : action->menu()->actions())
                if (item->isVisible() && !item->isSeparator()) texts << "  " + item->text();
    }
    return texts;
}

} // namespace testing_support
