#pragma once

#include <QTreeWidget>

class QAction;
class QMenu;

namespace masterdata {

// The goods class tree of the goods list, of the class panel of the goods dialogs and of the
// goods import: selection, create, rename in place, delete with the subtree, and search.
class GoodsClassTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit GoodsClassTree(QWidget* parent = nullptr);

    // Reads the classes again, expands the whole tree and selects the root.
    void reload();
    int selectedClassId() const; // 0 with none
    QString selectedClassCode() const;
    QString selectedClassName() const;
    bool rootSelected() const;
    // Selects the class; false when it is not in the tree.
    bool selectClass(int cid);
    // The n-th node in tree order (0 the root), selected; false when there are fewer.
    bool selectNode(int position);
    int nodeCount() const;

    QMenu* menu() const { return menu_; }
    QAction* createAction() const { return create_; }
    QAction* renameAction() const { return rename_; }
    QAction* deleteAction() const { return delete_; }

    // Incremental search of a typed text; the search button's with the root when nothing is found.
    bool searchTyped(const QString& text);
    void searchButton(const QString& text);

public slots:
    void createClass();
    void renameClass();
    void deleteClass();

signals:
    void classChosen(int cid);
    // A class was made, renamed or deleted.
    void classesChanged();

private:
    void updateMenu();
    void markSelected();
    QTreeWidgetItem* itemOf(int cid) const;

    QMenu* menu_;
    QAction* create_;
    QAction* rename_;
    QAction* delete_;
    bool loading_ = false;
};

} // namespace masterdata
