#pragma once
// Modes over a throw-away storage folder with the test elements: worlds saved and read as
// files, and the boards compared cell by cell.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModeFixture.h"
#include "foundation/Compression.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "support/ParticleTestElements.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/WorldModel.h"

namespace modetest {

class WorldFilesFixture : public ModeFixture {
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        testsupport::useTestElements();
    }

    // The element in a cell ("" for an empty one).
    static std::string typeAt(const GameBoard& board, uint32_t x, uint32_t y)
    {
        const Particle* particle = board.getGrid()->getParticle(x, y);
        return particle != nullptr && particle->hasType() ? particle->getType().text() : std::string();
    }

    static void put(GameBoard& board, uint32_t x, uint32_t y, const char* type)
    {
        ASSERT_NE(board.getGrid()->addParticle(x, y, type), nullptr) << type << " at " << x << "," << y;
    }

    // A world record named `title` whose map is "<map>" in "Worlds".
    static WorldModel worldNamed(const std::string& title, const std::string& map = "world.map")
    {
        WorldModel world;
        world.setTitle(title);
        world.setMapFile(map);
        world.setThumbnail("world.png");
        world.setFolder("Worlds");
        return world;
    }

    // An editor on a width x height board holding `world` as its record.
    static std::unique_ptr<GameModeCreate> editorWith(const WorldModel& world, int32_t width = 40, int32_t height = 30)
    {
        auto mode = std::make_unique<GameModeCreate>();
        EXPECT_TRUE(mode->createGameBoard(width, height));
        mode->getBoard()->getWorldModel() = world;
        return mode;
    }

    // A document text holding the given board member (and nothing else).
    static std::string documentWithBoard(const std::string& boardJson) { return "{\"GameBoard\": " + boardJson + "}"; }

    std::string storageFile(const std::string& name) const { return storage.storage() + name; }
    std::string readStorage(const std::string& name) const
    {
        return testsupport::TempStorage::readAll(storageFile(name));
    }

    testsupport::TempStorage storage;
};

} // namespace modetest
