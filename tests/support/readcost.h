#pragma once

// What a read costs: the processor time it takes (getrusage, not the wall clock, so that a loaded
// machine does not fail a test) and the rise of the resident peak while it runs.

#include <QByteArray>
#include <QFile>
#include <functional>
#include <sys/resource.h>

namespace read_cost {

inline qint64 statusBytes(const char* field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

inline qint64 cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

struct Cost {
    qint64 milliseconds = 0; // processor time
    qint64 peakBytes = -1;   // the rise of the resident peak; -1 where it cannot be measured
};

// Runs `read`; with `addressCap` above zero, the address space is capped at that much above
// what the process has mapped, so that a read that asks for more fails at once instead of
// taking the machine's memory (not under AddressSanitizer, whose own mappings it would break).
inline Cost costOf(const std::function<void()>& read, qint64 addressCap = 0) {
    // Writing 5 resets the resident peak to the resident size, so the peak after is the read's.
    QFile reset("/proc/self/clear_refs");
    const bool peakReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    const qint64 residentBefore = statusBytes("VmRSS:");
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    rlimit previous{};
    getrlimit(RLIMIT_AS, &previous);
    if (addressCap > 0) {
        rlimit capped = previous;
        const qint64 mapped = statusBytes("VmSize:");
        if (mapped > 0) capped.rlim_cur = rlim_t(mapped + addressCap);
        if (previous.rlim_max != RLIM_INFINITY && capped.rlim_cur > previous.rlim_max)
            capped.rlim_cur = previous.rlim_max;
        setrlimit(RLIMIT_AS, &capped);
    }
    const qint64 started = cpuMilliseconds();
    Cost cost;
    try {
        read();
    } catch (...) {
        if (addressCap > 0) setrlimit(RLIMIT_AS, &previous);
        throw;
    }
    cost.milliseconds = cpuMilliseconds() - started;
    if (addressCap > 0) setrlimit(RLIMIT_AS, &previous);
    if (peakReset && residentBefore > 0) {
        cost.peakBytes = statusBytes("VmHWM:") - residentBefore;
    } else {
        // Without the reset only a new peak of the whole process shows.
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        cost.peakBytes = (qint64(after.ru_maxrss) - before.ru_maxrss) * 1024;
    }
    return cost;
}

} // namespace read_cost
