#include "business/contracts.h"

#include "platform/db/transaction.h"
#include "platform/os/programfolder.h"
#include "schema/datamodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace business {

const char* const remoteAttachmentPath = "远程FTP服务器";

QString supplierContractFolder() {
    return os::programPath("ghsht/");
}

QString customerContractFolder() {
    return os::programPath("khht/");
}

namespace {

bool isInside(const QString& file, const QString& folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty()) return false;
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    return !canonicalFile.isEmpty() && canonicalFile.startsWith(canonicalFolder + "/");
}

// The local file of a contract's attachment, or empty when there is none to delete. The copy
// is stored under ht_fujian (ht_fjname is the name the file had when chosen); rows without a
// stored name fall back to ht_fjname.
QString localAttachment(const db::ResultSet& contract) {
    if (contract.isEmpty()) return QString();
    QString folder = contract.textAt(0, contract.columnIndex("ht_path")).trimmed();
    if (folder.isEmpty() || folder == remoteAttachmentPath) return QString();
    QString name = contract.textAt(0, contract.columnIndex("ht_fujian")).trimmed();
    if (name.isEmpty()) name = contract.textAt(0, contract.columnIndex("ht_fjname")).trimmed();
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "..") return QString();
    folder.replace('\\', '/');
    if (!folder.endsWith('/')) folder += '/';
    const QString file = folder + name;
    if (!isInside(file, supplierContractFolder()) && !isInside(file, customerContractFolder()))
        return QString();
    return file;
}

} // namespace

void deleteContract(const QString& contractNo) {
    db::Connection& connection = schema::database();
    QString file;
    {
        db::Transaction tx(connection);
        const db::ResultSet contract = connection.select(
            db::Statement("select ht_path, ht_fujian, ht_fjname from jxc_htgl where ht_sn=?", {contractNo}));
        file = localAttachment(contract);
        schema::execSQL(db::Statement("delete from jxc_htgl where ht_sn=?", {contractNo}));
        tx.commit();
    }
    // Only once the row is gone: a failed delete keeps its attachment.
    if (!file.isEmpty() && QFile::exists(file)) QFile::remove(file);
}

void bindContract(const QString& contractNo, const QString& partnerCode, const QString& billNo) {
    db::Transaction tx(schema::database());
    schema::execSQL(db::Statement("update jxc_htgl set ghs_sn=?, gl_djh=? where ht_sn=?",
                                  {partnerCode, billNo, contractNo}));
    tx.commit();
}

} // namespace business
