#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>
#include <functional>

namespace net {
struct FtpSettings;
}

namespace finance {

// Contracts with suppliers ("0", ht_type "ghs", folder ghsht/) and customers ("1", "kh",
// khht/), each with one attached file. The file is always copied beside the program under a
// stored name made of the save time; with an FTP server set it is uploaded there as well, and
// viewing fetches it from there first.

// The FTP settings row (jxc_ftpcs) as the forms use it. The password is held sealed in the
// table and revealed only here, for the login; a clear value of an older database is used as it
// stands. passwordStored: a usable password is kept (one that no longer opens counts as none).
struct FtpStore {
    QString host;
    QString user;
    QString password;
    QString port;
    QString folder;
    bool passwordStored = false;
    bool configured() const { return !host.trimmed().isEmpty(); }
};
FtpStore readFtpStore();
// The login of the stored settings; false when the port is not a number.
bool ftpSettingsOf(const FtpStore& store, net::FtpSettings& settings);
// The time-outs the transfers use (tests shorten them).
void setFtpTimeouts(int connectMs, int stallMs, bool verbose = false);

// The refusal of the settings dialog, or empty. An empty password keeps the stored one, so it
// is required only while none is stored.
QString ftpSettingsRefusal(const QString& host, const QString& user, const QString& password,
                           const QString& port);
// Replaces the settings row with the trimmed values; an empty password keeps (and seals) the
// stored one. One transaction.
void saveFtpSettings(const QString& host, const QString& user, const QString& password, const QString& port,
                     const QString& folder);

// What the contract editor saves.
struct ContractEntry {
    QString kind; // "0" supplier, "1" customer
    QString partnerCode;
    QString name;
    QString handlerCode;
    QString date; // "yyyy-MM-dd"
    QString content;
    QString attachment; // the chosen file, empty for none (or to keep the current one)
};
QString contractRefusal(const ContractEntry& entry);

struct ContractSaved {
    QString number;
    bool uploadFailed = false; // the row and its local copy stand; the form says "FTP连接失败！"
};
// Adds (empty number) or changes the contract. The attachment is copied first under a stored
// name no other file or contract has; a copy that fails refuses the save and writes nothing.
// Then the row is written in one transaction, and then, with FTP set, the file is uploaded.
ContractSaved saveContract(const QString& number, const ContractEntry& entry);

// The file to open for the contract's attachment, and whether fetching it failed. With FTP set
// the stored name is fetched into the kind's folder under the source name; after a failure, or
// without FTP, it is the contract's own local copy (kind folder + stored name) when present.
// Empty when there is nothing of this contract's to open.
struct AttachmentToOpen {
    QString path;
    bool downloadFailed = false;
};
AttachmentToOpen fetchAttachment(const QString& number);

// The contract list: contracts of the kind dated within the period, with their partner and
// handler names, and, with a keyword, those whose name, mnemonic or partner's name, mnemonic or
// code contains it; newest first.
db::Statement contractList(const QString& kind, const QDate& begin, const QDate& end, const QString& key);

// Deletes the contract after unbinding the purchase or sales document it is bound to, and its
// local copy (the business rule's), in one transaction.
void deleteContractAndUnbind(const QString& number);

// The stored name of an attachment saved at a moment: "yyyyMMddhhmmsszzz" and the source's
// extension with its dot.
QString storedAttachmentName(const QDateTime& moment, const QString& sourceName);

} // namespace finance
