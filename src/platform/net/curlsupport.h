#pragma once

#include "platform/net/neterror.h"

#include <curl/curl.h>

namespace net::detail {

// libcurl's global state, started once for every transfer of the program.
void ensureCurlStarted();

// The kind of a failed transfer's code.
NetError::Kind kindOf(CURLcode code);

} // namespace net::detail
