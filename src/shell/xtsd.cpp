/*
 * Shows a frameless dialog that holds the screen until the session's operator is verified. The
 * state is one flag, unlocked_: activation clears it, a correct password sets it, and
 * FormCloseQuery answers with it.
 */
#include "shell/xtsd.h"

#include "shell/artwork.h"
#include "shell/passwords.h"

#include "business/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

TF_Xtsd::TF_Xtsd(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Xtsd");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(400, 240);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setFixedHeight(100);
    // The picture size matches the fixed width of the dialog and the label height, so change the
    // three together or the banner is stretched.
    Image1->setPixmap(bannerPicture(QSize(400, 100), "系统已锁定"));
    lAdmin = new QLabel(this);
    lAdmin->setObjectName("lAdmin");
    tpwd = new QLineEdit(this);
    tpwd->setObjectName("tpwd");
    tpwd->setEchoMode(QLineEdit::Password);
    btnOK = ui::makeButton(this, "解    锁(F5)", "btnOK");

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("操作员：", this), 0, 0);
    fields->addWidget(lAdmin, 0, 1);
    fields->addWidget(new QLabel("用户密码：", this), 1, 0);
    fields->addWidget(tpwd, 1, 1);
    fields->addWidget(btnOK, 2, 1, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(40, 12, 40, 16);
    body->addLayout(fields);
    layout->addLayout(body);

    connect(btnOK, &QPushButton::clicked, this, &TF_Xtsd::btnOKClick);
    bindKey(Qt::Key_F5, btnOK);
    // Neither Esc nor F4 (nor the window manager's close) opens the lock.
    bindKey(Qt::Key_Escape, std::function<void()>());
    bindKey(Qt::Key_F4, std::function<void()>());
    // Alt+F4 is a different combination from plain F4 and needs its own entry.
    bindKey((Qt::AltModifier | Qt::Key_F4).toCombined(), std::function<void()>());
}

void TF_Xtsd::FormActivate() {
    // Without this reset a form shown again would still allow closing after an earlier unlock.
    unlocked_ = false;
    // With no screen the position stays as it is. An available area of 1920x1040 at the origin
    // gives (959,519) minus (199,119), so the form moves to (760,400).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    lAdmin->setText(business::session().a_name);
    tpwd->clear();
    tpwd->setFocus();
}

bool TF_Xtsd::FormCloseQuery() {
    return unlocked_;
}

void TF_Xtsd::btnOKClick() {
    const std::optional<OperatorRow> row = findOperator(business::session().a_name);
    // A missing operator gets the same refusal as a wrong password, and the test of row first
    // keeps an empty optional from being dereferenced.
    if (row && checkPassword(*row, tpwd->text())) {
        // Must come before closeForm, because FormCloseQuery refuses while the flag is false.
        unlocked_ = true;
        closeForm(QDialog::Accepted);
        return;
    }
    ui::showRefusal("用户密码错误，请重新输入！");
    tpwd->clear();
    tpwd->setFocus();
}

} // namespace shell
