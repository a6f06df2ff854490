#include "finance/wxcx.h"
#include "forms/messageprompts.h"
#include "inventory/inventoryforms.h"
#include "masterdata/masterdataforms.h"
#include "outsourcing/outsourcingforms.h"
#include "platform/os/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "production/productionforms.h"
#include "purchasing/purchasingforms.h"
#include "sales/modidate.h"
#include "sales/scanpay/wxfk.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "shell/loading.h"
#include "shell/mainform.h"
#include "shell/servernotice.h"
#include "shell/shellforms.h"
#include "shell/termination.h"
#include "statistics/statisticsforms.h"

#include <QTimer>

int main(int argc, char** argv) {
    // A second start ends at once, without a message; the running one is not disturbed.
    os::SingleInstanceGuard guard("vmbrenmoor");
    if (guard.anotherInstanceRuns()) return 0;

    // A start that cannot go on says why, before any window.
    if (!ui::prepareStart("brenmoor", argv)) return 1;
    ui::Application app(argc, argv);
    forms::installMessagePrompts();
    shell::installServerNotice();
    schema::setProductInfo();
    shell::registerShellForms();
    masterdata::registerMasterDataForms();
    sales::registerScanPayForms();
    sales::registerSalesForms();
    finance::registerFinanceForms();
    purchasing::registerPurchasingForms();
    inventory::registerInventoryForms();
    production::registerProductionForms();
    outsourcing::registerOutsourcingForms();
    statistics::registerStatisticsForms();
    {
        shell::TF_Loading splash;
        ui::showModal(splash);
    }

    // The main window is made before the data module and touches no table until it is shown.
    shell::TF_MainForm mainForm;
    schema::TF_DataModule dataModule;
    ui::setErrorHandler([&](const std::exception& error) { dataModule.ApplicationEvents1Exception(error); });
    try {
        dataModule.DataModuleCreate();
    } catch (const std::exception& error) {
        ui::handleError(error);
    }
    if (dataModule.fatalErrorShown() || !dataModule.ADOConn.isOpen()) return 1;

    // The showing sequence (skin, login, first activation) runs inside the message loop.
    QTimer::singleShot(0, &mainForm, [&mainForm] { mainForm.FormShow(); });
    const int result = app.exec();
    ui::FormRegistry::instance().forgetForms();
    return shell::terminationRequested() ? 0 : result;
}
