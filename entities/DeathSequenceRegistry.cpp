/*
 * Keeps one registry of death sequence factories, created on the first getInstance call, and fills
 * it with three types whose factories each return a newly allocated object.
 */
#include "entities/DeathSequenceRegistry.h"

#include "entities/DeathSequence.h"

DeathSequenceRegistry& DeathSequenceRegistry::getInstance()
{
    static DeathSequenceRegistry instance;
    return instance;
}

void registerDeathSequences()
{
    DeathSequenceRegistry& registry = DeathSequenceRegistry::getInstance();
    registry.registerFactory("Default", [] { return new DefaultDeathSequence(); });
    registry.registerFactory("Zombie", [] { return new ZombieDeathSequence(); });
    registry.registerFactory("CureZombie", [] { return new CureZombieDeathSequence(); });
}
