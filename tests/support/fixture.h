#pragma once

#include "schema/datamodule.h"
#include "support/scriptedmessages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// A temporary program folder (BRENMOOR_HOME) with an unencrypted settings file.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& relative) const;

    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray previousHome_;
};

// A program folder with a fresh account database data/jxc.mdb holding every table and its
// default rows, copied from one made once per test program; the data module is connected.
class DatabaseTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<schema::TF_DataModule> dataModule_;
    // The server database of this test (on a server only).
    QString serverDatabase_;
    db::Connection& connection() { return dataModule_->ADOConn; }
    // From now on each statement that makes the change ("insert", "update" or "delete") to the
    // table fails as a full disk would, on either engine; with a value, only the statements
    // bound to (or naming) that value. stopFailing() ends it.
    void failChanges(const QString& change, const QString& table, const QVariant& value = QVariant());
    void stopFailing();
    // The first row's values as text, joined by the separator; empty when there is none. Read
    // one by one, not through "||", where the file writes a real 5.0 as "5.0" and the server "5":
    // here it reads "5" on either engine.
    QString fields(const QString& sql, const QVariantList& values = {}, const QString& separator = "/");
    // The first value of each row as text, joined by the separator, in the statement's order (an
    // aggregate such as group_concat takes the rows in no order the server keeps).
    QString joinedRows(const QString& sql, const QVariantList& values = {}, const QString& separator = ",");
    ScriptedMessages messages_;
    ScriptedModals modals_;
};

// The file that every DatabaseTest copies, made on first use.
QString templateDatabase();

// The engine the database tests run on, from the environment: BRENMOOR_TEST_ENGINE=postgresql
// with BRENMOOR_TEST_SERVER, the libpq connection string of a server (without a database name;
// its password from the password file), puts each test's account database on that server, made
// from a template database there; otherwise each test has its own SQLCipher file.
bool onServer();
// The connection string of a database on the test server.
QString serverDatabase(const QString& database);
// An empty database on the test server for the life of the object (dropped after).
class ScratchServerDatabase {
public:
    ScratchServerDatabase();
    ~ScratchServerDatabase();
    ScratchServerDatabase(const ScratchServerDatabase&) = delete;
    ScratchServerDatabase& operator=(const ScratchServerDatabase&) = delete;
    const QString& name() const { return name_; }
    QString conninfo() const { return serverDatabase(name_); }

private:
    QString name_;
};

// Skips a test that is about the database file itself (encryption, damage, the journal, the file
// backup) when the tests run on a server.
#define SKIP_ON_SERVER(why)                                                                                  \
    do {                                                                                                     \
        if (::testing_support::onServer()) GTEST_SKIP() << "about the embedded file: " << why;               \
    } while (false)

} // namespace testing_support
