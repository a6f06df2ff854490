#include "shell/backup.h"

#include "business/numbering.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "platform/os/programfolder.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messages.h"
#include "schema/datafiles.h"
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

// The reason of a failed restore, for the operator: the data layer's own message where it
// speaks of the file, never the engine's words (those go to the log of the program's output).
QString restoreReason(const std::exception& error) {
    if (const auto* backupError = dynamic_cast<const BackupError*>(&error)) return backupError->message();
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    if (dbError) {
        switch (dbError->kind()) {
        case db::DbError::Kind::Statement:
        case db::DbError::Kind::Usage:
            break;
        case db::DbError::Kind::Busy:
            return "其他程序正在保存数据，数据库暂时不能恢复。请稍后再试。";
        default:
            return dbError->message();
        }
    }
    qWarning("restore failed: %s", dbError ? qPrintable(dbError->message()) : error.what());
    return "读写数据库时出错，没有恢复。请检查备份文件和数据库所在的文件夹后再试。";
}

// The indexes a restored server database lacks, made in the restore's transaction.
QStringList missingIndexes(db::Connection& database) {
    return schema::missingIndexStatements(database);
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
        db::copyDatabaseTo(accountConnection(), target, os::InstallSettings::backupKey(), accountTables(),
                           schema::indexStatementsOf);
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

namespace {

QString damagedBackupMessage(const QString& path) {
    return QString(
               "恢复失败，所选备份文件“%1”已损坏（不完整或被截断），不能恢复！\r\n\r\n请选择另一个备份文件。")
        .arg(QFileInfo(path).fileName());
}

// The key that opens the backup (see restoreFileKey) and the backup's tables.
QStringList openedBackupTables(const QString& path, QString* openedWith) {
    // A backup made before the installation had a key of its own is under the shipped one.
    QStringList keys{os::InstallSettings::backupKey()};
    for (const QString& key :
         {os::InstallSettings::databasePassword(), QString(os::InstallSettings::defaultDatabasePassword)})
        if (!keys.contains(key)) keys << key;
    for (const QString& key : std::as_const(keys)) {
        try {
            const QStringList tables = db::checkDatabaseFile(path, key);
            *openedWith = key;
            return tables;
        } catch (const db::DbError& error) {
            // A backup cut short or damaged after its first page is not one of another key: its
            // first page opens with the key.
            if (error.kind() == db::DbError::Kind::NotADatabase && db::firstPageOpensWith(path, key))
                throw BackupError(damagedBackupMessage(path));
            if (error.kind() != db::DbError::Kind::NotADatabase || !db::looksEncrypted(path))
                throw BackupError("恢复失败，所选文件不能用数据库密码打开，或不是完好的数据库文件！\r\n\r\n" +
                                  restoreReason(error));
        }
    }
    // A backup made under another installation's key: the operator types it.
    QString question = "所选备份文件是用另一个密钥加密的（在另一台电脑或另一个安装上备份的）。\r\n\r\n"
                       "请输入备份时使用的密钥：";
    for (int tries = 0; tries < 3; ++tries) {
        const std::optional<QString> typed = ui::askSecret(question);
        if (!typed || typed->isEmpty()) throw BackupError("恢复已取消：没有输入备份时使用的密钥。");
        try {
            const QStringList tables = db::checkDatabaseFile(path, *typed);
            *openedWith = *typed;
            return tables;
        } catch (const db::DbError& error) {
            if (error.kind() != db::DbError::Kind::NotADatabase)
                throw BackupError("恢复失败，所选文件不是完好的数据库文件！\r\n\r\n" + restoreReason(error));
        }
        question = "密钥不正确，所选备份文件不能打开。\r\n\r\n请重新输入备份时使用的密钥：";
    }
    throw BackupError("恢复失败，输入的密钥不正确，所选备份文件不能打开！");
}

void requireAccountTables(const QStringList& tables) {
    for (const QString& table : accountTables())
        if (!tables.contains(table, Qt::CaseInsensitive))
            throw BackupError("恢复失败，所选文件不是本系统的数据库备份（缺少数据表 " + table + "）！");
}

// The restored rows may predate this program's own row among the running programs.
void registerAfterRestore() {
    try {
        db::Transaction transaction(schema::database());
        business::keepThisProgramRegistered();
        transaction.commit();
    } catch (const std::exception& error) {
        qWarning("the program's row was not written after the restore: %s", error.what());
    }
}

} // namespace

QString restoreFileKey(const QString& path) {
    QString key;
    openedBackupTables(path, &key);
    return key;
}

void checkRestoreFile(const QString& path, const QString& key) {
    QStringList tables;
    try {
        tables = db::checkDatabaseFile(path, key);
    } catch (const std::exception& error) {
        throw BackupError("恢复失败，所选文件不能用数据库密码打开，或不是完好的数据库文件！\r\n\r\n" +
                          restoreReason(error));
    }
    requireAccountTables(tables);
}

QString checkRestoreFile(const QString& path) {
    QString key;
    requireAccountTables(openedBackupTables(path, &key));
    return key;
}

namespace {

// The key a backup opens with: the one the clerk typed, else the one the file is found under.
QString checkedRestoreKey(const QString& path, const std::optional<QString>& key) {
    if (!key) return checkRestoreFile(path);
    checkRestoreFile(path, *key);
    return *key;
}

} // namespace

QString restoreDatabase(const QString& path, const QDateTime& moment, const std::optional<QString>& key) {
    const QString backupKey = checkedRestoreKey(path, key);
    db::Connection& connection = accountConnection();
    if (!connection.isOpen() && os::InstallSettings::databaseServer().isEmpty()) {
        // Closed as it did not open (cut short, damaged from its first page): nothing of it can
        // be backed up, and it is kept as it lies.
        const QString kept = restoreUnopenedDatabase(path, moment, backupKey);
        schema::connectDatabase("jxc.mdb");
        registerAfterRestore();
        return kept;
    }
    const QString fileInUse = QFileInfo(connection.path()).fileName();
    const bool onServer = !connection.handle();
    // A damaged file, or one whose folder was removed, is not written into: the backup becomes
    // a new file in its place.
    bool intoNewFile =
        !onServer && (connection.isDamaged() || connection.filePlace() != db::Connection::FilePlace::InPlace);

    // The backup made before the restore; it never takes the chosen file's name.
    QString stored;
    try {
        stored = backupFolderSetting();
    } catch (const db::DbError&) {
        // A damaged database may not read its settings: the program folder takes the backup.
    }
    const QString folder = !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : os::programFolder();
    QDateTime at = moment;
    while (QFileInfo(withTrailingSeparator(folder) + backupFileName(editionTitle(), at)).absoluteFilePath() ==
           QFileInfo(path).absoluteFilePath())
        at = at.addSecs(1);
    QString before;
    if (!intoNewFile) {
        try {
            before = backupCurrentDatabase(folder, at);
        } catch (const BackupError& error) {
            if (!connection.isDamaged())
                throw BackupError("恢复前备份当前数据库失败，未恢复！\r\n\r\n" + error.message());
            // Found damaged by its backup: the damaged file itself is kept.
            intoNewFile = true;
        }
    } else if (connection.filePlace() == db::Connection::FilePlace::Gone) {
        // The open file still reads, though its folder is gone: its rows are kept first.
        try {
            before = backupCurrentDatabase(folder, at);
        } catch (const BackupError& error) {
            qWarning("no backup of the removed database before the restore: %s", qPrintable(error.message()));
        }
    }

    schema::closeAccountQueries();
    const QString password = os::InstallSettings::databasePassword();
    if (!intoNewFile) {
        try {
            db::copyDatabaseFrom(connection, path, backupKey, accountTables(),
                                 onServer ? std::nullopt : std::optional<QString>(password), missingIndexes);
        } catch (const db::DbError& error) {
            // Onto a server the restore rolled back; a file whose own pages fail to take the
            // backup's is replaced by a new one.
            if (onServer || error.kind() == db::DbError::Kind::Busy)
                throw BackupError("恢复失败！\r\n\r\n" + restoreReason(error));
            qWarning("restore into the database failed (%s); the backup becomes a new file",
                     qPrintable(error.detail().isEmpty() ? error.message() : error.detail()));
            intoNewFile = true;
        } catch (const std::exception& error) {
            throw BackupError("恢复失败！\r\n\r\n" + restoreReason(error));
        }
    }
    if (intoNewFile) {
        try {
            const QString kept =
                db::replaceDatabaseFile(connection, path, backupKey, password, accountTables(), moment);
            if (!kept.isEmpty()) before = kept;
        } catch (const std::exception& error) {
            throw BackupError("恢复失败！\r\n\r\n" + restoreReason(error));
        }
    }
    // The file is opened again as restored; the server's connection reads the restored rows as
    // it stands.
    if (!onServer) schema::connectDatabase(fileInUse.isEmpty() ? QString("jxc.mdb") : fileInUse);
    registerAfterRestore();
    return before;
}

QString restoreUnopenedDatabase(const QString& path, const QDateTime& moment,
                                const std::optional<QString>& key) {
    const QString backupKey = checkedRestoreKey(path, key);
    const QString database = os::programPath("data/jxc.mdb");
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(database).absoluteFilePath())
        throw BackupError("恢复失败，所选文件就是无法打开的数据库文件本身，请选择一个备份文件！");
    try {
        return db::replaceUnopenedDatabaseFile(
            database, path, backupKey, os::InstallSettings::databasePassword(), accountTables(), moment);
    } catch (const std::exception& error) {
        throw BackupError("恢复失败！\r\n\r\n" + restoreReason(error));
    }
}

bool offerRestoreAtStart(const QString& reason) {
    QString question = reason + "\r\n\r\n是否现在从备份恢复数据库？备份将写入一个新的数据库文件，"
                                "无法打开的文件保留在原文件夹中（jxc.mdb.damaged-日期-时间）。";
    while (ui::askYesNo(question)) {
        const QString chosen = ui::chooseOpenFile("选择备份文件", QString(), os::programFolder());
        if (chosen.isEmpty()) return false;
        try {
            const QString kept = restoreUnopenedDatabase(chosen);
            ui::showInfo(kept.isEmpty() ? QString("恢复完成！")
                                        : "恢复完成！\r\n\r\n无法打开的数据库文件保留在：" +
                                              QDir::toNativeSeparators(kept));
            return true;
        } catch (const BackupError& error) {
            ui::showRefusal(error.message());
        }
        question = "是否选择另一个备份文件恢复数据库？";
    }
    return false;
}

void installStartRestore() {
    schema::setStartRestore(offerRestoreAtStart);
}

} // namespace shell
