#pragma once

// Registers the rescue and zombie components ("Zombie", "ZombieAttacker", "BloatedZombie",
// "Survivor", "RescueGoal", "RescueTruck", "EntityCountLevelCondition").
void registerRescueComponents();
