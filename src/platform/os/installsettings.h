#pragma once

#include <QString>

namespace os {

// Settings of this installation, kept beside the programs in "settings.ini" (readable by its
// owner only) and shared by both programs.
class InstallSettings {
public:
    // The key of the shipped database files and of every file of the earlier releases, the same
    // in every installation: a file that still opens with it is given the installation's own
    // key when it is opened.
    static constexpr const char* defaultDatabasePassword = "qv7315";

    // The password of the account databases and the catalogue: the installation's own key, made
    // at random on first use of the embedded files (also where the settings of an earlier release
    // name the default); an empty value means unencrypted database files.
    static QString databasePassword();
    static bool isDefaultDatabasePassword(const QString& password);
    static void setDatabasePassword(const QString& password);

    // The database server the account database lives on: a libpq connection string or a service
    // name; empty (the default) for the embedded file data/jxc.mdb. Its password is kept here
    // beside the files' password (which still protects the account-set catalogue), or, when
    // empty, in the server's password file.
    static QString databaseServer();
    static void setDatabaseServer(const QString& server);
    static QString databaseServerPassword();
    static void setDatabaseServerPassword(const QString& password);
    // How many seconds a statement waits for the server's answer before the connection is taken
    // for lost (`serveranswerwait` of the [database] group; 60 unless set).
    static int serverAnswerWait();

    // The key that protects this installation's backups. On a server it is the `backupkey`
    // entry, made at random on first use where the installation got none when it was made,
    // or the `password` entry where the settings name one and no `backupkey`; a backup of the
    // embedded file is its pages, under the database password.
    static QString backupKey();
    // The entry of the [database] group that holds the backups' key ("password" or "backupkey").
    static QString backupKeyEntry();
    static void setBackupKey(const QString& key);

    // A random id of this installation, made on first use: programs on workstations cloned from
    // one image share host name and machine id, never this.
    static QString workstationId();

    // A settings file that holds a password and that others may read or write is made readable
    // by its owner only. Returns whether its mode was changed.
    static bool restrictIfSecretsExposed();

    // The payment gateway's https address (its path "/pay/gateway"); empty until the installer
    // sets it, and scan-to-pay refuses while it is.
    static QString paymentGateway();
    static void setPaymentGateway(const QString& address);

    static QString filePath();

private:
    static void setValue(const char* key, const QString& value);
};

} // namespace os
