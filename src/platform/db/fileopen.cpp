#include "platform/db/fileopen.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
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

// Who may do what with a queue's object, by the lock each holds on it (flock, per open object, so
// that two connections of one process count as two users):
// - a user holds it shared from its attach to its detach, and touches the mutex only then;
// - the mutex is made, and the object removed, only under the exclusive lock, which no user's
//   lock allows: nobody is inside the mutex then but processes that have died;
// - whoever gets a lock checks that the object still has its name (a closer may have removed it
//   between the opening and the lock) and otherwise opens the name again.
// So a program killed anywhere leaves nothing that holds the others up: a robust mutex hands its
// turn on, a queue left half made or by its last user is made afresh by the next that finds it
// alone, and one whose file is never opened again (a database deleted, or replaced by a restore)
// is removed by the next program that opens any file.

namespace {
constexpr quint32 queueMaking = 1;
constexpr quint32 queueMade = 0x42574d31; // "BWM1"
constexpr char queuePrefix[] = "brenmoor-writers-";
// Where the system keeps its shared memory objects under their names.
constexpr char sharedMemoryFolder[] = "/dev/shm";

int lockObject(int descriptor, int operation) {
    int rc = 0;
    do
        rc = ::flock(descriptor, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// Still under its name: an object removed keeps no link.
bool stillNamed(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && status.st_nlink > 0;
}

// Removes the queue objects of this user that nobody holds: left by a program killed as their
// last user. One being opened at this moment is held as soon as its opener's lock comes, and the
// opener then finds it removed and opens its name again.
void removeAbandonedQueues() {
    DIR* folder = ::opendir(sharedMemoryFolder);
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        if (::strncmp(entry->d_name, queuePrefix, sizeof(queuePrefix) - 1) != 0) continue;
        const QByteArray name = QByteArray("/") + entry->d_name;
        const int descriptor = ::shm_open(name.constData(), O_RDWR | O_CLOEXEC, 0600);
        if (descriptor < 0) continue; // another user's, or gone meanwhile
        if (lockObject(descriptor, LOCK_EX | LOCK_NB) == 0 && stillNamed(descriptor))
            ::shm_unlink(name.constData());
        ::close(descriptor);
    }
    ::closedir(folder);
}

} // namespace

WriterQueue::~WriterQueue() {
    detach();
}

void WriterQueue::attach(const FileIdentity& file) {
    detach();
    if (!file.exists) return;
    removeAbandonedQueues();
    // Named by the file's device and inode: the programs of one file meet in it, and a file put in
    // its place (a restore) gets a queue of its own. A new file that takes a deleted one's inode
    // can find that file's queue only once no program has the deleted file open (the inode is free
    // only then): nobody uses the queue, and it is made afresh. Readable by this user only.
    name_ = QByteArray("/") + queuePrefix + QByteArray::number(file.device, 16) + '-' +
            QByteArray::number(file.inode, 16);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int descriptor = ::shm_open(name_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0) return;
        // Alone with it: it is made afresh, whatever an earlier user left in it.
        const bool alone = lockObject(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (!alone && lockObject(descriptor, LOCK_SH) != 0) {
            ::close(descriptor);
            return;
        }
        if (!stillNamed(descriptor)) {
            ::close(descriptor);
            continue;
        }
        struct stat status {};
        bool ok = ::fstat(descriptor, &status) == 0 &&
                  (status.st_size >= off_t(sizeof(Shared)) || ::ftruncate(descriptor, sizeof(Shared)) == 0);
        void* mapped = ok ? ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                          : MAP_FAILED;
        if (mapped == MAP_FAILED) {
            ::close(descriptor);
            return;
        }
        auto* shared = static_cast<Shared*>(mapped);
        if (alone) {
            pthread_mutexattr_t attributes;
            pthread_mutexattr_init(&attributes);
            pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
            // A writer that ends without leaving (killed) hands the turn on.
            pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
            ok = pthread_mutex_init(&shared->turn, &attributes) == 0;
            pthread_mutexattr_destroy(&attributes);
            __atomic_store_n(&shared->state, ok ? queueMade : queueMaking, __ATOMIC_RELEASE);
            // From exclusive to shared the lock is let go for a moment: another may make the
            // queue afresh meanwhile (nobody is in it), or remove it, which the look below sees.
            ok = ok && lockObject(descriptor, LOCK_SH) == 0;
            if (ok && !stillNamed(descriptor)) {
                ::munmap(mapped, sizeof(Shared));
                ::close(descriptor);
                continue;
            }
        }
        // A release that made the queue under the shared lock may still be making it.
        for (int look = 0;
             ok && look < 1000 && __atomic_load_n(&shared->state, __ATOMIC_ACQUIRE) != queueMade; ++look)
            ::usleep(1000);
        ok = ok && __atomic_load_n(&shared->state, __ATOMIC_ACQUIRE) == queueMade;
        if (!ok) {
            ::munmap(mapped, sizeof(Shared));
            ::close(descriptor);
            return;
        }
        shared_ = shared;
        descriptor_ = descriptor;
        return;
    }
}

void WriterQueue::detach() {
    leave();
    if (shared_) ::munmap(shared_, sizeof(Shared));
    shared_ = nullptr;
    if (descriptor_ >= 0) {
        // The last user removes the queue, unless another removed it (and a new one may have
        // its name) while the shared lock was let go for the exclusive one.
        if (lockObject(descriptor_, LOCK_EX | LOCK_NB) == 0 && stillNamed(descriptor_))
            ::shm_unlink(name_.constData());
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
