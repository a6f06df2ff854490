#pragma once

#include "platform/ui/formbase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ui {

class DateRangeBar;
class Grid;

// One command of a list form: a toolbar button, an item of the grid's right-click menu, or
// both, and the key that presses it. An empty caption leaves the button out, an empty menu
// caption the menu item.
struct ListCommand {
    QString caption;        // "增加"
    const char* objectName; // "btnAdd"
    QString menuCaption;    // "增加(&T)"
    int key = 0;            // Qt::Key_F2, 0 for none
    std::function<void()> action;
};

// The base of the lists of master data: the caption, a toolbar of declared commands, an
// optional date bar, an optional keyword box with its search button, the grid with a footer
// count, and a right-click menu made from the same commands.
//
// Keys: the commands' keys, F2 to query (once a keyword box or date bar is declared), Esc to
// close. Double-clicking a row runs the command chosen with setDoubleClickCommand.
//
// A screen declares its parts in its constructor, in the order they are shown, and overrides
// search() to reopen its list; FormActivate empties the keyword, resets the date bar and searches.
// After an add or modify, refocus() puts the focus back on the row that was worked on.
class ListForm : public FormBase {
    Q_OBJECT
public:
    ListForm(QWidget* parent, const char* objectName, const QString& caption);

    Grid* grid() const { return grid_; }
    QMenu* popupMenu() const { return menu_; }
    QLineEdit* keywordBox() const { return keyword_; }
    QPushButton* searchButton() const { return searchButton_; }
    DateRangeBar* dateBar() const { return dateBar_; }
    // The button or menu item of a declared command, by its object name (nullptr when absent).
    QPushButton* commandButton(const QString& objectName) const;
    QAction* commandAction(const QString& objectName) const;

    // The keyword as typed, trimmed.
    QString keyword() const;
    // The field of the focused row (an invalid value when the list is empty).
    QVariant focusedValue(const QString& fieldName) const;
    bool hasFocusedRow() const;
    // Focuses the first shown row whose field holds the value; false when none does.
    bool refocus(const QString& fieldName, const QVariant& value);

    // Exports what the grid shows, asking for the file (the caption names it).
    void exportList();

public slots:
    // Reopens the list with the keyword and dates shown; the screen's own query.
    virtual void search() {}
    void closeClick() { closeForm(); }

protected:
    // Declaring the parts, in the order they are shown.
    QPushButton* addCommand(const ListCommand& command);
    void addMenuSeparator();
    // A toolbar button that drops down its commands, each an item of its own menu under its
    // menu caption (found by commandAction); the grid's right-click menu does not repeat them.
    QToolButton* addDropDown(const QString& caption, const char* objectName, const QList<ListCommand>& items);
    // The keyword box, its label and its search button (F2, and Enter in the box).
    QLineEdit* addKeywordBox(const QString& label, const char* objectName = "tkey",
                             const char* buttonName = "btnSearch", const QString& buttonCaption = "查询(F2)");
    // The date bar with its label; a shortcut searches. The two dates get the names given.
    enum class DateShortcuts { Buttons, Menu };
    DateRangeBar* addDateBar(const QString& label, const char* beginName, const char* endName,
                             DateShortcuts shortcuts = DateShortcuts::Buttons);
    // The grid's object name, columns and footer count (shown under the first column named).
    void setGridName(const char* objectName);
    void setCountFooter(const QString& fieldName, const QString& format);
    void setDoubleClickCommand(const QString& objectName);
    // Rows the screen adds below the grid (a detail line, a second grid).
    QVBoxLayout* bodyLayout() const { return body_; }
    // The row of the keyword box, where a screen adds a hint beside it (nullptr before).
    QHBoxLayout* searchRow() const { return searchRow_; }
    // A panel the screen adds left of the toolbar and the grid (a class tree); empty by default.
    QVBoxLayout* sideLayout() const { return side_; }

    void FormActivate() override;

private:
    QHBoxLayout* toolbar_;
    QVBoxLayout* body_;
    QVBoxLayout* side_;
    QVBoxLayout* column_; // the toolbar, the rows above the grid, the grid and the body
    QHBoxLayout* searchRow_ = nullptr;
    Grid* grid_;
    QMenu* menu_;
    QLineEdit* keyword_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    DateRangeBar* dateBar_ = nullptr;
    QHash<QString, QPushButton*> buttons_;
    QHash<QString, QAction*> actions_;
    QHash<QString, std::function<void()>> runs_;
    QString doubleClick_;
};

} // namespace ui
