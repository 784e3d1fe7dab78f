#pragma once

#include <cstdint>

#include "foundation/StringHash.h"

class Component;

// Names built once at launch and shared by a registration and the code that looks components
// up or dispatches events by them.
namespace campaign_set1 {
// Component names.
extern const StringHash RandomFly;
extern const StringHash DinoCharge;
extern const StringHash DinoPasture;
extern const StringHash MonsterStep;
// The entity event a charging dinosaur sends when its charges end.
extern const StringHash ChargeEnd;
// The type of the button handler that fires every launcher at once.
extern const StringHash LaunchMultiWeapon;
// The id of a state machine's close-watching state: the hash of "Close" (the text itself is
// not kept).
extern const uint32_t CloseStateId;
} // namespace campaign_set1

// Registers the components of the first campaign set: the maze chase, the dinosaurs and the
// ghost hunt, and the names "SimplePush", "RandomFly", "Chipper", "LeapAttack" and
// "DinoBossDefenseDisplay" of other families' classes (the lasers, the workers, the vehicles
// and the rescue join in here too). Called once at launch, before any world is read.
void registerCampaignSet1();

// The factories of the two combat classes without a constructor of their own: the instance
// comes value-initialised (every field of the class's own 0, false or null). The combat
// start-up registers "ExplodeOnDeath" and "BossDefenseDisplay" with them;
// "DinoBossDefenseDisplay" shares the second (createBossDefenseDisplay, declared with its class).
Component* createExplodeOnDeath();
