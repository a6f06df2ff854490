#include "business/rounding.h"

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

} // namespace business
