#pragma once

#include <cstdint>

#include "foundation/StringHash.h"

// The names the disaster components share: their own type names, the components of other
// families they drive and the elements they write. Built once, compared by hash.
namespace disaster_names {
// Components.
extern const StringHash Earthquake;
extern const StringHash Physics;
extern const StringHash Motion;
extern const StringHash Eroded;
extern const StringHash Defense;
extern const StringHash Animation;
extern const StringHash Burn;
// Elements.
extern const StringHash Stone;
} // namespace disaster_names

// A random fraction 0 ... 1 of the simulation's generator (rand() / 32767).
float disasterRandomUnit();
// A random whole number in [low, high]; a reversed range gives the lower bound.
int32_t disasterRandomBetween(int32_t low, int32_t high);

// Registers the world-event components: earthquakes and their seeds, geysers,
// tsunamis, the weather preset and the tornadoes.
void registerDisasterComponents();
