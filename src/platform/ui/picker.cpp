/*
 * Provides the common frame of a selection window: a search box, a paged list, and optionally a
 * class tree, a grid of working rows and a row of command buttons. Typing, Enter or a new class
 * leads to requery, which builds one condition from the search text and class, gives it to the
 * fetch and has the grid read its pages again. Keys, buttons, menus and drops end in the same few
 * handlers, so each action behaves alike however it is started. The source must be set before a
 * query can run, and optional parts should be added before the commands and drag settings that use
 * them.
 */
#include "platform/ui/picker.h"

#include "platform/db/like.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace ui {

namespace {
// The item data role under which a tree item keeps its class code, apart from the caption shown.
constexpr int codeRole = Qt::UserRole + 1;
}

Picker::Picker(QWidget* parent, const char* objectName, const QString& caption)
    : FormBase(parent, Kind::List) {
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(900, 560);
    searchLabel_ = new QLabel(this);
    search_ = new QLineEdit(this);
    search_->setObjectName("tkey");
    installCharacterFilter(search_);
    grid_ = new Grid(this);
    grid_->setObjectName("cxGridView");
    top_ = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel_);
    searchRow->addWidget(search_, 1);
    top_->addLayout(searchRow);
    lists_ = new QHBoxLayout;
    lists_->addWidget(grid_, 3);
    bottom_ = new QHBoxLayout;
    bottom_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top_);
    layout->addLayout(lists_, 1);
    layout->addLayout(bottom_);

    connect(search_, &QLineEdit::returnPressed, this, [this] {
        requery();
        grid_->view()->setFocus();
    });
    // textEdited reports typing only, so text set by code does not start a query. With
    // searchOnEnter_ set, the list waits for Enter.
    connect(search_, &QLineEdit::textEdited, this, [this] {
        if (!searchOnEnter_) requery();
    });
    connect(grid_, &Grid::rowActivated, this, &Picker::pick);
    // These shortcuts work without the command buttons; changeWorking and deleteWorking do nothing
    // when there is no working grid.
    bindKey(Qt::Key_F8, [this] { pick(); });
    bindKey(Qt::Key_F9, [this] { changeWorking(); });
    bindKey(Qt::Key_Delete, [this] { deleteWorking(); });
    bindKey(Qt::Key_F5, [this] { acceptPicks(); });
}

Picker::~Picker() {
    // The grid reads from the fetch until it goes. The screen's part of the picker is gone by
    // now, so emptying the grid must not reach its handlers.
    grid_->blockSignals(true);
    grid_->setResultSet(db::ResultSet());
}

void Picker::setSource(db::Connection& connection, PagedFetch::Source source, int pageSize) {
    // The grid may still read from the old fetch, which the assignment below destroys, so it is
    // emptied first. The new source is not read until requery runs.
    grid_->setResultSet(db::ResultSet());
    connection_ = &connection;
    fetch_ = std::make_unique<PagedFetch>(connection, std::move(source), pageSize);
}

void Picker::setSearchIndex(const db::SubstringIndex& index, const QString& keyColumn) {
    searchIndex_ = index;
    searchKeyColumn_ = keyColumn;
}

void Picker::setSearchLabel(const QString& text) {
    searchLabel_->setText(text);
}

void Picker::setMultiSelect(bool on) {
    grid_->setMultiSelect(on);
}

// Puts the tree to the left of the list. A chosen class narrows the list through classColumn,
// which is placed in the SQL as it stands, while the class code is bound as a value.
QTreeWidget* Picker::addClassTree(const char* objectName, const QString& classColumn) {
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(objectName);
    tree_->setHeaderHidden(true);
    classColumn_ = classColumn;
    lists_->insertWidget(0, tree_, 1);
    // Filling or clearing the tree moves its current item too: the list is read again only when
    // the class it is narrowed to changes.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the tree is cleared. Comparing with the class last queried avoids
        // a second read when the current item moves to one with the same code.
        if (classApplied_ && item && item->data(0, codeRole).toString() != queriedClass_) requery();
    });
    return tree_;
}

// A null parent makes a top-level class, which needs addClassTree to have run. An item with an
// empty code does not narrow the list, so it can stand for all classes.
QTreeWidgetItem* Picker::addClass(QTreeWidgetItem* parent, const QString& caption, const QString& code) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, caption);
    item->setData(0, codeRole, code);
    return item;
}

void Picker::setClassApplied(bool on) {
    classApplied_ = on;
}

// Adds the second grid to the right of the list, under a caption if one is given. Call it before
// addCommandRow and setRowDragAndDrop, which look at working_ only once, when they are called.
Grid* Picker::addWorkingRows(const char* objectName, const QString& caption) {
    working_ = new Grid(this);
    working_->setObjectName(objectName);
    if (caption.isEmpty()) {
        lists_->addWidget(working_, 2);
    } else {
        workingCaption_ = new QLabel(caption, this);
        workingCaption_->setObjectName(QString::fromUtf8(objectName) + "Caption");
        auto* column = new QVBoxLayout;
        column->addWidget(workingCaption_);
        column->addWidget(working_, 1);
        lists_->addLayout(column, 2);
    }
    connect(working_, &Grid::rowActivated, this, &Picker::changeWorking);
    return working_;
}

void Picker::addCommandRow(const CommandButtons& buttons, const CommandRow& row) {
    buttons.add = makeButton(this, "加入所选商品", row.addName);
    buttons.modify = makeButton(this, "修改(F9)", "btnModi");
    buttons.remove = makeButton(this, "删除(Del)", "btnDel");
    buttons.ok = makeButton(this, "确定(F5)", "btnOK");
    buttons.cancel = makeButton(this, row.cancelCaption, "btnCancel");
    bottom_->addWidget(buttons.add);
    for (QPushButton* b : row.between)
        bottom_->addWidget(b);
    for (QPushButton* b : {buttons.modify, buttons.remove, buttons.ok, buttons.cancel})
        bottom_->addWidget(b);

    // Copied because the button and menu keep the callback after this call returns, when row may
    // be gone.
    const std::function<void()> add = row.add;
    connect(buttons.add, &QPushButton::clicked, this, [add] { add(); });
    connect(buttons.modify, &QPushButton::clicked, this, [this] { changeWorking(); });
    connect(buttons.remove, &QPushButton::clicked, this, [this] { deleteWorking(); });
    connect(buttons.ok, &QPushButton::clicked, this, [this] { acceptPicks(); });
    connect(buttons.cancel, &QPushButton::clicked, this, [this] { closeForm(); });
    if (!row.menus) return;

    auto* listMenu = new QMenu(this);
    listMenu->addAction("加入选中商品(&Z)", this, add);
    connect(grid_, &Grid::rightClicked, this, [listMenu](const QPoint& at) { listMenu->popup(at); });
    // Without a working grid only the list gets a menu.
    if (!working_) return;
    auto* workingMenu = new QMenu(this);
    workingMenu->addAction("修改(&X)", this, [this] { changeWorking(); });
    workingMenu->addAction("删除(&Y)", this, [this] { deleteWorking(); });
    workingMenu->addAction("删除全部(&Z)", this, [this] { deleteAllWorkingRows(); });
    connect(working_, &Grid::rightClicked, this, [workingMenu](const QPoint& at) { workingMenu->popup(at); });
}

QString Picker::searchKey() const {
    // Upper case matches the upper() that requery puts around each searched column.
    return search_->text().trimmed().toUpper();
}

QString Picker::chosenClass() const {
    const QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
    return item ? item->data(0, codeRole).toString() : QString();
}

// Selects the first item with this code. The change of current item may run requery through the
// tree's handler; an unknown code leaves the selection as it was.
void Picker::chooseClass(const QString& code) {
    if (!tree_) return;
    for (QTreeWidgetItemIterator each(tree_); *each; ++each)
        if ((*each)->data(0, codeRole).toString() == code) {
            tree_->setCurrentItem(*each);
            return;
        }
}

// Rebuilds the whole condition from the current search text and class, so nothing of an earlier
// search remains. Before setSource it does nothing. The order in which values are added must match
// the order of the placeholders in the final text.
void Picker::requery() {
    if (!fetch_) return;
    db::Statement condition;
    QStringList parts;
    const QString key = searchKey();
    if (!key.isEmpty() && !searchColumns_.isEmpty()) {
        // The columns the index holds are compared only in the rows it names: none is left out,
        // as the index names every row whose text may hold the key.
        const std::optional<db::Statement> indexed =
            searchIndex_ && connection_ ? db::rowsContaining(*connection_, *searchIndex_, key) : std::nullopt;
        // The part before the last dot is the table alias: "g.id" gives "g". A column counts as
        // held only under the same alias and if the index lists its name, so "g.g_name" is looked
        // up as "g_name".
        const QString alias = searchKeyColumn_.section('.', 0, -2);
        QStringList held, any;
        for (const QString& column : searchColumns_) {
            const bool inIndex = indexed && column.section('.', 0, -2) == alias &&
                                 searchIndex_->columns.contains(column.section('.', -1), Qt::CaseInsensitive);
            (inIndex ? held : any) << "upper(" + column + ") like ? escape '\\'";
        }
        if (!held.isEmpty()) {
            // Placed first because its values are bound first. With columns a and b held and c
            // not, the text is (key in (...) and (a or b)) or c, and the values are those of the
            // index query, two patterns for a and b, then one for c.
            any.prepend("(" + searchKeyColumn_ + " in (" + indexed->sql + ") and (" + held.join(" or ") +
                        "))");
            condition.values << indexed->values;
            for (int i = 0; i < held.size(); ++i)
                condition.bind(db::likeContains(key));
        }
        // Binds one pattern for each column outside the index; without an index query held is
        // empty and this covers all the columns.
        for (int i = held.size(); i < searchColumns_.size(); ++i)
            condition.bind(db::likeContains(key));
        parts << "(" + any.join(" or ") + ")";
    }
    const QString chosen = classApplied_ ? chosenClass() : QString();
    // Recorded before the read, so that the tree's handler compares with the class now in force.
    // It is empty while classes are not applied.
    queriedClass_ = chosen;
    if (!chosen.isEmpty() && !classColumn_.isEmpty()) {
        parts << classColumn_ + " = ?";
        condition.bind(chosen);
    }
    condition.sql = parts.join(" and ");
    fetch_->setCondition(condition);
    // A grid already on this fetch only needs to reload; after setSource it has to be attached
    // first.
    if (grid_->pagedFetch() == fetch_.get())
        grid_->reloadPages();
    else
        grid_->setPagedFetch(fetch_.get());
}

// In multi-select mode the selected rows win, and the focused row stands in when none is selected.
// The result is empty when the list shows no rows or has no focus.
QList<int> Picker::pickedRows() const {
    if (grid_->shownRowCount() == 0) return {};
    if (grid_->multiSelect()) {
        const QList<int> selected = grid_->selectedRows();
        if (!selected.isEmpty()) return selected;
    }
    const int focused = grid_->focusedRow();
    return focused < 0 ? QList<int>() : QList<int>{focused};
}

void Picker::pick() {
    const QList<int> rows = pickedRows();
    if (!rows.isEmpty()) pickRows(rows);
}

void Picker::changeWorking() {
    if (working_ && working_->focusedRow() >= 0) changeWorkingRow(working_->focusedRow());
}

void Picker::deleteWorking() {
    if (working_ && working_->focusedRow() >= 0) deleteWorkingRow(working_->focusedRow());
}

// Affects the working grid only if it already exists.
void Picker::setRowDragAndDrop(bool on) {
    grid_->setRowDragEnabled(on);
    if (working_) working_->setRowDragEnabled(on);
    setAcceptDrops(on);
}

// Decides by the source grid and the side of the list's right edge on which the row lands. With
// that edge at x = 800, a list row dropped at 850 is added and a working row dropped at 700 is
// handed to workingRowDropped; exactly 800 does neither. Returns whether a handler was called.
bool Picker::dropRow(const Grid* source, int row, const QPoint& position) {
    if (row < 0 || !source) return false;
    // The position is in the picker's coordinates, so the edge has to be mapped out of the grid's
    // own.
    const int listRightEdge = grid_->mapTo(this, QPoint(grid_->width(), 0)).x();
    if (source == grid_ && position.x() > listRightEdge && row < grid_->shownRowCount()) {
        candidateDropped(row);
        return true;
    }
    if (working_ && source == working_ && position.x() < listRightEdge) {
        workingRowDropped(row);
        return true;
    }
    return false;
}

namespace {
// The drags this picker takes: rows of its own grids.
const Grid* ownSource(const QObject* source, const Grid* list, const Grid* working) {
    // A source that is not a Grid, including a null one, gives null here, and so does a grid of
    // another window.
    const auto* grid = qobject_cast<const Grid*>(source);
    return grid && (grid == list || grid == working) ? grid : nullptr;
}
} // namespace

void Picker::dragEnterEvent(QDragEnterEvent* event) {
    if (ownSource(event->source(), grid_, working_) && Grid::draggedRow(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

// Repeats the test of dragEnterEvent, as acceptance is asked for again while the drag moves over
// the window.
void Picker::dragMoveEvent(QDragMoveEvent* event) {
    if (ownSource(event->source(), grid_, working_) && Grid::draggedRow(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

void Picker::dropEvent(QDropEvent* event) {
    const Grid* source = ownSource(event->source(), grid_, working_);
    // The row and position are taken now because the event and its data do not outlast this
    // handler.
    const int row = Grid::draggedRow(event->mimeData());
    if (!source || row < 0) return;
    event->acceptProposedAction();
    // The handlers may ask a question: they run once the drag has ended.
    const QPoint position = event->position().toPoint();
    // The picker may be destroyed before the timer fires. The source pointer is one of its own
    // grids, so the check on self covers it as well.
    QPointer<Picker> self(this);
    QTimer::singleShot(0, this, [self, source, row, position] {
        if (self) self->dropRow(source, row, position);
    });
}

} // namespace ui
