#pragma once

// A throwaway PostgreSQL cluster of a bench's own (made by the project's cluster script, whose
// path the bench is built with as CLUSTER_SCRIPT), stopped when the bench ends.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

class OwnCluster {
public:
    // `name` heads the cluster's temporary folder.
    explicit OwnCluster(const QString& name) : folder_(QDir::tempPath() + "/" + name + "-XXXXXX") {}
    ~OwnCluster() {
        if (started_) QProcess::execute("bash", {CLUSTER_SCRIPT, "stop", folder_.path()});
    }
    // The connection string, or nothing (having said why) when no cluster could be started.
    std::optional<QString> start() {
        folder_.setAutoRemove(true);
        // The server runs as the postgres user when the bench runs as root: it must reach the folder.
        QFile::setPermissions(folder_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start("bash", {CLUSTER_SCRIPT, "start", folder_.path(), "--throwaway"});
        if (!script.waitForFinished(120000) || script.exitCode() != 0) {
            std::printf("no PostgreSQL cluster could be started here\n");
            return std::nullopt;
        }
        started_ = true;
        script.start("bash", {CLUSTER_SCRIPT, "conninfo", folder_.path()});
        script.waitForFinished();
        qputenv("PGPASSFILE", QFile::encodeName(folder_.path() + "/pgpass"));
        return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
    }

private:
    QTemporaryDir folder_;
    bool started_ = false;
};
