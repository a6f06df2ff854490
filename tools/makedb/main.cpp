// Build-time tool: makes the shipped account database with every table and its default rows,
// or the account-set catalogue with its built-in set, protected with the default database
// password.
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/os/installsettings.h"
#include "schema/accountsetcatalog.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

// createTable receives only a layout name, not a connection, so the data module has to be alive
// with ADOConn open while the loop runs.
void makeAccountDatabase(const QString& file, const QString& password) {
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(file, password, db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    // Leaving write-ahead logging folds the log back into the database and removes the side files,
    // so the one file main renames is complete. It has to happen before the close.
    dataModule.ADOConn.execScript("PRAGMA journal_mode=DELETE");
    dataModule.ADOConn.close();
}

// The same tables and rows in a database on a server; its password comes from the server's
// password file.
void makeServerDatabase(const QString& server) {
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.openServer(server, QString());
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    dataModule.ADOConn.close();
}

// Unlike the account tables, the catalogue is created on a connection passed in directly, so no
// data module is needed.
void makeCatalog(const QString& file, const QString& password) {
    db::Connection catalog;
    catalog.open(file, password, db::Connection::OpenMode::CreateIfMissing);
    schema::createJxcXtzt(catalog);
    catalog.execScript("PRAGMA journal_mode=DELETE");
    catalog.close();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    // Handled apart from the rest because a server database has no file to build under a temporary
    // name and rename.
    if (arguments.size() == 2 && arguments.first() == "--server") {
        try {
            makeServerDatabase(arguments[1]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "makedb: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    const bool catalog = !arguments.isEmpty() && arguments.first() == "--catalog";
    if (catalog) arguments.removeFirst();
    if (arguments.size() != 1 && arguments.size() != 2) {
        std::fprintf(stderr, "usage: makedb [--catalog] <file> [password, default the shipped one]\n"
                             "       makedb --server <libpq connection string or service name>\n"
                             "  makes the account database, or with --catalog the account-set catalogue,\n"
                             "  or the account database's tables in an empty database on a server\n");
        return 2;
    }
    const QString password =
        arguments.size() == 2 ? arguments[1] : QString(os::InstallSettings::defaultDatabasePassword);
    const QString target = arguments[0];
    // Built beside the target under another name, so a run that fails while creating tables leaves
    // an existing target untouched.
    const QString partial = target + ".partial";
    // CreateIfMissing would open a leftover from an interrupted run and add to it, so that goes
    // first.
    QFile::remove(partial);
    try {
        if (catalog)
            makeCatalog(partial, password);
        else
            makeAccountDatabase(partial, password);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makedb: %s\n", error.what());
        // The connection was a local of the function that threw, so it is already destroyed when
        // the half-made file is deleted.
        QFile::remove(partial);
        return 1;
    }
    // QFile::rename refuses to overwrite an existing file, so the old target has to go before the
    // new one can take its name.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        std::fprintf(stderr, "makedb: cannot write %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
