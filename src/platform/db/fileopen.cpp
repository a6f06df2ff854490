#include "platform/db/fileopen.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::detail {

namespace {

constexpr int formerPageSize = 1024;

int execText(sqlite3* handle, const QByteArray& sql) {
    return sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr);
}

// A database holds the company's books: its file is its owner's only, and so are its log and
// shared memory, which the engine makes with the file's mode.
void restrictToOwner(const QString& path) {
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + suffix;
        if (!QFileInfo(file).isFile()) continue;
        const QFileDevice::Permissions now = QFile::permissions(file);
        if (now & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther))
            QFile::setPermissions(file, now & (own | QFileDevice::ReadUser | QFileDevice::WriteUser));
    }
}

} // namespace

OpenedFile openFile(const QString& path, int flags, const QString& password, int busyTimeoutMs,
                    int newPageSize) {
    const QFileInfo info(path);
    const bool isNew = !info.exists() || info.size() == 0;
    const bool encrypted = !password.isEmpty();
    // A file of 1 KiB pages whose length is no whole number of 4 KiB pages cannot be of 4 KiB.
    QVector<int> sizes;
    if (isNew)
        sizes << (newPageSize > 0 ? newPageSize : filePageSize);
    else if (encrypted)
        sizes = info.size() % filePageSize == 0 ? QVector<int>{filePageSize, formerPageSize}
                                                : QVector<int>{formerPageSize};
    else
        sizes << 0; // a plain file's header holds its page size
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = password.toUtf8();
    OpenedFile opened;
    for (int i = 0; i < sizes.size(); ++i) {
        if (opened.handle) sqlite3_close(opened.handle);
        opened = OpenedFile();
        opened.rc = sqlite3_open_v2(file.constData(), &opened.handle, flags, nullptr);
        if (opened.rc != SQLITE_OK) {
            opened.step = "open";
            return opened;
        }
        if (i == 0 && (flags & SQLITE_OPEN_READWRITE)) restrictToOwner(path);
        sqlite3_busy_timeout(opened.handle, busyTimeoutMs);
        // Otherwise a like whose pattern is bound makes the engine compile its statement again at
        // every run, as it plans around the pattern's value; no index of ours serves a case-blind
        // like, so no plan is lost.
        sqlite3_db_config(opened.handle, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
        if (encrypted) {
            opened.rc = sqlite3_key(opened.handle, key.constData(), int(key.size()));
            if (opened.rc != SQLITE_OK) {
                opened.step = "key";
                return opened;
            }
            opened.rc = execText(opened.handle, cipherCompatibilityPragma);
            if (opened.rc != SQLITE_OK) {
                opened.step = "cipher compatibility";
                return opened;
            }
        }
        // Set before the first read: the cipher's page size right after the key and format, a new plain
        // file's before its first page is written.
        if (sizes[i] > 0) {
            const QByteArray pragma = encrypted ? "PRAGMA cipher_page_size = " : "PRAGMA page_size = ";
            opened.rc = execText(opened.handle, pragma + QByteArray::number(sizes[i]));
            if (opened.rc != SQLITE_OK) {
                opened.step = "page size";
                return opened;
            }
        }
        // The first read shows a wrong password or a file that is not a database.
        opened.rc = execText(opened.handle, "select count(*) from sqlite_master");
        opened.step = "first read";
        if (opened.rc != SQLITE_NOTADB) return opened;
    }
    return opened;
}

int pageSizeOf(sqlite3* handle) {
    sqlite3_stmt* stmt = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(handle, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return size;
}

FileIdentity identityOf(const QString& path) {
    struct stat status {};
    FileIdentity identity;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.exists = true;
    return identity;
}

struct WriterQueue::Shared {
    // 0 while new (the object is made of zeros), then making, then made; a queue of another
    // layout is not used.
    quint32 state;
    pthread_mutex_t turn;
};

namespace {
constexpr quint32 queueMaking = 1;
constexpr quint32 queueMade = 0x42574d31; // "BWM1"
} // namespace

WriterQueue::~WriterQueue() {
    detach();
}

void WriterQueue::attach(const FileIdentity& file) {
    detach();
    if (!file.exists) return;
    // Named by the file's device and inode: the programs of one file meet in it, and a file put in
    // its place (a restore) gets a queue of its own. Readable by this user only.
    name_ =
        "/brenmoor-writers-" + QByteArray::number(file.device, 16) + '-' + QByteArray::number(file.inode, 16);
    const int descriptor = ::shm_open(name_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    // Each user holds the object shared, so that the last one to leave removes it.
    if (::flock(descriptor, LOCK_SH) != 0) {
        ::close(descriptor);
        return;
    }
    struct stat status {};
    bool ok = ::fstat(descriptor, &status) == 0 &&
              (status.st_size >= off_t(sizeof(Shared)) || ::ftruncate(descriptor, sizeof(Shared)) == 0);
    void* mapped =
        ok ? ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0) : MAP_FAILED;
    if (mapped == MAP_FAILED) {
        ::close(descriptor);
        return;
    }
    auto* shared = static_cast<Shared*>(mapped);
    // The first user makes the mutex; the others wait a moment for it.
    quint32 fresh = 0;
    if (__atomic_compare_exchange_n(&shared->state, &fresh, queueMaking, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE)) {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        // A writer that ends without leaving (killed) hands the turn on.
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        ok = pthread_mutex_init(&shared->turn, &attributes) == 0;
        pthread_mutexattr_destroy(&attributes);
        __atomic_store_n(&shared->state, ok ? queueMade : queueMaking, __ATOMIC_RELEASE);
    }
    for (int look = 0; ok && look < 1000 && __atomic_load_n(&shared->state, __ATOMIC_ACQUIRE) == queueMaking;
         ++look)
        ::usleep(1000);
    ok = ok && __atomic_load_n(&shared->state, __ATOMIC_ACQUIRE) == queueMade;
    if (!ok) {
        ::munmap(mapped, sizeof(Shared));
        ::close(descriptor);
        return;
    }
    shared_ = shared;
    descriptor_ = descriptor;
}

void WriterQueue::detach() {
    leave();
    if (shared_) ::munmap(shared_, sizeof(Shared));
    shared_ = nullptr;
    if (descriptor_ >= 0) {
        // The last user removes the queue (a user that opens it meanwhile makes a new one).
        if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) ::shm_unlink(name_.constData());
        ::close(descriptor_);
    }
    descriptor_ = -1;
}

bool WriterQueue::enter(int timeoutMs) {
    if (!shared_ || inside_) return inside_;
    timespec until{};
    ::clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000L;
    }
    int rc = pthread_mutex_timedlock(&shared_->turn, &until);
    if (rc == EOWNERDEAD) rc = pthread_mutex_consistent(&shared_->turn);
    inside_ = rc == 0;

    return inside_;
}

void WriterQueue::leave() {
    if (!inside_) return;
    inside_ = false;
    pthread_mutex_unlock(&shared_->turn);
}

} // namespace db::detail
