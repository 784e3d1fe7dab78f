// The copy of the particle records a world's text is written from, made in ranges of spatial
// cells on the pool's threads: the text it gives is byte for byte the one the plain walk of the
// grid gives, with no worker, one or two, whatever falls into which range; and making it leaves
// the board and the calling thread's random numbers as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

size_t occurrences(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// The text of a tree whose members the hooks write, finished as the writer thread finishes it.
std::string finished(const JSONNode* tree, const qz::tools::json::TextHooks& hooks)
{
    return JSONNode::toPendingString(tree, hooks).finish();
}

class ParticleGridDocumentTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ThreadsManager::getInstance().stop();
        testsupport::registerGameElementsAfresh();
    }

    // The game's pool with the given number of workers (none: not running).
    static void usePool(unsigned workers)
    {
        ThreadsManager& pool = ThreadsManager::getInstance();
        pool.stop();
        if (workers > 0) pool.startWith(workers);
    }
};

// Worlds of the small element set whose records fall unevenly into the spatial cells: none at
// all, one cell crowded, rows across many cells with empty cells between them. Among plain
// records lie some only the tree writes (an element whose name holds a quote, numbers that are
// not finite) and some with their behaviour's state, so that each range holds its own names
// and texts.
TEST_F(ParticleGridDocumentTest, TheCopiedTextIsThePlainWalksTextWithZeroOneOrTwoWorkers)
{
    testsupport::useTestElements();
    const std::string odd = "Odd\"Rock";
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromText(
        "{\"descriptors\": [" + testsupport::descriptorJSON("Outside", ", \"density\": 0") + "," +
        testsupport::descriptorJSON("Rock", ", \"solid\": true, \"density\": 0") + "," +
        testsupport::descriptorJSON("Sand", ", \"solid\": true, \"density\": 0") + "," +
        testsupport::descriptorJSON("Odd\\\"Rock", ", \"solid\": true, \"density\": 0") + "]}"));
    testsupport::replaceBehaviour(StringHash(odd), [odd] { return new testsupport::RecordingBehaviour(odd); });

    struct World {
        const char* name;
        std::function<void(ParticleGrid&)> fill;
    };
    auto put = [](ParticleGrid& grid, uint32_t x, uint32_t y, const std::string& type, int state) {
        Particle* particle = grid.addParticle(x, y, StringHash(type));
        ASSERT_NE(particle, nullptr) << x << "," << y;
        static_cast<testsupport::RecordingBehaviour*>(particle->getBehaviour())->counter = state;
    };
    const World worlds[] = {
        {"empty", [](ParticleGrid&) {}},
        {"one crowded cell",
         [&](ParticleGrid& grid) {
             for (uint32_t y = 0; y < 20; ++y)
                 for (uint32_t x = 40; x < 60; ++x) put(grid, x, y, (x + y) % 5 == 0 ? odd : "Rock", int(x % 3));
         }},
        {"rows over many cells",
         [&](ParticleGrid& grid) {
             for (uint32_t y : {1u, 2u, 23u, 57u, 98u}) {
                 for (uint32_t x = 0; x < 240; ++x) {
                     if (x % 47 == 46) continue;
                     put(grid, x, y, x % 11 == 3 ? odd : (x % 2 == 0 ? "Sand" : "Rock"), x % 7 == 0 ? int(x) : 0);
                 }
             }
             grid.getParticle(5, 23)->velocity = Vec2f{INFINITY, NAN};
             grid.getParticle(150, 57)->position.x = -INFINITY;
         }},
    };

    for (const World& world : worlds) {
        SCOPED_TRACE(world.name);
        usePool(0);
        ParticleGrid grid(240, 100, GridSettings{});
        ASSERT_GT(grid.getHashCellCount(), 40u) << "more cells than the copy has ranges";
        world.fill(grid);
        grid.commitChanges(false);

        std::unique_ptr<JSONNode> tree(JSONNode::newObject());
        grid.writeParticles(*tree);
        const std::string plain = JSONNode::toString(tree.get());
        for (unsigned workers : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::to_string(workers) + " workers");
            usePool(workers);
            const uint64_t handOffs = ThreadsManager::getInstance().handOffs();
            qz::tools::srand(4242);
            qz::tools::json::TextHooks hooks;
            std::unique_ptr<JSONNode> copied(JSONNode::newObject());
            grid.writeParticles(*copied, hooks);
            EXPECT_EQ(qz::tools::randomState(), 4242u) << "the calling thread's numbers are left alone";
            // A pool of one leaves the copy to the calling thread: no hand-off.
            EXPECT_EQ(ThreadsManager::getInstance().handOffs(), handOffs + (workers > 1 ? 1 : 0))
                << "one run on the pool";
            const std::string text = finished(copied.get(), hooks);
            EXPECT_TRUE(text == plain) << "the same bytes; " << text.size() << " against " << plain.size();
        }
        if (plain.size() > 100) {
            EXPECT_GT(occurrences(plain, R"(Odd\\\"Rock)"), 0u) << "records only the tree writes";
            EXPECT_GT(occurrences(plain, R"(\"counter\")"), 0u) << "records with a state";
        }
    }
}

// A board of the game's own elements after some steps (fire with its lifetimes, a powered wire,
// ice by lava, heat), saved as the editor's Save saves it: the board's whole text, particle
// records included, is the plain tree's text with no worker and with two, a record with numbers
// that are not finite among them, and saving changes nothing on the board.
TEST_F(ParticleGridDocumentTest, AGameWorldsTextIsTheTreesTextWithNoWorkerAndWithTwo)
{
    usePool(0);
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
    testsupport::registerGameElementsAfresh();
    const std::vector<std::string> standIns = testsupport::registerStandInBehaviours();
    struct Unregister {
        const std::vector<std::string>& names;
        ~Unregister() { testsupport::unregisterBehaviours(names); }
    } unregister{standIns};

    qz::tools::srand(23);
    auto board = std::make_unique<GameBoard>();
    ASSERT_TRUE(board->reset(160, 64));
    ParticleGrid* grid = board->getGrid();
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char* type) {
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x) grid->addParticle(x, y, type);
    };
    fill(0, 0, 160, 2, "Stone");
    fill(0, 2, 60, 20, "Water");
    fill(20, 44, 34, 56, "Sand");
    fill(60, 2, 62, 30, "Insulator");
    fill(62, 2, 70, 6, "Oil");
    fill(70, 2, 78, 8, "Wood");
    fill(62, 12, 78, 13, "Fire");
    fill(80, 2, 84, 6, "Ice");
    fill(84, 2, 88, 4, "Lava");
    fill(88, 2, 150, 3, "Metal");
    grid->addParticle(88, 3, "Battery");
    grid->addParticle(149, 3, "Bulb");
    grid->addParticle(64, 20, "Heater");
    fill(100, 30, 150, 34, "Steam");
    for (int step = 0; step < 40; ++step) board->update(1.0f / 22.0f);
    Particle* odd = nullptr;
    for (uint32_t i = 0; i < grid->getHashCellCount() && odd == nullptr; ++i) {
        for (Particle* particle : grid->getSpatialCell(i).particles) {
            if (particle->getBehaviour() != nullptr && particle->getBehaviour()->savesState()) {
                odd = particle;
                break;
            }
        }
    }
    ASSERT_NE(odd, nullptr) << "an element with a state";
    odd->velocity = Vec2f{NAN, -INFINITY};

    std::unique_ptr<JSONNode> tree(board->serialize());
    const std::string plain = JSONNode::toString(tree.get());
    EXPECT_GT(occurrences(plain, R"(\"behaviour\":)"), 10u) << "records with a state";
    ASSERT_NE(plain.find("null,-1e+9999"), std::string::npos) << "the record only the tree writes";
    for (unsigned workers : {0u, 2u, 2u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        usePool(workers);
        qz::tools::json::TextHooks hooks;
        std::unique_ptr<JSONNode> begun(board->serialize(hooks));
        EXPECT_TRUE(finished(begun.get(), hooks) == plain) << "the same bytes";
        usePool(0);
        std::unique_ptr<JSONNode> after(board->serialize());
        EXPECT_TRUE(JSONNode::toString(after.get()) == plain) << "the board as it was";
    }
}

} // namespace
