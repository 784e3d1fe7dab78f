/*
 * Fills the registries from which the game makes its components, behaviours, story steps and board
 * tools, and reports how many entries they hold. The first call to registerGameFactories() does
 * the registering; later calls only count again.
 */
#include <memory>

#include "app/CompositionRoot.h"
#include "components/body/BodyComponents.h"
#include "components/campaign/CampaignSet1Components.h"
#include "components/combat/CombatComponents.h"
#include "components/control/ButtonHandlerRegistry.h"
#include "components/control/ControlComponents.h"
#include "components/creatures/CreatureComponents.h"
#include "components/creatures/CarrierComponents.h"
#include "components/devices/DeviceComponents.h"
#include "components/disasters/DisasterComponents.h"
#include "components/items/ItemComponents.h"
#include "components/movers/MoverComponents.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "components/pathfinding/PlatfinderWalkers.h"
#include "components/reactions/Component_Plant.h"
#include "components/presentation/PresentationComponents.h"
#include "components/reactions/ReactionComponents.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "elements/ParticlePredicates.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/DeathSequenceRegistry.h"
#include "entities/EntityPredicates.h"
#include "modes/tools/GameBoardTool.h"
#include "render/SimulationFactories.h"
#include "story/StoryStep.h"
#include "world/GlobalBehaviour.h"

namespace {

// Reads the sizes live from six registries. Button handlers are registered below too but have no
// figure here, so a change in their number doesn't show in the result.
FactoryCounts currentCounts()
{
    FactoryCounts counts;
    counts.elementBehaviours = ParticleBehaviourRegistry::getInstance()->count();
    counts.components = ComponentRegistry::getInstance().count();
    counts.particlePredicates = ParticlePredicateRegistry::getInstance().count();
    counts.globalBehaviours = GlobalBehaviourRegistry::getInstance().count();
    counts.scriptCommands = StoryStepRegistry::getInstance().size();
    counts.boardTools = BoardToolRegistry::getInstance().count();
    return counts;
}

} // namespace

FactoryCounts registerGameFactories()
{
    // Keeps composing the game again from registering everything twice. It is a plain flag without
    // a lock, so calls belong on one thread.
    static bool registered = false;
    if (!registered) {
        // Set before the work starts, so a call made from inside one of the registrations returns
        // the counts so far and doesn't start over. It also means that a registration that throws
        // isn't repeated by the next call.
        registered = true;
        // A new family of components needs its register call inside this block; outside it, the
        // call would run again on each composition.
        registerSimulationFactories();
        registerButtonHandlers();
        registerDeviceComponents();
        registerPlantComponents();
        registerBodyComponents();
        registerControlComponents();
        registerMoverComponents();
        registerPathfindingComponents();
        registerCombatComponents();
        registerReactionComponents();
        registerPresentationComponents();
        registerItemComponents();
        registerCreatureComponents();
        registerCampaignSet1();
        registerCarrierComponents();
        registerDisasterComponents();
        registerPlatfinderWalkers();
        registerStoryCommands();
        registerBoardTools();
    }
    // Counted on every call and not remembered from the first, so entries that other code has
    // added to these registries since then are included.
    return currentCounts();
}
