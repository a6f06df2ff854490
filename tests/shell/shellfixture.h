#pragma once

#include "support/fixture.h"

#include <QDialog>
#include <QStringList>
#include <functional>

namespace shell_testing {

// The forms of both programs, registered as each program registers them.
void registerEveryForm();

// A database test with the shell's forms registered, fast password hashes, a fresh session,
// the errors that reach the application's handler recorded, and the modal loop replaced by
// `onModal` (by default the shown dialogs are only recorded).
class ShellTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an operator with a role whose nine right texts are all `rights` unless given.
    void addOperator(const QString& sn, const QString& name, const QString& roleSn,
                     const QString& password = "");
    void addRole(const QString& roleSn, const QString& cggl = "", const QString& other = "");
    void setRight(const QString& roleSn, const QString& module, const QString& text);
    void logInAs(const QString& name);
    int logRows(const QString& note);

    QStringList errors_;
    QStringList shownDialogs_;
    std::function<void(QDialog&)> onModal;
};

} // namespace shell_testing
