#include "business/session.h"

namespace business {

Session& session() {
    static Session values;
    return values;
}

void resetSession() {
    session() = Session{};
}

} // namespace business
