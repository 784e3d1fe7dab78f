#include "world/ElementBands.h"

#include <algorithm>
#include <atomic>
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

namespace {

// Moves a bound that workers may share to `value` when that narrows the band: when `narrower`
// says so, or when the bound is no number yet (the element's first particle). A threshold that is
// no number never compares true, so it asks for no crossing: it counts as no limit (`open`).
template <typename Narrower>
void tighten(float& bound, float value, float open, const Narrower& narrower)
{
    if (std::isnan(value)) {
        value = open;
    }
    std::atomic_ref<float> shared(bound);
    float seen = shared.load(std::memory_order_relaxed);
    while ((std::isnan(seen) || narrower(value, seen)) &&
           !shared.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

} // namespace

void reserve(size_t elements)
{
    std::vector<Band>& table = bands();
    if (elements > table.size()) {
        table.resize(elements, kUnseen);
    }
}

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
    tighten(band.low, low, -INFINITY, [](float value, float seen) { return value > seen; });
    tighten(band.high, high, INFINITY, [](float value, float seen) { return value < seen; });
}

const std::vector<Band>& table()
{
    return bands();
}

} // namespace elementbands
