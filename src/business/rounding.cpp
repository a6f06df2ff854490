#include "business/rounding.h"

#include "business/systemparams.h"

#include <algorithm>
#include <cmath>

namespace business {

double roundTo(double value, int places) {
    if (!std::isfinite(value)) return value;
    // The powers of ten as exact literals: std::pow gives the same values at many times the cost,
    // and every amount and balance of a posting passes through here.
    static constexpr double scales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    places = std::clamp(places, 0, 9);
    const double scale = scales[places];
    const double shifted = (value + 0.000000001) * scale;
    return std::round(shifted) / scale;
}

double roundQuantity(double value) {
    return roundTo(value, systemParams().cs_cbjs);
}

double roundAmount(double value) {
    return roundTo(value, systemParams().cs_xsws);
}

int totalPlaces() {
    const SystemParams& p = systemParams();
    return isOn(p.cs_zjews) ? p.cs_jews.toInt() : p.cs_xsws;
}

double roundTotal(double value) {
    return roundTo(value, totalPlaces());
}

} // namespace business
