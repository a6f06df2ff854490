#include "support/fixture.h"

#include "platform/os/installsettings.h"
#include "platform/ui/formregistry.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QDir>
#include <QFile>

namespace testing_support {

void ProgramFolderTest::SetUp() {
    folder_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder_->isValid());
    previousHome_ = qgetenv("BRENMOOR_HOME");
    qputenv("BRENMOOR_HOME", folder_->path().toUtf8());
    QDir(folder_->path()).mkpath("data");
    // Tests use unencrypted files for speed; a test of the password sets its own.
    os::InstallSettings::setDatabasePassword(QString());
    schema::setProductInfo();
}

void ProgramFolderTest::TearDown() {
    if (previousHome_.isEmpty())
        qunsetenv("BRENMOOR_HOME");
    else
        qputenv("BRENMOOR_HOME", previousHome_);
    folder_.reset();
}

QString ProgramFolderTest::path(const QString& relative) const {
    return folder_->path() + "/" + relative;
}

QString templateDatabase() {
#ifdef TEMPLATE_DATABASE
    if (QFile::exists(TEMPLATE_DATABASE)) return TEMPLATE_DATABASE;
#endif
    static QTemporaryDir holder;
    static const QString file = [] {
        const QString path = holder.path() + "/template.mdb";
        schema::setProductInfo();
        schema::TF_DataModule* previous = schema::F_DataModule;
        {
            schema::TF_DataModule maker;
            maker.ADOConn.open(path, QString(), db::Connection::OpenMode::CreateIfMissing);
            for (const schema::TableLayout& layout : schema::tableLayouts())
                schema::createTable(layout.name);
            maker.ADOConn.execScript("PRAGMA journal_mode=DELETE");
            maker.ADOConn.close();
        }
        schema::F_DataModule = previous;
        return path;
    }();
    return file;
}

void DatabaseTest::SetUp() {
    ProgramFolderTest::SetUp();
    const QString source = templateDatabase();
    ASSERT_TRUE(QFile::copy(source, path("data/jxc.mdb")));
    QFile::setPermissions(path("data/jxc.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dataModule_ = std::make_unique<schema::TF_DataModule>();
    dataModule_->DataModuleCreate();
}

void DatabaseTest::TearDown() {
    // Kept forms may hold queries of the data module; each test starts with none made.
    ui::FormRegistry::instance().forgetForms();
    dataModule_.reset();
    ProgramFolderTest::TearDown();
}

} // namespace testing_support
