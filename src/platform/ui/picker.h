#pragma once

#include "platform/db/substringindex.h"
#include "platform/ui/formbase.h"
#include "platform/ui/pagedfetch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace ui {

class Grid;

// The base of the pickers of goods, partners and people: a search box, an optional class
// tree, a grid over a paged fetch (100 rows at a time, sorted in the database), single or
// multi-select, and optionally the grid of the operator's working rows beside it.
//
// Keys: Enter or a double click in the list, and F8, pick the selected rows (pickRows); F9 or a
// double click changes the focused working row, Del deletes it; F5 runs acceptPicks; Esc closes.
// The search runs on Enter in the search box (which then focuses the list) or, unless
// setSearchOnEnter(true), on every change of the text.
class Picker : public FormBase {
    Q_OBJECT
public:
    Picker(QWidget* parent, const char* objectName, const QString& caption);
    ~Picker() override;

    QLineEdit* searchBox() const { return search_; }
    Grid* grid() const { return grid_; }
    QTreeWidget* classTree() const { return tree_; }
    Grid* workingGrid() const { return working_; }
    // The caption over the working rows (nullptr when none was declared).
    QLabel* workingCaption() const { return workingCaption_; }
    PagedFetch* fetch() const { return fetch_.get(); }

    // The trimmed search text in upper case.
    QString searchKey() const;
    // The code of the class chosen in the tree; empty for none.
    QString chosenClass() const;
    void chooseClass(const QString& code);
    // The rows to pick: the selected rows in multi-select, else the focused row.
    QList<int> pickedRows() const;

    // Drag and drop between the lists (setRowDragAndDrop): a row of the list dropped right of the
    // list's right edge is picked (candidateDropped); a working row dropped left of it goes
    // (workingRowDropped). The position is in the picker's coordinates; only the dragged row is
    // acted on, the focus stays where it was. Answers whether the drop did anything.
    bool dropRow(const Grid* source, int row, const QPoint& position);

public slots:
    // Applies the search key and the chosen class to the fetch and reads the first page again.
    void requery();
    void pick();
    void changeWorking();
    void deleteWorking();

protected:
    // Declaring. The source's statement parts are constants; the search matches "contains"
    // on any of the columns, bound and escaped.
    void setSource(db::Connection& connection, PagedFetch::Source source,
                   int pageSize = PagedFetch::defaultPageSize);
    void setSearchColumns(const QStringList& columns) { searchColumns_ = columns; }
    // The search columns of the key's table (its alias) that the index holds are searched through
    // it: only the rows whose texts hold the search text are compared. keyColumn names the table's
    // id in the source ("g.id"). The rows found are those of the plain search.
    void setSearchIndex(const db::SubstringIndex& index, const QString& keyColumn);
    void setSearchOnEnter(bool onEnter) { searchOnEnter_ = onEnter; }
    void setSearchLabel(const QString& text);
    void setMultiSelect(bool on);
    // The class tree left of the list; a chosen class keeps the rows whose column holds its
    // code. The screen adds the classes with addClass.
    QTreeWidget* addClassTree(const char* objectName, const QString& classColumn);
    QTreeWidgetItem* addClass(QTreeWidgetItem* parent, const QString& caption, const QString& code);
    // Whether the chosen class narrows the list (on by default); off, the tree is left as it is
    // and the list holds every class.
    void setClassApplied(bool on);
    // The grid of working rows right of the list; the screen fills it. With a caption, a label
    // above it that the screen may change (workingCaption).
    Grid* addWorkingRows(const char* objectName, const QString& caption = QString());
    // Controls the screen adds above the lists and below them.
    QVBoxLayout* topLayout() const { return top_; }
    QHBoxLayout* bottomLayout() const { return bottom_; }

    // The command row of the pickers that stage rows, below the lists in this order:
    // "加入所选商品" (add), the screen's own buttons, "修改(F9)" (changeWorking), "删除(Del)"
    // (deleteWorking), "确定(F5)" (acceptPicks) and the cancel button, which closes the picker.
    // With menus, a right click on the list offers "加入选中商品(&Z)" (add) and one on the
    // working rows "修改(&X)", "删除(&Y)" and "删除全部(&Z)" (deleteAllWorkingRows). The keys are
    // the picker's own.
    struct CommandRow {
        std::function<void()> add{}; // required
        const char* addName = "btnSele";
        QList<QPushButton*> between{}; // made and connected by the screen
        QString cancelCaption = "取消(Esc)";
        bool menus = false;
    };
    // The screen's members that receive the row's buttons.
    struct CommandButtons {
        QPushButton*& add;
        QPushButton*& modify;
        QPushButton*& remove;
        QPushButton*& ok;
        QPushButton*& cancel;
    };
    void addCommandRow(const CommandButtons& buttons, const CommandRow& row);

    // The screen's own handlers.
    virtual void pickRows(const QList<int>& rows) { Q_UNUSED(rows); }
    virtual void changeWorkingRow(int row) { Q_UNUSED(row); }
    virtual void deleteWorkingRow(int row) { Q_UNUSED(row); }
    virtual void deleteAllWorkingRows() {}
    virtual void acceptPicks() {}
    // The drops; by default as a pick of the row and as deleting the working row.
    void setRowDragAndDrop(bool on);
    virtual void candidateDropped(int row) { pickRows({row}); }
    virtual void workingRowDropped(int row) { deleteWorkingRow(row); }

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QLabel* searchLabel_;
    QLineEdit* search_;
    QVBoxLayout* top_;
    QHBoxLayout* lists_;
    QHBoxLayout* bottom_;
    Grid* grid_;
    QTreeWidget* tree_ = nullptr;
    Grid* working_ = nullptr;
    QLabel* workingCaption_ = nullptr;
    bool classApplied_ = true;
    std::unique_ptr<PagedFetch> fetch_;
    QStringList searchColumns_;
    db::Connection* connection_ = nullptr;
    std::optional<db::SubstringIndex> searchIndex_;
    QString searchKeyColumn_;
    QString classColumn_;
    QString queriedClass_; // the class the list was last read for
    bool searchOnEnter_ = false;
};

} // namespace ui
