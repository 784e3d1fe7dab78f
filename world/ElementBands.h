#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The temperature band every particle of an element keeps inside: for each element index
// (ElementIndex) the highest low threshold and the lowest high threshold any particle of the
// element has been given since the program started. A cell temperature inside its element's
// common band lies inside the band of whichever particle of that element sits there, so no
// crossing is possible and the clamp need not read the particle. The bands only ever narrow:
// a particle that later widens its own band, or leaves the element, leaves them right.
// Written where particles get their elements and thresholds (the calling thread, and the workers
// stepping bands of the board), read by the clamp's workers while the main thread waits for them.
namespace elementbands {

struct Band {
    float low;
    float high;
    bool holds(float t) const { return low <= t && t <= high; }
};

// Narrows the common band of `element` so that it lies inside [low, high]. Indexes below
// ElementIndex::First are left alone: their band holds no temperature. Safe on several workers at
// once for elements reserve() made room for.
void narrow(uint16_t element, float low, float high);

// Makes room for `elements` element indexes (the depot's); the calling thread only, with no
// worker running.
void reserve(size_t elements);

// The common bands by element index. Entries below ElementIndex::First, and those of elements
// that have had no particle yet, hold no temperature; an element past the end has had none.
const std::vector<Band>& table();

} // namespace elementbands
