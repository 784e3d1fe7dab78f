#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "support/ParticleTestElements.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace passtest {

// Counts the temperature crossings it is told about (main thread only).
class CrossingBehaviour : public ParticleBehaviour {
public:
    void onTemperatureTransition(float t) override { crossings().push_back(t); }
    static std::vector<float>& crossings()
    {
        static std::vector<float> list;
        return list;
    }
};

// The particle-core test elements plus those the whole-board passes need, every one with a
// behaviour that records nothing (so workers may move them freely):
//   "Ball" dynamic (bounciness 0), "Drift" dynamic and floating, "Bouncy" dynamic, floating,
//   bounciness 1, "Oil" fluid lighter than water, "Soil" static with surface looks,
//   "Insulator" static, "Hot" static whose band is [0, 50] (crossings are counted).
inline void usePassElements()
{
    using testsupport::descriptorJSON;
    const std::string text =
        "{\"descriptors\": [" + descriptorJSON("Outside", ", \"density\": 0") + "," +
        descriptorJSON("Rock", ", \"solid\": true, \"density\": 0") + "," +
        descriptorJSON("Sand", ", \"dynamic\": true, \"density\": 1.6, \"props\": [\"Powder\"]") + "," +
        descriptorJSON("Water", ", \"fluid\": true, \"dynamic\": true, \"textureScale\": 0") + "," +
        descriptorJSON("Steam", ", \"gas\": true, \"floating\": true, \"density\": 0.2") + "," +
        descriptorJSON("Ball", ", \"dynamic\": true, \"density\": 1.6") + "," +
        descriptorJSON("Drift", ", \"dynamic\": true, \"floating\": true") + "," +
        descriptorJSON("Bouncy", ", \"dynamic\": true, \"floating\": true, \"bounciness\": 1") + "," +
        descriptorJSON("Oil", ", \"fluid\": true, \"density\": 0.8") + "," +
        descriptorJSON("Soil", ", \"density\": 0, \"textureIndexes\": [[8, 16], [9, 16]]") + "," +
        descriptorJSON("Insulator", ", \"density\": 0") + "," + descriptorJSON("Hot", ", \"density\": 0") + "," +
        descriptorJSON("Fire", ", \"density\": 0.1, \"hardness\": 1") + "," +
        descriptorJSON("Smoke", ", \"gas\": true, \"density\": 0.1") + "," +
        descriptorJSON("Wall", ", \"density\": 0, \"hardness\": 0") + "," +
        descriptorJSON("Glass", ", \"density\": 0, \"hardness\": -1") + "]}";
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromText(text));
    testsupport::registerGameElementsAfresh();
    for (const char* name : {"Rock", "Sand", "Water", "Steam", "Ball", "Drift", "Bouncy", "Oil", "Soil", "Insulator",
                             "Fire", "Smoke", "Wall", "Glass"}) {
        testsupport::replaceBehaviour(name, [] { return new ParticleBehaviour(); });
    }
    testsupport::replaceBehaviour("Hot", [] {
        auto* behaviour = new CrossingBehaviour();
        return behaviour;
    });
    CrossingBehaviour::crossings().clear();
}

// A grid with small spatial cells and no sleeping, for driving one pass at a time.
class PassFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        usePassElements();
        qz::tools::srand(4242);
        ThreadsManager::getInstance().stop();
    }
    void TearDown() override { ThreadsManager::getInstance().stop(); }

    static std::unique_ptr<ParticleGrid> makeGrid(uint32_t w, uint32_t h)
    {
        GridSettings settings;
        settings.hashCellWidth = 8;
        settings.hashCellHeight = 8;
        return std::make_unique<ParticleGrid>(w, h, settings);
    }
    // Applies the pending changes and marks every awake spatial cell as stepped, as the
    // particle step does, without running the behaviours.
    static void prepare(ParticleGrid& grid)
    {
        for (uint32_t i = 0; i < grid.getHashCellCount(); ++i) {
            grid.getSpatialCell(i).requestWake();
        }
        grid.commitChanges(false);
        grid.refreshStepSets();
    }
    static void startWorkers(unsigned count, uint32_t seed)
    {
        ThreadsManager::getInstance().stop();
        qz::tools::srand(seed);
        ThreadsManager::getInstance().startWith(count);
    }
    static Particle* add(ParticleGrid& grid, uint32_t x, uint32_t y, const char* type)
    {
        Particle* p = grid.addParticle(x, y, StringHash(type));
        EXPECT_NE(p, nullptr) << type << " at " << x << "," << y;
        return p;
    }
    static std::string typeAt(const ParticleGrid& grid, uint32_t x, uint32_t y)
    {
        const Particle* p = grid.getParticle(x, y);
        return p == nullptr ? std::string(".") : p->getType().text();
    }
    static size_t countOf(const ParticleGrid& grid, const char* type)
    {
        size_t n = 0;
        for (uint32_t y = 0; y < grid.getHeight(); ++y) {
            for (uint32_t x = 0; x < grid.getWidth(); ++x) {
                const Particle* p = grid.getParticle(x, y);
                if (p != nullptr && p->getType() == StringHash(type)) {
                    ++n;
                }
            }
        }
        return n;
    }
};

} // namespace passtest
