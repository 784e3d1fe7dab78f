/*
 * Fills the shared ComponentRegistry with a factory for each listed creature component, keyed by
 * the name under which data asks for it. It must run before anything requests one of these names
 * from the registry.
 */
#include "components/creatures/CreatureComponents.h"

#include "components/creatures/Component_Animal.h"
#include "components/creatures/Component_Bombardier.h"
#include "components/creatures/Component_Fireling.h"
#include "components/creatures/Component_Goldfish.h"
#include "components/creatures/Component_Spider.h"
#include "components/creatures/Component_WalkAndAttackTarget.h"
#include "components/creatures/RandomMovers.h"
#include "components/creatures/Spitters.h"
#include "entities/ComponentRegistry.h"

// The strings are lookup keys, not labels: renaming one cuts off the data and code that use the
// old name. The factories capture nothing, so they can be kept after this function returns.
void registerCreatureComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Animal", [] { return new Component_Animal(); });
    registry.registerFactory("AnimalControlByOther", [] { return new Component_AnimalControlByOther(); });
    registry.registerFactory("RandomWalk", [] { return new Component_RandomWalk(); });
    registry.registerFactory("RandomWind", [] { return new Component_RandomWind(); });
    registry.registerFactory("RandomAnimation", [] { return new Component_RandomAnimation(); });
    // This key has to stay equal to Component_WalkAndAttackTarget::TYPE_NAME, by which the class
    // looks itself up on an entity.
    registry.registerFactory("WalkAttackTarget", [] { return new Component_WalkAndAttackTarget(); });
    registry.registerFactory("Goldfish", [] { return new Component_Goldfish(); });
    registry.registerFactory("GoldfishControlByOther", [] { return new Component_GoldfishControlByOther(); });
    registry.registerFactory("Fireling", [] { return new Component_Fireling(); });
    registry.registerFactory("Spider", [] { return new Component_Spider(); });
    registry.registerFactory("SpiderControlByOther", [] { return new Component_SpiderControlByOther(); });
    // The key is spelled with a single "t", and lookups must use the same spelling.
    registry.registerFactory("Spiter", [] { return new Component_Spiter(); });
    registry.registerFactory("SpiterPlant", [] { return new Component_SpiterPlant(); });
    registry.registerFactory("Spit", [] { return new Component_Spit(); });
    registry.registerFactory("Bombardier", [] { return new Component_Bombardier(); });
}
