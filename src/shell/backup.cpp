#include "shell/backup.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/os/installsettings.h"
#include "platform/os/programfolder.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

namespace shell {

namespace {

BackupRoutine& installed() {
    static BackupRoutine routine;
    return routine;
}

constexpr const char* stampFormat = "yy_MM_dd_hh_mm_ss";

db::Connection& accountConnection() {
    if (!schema::F_DataModule) throw BackupError("数据模块尚未建立。");
    return schema::database();
}

// The reason of a failed copy, for the operator. The data layer's message names the backup
// file, never the database in use.
QString reasonOf(const std::exception& error) {
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&error)) return dbError->message();
    if (const auto* backupError = dynamic_cast<const BackupError*>(&error)) return backupError->message();
    return QString::fromUtf8(error.what());
}

QString backupFolderSetting() {
    return schema::getValue("select back_path from jxc_backup order by id limit 1").trimmed();
}

} // namespace

QString editionTitle() {
    const QString title = business::systemParams().editionTitle;
    return title.isEmpty() ? QString("Brenmoor") : title;
}

QString backupFileName(const QString& title, const QDateTime& moment) {
    return title + moment.toString(stampFormat) + ".DAT";
}

bool isBackupFileName(const QString& fileName, const QString& title) {
    static const QRegularExpression stamp("^(\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d)\\.[Dd][Aa][Tt]$");
    if (title.isEmpty() || !fileName.startsWith(title)) return false;
    const QRegularExpressionMatch match = stamp.match(fileName.mid(title.size()));
    if (!match.hasMatch()) return false;
    return QDateTime::fromString(match.captured(1), stampFormat).isValid();
}

QString withTrailingSeparator(const QString& folder) {
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder;
    return folder + "/";
}

QString backupCurrentDatabase(const QString& folder, const QDateTime& moment) {
    const QString target = withTrailingSeparator(folder) + backupFileName(editionTitle(), moment);
    if (!QFileInfo(folder).isDir()) throw BackupError("备份失败，文件夹不存在！");
    try {
        db::copyDatabaseTo(accountConnection(), target, os::InstallSettings::databasePassword(),
                           accountTables(), schema::indexStatementsOf);
    } catch (const BackupError&) {
        throw;
    } catch (const std::exception& error) {
        throw BackupError("备份失败！\r\n\r\n" + reasonOf(error));
    }
    return target;
}

void installBackupRoutine(BackupRoutine routine) {
    installed() = std::move(routine);
}

bool backupRoutineInstalled() {
    return bool(installed());
}

void backupDatabase() {
    if (installed()) {
        installed()();
        return;
    }
    const QString path = backupFolderSetting();
    if (path.isEmpty()) return;
    const QString folder = withTrailingSeparator(path);
    try {
        backupCurrentDatabase(folder);
    } catch (const BackupError& error) {
        throw BackupError("自动备份数据库失败：" + error.message());
    }
    deleteBackupFiles(folder);
}

void deleteBackupFiles(const QString& folder, const QDate& today) {
    const int days = schema::getValue("select back_days from jxc_backup order by id limit 1").toInt();
    if (days <= 0) return;
    const QDateTime midnight(today, QTime(0, 0));
    const qint64 limitMs = qint64(days) * 24 * 60 * 60 * 1000;
    const QString title = editionTitle();
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (!isBackupFileName(file.fileName(), title)) continue;
        if (file.lastModified().msecsTo(midnight) > limitMs) {
            if (!QFile::remove(file.absoluteFilePath()))
                qWarning("old backup %s could not be deleted", qPrintable(file.absoluteFilePath()));
        }
    }
}

QString cleanUpBackup() {
    try {
        const QString path = backupCurrentDatabase(os::programFolder());
        ui::showInfo("备份成功！备份文件保存在" + QDir::toNativeSeparators(path));
        return path;
    } catch (const BackupError& error) {
        ui::showRefusal(error.message());
        return QString();
    }
}

void setBackupTimer(bool on, int hours) {
    // The main window owns the timer; it is found by name so that this module does not
    // depend on the window's class.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "TF_MainForm") continue;
        auto* timer = window->findChild<QTimer*>("TimerBackUp");
        if (!timer) continue;
        if (on && hours > 0)
            timer->start(qMin(hours, 24) * 3600000);
        else
            timer->stop();
    }
}

const QStringList& accountTables() {
    return schema::accountTables();
}

void checkRestoreFile(const QString& path) {
    QStringList tables;
    try {
        tables = db::checkDatabaseFile(path, os::InstallSettings::databasePassword());
    } catch (const std::exception& error) {
        throw BackupError("恢复失败，所选文件不能用数据库密码打开，或不是完好的数据库文件！\r\n\r\n" +
                          reasonOf(error));
    }
    for (const QString& table : accountTables())
        if (!tables.contains(table, Qt::CaseInsensitive))
            throw BackupError("恢复失败，所选文件不是本系统的数据库备份（缺少数据表 " + table + "）！");
}

QString restoreDatabase(const QString& path, const QDateTime& moment) {
    checkRestoreFile(path);
    db::Connection& connection = accountConnection();
    const QString fileInUse = QFileInfo(connection.path()).fileName();

    // The backup made before the restore; it never takes the chosen file's name.
    const QString stored = backupFolderSetting();
    const QString folder = !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : os::programFolder();
    QDateTime at = moment;
    while (QFileInfo(withTrailingSeparator(folder) + backupFileName(editionTitle(), at)).absoluteFilePath() ==
           QFileInfo(path).absoluteFilePath())
        at = at.addSecs(1);
    QString before;
    try {
        if (!connection.isDamaged()) {
            try {
                before = backupCurrentDatabase(folder, at);
            } catch (const BackupError&) {
                if (!connection.isDamaged()) throw;
            }
        }
        // A damaged database cannot be backed up through its pages; its file is kept as it lies.
        if (connection.isDamaged()) {
            before = withTrailingSeparator(folder) + backupFileName(editionTitle(), at);
            db::copyDamagedFileTo(connection, before);
        }
    } catch (const db::DbError& error) {
        throw BackupError("恢复前备份当前数据库失败，未恢复！\r\n\r\n" + error.message());
    } catch (const BackupError& error) {
        throw BackupError("恢复前备份当前数据库失败，未恢复！\r\n\r\n" + error.message());
    }

    const bool onServer = !connection.handle();
    schema::closeAccountQueries();
    try {
        db::copyDatabaseFrom(connection, path, os::InstallSettings::databasePassword(), accountTables());
    } catch (const std::exception& error) {
        throw BackupError("恢复失败！\r\n\r\n" + reasonOf(error));
    }
    // The file is opened again as restored; the server's connection reads the restored rows as
    // it stands.
    if (!onServer) schema::connectDatabase(fileInUse.isEmpty() ? QString("jxc.mdb") : fileInUse);
    return before;
}

} // namespace shell
