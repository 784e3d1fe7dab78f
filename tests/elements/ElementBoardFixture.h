#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ThreadsManager.h"
#include "elements/ElectroField.h"
#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"
#include "support/GameEventLog.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace elementtest {

// A pulse head in a cell of the field, which becomes a conductor first (the field takes heads
// only on conductors).
inline void headAt(ElectroField& field, uint32_t x, uint32_t y)
{
    field.setCell(x, y, ElectroCell::Conductor);
    field.setCell(x, y, ElectroCell::Head);
}

// Keeps the game events posted while it lives.
using GameEvents = testsupport::GameEventLog;

// A board with the game's own element descriptors and tweaks, every built behaviour
// registered and the random numbers seeded. The board has the silent host of boards nobody
// runs; a test that needs a mode's answers sets a host. Elements whose rules live elsewhere get a quiet
// stand-in behaviour so conversions into them can be seen; the stand-ins go at tear-down.
class ElementBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These boards step on the main thread (should a test before have started the game's
        // worker pool), so seeded runs repeat.
        ThreadsManager::getInstance().stop();
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        testsupport::registerGameElementsAfresh();
        standIns = testsupport::registerStandInBehaviours();
        qz::tools::srand(77);
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(32, 32));
        grid = board->getGrid();
        field = board->getTemperature();
    }
    void TearDown() override
    {
        board.reset();
        testsupport::unregisterBehaviours(standIns);
    }

    Particle* put(uint32_t x, uint32_t y, const char* type)
    {
        Particle* p = grid->addParticle(x, y, type);
        EXPECT_NE(p, nullptr) << type;
        return p;
    }
    std::string typeAt(uint32_t x, uint32_t y) const
    {
        Particle* p = grid->getParticle(x, y);
        return p == nullptr ? std::string() : std::string(p->getType().c_str());
    }
    float tweak(const char* name) { return board->getTweaks().getValue(name); }
    // Runs the owner's element rule once (as the particle step does).
    static bool step(Particle* p) { return p->getBehaviour()->update(); }

    std::unique_ptr<GameBoard> board;
    ParticleGrid* grid = nullptr;
    TemperatureBehaviour* field = nullptr;
    std::vector<std::string> standIns;
};

} // namespace elementtest
