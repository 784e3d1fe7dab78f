#include "components/campaign/CampaignSet1Components.h"

#include "components/body/Component_Push.h"
#include "components/combat/Component_BossDefenseDisplay.h"
#include "components/combat/Component_Chipper.h"
#include "components/combat/Component_ExplodeOnDeath.h"
#include "components/creatures/Component_LeapAttack.h"
#include "components/creatures/RandomMovers.h"
#include "components/dinosaurs/DinosaurComponents.h"
#include "components/ghosts/GhostComponents.h"
#include "components/laser/LaserComponents.h"
#include "components/maze/MazeComponents.h"
#include "components/workers/WorkerComponents.h"
#include "components/rescue/RescueComponents.h"
#include "components/siege/SiegeComponents.h"
#include "components/vehicles/VehicleComponents.h"
#include "entities/ComponentRegistry.h"

namespace campaign_set1 {
const StringHash RandomFly("RandomFly");
const StringHash DinoCharge("DinoCharge");
const StringHash DinoPasture("DinoPasture");
const StringHash MonsterStep("MonsterStep");
const StringHash ChargeEnd("ChargeEnd");
const StringHash LaunchMultiWeapon("LaunchMultiWeapon");
const uint32_t CloseStateId = static_cast<uint32_t>(StringHash("Close").hash());
} // namespace campaign_set1

Component* createExplodeOnDeath()
{
    return new Component_ExplodeOnDeath();
}

void registerCampaignSet1()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory(campaign_set1::RandomFly, [] { return new Component_RandomFly(); });
    registry.registerFactory("LeapAttack", [] { return new Component_LeapAttack(); });
    // The dinosaur boss shows its health through the boss display of the combat set.
    registry.registerFactory("DinoBossDefenseDisplay", createBossDefenseDisplay);
    registerLaserComponents();
    registerDinosaurComponents();
    // The maze chase: the player's movement and rules, the ghost house and the ghosts.
    registerMazeComponents();
    registerWorkerComponents();
    // Vehicles, rescue and zombies.
    registerVehicleComponents();
    registerRescueComponents();
    registerSiegeComponents();
    // The push the dinosaur boss shapes, and the catching beam that motion and combat look up.
    registry.registerFactory("SimplePush", [] { return new Component_Push(); });
    registry.registerFactory("Chipper", [] { return new Component_Chipper(); });
    // The ghost hunt: traps, small ghosts, the boss and its hands.
    registerGhostComponents();
}
