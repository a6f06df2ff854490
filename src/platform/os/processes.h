#pragma once

#include <QString>

namespace os {

// What the system says of a process of this machine: whether it is known at all (false where
// the system cannot be asked), whether it runs, and a mark of when it started (empty where the
// system does not tell), by which a process id given again to a later process is told apart.
struct ProcessState {
    bool known = false;
    bool running = false;
    QString start;
};

ProcessState processState(qint64 pid);

// Whether a process of this id may still run: false only where the system says no process has
// it. Cheap (no file read), and blind to an id given again to a later process.
bool processIdInUse(qint64 pid);

// Starts the running program again in the place of this process, with the arguments given (its
// own, as main got them) and the environment as it stands. Returns only when it cannot.
void startAgain(char** arguments);

} // namespace os
