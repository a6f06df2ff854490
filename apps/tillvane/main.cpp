#include "forms/messageprompts.h"
#include "platform/os/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "sales/scanpay/wxfk.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "shell/coreforms.h"
#include "shell/loading.h"
#include "shell/login.h"
#include "shell/servernotice.h"
#include "shell/termination.h"
#include "till/posmainform.h"
#include "till/tillforms.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    os::SingleInstanceGuard guard("vmtillvane");
    if (guard.anotherInstanceRuns()) return 0;

    // A start that cannot go on says why, before any window.
    if (!ui::prepareStart("tillvane", argv)) return 1;
    ui::Application app(argc, argv);
    forms::installMessagePrompts();
    shell::installServerNotice();
    schema::setProductInfo();
    shell::registerCoreShellForms();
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

    // The sales screen is the till's one window: its start applies the skin and runs the till's
    // login (which loads no parameters and runs no upgrade: the back office keeps the database up
    // to date, and the login writes the till's own log row); closing it ends the program.
    auto* screen = ui::FormRegistry::instance().formAs<till::TF_PosMainForm>("TF_PosMainForm");
    QObject::connect(screen, &QDialog::finished, &app, &QApplication::quit);
    QTimer::singleShot(0, screen, [screen, &app] {
        try {
            if (!screen->FormShow([] { return shell::tillLogin(); })) {
                app.quit();
                return;
            }
        } catch (const std::exception& error) {
            ui::handleError(error);
            app.quit();
            return;
        }
        if (shell::terminationRequested()) return;
        screen->showMaximized();
    });
    const int result = app.exec();
    ui::FormRegistry::instance().forgetForms();
    return shell::terminationRequested() ? 0 : result;
}
