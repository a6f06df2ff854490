// Build-time tool: makes the shipped account database with every table and its default rows,
// protected with the default database password.
#include "platform/db/error.h"
#include "platform/os/installsettings.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: makedb <database file> [password, default the shipped one]\n");
        return 2;
    }
    const QString password =
        argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString(os::InstallSettings::defaultDatabasePassword);
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString partial = target + ".partial";
    QFile::remove(partial);
    try {
        schema::setProductInfo();
        schema::TF_DataModule dataModule;
        dataModule.ADOConn.open(partial, password, db::Connection::OpenMode::CreateIfMissing);
        for (const schema::TableLayout& layout : schema::tableLayouts())
            schema::createTable(layout.name);
        dataModule.ADOConn.execScript("PRAGMA journal_mode=DELETE");
        dataModule.ADOConn.close();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makedb: %s\n", error.what());
        QFile::remove(partial);
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        std::fprintf(stderr, "makedb: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
