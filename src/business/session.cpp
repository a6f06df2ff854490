#include "business/session.h"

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
    QString& held = session().*parameter;
    bool seen = false;
    for (const auto& each : saved_)
        seen = seen || each.first == parameter;
    if (!seen) saved_.emplace_back(parameter, held);
    held = value;
    return *this;
}

DialogScope::~DialogScope() {
    // In reverse, so a parameter set twice gets back what it held before the scope.
    for (auto each = saved_.rbegin(); each != saved_.rend(); ++each)
        session().*(each->first) = each->second;
}

PayParameters::PayParameters(const QString& billNo, const QString& amount, const QString& origin)
    : DialogScope{
          {&Session::payBillNo, billNo}, {&Session::payAmount, amount}, {&Session::payOrigin, origin}} {}

UncheckBatchScope::UncheckBatchScope() : previous_(session().uncheckBatchMode) {
    session().uncheckBatchMode = true;
}

UncheckBatchScope::~UncheckBatchScope() {
    session().uncheckBatchMode = previous_;
}

} // namespace business
