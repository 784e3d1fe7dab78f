#include "components/campaign/CampaignSet1Components.h"

#include "components/combat/Component_BossDefenseDisplay.h"
#include "components/creatures/Component_LeapAttack.h"
#include "components/creatures/RandomMovers.h"
#include "components/dinosaurs/DinosaurComponents.h"
#include "components/laser/LaserComponents.h"
#include "components/maze/MazeComponents.h"
#include "components/workers/WorkerComponents.h"
#include "components/rescue/RescueComponents.h"
#include "components/siege/SiegeComponents.h"
#include "components/vehicles/VehicleComponents.h"
#include "entities/ComponentRegistry.h"

void registerCampaignSet1()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    registry.registerFactory("RandomFly", [] { return new Component_RandomFly(); });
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
}
