#include "business/session.h"
#include "forms/messageprompts.h"
#include "platform/os/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/scanpay/wxfk.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "shell/loading.h"
#include "shell/login.h"
#include "shell/shellforms.h"
#include "shell/termination.h"
#include "till/tillforms.h"

#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    os::SingleInstanceGuard guard("vmtillvane");
    if (guard.anotherInstanceRuns()) return 0;

    ui::Application app(argc, argv);
    forms::installMessagePrompts();
    schema::setProductInfo();
    shell::registerShellForms();
    sales::registerScanPayForms();
    till::registerTillForms();
    {
        shell::TF_Loading splash;
        ui::showModal(splash);
    }

    schema::TF_DataModule dataModule;
    ui::setErrorHandler([&](const std::exception& error) { dataModule.ApplicationEvents1Exception(error); });
    try {
        dataModule.DataModuleCreate();
    } catch (const std::exception& error) {
        ui::handleError(error);
    }
    if (dataModule.fatalErrorShown() || !dataModule.ADOConn.isOpen()) return 1;

    // The till's login loads no parameters and runs no upgrade (the back office keeps the
    // database up to date); the till writes its own log row.
    QWidget screen;
    QTimer::singleShot(0, &screen, [&screen] {
        try {
            if (!shell::tillLogin()) return;
        } catch (const std::exception& error) {
            ui::handleError(error);
            return;
        }
        if (shell::terminationRequested()) return;
        const business::Session& session = business::session();

        // The sales screen of the till takes this place once it is built.
        screen.setWindowTitle(schema::productInfo().brand + "Brenmoor收银系统");
        auto* layout = new QVBoxLayout(&screen);
        auto* text = new QLabel(QString("操作员：%1\n\n收银功能尚未提供。").arg(session.a_name), &screen);
        text->setObjectName("lPlaceholder");
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
        // Esc leaves the placeholder and ends the till.
        auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), &screen);
        QObject::connect(leave, &QShortcut::activated, &screen, &QWidget::close);
        screen.resize(640, 400);
        screen.show();
    });
    const int result = app.exec();
    ui::FormRegistry::instance().forgetForms();
    return shell::terminationRequested() ? 0 : result;
}
