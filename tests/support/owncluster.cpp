/*
 * Drives a PostgreSQL cluster through a bash script, one run of the script per operation, each
 * waited for before the next. The public constructors first make the temporary folder by way of
 * the private EmptyFolder constructor, then have the script start a cluster or a standby in it.
 * The connection string comes from the script's output and the password from a file in the folder;
 * open() uses the two together. The process number and the port are read from their files at each
 * call, so they follow a restart.
 */
#include "support/owncluster.h"

#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <utility>

namespace testing_support {

namespace {

// A file that cannot be opened gives an empty string, and the callers build on that:
// serverProcess() turns it into 0, and an empty password makes ready() false.
QString firstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

bool OwnCluster::serverProgramsPresent() {
    QProcess config;
    config.start("pg_config", {"--bindir"});
    QStringList folders;
    if (config.waitForFinished(10000) && config.exitCode() == 0)
        folders << QString::fromUtf8(config.readAllStandardOutput()).trimmed();
    for (const QString& version : QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << "/usr/lib/postgresql/" + version + "/bin";
    // Both programs must be in the same folder, so two incomplete installations do not count as
    // one.
    for (const QString& folder : folders)
        if (QFile::exists(folder + "/initdb") && QFile::exists(folder + "/pg_basebackup")) return true;
    return false;
}

OwnCluster::OwnCluster() : OwnCluster(EmptyFolder{}) {
    start();
}

OwnCluster::OwnCluster(EmptyFolder)
    : folder_(QDir::tempPath() + "/brenmoor-own-XXXXXX"), path_(folder_.path()) {
    // The server runs as the postgres user when the tests run as root: it must reach the folder.
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup);
}

OwnCluster::OwnCluster(StandbyOf standby) : OwnCluster(EmptyFolder{}) {
    run({"standby", path_, standby.primary.path_});
    conninfo_ = run({"conninfo", path_}).trimmed() + " dbname=postgres";
    password_ = firstLine(path_ + "/password");
}

OwnCluster::OwnCluster(InNamespace where) : OwnCluster(EmptyFolder{}) {
    // Set before start(), which takes the --listen address from it, as run() takes the namespace.
    where_ = std::move(where);
    start();
}

// The server stops in the body, while the folder still exists; folder_ removes it afterwards, when
// the members are destroyed.
OwnCluster::~OwnCluster() {
    stop();
}

void OwnCluster::stop() {
    run({"stop", path_});
}

void OwnCluster::start() {
    run(QStringList{"start", path_, "--throwaway"} +
        (where_.address.isEmpty() ? QStringList() : QStringList{"--listen", where_.address}));
    // Read at the first start only; a start after stop() or crash() keeps them.
    if (conninfo_.isEmpty()) {
        conninfo_ = run({"conninfo", path_}).trimmed() + " dbname=postgres";
        password_ = firstLine(path_ + "/password");
    }
}

void OwnCluster::crash() {
    run({"crash", path_});
}

void OwnCluster::promote() {
    run({"promote", path_});
}

void OwnCluster::open(db::Connection& connection, const QString& more) const {
    connection.openServer(conninfo_ + ' ' + more, password_);
}

int OwnCluster::serverProcess() const {
    return firstLine(path_ + "/data/postmaster.pid").toInt();
}

QString OwnCluster::socket() const {
    return path_ + "/socket";
}

QString OwnCluster::port() const {
    return firstLine(path_ + "/port");
}

QString OwnCluster::eitherWritable(const OwnCluster& first, const OwnCluster& second,
                                   const QString& database) {
    // The lists pair by position, the first host with the first port. One arg() call fills in all
    // five values, so a percent sign inside a path is not taken for a placeholder.
    return QString("host=%1,%2 port=%3,%4 user=brenmoor dbname=%5 target_session_attrs=read-write")
        .arg(first.socket(), second.socket(), first.port(), second.port(), database);
}

QString OwnCluster::run(const QStringList& arguments) const {
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList command = QStringList{"bash", QStringLiteral(PGCLUSTER_SCRIPT)} + arguments;
    // In a namespace, the server it starts is there.
    if (where_.space.isEmpty())
        script.start(command.first(), command.mid(1));
    else
        script.start("ip", QStringList{"netns", "exec", where_.space} + command);
    script.waitForFinished(120 * 1000);
    return QString::fromUtf8(script.readAllStandardOutput());
}

} // namespace testing_support
