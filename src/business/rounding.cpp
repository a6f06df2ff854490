#include "business/rounding.h"

#include "business/systemparams.h"

#include <algorithm>
#include <cmath>

namespace business {

double roundTo(double value, int places) {
    if (!std::isfinite(value)) return value;
    places = std::clamp(places, 0, 9);
    const double scale = std::pow(10.0, places);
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
