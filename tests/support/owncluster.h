#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace db {
class Connection;
}

namespace testing_support {

// A PostgreSQL cluster of the test's own, made by the project's cluster script in a temporary
// folder, which the test may stop, crash, start, promote or give a synchronous standby; stopped
// when it goes. A throwaway one (no fsync) unless it is a standby.
class OwnCluster {
public:
    // Whether this machine has PostgreSQL's server programs (a test skips without them).
    static bool serverProgramsPresent();

    // A new cluster, started.
    OwnCluster();
    // A synchronous streaming standby of the running `primary`, started: the primary's COMMITs
    // wait until it has them on disk.
    struct StandbyOf {
        const OwnCluster& primary;
    };
    explicit OwnCluster(StandbyOf standby);
    // A new cluster, started inside the network namespace `space` (the test's own), listening also
    // on `address` there and letting in clients of that network: reached over a virtual cable.
    struct InNamespace {
        QString space, address;
    };
    explicit OwnCluster(InNamespace where);
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    bool ready() const { return !password_.isEmpty(); }
    void stop();
    void start();
    // Stops the server at once, as a crash would: it recovers at its next start.
    void crash();
    // A standby becomes the primary.
    void promote();

    // The server's first process (the one that starts the others), 0 when it is not running.
    int serverProcess() const;
    const QString& password() const { return password_; }
    const QString& folder() const { return path_; }
    QString port() const;
    // Connected to its "postgres" database, with `more` added to the connection string.
    void open(db::Connection& connection, const QString& more = QString()) const;
    // The connection string of `database` that names both servers and takes the one that writes,
    // as the programs of a company with a primary and its standby name them.
    static QString eitherWritable(const OwnCluster& first, const OwnCluster& second, const QString& database);

private:
    struct EmptyFolder {};
    explicit OwnCluster(EmptyFolder);
    QString run(const QStringList& arguments) const;
    QString socket() const;

    QTemporaryDir folder_;
    QString path_;
    InNamespace where_;
    QString conninfo_;
    QString password_;
};

} // namespace testing_support
