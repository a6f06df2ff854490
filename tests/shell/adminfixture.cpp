/*
 * Puts the state that tests share within one process back to a known start and fills the tables
 * that logins and rights are read from. Helpers write roles and operators straight into the
 * database, and logInAs then copies such an operator into the session, so a test adds the role and
 * operator first and logs in afterwards.
 */
#include "adminfixture.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "shell/backup.h"
#include "shell/maintenanceforms.h"
#include "shell/passwords.h"

namespace admin_testing {

void AdminTest::SetUp() {
    DatabaseTest::SetUp();
    shell::setPasswordHashCost(shell::PasswordHashCost::Minimum);
    business::resetSession();
    business::systemParams() = business::SystemParams{};
    shell::installBackupRoutine({});
    shell::registerMaintenanceForms();
    ui::setErrorHandler(
        [this](const std::exception& error) { errors_.append(QString::fromUtf8(error.what())); });
}

void AdminTest::TearDown() {
    // The handler holds a pointer to this fixture, so it is removed before the object goes away.
    ui::setErrorHandler({});
    ui::FormRegistry::instance().clear();
    business::resetSession();
    DatabaseTest::TearDown();
}

void AdminTest::logInAs(const QString& name) {
    // An unknown name fails here, before the row is read. The assertion leaves only this function;
    // the calling test runs on.
    const std::optional<shell::OperatorRow> row = shell::findOperator(name);
    ASSERT_TRUE(row.has_value()) << name.toStdString();
    business::Session& session = business::session();
    session.a_sn = row->a_sn;
    session.a_name = row->a_name;
    session.r_sn = row->r_sn;
    session.currentDbFile = "jxc.mdb";
    business::loadSystemParams();
}

void AdminTest::addRole(const QString& roleSn, const QString& name, const QString& rights) {
    schema::execSQL(
        {"insert into jxc_role (r_sn, r_name, cggl, xsgl, scjg, scjh, kcgl, wlzk, tjgl, rcgl, qtcz) "
         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {roleSn, name, rights, rights, rights, rights, rights, rights, rights, rights, rights}});
}

void AdminTest::addOperator(const QString& sn, const QString& name, const QString& roleSn) {
    schema::execSQL({"insert into jxc_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje) values (?, ?, ?, '', 0)",
                     {sn, name, roleSn}});
}

QString AdminTest::value(const db::Statement& select) {
    return schema::getValue(select);
}

int AdminTest::count(const db::Statement& select) {
    // Text that is not a number, an empty result included, counts as 0.
    return schema::getValue(select).toInt();
}

} // namespace admin_testing
