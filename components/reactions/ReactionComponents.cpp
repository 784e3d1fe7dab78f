/*
 * Defines the shared name hashes and ties the type names of the reaction components to factories
 * that build them. The two parts meet where a component looks up a sibling: the hashed name has to
 * be spelled like the one registered here. Registration goes into the single ComponentRegistry
 * instance, and has to happen before these components are requested from it by name.
 */
#include "components/reactions/ReactionComponents.h"

#include "components/reactions/Component_Burn.h"
#include "components/reactions/Component_BurnOrganic.h"
#include "components/reactions/Component_ChargeBreak.h"
#include "components/reactions/Component_Eroded.h"
#include "components/reactions/Component_Fossilize.h"
#include "components/reactions/Component_Lightning.h"
#include "components/reactions/Component_Melt.h"
#include "components/reactions/Component_ParticleCovered.h"
#include "components/reactions/Component_ParticleSensor.h"
#include "components/reactions/Component_Shock.h"
#include "components/reactions/Component_TransmuteArea.h"
#include "entities/ComponentRegistry.h"

namespace reaction_names {
// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be private to its source file. Global objects in other source
// files should not read them while being initialised themselves, because the order across source
// files is not fixed.
const StringHash ParticleSensor("ParticleSensor");
const StringHash TransmuteArea("TransmuteArea");
const StringHash Defense("Defense");
const StringHash Render("Render");
const StringHash Motion("Motion");
const StringHash Physics("Physics");
const StringHash Outside("Outside");
const StringHash Void("Void");
const StringHash Lava("Lava");
const StringHash Air("Air");
const StringHash Acid("Acid");
const StringHash AcidSteam("AcidSteam");
const StringHash Virus("Virus");
const StringHash Electro("Electro");
const StringHash Metal("Metal");
const StringHash Oil("Oil");
const StringHash Mud("Mud");
const StringHash Stone("Stone");
const StringHash DarkStone("DarkStone");
// The constant's name differs from its text here: the hash is that of "Melt", the same word the
// Melt component is registered under below.
const StringHash MeltDamage("Melt");
const StringHash ShockDamage("Shock");
} // namespace reaction_names

void registerReactionComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("ParticleSensor", [] { return new Component_ParticleSensor(); });
    // This class has no header of its own name among the includes, so it comes in through one of
    // the others, as do MeltOrganic and RemoveWhenCovered. Each factory call creates a new object.
    registry.registerFactory("DestroyOnSenseParticle", [] { return new Component_DestroyOnSenseParticle(); });
    registry.registerFactory("DestroyOnParticleCollision", [] { return new Component_DestroyOnParticleCollision(); });
    registry.registerFactory("Burn", [] { return new Component_Burn(); });
    registry.registerFactory("BurnOrganic", [] { return new Component_BurnOrganic(); });
    registry.registerFactory("TransmuteArea", [] { return new Component_TransmuteArea(); });
    registry.registerFactory("Lightning", [] { return new Component_Lightning(); });
    registry.registerFactory("Shock", [] { return new Component_Shock(); });
    registry.registerFactory("Melt", [] { return new Component_Melt(); });
    registry.registerFactory("MeltOrganic", [] { return new Component_MeltOrganic(); });
    registry.registerFactory("Eroded", [] { return new Component_Eroded(); });
    registry.registerFactory("ChargeBreak", [] { return new Component_ChargeBreak(); });
    registry.registerFactory("Fossilize", [] { return new Component_Fossilize(); });
    registry.registerFactory("ParticleCovered", [] { return new Component_ParticleCovered(); });
    registry.registerFactory("RemoveWhenCovered", [] { return new Component_RemoveWhenCovered(); });
}
