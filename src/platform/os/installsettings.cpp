#include "platform/os/installsettings.h"

#include "platform/os/programfolder.h"

#include <QFile>
#include <QSettings>

namespace os {

namespace {
constexpr const char* passwordKey = "database/password";
constexpr const char* gatewayKey = "payment/gateway";
constexpr const char* serverKey = "database/server";
constexpr const char* serverPasswordKey = "database/serverpassword";

void restrictToOwner(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

QString InstallSettings::filePath() {
    return programPath("settings.ini");
}

QString InstallSettings::databasePassword() {
    const QString path = filePath();
    if (!QFile::exists(path)) setDatabasePassword(defaultDatabasePassword);
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(passwordKey, QString(defaultDatabasePassword)).toString();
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

void InstallSettings::setDatabaseServerPassword(const QString& password) {
    setValue(serverPasswordKey, password);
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
