#pragma once

// Shared by the benchmarks that run the game's own elements.
#include <cstdint>
#include <memory>

#include "app/CompositionRoot.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"

// The element descriptors from GameResources and every built behaviour, installed once.
inline void installGameElements()
{
    static bool done = false;
    if (done) return;
    done = true;
    ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json");
    registerGameFactories();
}

// An empty board of w x h cells on the game's elements, with the random numbers seeded.
inline std::unique_ptr<GameBoard> newElementBoard(uint32_t w, uint32_t h, uint32_t seed)
{
    installGameElements();
    qz::tools::srand(seed);
    auto board = std::make_unique<GameBoard>();
    board->reset(w, h);
    return board;
}
