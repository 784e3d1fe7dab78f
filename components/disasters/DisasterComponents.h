#pragma once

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

// Registers the world-event components: earthquakes and their seeds, geysers,
// tsunamis and the weather preset.
void registerDisasterComponents();
