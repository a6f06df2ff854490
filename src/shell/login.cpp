/*
 * Signs an operator in, for the main program or the till, and fills the shared session with who is
 * working. FormActivate lists the operators, btnOKClick checks the password, sets up the session
 * and registers the program, and FormClose ends the application unless loginDone_ was set.
 * session.loginMode selects the variant: tillLogin sets it to "PosLogin" before showing the dialog
 * and clears it afterwards. In that mode btnOKClick skips the log entry, parameters and database
 * upgrade, and tillLogin writes its own log entry.
 */
#include "shell/login.h"

#include "business/oplog.h"
#include "shell/artwork.h"
#include "shell/passwords.h"
#include "shell/skin.h"
#include "shell/termination.h"

#include "business/numbering.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "platform/db/transaction.h"
#include "platform/os/localaddress.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/upgrade.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TF_Login::TF_Login(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Login");
    setFixedSize(420, 300);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setFixedHeight(110);
    Image1->setPixmap(bannerPicture(QSize(420, 110), "操作员登录"));

    comAdmin = new QComboBox(this);
    comAdmin->setObjectName("comAdmin");
    comAdmin->setEditable(false);
    tpwd = new QLineEdit(this);
    tpwd->setObjectName("tpwd");
    tpwd->setEchoMode(QLineEdit::Password);
    lMsg = new QLabel(this);
    lMsg->setObjectName("lMsg");
    lMsg->setStyleSheet("color: #c00000;");
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("用户名称：", this), 0, 0);
    fields->addWidget(comAdmin, 0, 1);
    fields->addWidget(new QLabel("用户密码：", this), 1, 0);
    fields->addWidget(tpwd, 1, 1);
    fields->addWidget(lMsg, 2, 1);
    auto* buttons = ui::buttonRow({btnOK, btnCancel});
    auto* body = new QVBoxLayout;
    body->setContentsMargins(40, 12, 40, 16);
    body->addLayout(fields);
    body->addStretch();
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    layout->addLayout(body);

    connect(comAdmin, &QComboBox::currentIndexChanged, this, &TF_Login::comAdminPropertiesChange);
    connect(btnOK, &QPushButton::clicked, this, &TF_Login::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Login::btnCancelClick);
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are
    // bound.
    bindKey(Qt::Key_Return, btnOK);
    bindKey(Qt::Key_Enter, btnOK);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnCancel);
}

void TF_Login::FormActivate() {
    // Read at each activation, so loginMode must be set before the dialog is shown.
    const bool till = business::session().loginMode == "PosLogin";
    setWindowTitle(schema::productInfo().brand + (till ? "BrenmoorPOS管理系统" : "Brenmoor管理系统") +
                   " ---- 操作员登录");
    btnOK->setEnabled(true);
    const db::ResultSet names = schema::database().select("select a_name from jxc_admin order by id");
    {
        // Clearing and refilling the list changes the current index, and each change would run a
        // password lookup. Signals are held back for this block and the handler is called once
        // after it.
        const QSignalBlocker quiet(comAdmin);
        comAdmin->clear();
        for (int row = 0; row < names.recordCount(); ++row)
            comAdmin->addItem(names.textAt(row, 0));
        // -1 means no selection, which comAdminPropertiesChange answers by returning early.
        comAdmin->setCurrentIndex(comAdmin->count() > 0 ? 0 : -1);
    }
    comAdminPropertiesChange();
    tpwd->clear();
    tpwd->setFocus();
    // The form can be shown again, so a login from an earlier showing must not count for this one.
    loginDone_ = false;
}

void TF_Login::comAdminPropertiesChange() {
    lMsg->clear();
    if (comAdmin->currentIndex() < 0) return;
    const QString stored =
        schema::getValue({"select a_pwd from jxc_admin where a_name = ?", {comAdmin->currentText()}});
    if (stored.isEmpty()) lMsg->setText("初始密码为空");
}

void TF_Login::btnOKClick() {
    const std::optional<OperatorRow> row = findOperator(comAdmin->currentText());
    // An unknown operator and a wrong password get the same message. The check for a row comes
    // first because *row is only valid when there is one.
    if (!row || !checkPassword(*row, tpwd->text())) {
        ui::showRefusal("用户密码不正确，请重新输入！");
        tpwd->clear();
        tpwd->setFocus();
        return;
    }

    business::Session& session = business::session();
    // A copy, not a reference: the catch block below takes the old values from it.
    const business::Session previous = session;
    // Blocks a second click while the login runs; the catch block enables the button again.
    btnOK->setEnabled(false);
    try {
        session.localIp = os::firstLocalAddress();
        session.a_name = row->a_name;
        session.a_sn = row->a_sn;
        session.r_sn = row->r_sn;
        session.currentDbFile = "jxc.mdb";
        // The inner block commits the log entry and ends its transaction before the parameters are
        // loaded and the upgrade starts.
        if (session.loginMode != "PosLogin") {
            {
                db::Transaction tx(schema::database());
                business::writeLog("登录系统");
                tx.commit();
            }
            business::loadSystemParams();
            schema::upgradeDatabase({session.a_name, &business::getPyInitials});
        }
        // Other workstations see this program and its operator (the clean-up waits for them).
        business::registerProgram(session.a_name);
    } catch (...) {
        // The operator changes only on a login that went through; the dialog stays open so
        // Enter or F5 can try again.
        session.a_name = previous.a_name;
        // Every session field assigned in the try block has to be restored here as well; a new one
        // needs a line in both places.
        session.a_sn = previous.a_sn;
        session.r_sn = previous.r_sn;
        session.currentDbFile = previous.currentDbFile;
        session.localIp = previous.localIp;
        btnOK->setEnabled(true);
        // Passes the error on after the restore, so neither loginDone_ nor the closing below is
        // reached.
        throw;
    }
    // Set before closeForm, because FormClose would otherwise end the application after a good
    // login.
    loginDone_ = true;
    try {
        TF_Skin::setAdminSkin();
    } catch (const std::exception& error) {
        // A skin that cannot be loaded keeps the previous one; the login stands.
        ui::handleError(error);
    }
    closeForm(QDialog::Accepted);
}

void TF_Login::btnCancelClick() {
    // For this caller a cancel leaves the application running, as FormClose then finds loginDone_
    // set.
    if (business::session().pickerCaller == "hb") loginDone_ = true;
    closeForm(QDialog::Rejected);
}

void TF_Login::FormClose() {
    if (!loginDone_) terminateApplication();
}

bool tillLogin() {
    business::Session& session = business::session();
    session.loginMode = "PosLogin";
    // Clears the mode when the function is left, also by an exception from the lookup or the
    // dialog. A mode left behind would make the next ordinary login behave as a till login.
    struct ClearMode {
        business::Session& session;
        ~ClearMode() { session.loginMode.clear(); }
    } clearMode{session};
    auto* login = ui::FormRegistry::instance().formAs<TF_Login>("TF_Login");
    if (!login) throw std::runtime_error(ui::missingFormMessage("TF_Login").toStdString());
    ui::showModal(*login);
    // The log entry below is written with the mode already cleared; the guard's second clearing
    // then changes nothing.
    session.loginMode.clear();
    if (!login->loginDone()) return false;
    db::Transaction tx(schema::database());
    business::writeLog("登录POS系统");
    tx.commit();
    return true;
}

} // namespace shell
