/*
 * Shows the goods classes as a tree and carries out creating, renaming and deleting on the stored
 * classes. The tree is empty until reload() builds the nodes from the table; class id and code are
 * kept in item data, where the selection getters read them. Moving the selection marks the node,
 * adjusts the menu and emits classChosen(), while changes to the classes are announced by
 * classesChanged(). loading_ keeps the signals of a rebuild from being taken for user actions.
 */
#include "masterdata/goodsclasstree.h"

#include "masterdata/goodsclasses.h"

#include "platform/ui/application.h"
#include "platform/ui/messages.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QStyle>
#include <functional>

namespace masterdata {

namespace {
constexpr int cidRole = Qt::UserRole;
constexpr int codeRole = Qt::UserRole + 1;
} // namespace

GoodsClassTree::GoodsClassTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("TreeView1");
    setHeaderHidden(true);
    setColumnCount(1);
    // Editing starts with a click on the selected node or the edit key, but only on nodes that
    // reload() made editable.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    menu_ = new QMenu(this);
    menu_->setObjectName("PopupMenu1");
    create_ = menu_->addAction("创建类别(&X)", this, &GoodsClassTree::createClass);
    rename_ = menu_->addAction("重命名(&Y)", this, &GoodsClassTree::renameClass);
    delete_ = menu_->addAction("删除类别(&Z)", this, &GoodsClassTree::deleteClass);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu works on the current item, so a right click first selects the node under the
        // pointer. Over empty space the selection stays as it was.
        if (QTreeWidgetItem* item = itemAt(at)) setCurrentItem(item);
        updateMenu();
        menu_->popup(viewport()->mapToGlobal(at));
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        markSelected();
        updateMenu();
        if (!loading_) emit classChosen(selectedClassId());
    });
    // The end of a label edit stores the new name and its quick code.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (loading_) return;
        const QString name = item->text(0).trimmed();
        const int cid = item->data(0, cidRole).toInt();
        // itemChanged also fires when markSelected() changes a font or colour. The comparison with
        // the stored name sorts those cases out, so only a new text is written.
        if (name.isEmpty() || name == goodsClass(cid).name) return;
        try {
            renameGoodsClass(cid, name);
        } catch (const std::exception& error) {
            ui::handleError(error);
        }
        emit classesChanged();
    });
}

void GoodsClassTree::reload() {
    // New nodes belong to the tree from their construction, so setText() and setIcon() below
    // already emit itemChanged. The flag keeps the rename handler from answering each with a
    // query.
    loading_ = true;
    clear();
    QHash<int, QTreeWidgetItem*> items;
    const std::vector<GoodsClass> classes = loadGoodsClasses();
    // Parents come before their children by id, but a parent made later is placed too.
    std::vector<const GoodsClass*> pending;
    for (const GoodsClass& each : classes)
        pending.push_back(&each);
    bool placed = true;
    // Each pass places the classes whose parent already has a node. If class 5 lies under class 7
    // and is read first, one pass places 7 and the next places 5. A pass that places nothing ends
    // the loop, so classes whose parent does not exist are left out of the tree.
    while (!pending.empty() && placed) {
        placed = false;
        std::vector<const GoodsClass*> rest;
        for (const GoodsClass* each : pending) {
            QTreeWidgetItem* parent = each->pid == 0 ? nullptr : items.value(each->pid);
            if (each->pid != 0 && !parent) {
                rest.push_back(each);
                continue;
            }
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
            item->setText(0, each->name);
            item->setData(0, cidRole, each->cid);
            item->setData(0, codeRole, each->code);
            // The root stays without the flag, the same limit renameClass() keeps.
            if (each->pid != 0) item->setFlags(item->flags() | Qt::ItemIsEditable);
            items.insert(each->cid, item);
            placed = true;
        }
        pending = rest;
    }
    // Classes with subclasses and those without have their own images.
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (QTreeWidgetItem* item : items)
        item->setIcon(0, item->childCount() > 0 ? folder : leaf);
    expandAll();
    // Cleared before the root is selected, so that listeners get classChosen() for it.
    loading_ = false;
    if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
    markSelected();
    updateMenu();
}

int GoodsClassTree::selectedClassId() const {
    return currentItem() ? currentItem()->data(0, cidRole).toInt() : 0;
}

QString GoodsClassTree::selectedClassCode() const {
    return currentItem() ? currentItem()->data(0, codeRole).toString() : QString();
}

QString GoodsClassTree::selectedClassName() const {
    return currentItem() ? currentItem()->text(0) : QString();
}

bool GoodsClassTree::rootSelected() const {
    return currentItem() && !currentItem()->parent();
}

QTreeWidgetItem* GoodsClassTree::itemOf(int cid) const {
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        if ((*it)->data(0, cidRole).toInt() == cid) return *it;
    return nullptr;
}

bool GoodsClassTree::selectClass(int cid) {
    QTreeWidgetItem* item = itemOf(cid);
    if (!item) return false;
    setCurrentItem(item);
    return true;
}

int GoodsClassTree::nodeCount() const {
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassTree*>(this)); *it; ++it)
        ++count;
    return count;
}

bool GoodsClassTree::selectNode(int position) {
    int at = 0;
    for (QTreeWidgetItemIterator it(this); *it; ++it, ++at)
        if (at == position) {
            setCurrentItem(*it);
            return true;
        }
    return false;
}

void GoodsClassTree::updateMenu() {
    const bool root = rootSelected() || !currentItem();
    rename_->setEnabled(!root);
    delete_->setEnabled(!root);
}

void GoodsClassTree::markSelected() {
    // The selected class in red bold type.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        // The walk covers the whole tree to take the mark off the node that had it before; an
        // empty brush gives back the default colour.
        QFont font = (*it)->font(0);
        const bool selected = *it == currentItem();
        font.setBold(selected);
        (*it)->setFont(0, font);
        (*it)->setForeground(0, selected ? QBrush(Qt::red) : QBrush());
    }
}

void GoodsClassTree::createClass() {
    const int parent = selectedClassId();
    if (parent == 0) return;
    ClassCreation made;
    try {
        made = createGoodsClass(parent);
    } catch (const std::exception& error) {
        ui::handleError(error);
        return;
    }
    if (!made.refusal.isEmpty()) {
        ui::showRefusal(made.refusal);
        return;
    }
    // reload() selects the root, so the new class has to be selected afterwards. Listeners hear of
    // both selections before classesChanged().
    reload();
    selectClass(made.cid);
    emit classesChanged();
}

void GoodsClassTree::renameClass() {
    if (currentItem() && !rootSelected()) editItem(currentItem(), 0);
}

void GoodsClassTree::deleteClass() {
    const int cid = selectedClassId();
    if (cid == 0) return;
    // The slot can be called without the menu, so the root is refused here too. The refusal comes
    // before the question, and nobody confirms a deletion that cannot happen.
    const QString refusal = deleteGoodsClassRefusal(cid);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除当前类别吗?")) return;
    deleteGoodsClass(cid);
    reload();
    emit classesChanged();
}

bool GoodsClassTree::searchTyped(const QString& text) {
    if (text.isEmpty()) return false;
    const GoodsClass found = findGoodsClass(text);
    if (found.cid == 0) return false;
    // The first node of that name.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->text(0) == found.name) {
            setCurrentItem(*it);
            (*it)->setExpanded(true);
            for (int i = 0; i < (*it)->childCount(); ++i)
                expandRecursively(indexFromItem((*it)->child(i)));
            return true;
        }
    return false;
}

void GoodsClassTree::searchButton(const QString& text) {
    // A hit ends the search here; a miss, which includes an empty text, goes back to the root with
    // everything expanded.
    if (searchTyped(text)) return;
    if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
    expandAll();
}

} // namespace masterdata
