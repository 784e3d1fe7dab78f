#pragma once

#include "foundation/Registry.h"

class DeathSequence;

// The death sequences by type name (the rules of foundation/Registry.h): "Default",
// "Zombie" and "CureZombie" from registerDeathSequences(); the combat families add theirs
// from their own register functions. DeathSequence::create reads it.
class DeathSequenceRegistry : public Registry<DeathSequence*()> {
public:
    static DeathSequenceRegistry& getInstance();

private:
    DeathSequenceRegistry() : Registry("DeathSequence") {}
};

// Registers the death sequences of the entity framework.
void registerDeathSequences();
