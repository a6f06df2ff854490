/*
 * Keeps one Session for the whole program, built on the first call of session(), and the scope
 * objects that write into it. A DialogScope empties what it set, without bringing back earlier
 * values, whereas an UncheckBatchScope restores the flag it found.
 */
#include "business/session.h"

#include <algorithm>

namespace business {

Session& session() {
    static Session values;
    return values;
}

void resetSession() {
    session() = Session{};
}

DialogScope::DialogScope(std::initializer_list<std::pair<Parameter, QString>> values) {
    for (const auto& [parameter, value] : values)
        set(parameter, value);
}

DialogScope& DialogScope::set(Parameter parameter, const QString& value) {
    if (std::find(set_.begin(), set_.end(), parameter) == set_.end()) set_.push_back(parameter);
    session().*parameter = value;
    return *this;
}

DialogScope::~DialogScope() {
    for (Parameter parameter : set_)
        (session().*parameter).clear();
}

PayParameters::PayParameters(const QString& billNo, const QString& amount, const QString& origin)
    : DialogScope{
          {&Session::payBillNo, billNo}, {&Session::payAmount, amount}, {&Session::payOrigin, origin}} {}

UncheckBatchScope::UncheckBatchScope() : previous_(session().uncheckBatchMode) {
    session().uncheckBatchMode = true;
}

UncheckBatchScope::~UncheckBatchScope() {
    // A nested scope found true and leaves true, so the flag stays on until the outer one ends.
    session().uncheckBatchMode = previous_;
}

} // namespace business
