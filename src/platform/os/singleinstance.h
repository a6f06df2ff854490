#pragma once

#include <QString>

namespace os {

// Holds the named lock of a running program for the life of the object, so a second start of
// the same program can see that one already runs. The lock is a file in the user's runtime
// folder locked with flock: the system drops it when the process ends, also after a crash.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when another holder has the lock of the same name. A lock file that cannot be made
    // at all does not stop the program: it runs unguarded rather than not at all.
    bool anotherInstanceRuns() const { return anotherInstanceRuns_; }
    const QString& lockPath() const { return path_; }

private:
    QString path_;
    int descriptor_ = -1;
    bool anotherInstanceRuns_ = false;
};

} // namespace os
