/*
 * Turns what the embedded engine and the server library report into DbError values and the Chinese
 * text shown to the user. For the file, engineError picks a kind from the result code, the system
 * error and a look at the disk, then takes its wording from fileMessage. For a server,
 * connectionReason and connectionMayComeBack search the library's text in one shared table, and
 * serverMessage can carry the reason found. Nothing here throws: errors are returned for the
 * caller to raise.
 */
#include "platform/db/error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <sqlite3.h>

namespace db {

// The message is kept twice: as UTF-8 bytes in the runtime_error base, for handlers that know only
// what(), and as a QString for display.
DbError::DbError(Kind kind, const QString& message, const QString& statement, const QString& detail)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), statement_(statement),
      detail_(detail) {}

namespace {

// Whether a file can be made in the folder, tried rather than read off the permissions, which
// say nothing of a read-only disk or of what the process may do.
bool folderTakesFiles(const QString& folder) {
    // The X's are replaced by letters that make an unused name, so no existing file is touched.
    // The probe deletes its file when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(".write-probe-XXXXXX"));
    return probe.open();
}

} // namespace

// Gives an empty text for a kind without a case, such as Busy or Statement. A kind that
// engineError newly sends here needs a case, or the user sees an empty message.
QString fileMessage(DbError::Kind kind, const QString& path) {
    const QString file = QFileInfo(path).fileName();
    switch (kind) {
    case DbError::Kind::Corrupt:
        return QString("数据库文件已损坏：%1\r\n\r\n为保护数据，本次操作没有保存，系统已停止写入该数据库。"
                       "请从备份恢复数据库。")
            .arg(file);
    case DbError::Kind::NotADatabase:
        return QString("数据库文件“%1”无法打开：数据库密码不正确，或该文件不是本系统的数据库。").arg(file);
    case DbError::Kind::FolderNotWritable:
        // Both values go into one arg call, which fills the places in a single pass. With chained
        // calls a file named "a%2.db" would have its own "%2" replaced by the folder.
        return QString(
                   "数据库文件“%1”所在的文件夹不能写入，数据库无法使用：%2\r\n\r\n请检查该文件夹的写入权限。")
            .arg(file, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    case DbError::Kind::ReadOnly:
        return QString("数据库文件“%1”是只读的，数据没有保存。请取消该文件的只读属性后再试。").arg(file);
    case DbError::Kind::DiskFull:
        return QString("磁盘空间已满，数据没有保存（数据库文件“%1”）。请清理磁盘空间后再试。").arg(file);
    case DbError::Kind::FileUnreadable:
        return QString("数据库文件“%1”无法打开。").arg(file);
    case DbError::Kind::FileGone:
        return QString("数据库文件“%1”已不在文件夹“%2”中（该文件夹或文件已被删除或移走），本次操作没有保存。"
                       "\r\n\r\n请恢复该文件夹，或从备份恢复数据库，或退出系统。")
            .arg(file, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    default:
        return QString();
    }
}

QString missingTableMessage(const QString& path, const QString& table) {
    return QString("数据库文件“%1”是空的，或不是本系统的数据库（缺少数据表 %2）。")
        .arg(QFileInfo(path).fileName(), table);
}

// The reason is used only when the server cannot be reached; an empty one gives way to a general
// phrase. Kinds without a case give an empty text.
QString serverMessage(DbError::Kind kind, const QString& database, const QString& server,
                      const QString& reason) {
    switch (kind) {
    case DbError::Kind::FileUnreadable:
        return QString("无法连接数据库服务器 %1\r\n\r\n%2（数据库“%3”）。")
            .arg(server, reason.isEmpty() ? QString("服务器没有接受连接") : reason, database);
    case DbError::Kind::NotADatabase:
        return QString("数据库“%1”拒绝登录：用户名或密码不正确（数据库服务器 %2）。").arg(database, server);
    case DbError::Kind::DiskFull:
        return QString(
                   "数据库服务器的磁盘空间已满，数据没有保存（数据库“%1”）。请清理服务器的磁盘空间后再试。")
            .arg(database);
    case DbError::Kind::ReadOnly:
        return QString("数据库“%1”目前只能读取（数据库服务器处于只读状态），数据没有保存。").arg(database);
    case DbError::Kind::ConnectionLost:
        return QString("与数据库“%1”的连接已断开（数据库服务器 %2），本次操作没有保存。\r\n\r\n"
                       "下一次操作时将自动重新连接。")
            .arg(database, server);
    default:
        return QString();
    }
}

namespace {

struct KnownReason {
    QStringList marks; // any of them, in the library's lower-cased text
    const char* reason;
    // Whether trying again later can help, as with a server starting up, unlike a wrong password.
    bool mayComeBack;
};

// The first entry with a matching mark wins, so order counts: a text holding both "could not
// translate host name" and "timed out" is taken as an unknown host, which does not come back.
// Marks must be in lower case, since only the library's text is lowered before the search.
const QVector<KnownReason>& knownReasons() {
    static const QVector<KnownReason> reasons = {
        {{"password authentication failed", "no password supplied", "authentication failed"},
         "用户名或密码不正确",
         false},
        {{"starting up", "not yet accepting connections"}, "数据库服务正在启动，请稍候", true},
        {{"recovery mode", "in recovery"}, "数据库服务正在恢复，请稍候", true},
        {{"shutting down"}, "数据库服务正在关闭", true},
        {{"too many clients", "remaining connection slots"}, "数据库服务器的连接数已满", true},
        {{"connection refused"}, "服务器拒绝连接：数据库服务没有运行，或地址、端口不对", true},
        {{"no such file or directory"}, "数据库服务没有运行（找不到服务器的连接端点）", true},
        {{"could not translate host name", "name or service not known", "name resolution", "unknown host"},
         "找不到这台服务器（主机名无法解析）",
         false},
        {{"timeout expired", "timed out"}, "服务器在规定的时间内没有回应", true},
        {{"network is unreachable", "no route to host"}, "网络不通，无法到达服务器", true},
        {{"server closed the connection", "terminating connection", "connection reset", "broken pipe"},
         "服务器中断了连接",
         true},
        {{"no pg_hba.conf entry"}, "服务器不允许本机连接", false},
        // A standby, or a server put to reading only: a promotion may make it writable.
        {{"session is read-only", "hot standby mode", "read-only"},
         "这台数据库服务器只能读取（备用服务器或只读状态），不能在上面保存",
         true},
    };
    return reasons;
}

} // namespace

QString connectionReason(const QString& libraryMessage) {
    const QString lower = libraryMessage.toLower();
    for (const KnownReason& known : knownReasons())
        for (const QString& mark : known.marks)
            if (lower.contains(mark)) return QString::fromUtf8(known.reason);
    // These two name what is missing, and the name is the user's own.
    if (lower.contains("does not exist")) {
        if (lower.contains("database")) return QString("服务器上没有这个数据库");
        if (lower.contains("role")) return QString("服务器上没有这个用户");
    }
    return QString("服务器没有接受连接（其他原因）");
}

// Walks the table in the same order as connectionReason, so the reason told and the decision to
// wait come from the same entry.
bool connectionMayComeBack(const QString& libraryMessage) {
    const QString lower = libraryMessage.toLower();
    for (const KnownReason& known : knownReasons())
        for (const QString& mark : known.marks)
            if (lower.contains(mark)) return known.mayComeBack;
    // An unknown text, or a missing database or role, counts as lasting.
    return false;
}

// Busy marks this as a write conflict, which lets the whole action be run again, rather than as a
// faulty statement.
DbError requirementFailed(const QString& statement) {
    return DbError(DbError::Kind::Busy,
                   QString("另一个程序同时改动了本次操作所依据的数据，本次操作没有保存。"), statement);
}

DbError engineError(int code, int systemError, const QString& engineMessage, const QString& path,
                    const QString& statement) {
    DbError::Kind kind = DbError::Kind::Statement;
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff gives 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(DbError::Kind::Busy, engineMessage, statement);
    case SQLITE_CORRUPT:
        kind = DbError::Kind::Corrupt;
        break;
    case SQLITE_NOTADB:
        kind = DbError::Kind::NotADatabase;
        break;
    case SQLITE_FULL:
        kind = DbError::Kind::DiskFull;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        // The engine says read-only also when it cannot make its journal beside the file.
        kind = QFileInfo(path).isFile() && !folderTakesFiles(QFileInfo(path).absolutePath())
                   ? DbError::Kind::FolderNotWritable
                   : DbError::Kind::ReadOnly;
        break;
    // A missing file fails the isFile test first, so no probe is made and the result is
    // FileUnreadable. The folder is blamed only when the file is there and the probe fails.
    case SQLITE_CANTOPEN:
        kind = QFileInfo(path).isFile() && !folderTakesFiles(QFileInfo(path).absolutePath())
                   ? DbError::Kind::FolderNotWritable
                   : DbError::Kind::FileUnreadable;
        break;
    case SQLITE_IOERR:
        // A file past the size the system allows it is full as surely as a full disk.
        if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG)
            kind = DbError::Kind::DiskFull;
        // Any other system error leaves the kind at Statement, so the engine's own words are
        // shown.
        if (systemError == EROFS) kind = DbError::Kind::ReadOnly;
        break;
    default:
        break;
    }
    // An in-memory database has no file to speak of.
    if (kind == DbError::Kind::Statement || path.isEmpty() || path == u":memory:")
        return DbError(DbError::Kind::Statement, engineMessage, statement);
    // The user reads the worded message, while the engine's text is kept as the detail.
    return DbError(kind, fileMessage(kind, path), statement, engineMessage);
}

} // namespace db
