/*
 * Keeps one table for the whole program from tag and role to a control, held by weak pointers.
 * Registering a pair again replaces its control, and one destroyed since then reads back as null.
 */
#include "platform/ui/callerboxes.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

using Key = QPair<QString, int>;

QHash<Key, QPointer<QWidget>>& boxes() {
    static QHash<Key, QPointer<QWidget>> registered;
    return registered;
}

} // namespace

void registerCallerBox(const QString& tag, CallerBox role, QWidget* control) {
    boxes().insert(Key(tag, int(role)), control);
}

QWidget* callerBox(const QString& tag, CallerBox role) {
    if (tag.isEmpty()) return nullptr;
    return boxes().value(Key(tag, int(role))).data();
}

} // namespace ui
