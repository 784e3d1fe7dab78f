#pragma once

#include "foundation/StringHash.h"

// The names the cell-reaction components share: their own type names (to find a sibling on
// an entity), the components of other families they drive, and the elements they read and
// write. Built once, compared by hash.
namespace reaction_names {
// Components.
extern const StringHash ParticleSensor;
extern const StringHash TransmuteArea;
extern const StringHash Defense;
extern const StringHash Render;
extern const StringHash Motion;
extern const StringHash Physics;
// Elements.
extern const StringHash Outside;
extern const StringHash Void;
extern const StringHash Lava;
extern const StringHash Air;
extern const StringHash Acid;
extern const StringHash AcidSteam;
extern const StringHash Virus;
extern const StringHash Electro;
extern const StringHash Metal;
extern const StringHash Oil;
extern const StringHash Mud;
extern const StringHash Stone;
extern const StringHash DarkStone;
// Damage kinds.
extern const StringHash MeltDamage;
extern const StringHash ShockDamage;
} // namespace reaction_names

// Registers the cell-reaction components: particle sensors, erosion, melting, transmute
// areas, shocks and lightning, charge break, fossilising, covering and burning.
void registerReactionComponents();
