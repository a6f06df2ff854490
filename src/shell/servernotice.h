#pragma once

#include <QString>

class QWidget;

namespace shell {

// Shows what the data layer says of its database server: while it waits for a server that is
// coming back, a notice that stays up (nothing is asked, the wait ends by itself); when a save cut
// off by a lost connection turns out to have been saved, a passing notice.
void installServerNotice();
// The waiting notice while it is up (tests read it); none otherwise.
QWidget* serverWaitNotice();

} // namespace shell
