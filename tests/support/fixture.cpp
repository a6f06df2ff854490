/*
 * Gives a test its own program folder and account database, and takes both away afterwards. The
 * tables are created once, in a template file; a test copies that file or, on a PostgreSQL server,
 * a template database named after the file's hash. SetUp goes from folder to database to data
 * module, and TearDown undoes them in reverse, because each rests on the one before. The other
 * helpers make chosen statements fail and turn rows or whole databases into text for comparison.
 */
#include "support/fixture.h"
#include "support/tables.h"

#include "platform/db/error.h"
#include "platform/os/installsettings.h"
#include "platform/ui/formregistry.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <functional>

namespace testing_support {

void ProgramFolderTest::SetUp() {
    folder_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder_->isValid());
    // qgetenv gives an empty array for an unset variable as for an empty one, so TearDown unsets
    // BRENMOOR_HOME in both cases.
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
    // Both statics last until the program ends: the file is made at most once per process, and
    // holder, which deletes its folder on destruction, keeps it there for later copies.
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
            // Rollback-journal mode leaves all committed data in the one main file. In WAL mode
            // part of it could sit in a side file, which neither the copy in SetUp nor the hash in
            // serverTemplate would take in.
            maker.ADOConn.execScript("PRAGMA journal_mode=DELETE");
            maker.ADOConn.close();
        }
        schema::F_DataModule = previous;
        return path;
    }();
    return file;
}

bool onServer() {
    static const bool server =
        qEnvironmentVariable("BRENMOOR_TEST_ENGINE").compare("postgresql", Qt::CaseInsensitive) == 0;
    return server;
}

QString serverDatabase(const QString& database) {
    return qEnvironmentVariable("BRENMOOR_TEST_SERVER") + " dbname=" + database;
}

namespace {

// The server's own database, from which the others are made.
void onMaintenance(const std::function<void(db::Connection&)>& work) {
    // PostgreSQL refuses to drop or rename the database a session is connected to, so this work
    // runs from "postgres".
    db::Connection maintenance;
    maintenance.openServer(serverDatabase("postgres"), QString());
    work(maintenance);
}

// The template database on the server, made once from the same creators as the template file and
// named after that file's contents, so that a changed schema gets a template of its own.
QString serverTemplate() {
    static const QString name = [] {
        QFile file(templateDatabase());
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the template database");
        // Gives a name such as tpl_0123456789abcdef; the letters in front keep it a valid
        // identifier without quotes when the hash starts with a digit.
        const QString made =
            "tpl_" + QString::fromLatin1(
                         QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex().left(16));
        onMaintenance([&](db::Connection& server) {
            // One test program makes it; the others wait for it.
            server.select("select pg_advisory_lock(7301)");
            // Asked under the lock, so that two programs cannot both find the template absent.
            // PostgreSQL also releases the lock when the session ends, so a failed build does not
            // block the others.
            const bool present =
                server.select(db::Statement("select count(*) from pg_database where datname = ?", {made}))
                    .value(0)
                    .toLongLong() > 0;
            if (!present) {
                // Built under a passing name and renamed last, so that a build broken off never
                // leaves a half-filled database under the final name; the next attempt drops the
                // _making one.
                const QString building = made + "_making";
                server.execScript(QString("drop database if exists %1").arg(building));
                server.execScript(
                    QString("create database %1 template template0 encoding 'UTF8' lc_collate 'C' "
                            "lc_ctype 'C'")
                        .arg(building));
                {
                    schema::TF_DataModule* previous = schema::F_DataModule;
                    schema::TF_DataModule maker;
                    maker.ADOConn.openServer(serverDatabase(building), QString());
                    for (const schema::TableLayout& layout : schema::tableLayouts())
                        schema::createTable(layout.name);
                    // Closed before the rename, which PostgreSQL refuses while a session is
                    // connected to the database.
                    maker.ADOConn.close();
                    schema::F_DataModule = previous;
                }
                server.execScript(QString("alter database %1 rename to %2").arg(building, made));
            }
            server.select("select pg_advisory_unlock(7301)");
        });
        return made;
    }();
    return name;
}

std::atomic<int> databasesMade{0};

// Process 4711 gets t_4711_1, then t_4711_2: the process id keeps programs running side by side
// apart, the counter the databases of one program. A later process may get the same id, hence the
// drop before each create.
QString newDatabaseName() {
    return QString("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++databasesMade);
}

} // namespace

ScratchServerDatabase::ScratchServerDatabase() : name_(newDatabaseName()) {
    onMaintenance([&](db::Connection& server) {
        server.execScript(QString("drop database if exists %1").arg(name_));
        server.execScript(
            QString("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'")
                .arg(name_));
    });
}

ScratchServerDatabase::~ScratchServerDatabase() {
    // An exception leaving a destructor would end the test program. The force option ends sessions
    // still connected, which would otherwise make the drop fail.
    try {
        onMaintenance([&](db::Connection& server) {
            server.execScript(QString("drop database if exists %1 with (force)").arg(name_));
        });
    } catch (const std::exception&) {
        // A database left over is dropped with the test cluster.
    }
}

void DatabaseTest::SetUp() {
    ProgramFolderTest::SetUp();
    if (onServer()) {
        serverDatabase_ = newDatabaseName();
        const QString source = serverTemplate();
        onMaintenance([&](db::Connection& server) {
            server.execScript(QString("drop database if exists %1").arg(serverDatabase_));
            // A template is copied only while nobody else is connected to it; its maker may just
            // be leaving.
            for (int attempt = 0;; ++attempt) {
                // Any database error is retried, not only a busy template: up to 51 tries with 50
                // pauses of 100 ms, about five seconds, before the last error goes out.
                try {
                    server.execScript(QString("create database %1 template %2").arg(serverDatabase_, source));
                    break;
                } catch (const db::DbError&) {
                    if (attempt >= 50) throw;
                    QThread::msleep(100);
                }
            }
        });
        os::InstallSettings::setDatabaseServer(serverDatabase(serverDatabase_));
        dataModule_ = std::make_unique<schema::TF_DataModule>();
        dataModule_->DataModuleCreate();
        return;
    }
    const QString source = templateDatabase();
    ASSERT_TRUE(QFile::copy(source, path("data/jxc.mdb")));
    // QFile::copy carries the permissions over, so a read-only template would give a database that
    // cannot be written.
    QFile::setPermissions(path("data/jxc.mdb"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dataModule_ = std::make_unique<schema::TF_DataModule>();
    dataModule_->DataModuleCreate();
}

void DatabaseTest::failChanges(const QString& change, const QString& table, const QVariant& value) {
    const QString head = change == u"insert"   ? "insert\\s+into"
                         : change == u"delete" ? "delete\\s+from"
                                               : change;
    // "delete" on table "jxc_kc" matches "DELETE FROM jxc_kc where ..." but not jxc_kcjs, because
    // \b needs the name to end there. "update" goes into the pattern as it stands.
    const QRegularExpression changes("^\\s*" + head + "\\s+" + QRegularExpression::escape(table) + "\\b",
                                     QRegularExpression::CaseInsensitiveOption);
    connection().observeStatements([changes, value](const db::Statement& statement) {
        if (!changes.match(statement.sql).hasMatch()) return;
        // The value counts when it is bound or stands in single quotes: 5 is found as a bound 5 or
        // as '5', not as a bare 5 in the text.
        if (value.isValid() && !statement.values.contains(value) &&
            !statement.sql.contains("'" + value.toString() + "'"))
            return;
        throw db::DbError(db::DbError::Kind::Statement, "disk full", statement.sql);
    });
}

void DatabaseTest::stopFailing() {
    connection().observeStatements({});
}

QString DatabaseTest::fields(const QString& sql, const QVariantList& values, const QString& separator) {
    const db::ResultSet rows = connection().select(db::Statement(sql, values));
    // No row gives the same empty text as a row whose one column is empty.
    if (rows.isEmpty()) return QString();
    QStringList texts;
    for (int column = 0; column < rows.columnCount(); ++column)
        texts << rows.textAt(0, column);
    return texts.join(separator);
}

QString DatabaseTest::joinedRows(const QString& sql, const QVariantList& values, const QString& separator) {
    const db::ResultSet rows = connection().select(db::Statement(sql, values));
    QStringList texts;
    for (int row = 0; row < rows.recordCount(); ++row)
        texts << rows.textAt(row, 0);
    return texts.join(separator);
}

void DatabaseTest::TearDown() {
    // Kept forms may hold queries of the data module; each test starts with none made.
    ui::FormRegistry::instance().forgetForms();
    // Goes before the database is dropped or the folder deleted, since its connection uses one or
    // the other.
    dataModule_.reset();
    if (!serverDatabase_.isEmpty()) {
        onMaintenance([&](db::Connection& server) {
            server.execScript(QString("drop database if exists %1 with (force)").arg(serverDatabase_));
        });
        serverDatabase_.clear();
    }
    ProgramFolderTest::TearDown();
}

// Every table of a database, each row as the program reads it (NULL told from empty text), in
// the order of its key.
QMap<QString, QStringList> everyTable(db::Connection& c) {
    QMap<QString, QStringList> tables;
    for (const QString& table : c.tableNames()) {
        // Without an ORDER BY a server may return rows in any order, so a table with no id column
        // has its finished texts sorted below.
        const bool keyed = c.columnExists(table, "id");
        const db::ResultSet rows =
            c.select(QString("select * from %1%2").arg(table, keyed ? " order by id" : QString()));
        QStringList texts;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList cells;
            // Gives cells like a_sn=100002 or r_sn=<null>; names are lower-cased so that a
            // difference in their case does not count.
            for (int col = 0; col < rows.columnCount(); ++col)
                cells << rows.columns().at(col).name.toLower() + "=" +
                             (rows.valueAt(r, col).isNull() ? QString("<null>") : rows.textAt(r, col));
            texts << cells.join("|");
        }
        if (!keyed) texts.sort();
        tables.insert(table.toLower(), texts);
    }
    return tables;
}

// Turns "id=7|a_sn=100002|log_time=x" into "a_sn=100002". Rows of a table with an id keep that
// order although the number is gone, so the same rows in another order still differ.
QMap<QString, QStringList> everyTableWithoutSequences(db::Connection& c) {
    QMap<QString, QStringList> tables = everyTable(c);
    static const QRegularExpression unsequenced("^(id|log_time)=");
    for (QStringList& rows : tables)
        for (QString& row : rows) {
            QStringList cells = row.split('|');
            cells.removeIf([](const QString& cell) { return unsequenced.match(cell).hasMatch(); });
            row = cells.join('|');
        }
    return tables;
}

// The keys are compared as well because the loop walks only the wanted tables and would pass over
// an extra one. EXPECT lets the loop go on, so each differing table is named.
void expectEqualTables(db::Connection& got, db::Connection& want) {
    const QMap<QString, QStringList> a = everyTable(got), b = everyTable(want);
    EXPECT_EQ(a.keys(), b.keys());
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        EXPECT_EQ(a.value(it.key()), it.value()) << "table " << it.key().toStdString();
}

} // namespace testing_support
