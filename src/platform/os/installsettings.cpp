#include "platform/os/installsettings.h"

#include "platform/os/privatefiles.h"
#include "platform/os/programfolder.h"

#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>

namespace os {

namespace {
constexpr const char* passwordKey = "database/password";
constexpr const char* gatewayKey = "payment/gateway";
constexpr const char* serverKey = "database/server";
constexpr const char* serverPasswordKey = "database/serverpassword";
constexpr const char* serverAnswerWaitKey = "database/serveranswerwait";
constexpr const char* backupKeyKey = "database/backupkey";
constexpr const char* workstationKey = "workstation/id";

// Random text of the bytes given, from the system's own generator.
QString randomText(int bytes) {
    QByteArray random;
    while (random.size() < bytes) {
        const quint32 word = QRandomGenerator::system()->generate();
        random.append(reinterpret_cast<const char*>(&word), sizeof word);
    }
    random.truncate(bytes);
    return QString::fromLatin1(random.toHex());
}

// Whether the settings name a database password of this installation's own: a settings file of
// an earlier release (or none) names the shipped default, which every installation shares.
bool ownPasswordIn(const QSettings& settings) {
    return settings.contains(passwordKey) &&
           settings.value(passwordKey).toString() != QString(InstallSettings::defaultDatabasePassword);
}
} // namespace

QString InstallSettings::filePath() {
    return programPath("settings.ini");
}

QString InstallSettings::databasePassword() {
    const QString path = filePath();
    if (QFile::exists(path)) {
        const QSettings settings(path, QSettings::IniFormat);
        // On a server the entry protects only the account-set catalogue file, which is not used.
        if (ownPasswordIn(settings) || !databaseServer().isEmpty())
            return settings.value(passwordKey, QString(defaultDatabasePassword)).toString();
    }
    // The installation's own key, made once: two programs starting at once agree on it, as the
    // second reads what the first wrote under the lock. The files still under the default are
    // given the key as they are opened (see the data module).
    // Not QSettings' own lock file, which it takes while it writes.
    QLockFile lock(path + ".keylock");
    lock.setStaleLockTime(30000);
    lock.tryLock(20000);
    {
        const QSettings settings(path, QSettings::IniFormat);
        if (QFile::exists(path) && ownPasswordIn(settings)) return settings.value(passwordKey).toString();
    }
    const QString key = randomText(24);
    setDatabasePassword(key);
    return key;
}

bool InstallSettings::isDefaultDatabasePassword(const QString& password) {
    return password == QString(defaultDatabasePassword);
}

void InstallSettings::setDatabasePassword(const QString& password) {
    setValue(passwordKey, password);
}

QString InstallSettings::databaseServer() {
    const QString path = filePath();
    if (!QFile::exists(path)) return QString();
    return QSettings(path, QSettings::IniFormat).value(serverKey).toString().trimmed();
}

void InstallSettings::setDatabaseServer(const QString& server) {
    setValue(serverKey, server);
}

QString InstallSettings::databaseServerPassword() {
    const QString path = filePath();
    if (!QFile::exists(path)) return QString();
    return QSettings(path, QSettings::IniFormat).value(serverPasswordKey).toString();
}

int InstallSettings::serverAnswerWait() {
    const QString path = filePath();
    const int seconds =
        QFile::exists(path) ? QSettings(path, QSettings::IniFormat).value(serverAnswerWaitKey).toInt() : 0;
    return seconds > 0 ? seconds : 60;
}

void InstallSettings::setDatabaseServerPassword(const QString& password) {
    setValue(serverPasswordKey, password);
}

QString InstallSettings::backupKey() {
    if (databaseServer().isEmpty()) return databasePassword();
    QString key;
    {
        QSettings settings(filePath(), QSettings::IniFormat);
        key = settings.value(backupKeyKey).toString();
        if (key.isEmpty() && settings.contains(passwordKey)) return settings.value(passwordKey).toString();
    }
    if (key.isEmpty()) {
        key = randomText(24);
        setBackupKey(key);
    }
    return key;
}

QString InstallSettings::backupKeyEntry() {
    if (databaseServer().isEmpty()) return "password";
    const QSettings settings(filePath(), QSettings::IniFormat);
    return settings.value(backupKeyKey).toString().isEmpty() && settings.contains(passwordKey) ? "password"
                                                                                               : "backupkey";
}

void InstallSettings::setBackupKey(const QString& key) {
    setValue(backupKeyKey, key);
}

QString InstallSettings::workstationId() {
    QString id = QFile::exists(filePath())
                     ? QSettings(filePath(), QSettings::IniFormat).value(workstationKey).toString()
                     : QString();
    if (id.isEmpty()) {
        id = randomText(16);
        setValue(workstationKey, id);
    }
    return id;
}

bool InstallSettings::restrictIfSecretsExposed() {
    const QString path = filePath();
    if (!QFile::exists(path)) return false;
    const QFileDevice::Permissions exposed =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (!(QFile::permissions(path) & exposed)) return false;
    const QSettings settings(path, QSettings::IniFormat);
    bool secret = false;
    for (const char* key : {passwordKey, serverPasswordKey, backupKeyKey})
        secret = secret || settings.contains(key);
    // A password may also sit inside the server's connection string.
    secret = secret || settings.value(serverKey).toString().contains("password", Qt::CaseInsensitive);
    if (!secret) return false;
    restrictToOwner(path);
    return !(QFile::permissions(path) & exposed);
}

QString InstallSettings::paymentGateway() {
    const QString path = filePath();
    if (!QFile::exists(path)) return QString();
    return QSettings(path, QSettings::IniFormat).value(gatewayKey).toString().trimmed();
}

void InstallSettings::setPaymentGateway(const QString& address) {
    setValue(gatewayKey, address);
}

void InstallSettings::setValue(const char* key, const QString& value) {
    const QString path = filePath();
    {
        QFile touch(path);
        if (!touch.exists() && touch.open(QIODevice::WriteOnly)) touch.close();
        restrictToOwner(path);
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    restrictToOwner(path);
}

} // namespace os
