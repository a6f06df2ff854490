/*
 * Shows one read-only box per till function and turns the key released in a box into that
 * function's key. Activation fills the boxes and disables them; the start button enables them, and
 * from then on the event filter passes released keys to saveValue. A key is assigned at the moment
 * of its release, not when the dialog is confirmed. Confirming refreshes the key names on the
 * sales screen and closes the dialog.
 */
#include "till/poskey.h"

#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "till/functionkeys.h"
#include "till/posmainform.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

namespace {
// The order decides where each box stands in the grid. The names are also the keys of keyBoxes and
// are handed to getFunctionKey, so they must match the names used there. function::member isn't
// offered here.
const QStringList& boxFunctions() {
    static const QStringList functions = {function::checkout,  function::picture,  function::drawer,
                                          function::hang,      function::recall,   function::deleteCurrent,
                                          function::deleteAll, function::quantity, function::lock,
                                          function::discount,  function::gift};
    return functions;
}
} // namespace

TF_PosKey::TF_PosKey(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_PosKey");
    setWindowTitle("快捷键设置");

    auto* boxes = new QGridLayout;
    int position = 0;
    for (const QString& name : boxFunctions()) {
        auto* box = new QLineEdit(this);
        box->setObjectName("t_" + name);
        box->setReadOnly(true);
        box->installEventFilter(this);
        keyBoxes.insert(name, box);
        // Two functions per row, each with a label and a box: position 3 goes to row 1, label in
        // column 2 and box in column 3.
        boxes->addWidget(new QLabel(name + "：", this), position / 2, (position % 2) * 2);
        boxes->addWidget(box, position / 2, (position % 2) * 2 + 1);
        ++position;
    }
    lHint = new QLabel("快捷键不能设置成数字键或字母键，请选用各功能键！\n"
                       "(默认F5为“付款”的快捷键，上下方向键为选择记录键！)",
                       this);
    lHint->setObjectName("lHint");
    btnStart = ui::makeButton(this, "单击该按钮开始设置快捷键", "btnStart");
    btnSave = ui::makeButton(this, "确定", "btnSave");
    btnExit = ui::makeButton(this, "退出", "btnExit");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(lHint);
    layout->addWidget(btnStart);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));

    connect(btnStart, &QPushButton::clicked, this, &TF_PosKey::btnStartClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_PosKey::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_PosKey::btnExitClick);
}

void TF_PosKey::FormActivate() {
    for (const QString& name : boxFunctions()) {
        QLineEdit* box = keyBoxes.value(name);
        box->setText(getFunctionKey(name));
        // A disabled box takes no keyboard focus, and saveValue refuses it as well, so no key
        // changes before the start button is pressed.
        box->setEnabled(false);
    }
}

void TF_PosKey::btnStartClick() {
    for (QLineEdit* box : std::as_const(keyBoxes))
        box->setEnabled(true);
    keyBoxes.value(function::checkout)->setFocus();
}

// An unknown function name finds no box and is dropped, as is a disabled box. The keypad flag goes
// into the code, so a keypad key can be told from its twin on the main block. Code 0 means the key
// can't be used.
void TF_PosKey::saveValue(const QString& functionName, int qtKey, Qt::KeyboardModifiers modifiers) {
    QLineEdit* box = keyBoxes.value(functionName);
    if (!box || !box->isEnabled()) return;
    const int code = keyCodeOfQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (code == 0) return;
    // The namespace is needed: inside the class the plain name would find this method instead of
    // the free function.
    const KeyAssignment result = till::saveValue(functionName, code);
    switch (result.outcome) {
    case KeyAssignment::Outcome::Taken:
        ui::showRefusal(keyTakenMessage(result.holder));
        break;
    case KeyAssignment::Outcome::Assigned:
        box->setText(result.keyName);
        break;
    case KeyAssignment::Outcome::Unnamed:
        break;
    }
}

void TF_PosKey::btnSaveClick() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The dialog may be open without a sales screen, so the registry is asked before the screen is
    // fetched.
    if (registry.isMade("TF_PosMainForm"))
        if (auto* screen = registry.formAs<TF_PosMainForm>("TF_PosMainForm")) screen->refreshKeyCaptions();
    closeForm(QDialog::Accepted);
}

void TF_PosKey::btnExitClick() {
    closeForm();
}

bool TF_PosKey::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return ui::FormBase::eventFilter(watched, event);
    // The box takes the key itself: no shortcut of the dialog runs on it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape) key->accept();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Swallowing the press keeps the box from acting on it; the assignment waits for the
        // release. Esc and Tab go through so that the dialog can still be left and the focus
        // moved.
        return key->key() != Qt::Key_Escape && key->key() != Qt::Key_Tab;
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key held down sends repeated releases; skipping them means one assignment per
        // keystroke.
        if (key->isAutoRepeat() || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab) return false;
        // The function is found backwards from its box. An edit that isn't in keyBoxes gives an
        // empty name, which saveValue drops.
        saveValue(keyBoxes.key(box), key->key(), key->modifiers());
        return true;
    }
    return ui::FormBase::eventFilter(watched, event);
}

} // namespace till
