/*
 * Builds the common frame of a list screen and wires its commands to one search-and-refresh cycle.
 * The constructor lays out an empty toolbar, the grid and an empty body; the add functions then
 * insert buttons, menu items and rows into that frame. Each command's action is also kept under
 * its object name, which is how a double click finds it. The search button, Enter in the keyword
 * box, the date bar and FormActivate all end in the virtual search(), which a screen overrides.
 */
#include "platform/ui/listform.h"

#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

ListForm::ListForm(QWidget* parent, const char* objectName, const QString& caption)
    : FormBase(parent, Kind::List) {
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(760, 480);
    toolbar_ = new QHBoxLayout;
    // This stretch stays the last item of the toolbar: buttons are inserted at count() - 1, just
    // before it, so they keep to the left in the order declared.
    toolbar_->addStretch();
    grid_ = new Grid(this);
    grid_->setObjectName("cxGrid");
    grid_->setAutoColumnWidth(true);
    menu_ = new QMenu(this);
    menu_->setObjectName("PopupMenu1");
    body_ = new QVBoxLayout;
    side_ = new QVBoxLayout;
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(side_);
    column_ = new QVBoxLayout;
    // Only this column has a stretch factor, so extra width goes to the grid's side and the side
    // panel keeps the width its content asks for.
    outer->addLayout(column_, 1);
    QVBoxLayout* layout = column_;
    layout->addLayout(toolbar_);
    layout->addWidget(grid_, 1);
    // The body is added even while empty, because insertAboveGrid counts on the grid and the body
    // being the last two items.
    layout->addLayout(body_);

    connect(grid_, &Grid::rightClicked, this, [this](const QPoint& at) {
        if (!menu_->isEmpty()) menu_->popup(at);
    });
    connect(grid_, &Grid::rowActivated, this, [this] {
        // The name is looked up when the row is activated, so setDoubleClickCommand may be called
        // before or after the command is declared. An unknown name or an empty action does
        // nothing.
        const auto run = runs_.find(doubleClick_);
        if (run != runs_.end() && run.value()) run.value()();
    });
}

// Registers the action first, then makes whichever of button and menu item has a caption. A
// command with neither can still be run by its key or by a double click. The result is nullptr
// when no button was made. Declaring a name again replaces its earlier entry in the lookup tables.
QPushButton* ListForm::addCommand(const ListCommand& command) {
    const QString name = QString::fromUtf8(command.objectName);
    runs_.insert(name, command.action);
    QPushButton* button = nullptr;
    if (!command.caption.isEmpty()) {
        button = makeButton(this, command.caption, command.objectName);
        toolbar_->insertWidget(toolbar_->count() - 1, button);
        connect(button, &QPushButton::clicked, this, [action = command.action] {
            if (action) action();
        });
        buttons_.insert(name, button);
    }
    if (!command.menuCaption.isEmpty()) {
        QAction* item = menu_->addAction(command.menuCaption);
        // The object name goes to the menu item only when there is no button to carry it, so a
        // lookup by name does not meet two objects.
        item->setObjectName(button ? QString() : name);
        connect(item, &QAction::triggered, this, [action = command.action] {
            if (action) action();
        });
        actions_.insert(name, item);
    }
    if (command.key != 0) {
        // With a button the key is bound to the button itself; without one it is bound straight to
        // the action.
        if (button)
            bindKey(command.key, button);
        else
            bindKey(command.key, command.action);
    }
    return button;
}

QToolButton* ListForm::addDropDown(const QString& caption, const char* objectName,
                                   const QList<ListCommand>& items) {
    QToolButton* button = makeMenuButton(this, caption, objectName);
    toolbar_->insertWidget(toolbar_->count() - 1, button);
    // These commands enter the same tables as those of addCommand, so commandAction and
    // setDoubleClickCommand find them too. Only menuCaption is shown; caption is not read here.
    for (const ListCommand& command : items) {
        const QString name = QString::fromUtf8(command.objectName);
        runs_.insert(name, command.action);
        QAction* item = button->menu()->addAction(command.menuCaption);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [action = command.action] {
            if (action) action();
        });
        actions_.insert(name, item);
        if (command.key != 0) bindKey(command.key, command.action);
    }
    return button;
}

void ListForm::addMenuSeparator() {
    menu_->addSeparator();
}

namespace {
// The rows above the grid go between the toolbar and the grid, in the order declared.
void insertAboveGrid(QVBoxLayout* layout, QLayout* row) {
    // The last two items are the grid and the body. With toolbar, grid and body the count is 3 and
    // the row goes in at 1; the next row sees 4 and goes in at 2, below the first.
    layout->insertLayout(layout->count() - 2, row);
}
} // namespace

QLineEdit* ListForm::addKeywordBox(const QString& label, const char* objectName, const char* buttonName,
                                   const QString& buttonCaption) {
    keyword_ = new QLineEdit(this);
    keyword_->setObjectName(objectName);
    installCharacterFilter(keyword_);
    searchButton_ = makeButton(this, buttonCaption, buttonName);
    searchRow_ = new QHBoxLayout;
    searchRow_->addWidget(new QLabel(label, this));
    searchRow_->addWidget(keyword_, 1);
    searchRow_->addWidget(searchButton_);
    insertAboveGrid(column_, searchRow_);
    connect(searchButton_, &QPushButton::clicked, this, [this] { search(); });
    connect(keyword_, &QLineEdit::returnPressed, this, [this] { search(); });
    bindKey(Qt::Key_F2, searchButton_);
    return keyword_;
}

DateRangeBar* ListForm::addDateBar(const QString& label, const char* beginName, const char* endName,
                                   DateShortcuts shortcuts) {
    dateBar_ = new DateRangeBar(this, shortcuts == DateShortcuts::Menu ? DateRangeBar::Style::Menu
                                                                       : DateRangeBar::Style::Buttons);
    dateBar_->setObjectName("dateBar");
    dateBar_->beginEdit()->setObjectName(beginName);
    dateBar_->endEdit()->setObjectName(endName);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    row->addWidget(dateBar_, 1);
    insertAboveGrid(column_, row);
    connect(dateBar_, &DateRangeBar::searchRequested, this, [this] { search(); });
    // When a keyword box was declared earlier, F2 already belongs to its search button, so the
    // date bar binds the key only in its absence.
    if (!searchButton_) bindKey(Qt::Key_F2, [this] { search(); });
    return dateBar_;
}

void ListForm::setGridName(const char* objectName) {
    grid_->setObjectName(objectName);
}

void ListForm::setCountFooter(const QString& fieldName, const QString& format) {
    // The column must already exist in the grid; for an unknown field no footer is set.
    if (GridColumn* column = grid_->column(fieldName)) column->setSummary(Summary::Count, format);
}

void ListForm::setDoubleClickCommand(const QString& objectName) {
    doubleClick_ = objectName;
}

QPushButton* ListForm::commandButton(const QString& objectName) const {
    return buttons_.value(objectName);
}

QAction* ListForm::commandAction(const QString& objectName) const {
    return actions_.value(objectName);
}

QString ListForm::keyword() const {
    return keyword_ ? keyword_->text().trimmed() : QString();
}

bool ListForm::hasFocusedRow() const {
    return grid_->focusedRow() >= 0;
}

QVariant ListForm::focusedValue(const QString& fieldName) const {
    const int row = grid_->focusedRow();
    return row < 0 ? QVariant() : grid_->value(row, fieldName);
}

// Walks the rows in the order shown and maps each position to its row number, which is what
// value() and setFocusedRow() take. Values are compared as text, so a number 7 matches the string
// "7". When no row matches, the focus is left as it was.
bool ListForm::refocus(const QString& fieldName, const QVariant& value) {
    for (int position = 0; position < grid_->shownRowCount(); ++position) {
        const int row = grid_->shownRow(position);
        if (grid_->value(row, fieldName).toString() == value.toString()) {
            grid_->setFocusedRow(row);
            return true;
        }
    }
    return false;
}

void ListForm::exportList() {
    grid_->exportWithDialog(windowTitle());
}

void ListForm::FormActivate() {
    // The keyword and dates are reset before search(), since the query reads them; the other way
    // round the list would still show the former filter.
    if (keyword_) keyword_->clear();
    if (dateBar_) dateBar_->resetToOpeningRange();
    search();
}

} // namespace ui
