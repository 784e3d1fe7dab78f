#include "world/ElementBands.h"

#include <algorithm>
#include <cmath>

#include "world/ParticleDescriptor.h"

namespace elementbands {

namespace {

// The band of an element that has had no particle yet: no temperature lies in it (no number
// compares true), until the first particle's thresholds replace it.
constexpr Band kUnseen{NAN, NAN};

std::vector<Band>& bands()
{
    static std::vector<Band> table(ElementIndex::First, kUnseen);
    return table;
}

} // namespace

void narrow(uint16_t element, float low, float high)
{
    if (element < ElementIndex::First) {
        return;
    }
    std::vector<Band>& table = bands();
    if (element >= table.size()) {
        table.resize(size_t(element) + 1, kUnseen);
    }
    Band& band = table[element];
    if (std::isnan(band.low)) {
        band = Band{-INFINITY, INFINITY};
    }
    // A threshold that is no number never compares true, so it asks for no crossing and
    // leaves the band as it is (max and min keep their first argument then).
    band.low = std::max(band.low, low);
    band.high = std::min(band.high, high);
}

const std::vector<Band>& table()
{
    return bands();
}

} // namespace elementbands
