/*
 * Ties component names to factories in the shared registry, so that the dinosaur components can be
 * created by name. Each factory takes no arguments and returns a new object.
 */
#include "components/dinosaurs/DinosaurComponents.h"

#include "components/dinosaurs/Component_Dino.h"
#include "components/dinosaurs/Component_DinoBomb.h"
#include "components/dinosaurs/Component_DinoBoss.h"
#include "components/dinosaurs/Component_DinoCharge.h"
#include "components/dinosaurs/Component_DinoPasture.h"
#include "components/dinosaurs/Component_MonsterStep.h"
#include "components/dinosaurs/Component_Spinosaurus.h"
#include "components/dinosaurs/DinoFighters.h"
#include "entities/ComponentRegistry.h"

// Has to run before an entity that uses one of these names is created through the registry. The
// strings are the lookup keys, so renaming one also means changing the data and code that ask for
// that name.
void registerDinosaurComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("Dino", [] { return new Component_Dino(); });
    registry.registerFactory("DinoBomb", [] { return new Component_DinoBomb(); });
    registry.registerFactory("DinoBoss", [] { return new Component_DinoBoss(); });
    registry.registerFactory("DinoCharge", [] { return new Component_DinoCharge(); });
    registry.registerFactory("DinoPasture", [] { return new Component_DinoPasture(); });
    registry.registerFactory("MonsterStep", [] { return new Component_MonsterStep(); });
    registry.registerFactory("Spinosaurus", [] { return new Component_Spinosaurus(); });
    registry.registerFactory("Triceratops", [] { return new Component_Triceratops(); });
    registry.registerFactory("Brachyosaurus", [] { return new Component_Brachyosaurus(); });
}
