#pragma once

#include "support/fixture.h"

#include <QString>
#include <QStringList>

namespace admin_testing {

// A database test for the administration forms: fast password hashes, a fresh session and
// parameters, the administration forms registered, and the errors that reach the
// application's handler recorded in errors_.
class AdminTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs the operator in (session values and parameters) without the login form.
    void logInAs(const QString& name);
    void addRole(const QString& roleSn, const QString& name, const QString& rights);
    void addOperator(const QString& sn, const QString& name, const QString& roleSn);
    QString value(const db::Statement& select);
    int count(const db::Statement& select);

    QStringList errors_;
};

} // namespace admin_testing
