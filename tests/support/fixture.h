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
    db::Connection& connection() { return dataModule_->ADOConn; }
    ScriptedMessages messages_;
    ScriptedModals modals_;
};

// The file that every DatabaseTest copies, made on first use.
QString templateDatabase();

} // namespace testing_support
