/*
 * Puts the shell's tests on a known footing and supplies the rows they act on. SetUp builds on the
 * base database fixture with a reset session, default parameters, the shell's forms and two hooks
 * that bring errors and modal dialogs into the test object; TearDown removes these before the base
 * goes down. The helpers write roles and operators straight to the tables, and logInAs fills the
 * session from an operator's row without the log-in form, so that row must exist first.
 */
#include "shellfixture.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "finance/wxcx.h"
#include "inventory/inventoryforms.h"
#include "masterdata/masterdataforms.h"
#include "outsourcing/outsourcingforms.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/modal.h"
#include "production/productionforms.h"
#include "purchasing/purchasingforms.h"
#include "sales/modidate.h"
#include "sales/scanpay/wxfk.h"
#include "schema/datamodule.h"
#include "shell/passwords.h"
#include "shell/shellforms.h"
#include "shell/termination.h"
#include "statistics/statisticsforms.h"
#include "till/tillforms.h"

namespace shell_testing {

void registerEveryForm() {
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
    till::registerTillForms();
}

void ShellTest::SetUp() {
    DatabaseTest::SetUp();
    shell::setPasswordHashCost(shell::PasswordHashCost::Minimum);
    shell::clearTerminationRequest();
    business::resetSession();
    business::systemParams() = business::SystemParams{};
    shell::registerShellForms();
    ui::setErrorHandler(
        [this](const std::exception& error) { errors_.append(QString::fromUtf8(error.what())); });
    ui::installModalHook([this](QDialog& dialog) {
        shownDialogs_.append(dialog.objectName());
        // A test that sets no onModal only gets the name recorded; calling an empty std::function
        // would throw.
        if (onModal) onModal(dialog);
    });
}

void ShellTest::TearDown() {
    // Both hooks capture this test object, so they must be gone before it is destroyed, or a later
    // dialog or error would reach a dead object.
    ui::installModalHook({});
    ui::setErrorHandler({});
    ui::FormRegistry::instance().clear();
    business::resetSession();
    shell::clearTerminationRequest();
    DatabaseTest::TearDown();
}

// `cggl` fills its own column, while `other` is repeated over the remaining eight.
void ShellTest::addRole(const QString& roleSn, const QString& cggl, const QString& other) {
    schema::execSQL(
        {"insert into jxc_role (r_sn, r_name, cggl, xsgl, scjg, scjh, kcgl, wlzk, tjgl, rcgl, qtcz) "
         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {roleSn, "role " + roleSn, cggl, other, other, other, other, other, other, other, other}});
}

void ShellTest::setRight(const QString& roleSn, const QString& module, const QString& text) {
    // The module is one of the nine fixed role columns of the test's own choosing.
    schema::execSQL({"update jxc_role set " + module + " = ? where r_sn = ?", {text, roleSn}});
}

void ShellTest::addOperator(const QString& sn, const QString& name, const QString& roleSn,
                            const QString& password) {
    schema::execSQL({"insert into jxc_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje) values (?, ?, ?, '', 0)",
                     {sn, name, roleSn}});
    // The password is stored by operator name, so the row has to be inserted first; without a
    // password a_pwd stays empty.
    if (!password.isEmpty()) shell::storePassword(name, password);
}

void ShellTest::logInAs(const QString& name) {
    const std::optional<shell::OperatorRow> row = shell::findOperator(name);
    // A failed assertion leaves only this helper: the calling test runs on with the session
    // unchanged.
    ASSERT_TRUE(row.has_value());
    business::Session& session = business::session();
    session.a_sn = row->a_sn;
    session.a_name = row->a_name;
    session.r_sn = row->r_sn;
    business::loadSystemParams();
}

int ShellTest::logRows(const QString& note) {
    return schema::getValue({"select count(*) from jxc_log where log_note = ?", {note}}).toInt();
}

} // namespace shell_testing
