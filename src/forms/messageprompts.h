#pragma once

namespace forms {

// Lets the rules and the data module speak to the operator through the message service: the
// rules' information, refusals and questions, and the box of an error that no caller handled.
// Both programs install it at start.
void installMessagePrompts();

} // namespace forms
