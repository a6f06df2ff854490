#include "shell/termination.h"

#include <QCoreApplication>
#include <QThread>

namespace shell {

namespace {
bool requested = false;
}

void terminateApplication() {
    requested = true;
    // Before the message loop runs there is no loop to end; the program checks the request
    // right after the start-up steps instead.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool terminationRequested() {
    return requested;
}

void clearTerminationRequest() {
    requested = false;
}

} // namespace shell
