/*
 * Keeps a code with each item of a checkable tree under a data role of its own, and sets or reads
 * check states by that code. Lookups walk the items in tree order, while Qt's auto-tristate flag
 * carries a check down to the children and up to the parents.
 */
#include "platform/ui/checktree.h"

#include <QTreeWidgetItemIterator>

namespace ui {

namespace {
constexpr int codeRole = Qt::UserRole + 1;
}

CheckTree::CheckTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
}

// A new item starts unchecked, so adding one under a fully checked parent leaves that parent no
// longer fully checked.
QTreeWidgetItem* CheckTree::addItem(QTreeWidgetItem* parent, const QString& text, const QString& code) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, codeRole, code);
    // Qt keeps a parent's state in step with its children and passes a parent's check down.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

QString CheckTree::codeOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, codeRole).toString() : QString();
}

// With duplicate codes the first item in tree order is found. The iterator wants a non-const tree,
// hence the cast; nothing is changed.
QTreeWidgetItem* CheckTree::itemOfCode(const QString& code) const {
    for (QTreeWidgetItemIterator it(const_cast<CheckTree*>(this)); *it; ++it)
        if (codeOf(*it) == code) return *it;
    return nullptr;
}

void CheckTree::setCodeChecked(const QString& code, bool checked) {
    if (QTreeWidgetItem* item = itemOfCode(code))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckTree::isCodeChecked(const QString& code) const {
    const QTreeWidgetItem* item = itemOfCode(code);
    return item && item->checkState(0) == Qt::Checked;
}

QStringList CheckTree::checkedCodes() const {
    QStringList codes;
    // A parent is listed along with its children when they are all checked; with one of them
    // unchecked it is partly checked and left out.
    for (QTreeWidgetItemIterator it(const_cast<CheckTree*>(this)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked) codes << codeOf(*it);
    return codes;
}

// Setting the top level is enough, as each check is passed down.
void CheckTree::setAllChecked(bool checked) {
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace ui
