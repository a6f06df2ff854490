#pragma once

#include <QStringList>
#include <QTreeWidget>

namespace ui {

// A tree whose items carry a code and a check box; checking an item checks its children, and
// a parent shows whether all, some or none of its children are checked.
class CheckTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CheckTree(QWidget* parent = nullptr);

    // parent nullptr adds a top-level item.
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, const QString& code);
    QTreeWidgetItem* itemOfCode(const QString& code) const;
    static QString codeOf(const QTreeWidgetItem* item);

    void setCodeChecked(const QString& code, bool checked);
    bool isCodeChecked(const QString& code) const; // fully checked
    // The codes of every fully checked item, in tree order.
    QStringList checkedCodes() const;
    void setAllChecked(bool checked);
};

} // namespace ui
