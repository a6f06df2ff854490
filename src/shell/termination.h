#pragma once

namespace shell {

// Ends the program at the next turn of the message loop (the running modal loops end too);
// the caller's own steps still run to their end.
void terminateApplication();
bool terminationRequested();
// Tests start each case without a pending request.
void clearTerminationRequest();

} // namespace shell
