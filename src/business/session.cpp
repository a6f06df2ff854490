#include "business/session.h"

namespace business {

Session& session() {
    static Session values;
    return values;
}

PayParameters::PayParameters(const QString& billNo, const QString& amount, const QString& origin) {
    session().payBillNo = billNo;
    session().payAmount = amount;
    session().payOrigin = origin;
}

PayParameters::~PayParameters() {
    session().payBillNo.clear();
    session().payAmount.clear();
    session().payOrigin.clear();
}

void resetSession() {
    session() = Session{};
}

} // namespace business
