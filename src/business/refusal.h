#pragma once

#include "platform/os/usermessage.h"

namespace business {

// A rule that refuses: the message says why, in the words the operator reads. The form that
// called the rule shows it in "系统提示"; nothing the rule wrote before refusing is committed.
class Refusal : public os::UserMessage {
public:
    using os::UserMessage::UserMessage;
};

} // namespace business
