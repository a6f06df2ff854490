/*
 * Manages contracts in jxc_htgl together with their attachment files and the settings of the FTP
 * store. Saving copies the attachment into a local folder under a time-based name, writes the row
 * in a transaction, and uploads the copy only after the commit. Fetching prefers the FTP store and
 * falls back to the local copy. The timeouts are shared state for the whole process:
 * setFtpTimeouts replaces them and ftpSettingsOf copies them into each connection's settings.
 */
#include "finance/contracts.h"

#include "business/contracts.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/secrets.h"
#include "business/texthelpers.h"
#include "forms/conditions.h"
#include "platform/db/transaction.h"
#include "platform/net/ftp.h"
#include "platform/net/neterror.h"
#include "schema/datamodule.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace finance {

namespace {

struct Timeouts {
    int connectMs = 15000;
    int stallMs = 30000;
    bool verbose = false;
};
// A function-local static, created on first use and returned by reference, so setFtpTimeouts can
// assign a whole new set through it.
Timeouts& timeouts() {
    static Timeouts values;
    return values;
}

// Kind "1" selects the customer folder, and anything else the supplier folder. The table stores
// "kh" or "ghs" instead, so stored types go through kindOfType first.
QString folderOfKind(const QString& kind) {
    return kind == "1" ? business::customerContractFolder() : business::supplierContractFolder();
}

QString kindOfType(const QString& type) {
    return type == "kh" ? "1" : "0";
}

// The name of a file without any folder; empty for names that are no file of their own.
QString plainFileName(const QString& name) {
    // Backslashes become slashes first, so Windows paths are cut on every platform:
    // "C:\docs\a.pdf" gives "a.pdf". A path ending in a slash gives an empty name, which callers
    // must handle.
    QString base = name;
    base.replace('\\', '/');
    base = base.section('/', -1);
    if (base == "." || base == "..") return QString();
    return base;
}

// A stored name that neither a file of the folder nor any contract has: the next millisecond
// when the moment's name is taken (two saves within one millisecond keep two files).
QString freeStoredName(const QString& folder, const QString& sourceName) {
    QDateTime moment = QDateTime::currentDateTime();
    for (;;) {
        const QString name = storedAttachmentName(moment, sourceName);
        // The table is asked as well as the folder, because a contract can hold a name whose file
        // is not in this local folder.
        const bool taken = QFileInfo::exists(folder + name) ||
                           schema::getValue(db::Statement("select count(*) from jxc_htgl where ht_fujian = ?",
                                                          {name})) != "0";
        if (!taken) return name;
        moment = moment.addMSecs(1);
    }
}

} // namespace

QString storedAttachmentName(const QDateTime& moment, const QString& sourceName) {
    // Only the last suffix is kept: "plan.tar.gz" saved on 5 March 2024 at 14:07:09.045 becomes
    // "20240305140709045.gz". A name without a suffix gets no trailing dot.
    const QString suffix = QFileInfo(plainFileName(sourceName)).suffix();
    return moment.toString("yyyyMMddhhmmsszzz") + (suffix.isEmpty() ? QString() : "." + suffix);
}

FtpStore readFtpStore() {
    const db::ResultSet rows = schema::database().select(db::Statement(
        "select ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder from jxc_ftpcs order by id limit 1"));
    FtpStore store;
    // Without a settings row the default store is returned, and callers tell from configured()
    // whether to use FTP.
    if (rows.isEmpty()) return store;
    store.host = rows.textAt(0, 0).trimmed();
    store.user = rows.textAt(0, 1);
    store.port = rows.textAt(0, 3).trimmed();
    store.folder = rows.textAt(0, 4);
    try {
        store.password = business::revealSecret(rows.textAt(0, 2));
        // Stays false for an empty password, so ftpSettingsRefusal asks for one again.
        store.passwordStored = !store.password.isEmpty();
    } catch (const std::runtime_error&) {
        // Sealed with a key that is gone: it must be entered again.
        store.password.clear();
        store.passwordStored = false;
    }
    return store;
}

bool ftpSettingsOf(const FtpStore& store, net::FtpSettings& settings) {
    bool ok = false;
    // An empty port means 21, the standard FTP port. In that case ok stays false because nothing
    // was parsed, which is why the next line tests for emptiness again.
    const int port = store.port.isEmpty() ? 21 : store.port.toInt(&ok);
    // Returns before settings is touched, so a port such as "abc" leaves the caller's object
    // unchanged.
    if (!store.port.isEmpty() && !ok) return false;
    settings.host = store.host;
    settings.port = port;
    settings.user = store.user;
    settings.password = store.password;
    settings.folder = store.folder;
    settings.connectTimeoutMs = timeouts().connectMs;
    settings.stallTimeoutMs = timeouts().stallMs;
    settings.verbose = timeouts().verbose;
    return true;
}

void setFtpTimeouts(int connectMs, int stallMs, bool verbose) {
    timeouts() = Timeouts{connectMs, stallMs, verbose};
}

QString ftpSettingsRefusal(const QString& host, const QString& user, const QString& password,
                           const QString& port) {
    if (host.trimmed().isEmpty()) return "IP地址必须填写！";
    if (user.trimmed().isEmpty()) return "用户名必须填写！";
    // An empty password field is accepted when a readable one is stored, because saveFtpSettings
    // then keeps the old one.
    if ((password.isEmpty() && !readFtpStore().passwordStored) || port.trimmed().isEmpty())
        return "密码、端口号必须填写！";
    return QString();
}

void saveFtpSettings(const QString& host, const QString& user, const QString& password, const QString& port,
                     const QString& folder) {
    const QString refusal = ftpSettingsRefusal(host, user, password, port);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    // The old password has to be read before the delete below removes its row, and it is sealed
    // again together with the new settings.
    const QString kept = password.isEmpty() ? readFtpStore().password : password.trimmed();
    const QString sealed = business::protectSecret(kept);
    db::Transaction tx(schema::database());
    // Deleting before inserting keeps a single settings row, and the transaction ensures that a
    // failed insert does not lose the previous one.
    schema::execSQL(db::Statement("delete from jxc_ftpcs"));
    schema::execSQL(db::Statement(
        "insert into jxc_ftpcs (ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder) values (?, ?, ?, ?, ?)",
        {host.trimmed(), user.trimmed(), sealed, port.trimmed(), folder.trimmed()}));
    tx.commit();
}

QString contractRefusal(const ContractEntry& entry) {
    if (entry.partnerCode.isEmpty()) return "必须选择合同单位！";
    if (entry.name.trimmed().isEmpty()) return "合同名称必须填写！";
    if (entry.handlerCode.isEmpty()) return "请选择经办人！";
    return QString();
}

// An empty number adds a contract and any other updates that one. The order matters: the file is
// copied before the row is written, so a committed row never names a copy that failed, and the
// upload comes last because a commit cannot be undone by a network error.
ContractSaved saveContract(const QString& number, const ContractEntry& entry) {
    const QString refusal = contractRefusal(entry);
    if (!refusal.isEmpty()) throw business::Refusal(refusal);
    const FtpStore store = readFtpStore();
    const QString folder = folderOfKind(entry.kind);

    const bool attached = !entry.attachment.trimmed().isEmpty();
    QString sourceName, storedName;
    if (attached) {
        sourceName = plainFileName(QFileInfo(entry.attachment).fileName());
        if (sourceName.isEmpty() || !QFileInfo(entry.attachment).isFile())
            throw business::Refusal("合同附件不存在，请重新选择！");
        if (!QDir().mkpath(folder)) throw business::Refusal("不能建立附件文件夹，合同没有保存！");
        storedName = freeStoredName(folder, sourceName);
        // QFile::copy does not overwrite, so if another save takes the name after freeStoredName
        // has tested it, the copy fails and the contract is refused.
        if (!QFile::copy(entry.attachment, folder + storedName))
            throw business::Refusal("合同附件复制失败，合同没有保存！");
    }
    // With FTP configured the path is a fixed marker instead of a folder. An update writes it only
    // along with a new attachment.
    const QString path = store.configured() ? QString(business::remoteAttachmentPath)
                         : attached         ? folder
                                            : QString();
    const QString name = business::cleanInputKeepBrackets(entry.name.trimmed());
    // The initials are built from the cleaned name and cut to 32 characters; contractList searches
    // them as ht_jm.
    const QString mnemonic = business::getPyInitials(name).left(32);
    const QString content = business::cleanInputKeepBrackets(entry.content);

    ContractSaved saved;
    try {
        db::Transaction tx(schema::database());
        if (number.isEmpty()) {
            saved.number = business::getNextCode("jxc_htgl", "ht_sn");
            schema::execSQL(db::Statement(
                "insert into jxc_htgl (ht_sn, ht_rq, ht_name, ht_fjname, ht_fujian, ht_path, u_sn, ht_jm, "
                "ghs_sn, "
                "ht_note, ht_type, gl_djh) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')",
                {saved.number, entry.date, name, sourceName, storedName, path, entry.handlerCode, mnemonic,
                 entry.partnerCode, content, entry.kind == "1" ? "kh" : "ghs"}));
        } else {
            saved.number = number;
            schema::execSQL(db::Statement(
                "update jxc_htgl set ht_rq = ?, ht_name = ?, u_sn = ?, ht_jm = ?, ghs_sn = ?, ht_note = ? "
                "where ht_sn = ?",
                {entry.date, name, entry.handlerCode, mnemonic, entry.partnerCode, content, number}));
            // Without a new attachment the three file columns are left alone, so editing only the
            // text keeps the existing attachment.
            if (attached)
                schema::execSQL(db::Statement(
                    "update jxc_htgl set ht_fjname = ?, ht_path = ?, ht_fujian = ? where ht_sn = ?",
                    {sourceName, path, storedName, number}));
        }
        tx.commit();
    } catch (...) {
        // The row was not written: its copy goes too, so no file is left without a contract.
        if (attached) QFile::remove(folder + storedName);
        throw;
    }

    if (attached && store.configured()) {
        net::FtpSettings settings;
        try {
            // An unusable port is thrown as NetError so that it ends in the same handler as a
            // failed transfer.
            if (!ftpSettingsOf(store, settings))
                throw net::NetError(net::NetError::Kind::Other, false, "port");
            net::ftpUpload(settings, folder + storedName, storedName);
        } catch (const net::NetError&) {
            // The contract and its local copy stay in place; the caller only learns that the
            // upload did not succeed.
            saved.uploadFailed = true;
        }
    }
    return saved;
}

AttachmentToOpen fetchAttachment(const QString& number) {
    const db::ResultSet rows = schema::database().select(
        db::Statement("select ht_type, ht_fujian, ht_fjname from jxc_htgl where ht_sn = ?", {number}));
    AttachmentToOpen result;
    if (rows.isEmpty()) return result;
    const QString folder = folderOfKind(kindOfType(rows.textAt(0, 0)));
    const QString storedName = plainFileName(rows.textAt(0, 1));
    const QString sourceName = plainFileName(rows.textAt(0, 2));
    const QString ownCopy = storedName.isEmpty() ? QString() : folder + storedName;
    // Gives the local copy only if it exists as a file at the moment of the call, otherwise an
    // empty path.
    auto ownCopyIfPresent = [&] {
        return !ownCopy.isEmpty() && QFileInfo(ownCopy).isFile() ? ownCopy : QString();
    };

    const FtpStore store = readFtpStore();
    // A local copy found here is opened under its stored, time-based name. If there is none, the
    // path stays empty while downloadFailed is not set, since no download was tried.
    if (!store.configured() || storedName.isEmpty()) {
        result.path = ownCopyIfPresent();
        return result;
    }
    // The remote file is looked up by its stored name but saved locally under the name the user
    // attached, if one is recorded.
    const QString target = folder + (sourceName.isEmpty() ? storedName : sourceName);
    net::FtpSettings settings;
    try {
        if (!QDir().mkpath(folder) || !ftpSettingsOf(store, settings))
            throw net::NetError(net::NetError::Kind::Other, false, "settings");
        net::ftpDownload(settings, storedName, target);
        result.path = target;
    } catch (const net::NetError&) {
        result.downloadFailed = true;
        // Both can be set together: the download failed, yet an older local copy can still be
        // opened.
        result.path = ownCopyIfPresent();
    }
    return result;
}

db::Statement contractList(const QString& kind, const QDate& begin, const QDate& end, const QString& key) {
    const bool customers = kind == "1";
    // Table and column prefix are chosen from fixed literals, so joining them into the SQL text
    // brings in no user input.
    const QString partnerTable = customers ? "jxc_khxx" : "jxc_ghsxx";
    const QString prefix = customers ? "kh_" : "ghs_";
    forms::Conditions where;
    where.add("h.ht_type = ?", {customers ? "kh" : "ghs"});
    where.period("h.ht_rq", begin, end);
    where.keyword(
        {"h.ht_name", "h.ht_jm", "p." + prefix + "name", "p." + prefix + "jm", "p." + prefix + "sn"},
        business::cleanInput(key.trimmed()));
    // Both joins are inner joins, so a contract whose partner or handler no longer has a row is
    // not listed.
    return where.statement(QString("select h.id, h.ht_sn, h.ht_name, p.%1name as dwmc, h.ht_rq, u.u_name, "
                                   "h.ht_fjname, h.ht_path, h.gl_djh, h.ht_fujian, h.ht_type from jxc_htgl h "
                                   "join %2 p on p.%1sn = h.ghs_sn join jxc_user u on u.u_sn = h.u_sn")
                               .arg(prefix, partnerTable),
                           " order by h.id desc");
}

void deleteContractAndUnbind(const QString& number) {
    db::Transaction tx(schema::database());
    // Read before the contract is deleted, because the row is the source of the bill number used
    // to find the bound document.
    const QString bill =
        schema::getValue(db::Statement("select gl_djh from jxc_htgl where ht_sn = ?", {number}));
    // The prefix decides which table holds the link: CJ bills are found in jxc_jhd by j_sn, XS
    // bills in jxc_lsxsd by gl_djh. With an empty or other number no link is cleared and only the
    // contract is deleted.
    if (bill.startsWith("CJ"))
        schema::execSQL(db::Statement("update jxc_jhd set ht_sn = '' where j_sn = ?", {bill}));
    else if (bill.startsWith("XS"))
        schema::execSQL(db::Statement("update jxc_lsxsd set ht_sn = '' where gl_djh = ?", {bill}));
    business::deleteContract(number);
    tx.commit();
}

} // namespace finance
