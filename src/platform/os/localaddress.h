#pragma once

#include <QString>

namespace os {

// The workstation's first IPv4 address as the network stack lists it, leaving out the
// loopback; "127.0.0.1" when there is no other.
QString firstLocalAddress();

} // namespace os
