#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace db::detail {

// The page size of the files this program makes. An index's path then takes a few pages, each
// read and decrypted once, where the engine's former 1 KiB pages took four times as many.
constexpr int filePageSize = 4096;

// The format of every encrypted file, old and new: SQLCipher 3's (PBKDF2-HMAC-SHA1 of 64,000
// rounds, HMAC-SHA1 per page). The files made before this engine are of it, a release that
// still runs on another workstation of the same company opens only it, and so does the
// system's `sqlcipher` shell. Set right after the key, before the page size (it resets it).
constexpr const char* cipherCompatibilityPragma = "PRAGMA cipher_compatibility = 3";

// A handle opened, keyed and read once; on failure rc and step say what failed, and handle (when
// set) still holds the engine's message: the caller closes it either way.
struct OpenedFile {
    sqlite3* handle = nullptr;
    int rc = 0;
    const char* step = "";
};

// Opens the file, waits up to busyTimeoutMs for another's lock, keys it with the password (empty:
// unencrypted) and reads it once. An encrypted file reads only with the page size it was made
// with, and it does not show it: a new or empty file is made with newPageSize (0: filePageSize),
// an existing one is tried with the sizes the program has made files with, 4 KiB now and 1 KiB
// before.
OpenedFile openFile(const QString& path, int flags, const QString& password, int busyTimeoutMs,
                    int newPageSize = 0);

// The page size of an open database.
int pageSizeOf(sqlite3* handle);

// Which file a path names, by device and inode; none when the path names no file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool exists = false;
    bool operator==(const FileIdentity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode;
    }
};
FileIdentity identityOf(const QString& path);

// The writers of one file on this machine, waiting their turn in one queue that the system keeps
// (a robust mutex shared by the processes): a writer that ends its transaction hands the file to
// the next at once, where the engine's own wait looks again only after a sleep and lets the same
// program take it again before the others look. Only an aid to the order: the engine's lock
// still decides, and a queue that cannot be made (another user's, no shared memory) is no queue.
class WriterQueue {
public:
    WriterQueue() = default;
    ~WriterQueue();
    WriterQueue(const WriterQueue&) = delete;
    WriterQueue& operator=(const WriterQueue&) = delete;

    // Joins the file's queue, made afresh when nobody uses it; first removes every queue of any
    // file that nobody uses (left by a program killed as its last user).
    void attach(const FileIdentity& file);
    // Leaves it; the last user removes it.
    void detach();
    // Waits up to timeoutMs for the turn; false when it did not come in time (or there is no queue).
    bool enter(int timeoutMs);
    void leave();
    bool attached() const { return shared_ != nullptr; }

private:
    struct Shared;
    Shared* shared_ = nullptr;
    int descriptor_ = -1;
    QByteArray name_;
    bool inside_ = false;
};

} // namespace db::detail
