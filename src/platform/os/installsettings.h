#pragma once

#include <QString>

namespace os {

// Settings of this installation, kept beside the programs in "settings.ini" (readable by its
// owner only) and shared by both programs.
class InstallSettings {
public:
    static constexpr const char* defaultDatabasePassword = "qv7315";

    // The password of the account databases and the catalogue. The file is created with the
    // default on first use; an empty value means unencrypted database files.
    static QString databasePassword();
    static void setDatabasePassword(const QString& password);

    // The payment gateway's https address (its path "/pay/gateway"); empty until the installer
    // sets it, and scan-to-pay refuses while it is.
    static QString paymentGateway();
    static void setPaymentGateway(const QString& address);

    static QString filePath();

private:
    static void setValue(const char* key, const QString& value);
};

} // namespace os
