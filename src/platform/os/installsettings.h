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

    static QString filePath();
};

} // namespace os
