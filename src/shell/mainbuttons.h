#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace shell {

// One right: a module text of jxc_role and a position counted from 1.
struct RightNeed {
    QString module;
    int position = 0;
};

// What a button of the main window does.
enum class ButtonAction {
    OpenForm,       // check the rights, open the form through the registry
    ChangeOperator, // the login with pickerCaller "hb"
    Exit,           // close the main window (exit question)
    TillMenu,       // pop up the till statistics menu
    SkinChooser,    // the skin form made by the showing sequence
    None,           // a button that is not shown and does nothing
};

// Done just before the form is shown.
enum class Preparation { None, HandOverZero, SetCaption };

// A function of the main window and every button (or menu entry) that starts it.
struct MainButton {
    QStringList names; // object names; the first is the one the handler is named after
    int panel = 0;     // 0 the top bar, 1 to 9 the panels
    ButtonAction action = ButtonAction::OpenForm;
    QString form;  // class name in the form registry
    QString label; // the text the button shows (the form's own caption)
    std::vector<RightNeed> rights;
    bool needsAllRights = false; // else any one of the rights opens the form
    QString refusalAction;       // ends with "！"
    Preparation preparation = Preparation::None;
    QString caption; // for Preparation::SetCaption
    bool shown = true;
};

const std::vector<MainButton>& mainButtons();
// The function behind a button name; nullptr for a name of no button.
const MainButton* mainButton(const QString& name);

// The rights test of a function, with the right check handed in (hasRight in the program).
bool rightsPass(const MainButton& button, const std::function<bool(const QString&, int)>& hasRight);

// The main window's refusal text for an action.
QString refusalText(const QString& action);
// The main window's function that opens the form; nullptr when none does.
const MainButton* mainButtonOfForm(const QString& form);
// Opens the form as the main window does, after the rights of its function (refused with its
// text); for every other opener of a list the main window starts. False when refused.
bool openFormWithRights(const QString& form);

// The entries of the till statistics menu, in menu order, with their captions. The two
// entries that no function stands behind are kept hidden.
struct TillMenuEntry {
    QString name;
    QString caption;
    bool shown = true;
};
const std::vector<TillMenuEntry>& tillMenuEntries();

} // namespace shell
