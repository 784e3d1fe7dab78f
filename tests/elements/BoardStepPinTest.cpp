// A board of the game's own elements stepped from a seed: the same world in every run, and
// the same as it has always come out (the stored digest), whatever is done to speed the
// step up; likewise a deep lake whose water at rest lets its spatial cells sleep (stored
// since resting water sleeps). Its particles' records are written and read without the
// document tree, with the tree's text and the JSON reader's outcome.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>

#include "ElementBoardFixture.h"
#include "elements/ElectroField.h"
#include "foundation/JSONNode.h"
#include "world/ElementReach.h"

namespace {

using elementtest::ElementBoard;
using qz::tools::JSONNode;

// The stored digests of the two worlds. Stored again when the particle step, the velocity pass
// and the fluid levelling came to run in bands of the board side by side: the order in which
// particles are stepped and moved and bodies levelled, and the generators their rules draw from,
// are the bands' (the same with 0, 1 or 2 workers), no longer one walk of the whole board. The
// powders' colours carry the alpha 254 (they mark loose grains for the drawing). Stored again
// when boiling stopped heating its cell and water boiling on lava came to set it into stone, and
// again when a bulb came to show its colour dimmed until a pulse lights it.
constexpr uint64_t kSteppedWorld = 5261590831678720926ull;
constexpr uint64_t kRestingLake = 13196592608169029506ull;
// The world ten bands wide after 150 steps, stored before the step learnt to skip work that
// changes nothing: a skip that changed a single draw or move would show here. Stored again, with
// its looks, when boiling stopped heating its cell (its lava lies by ice that melts), and when a
// dark bulb came to show its colour dimmed.
constexpr uint64_t kWideWorld = 7070122690868217265ull;
// The surface looks of that world's particles (levels, textures), which its records' text does
// not hold; stored likewise.
constexpr uint64_t kWideWorldLooks = 5093740634366979741ull;

uint64_t fnv1a(const std::string& text, uint64_t h = 14695981039346656037ull)
{
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

class BoardStepPin : public ElementBoard {
protected:
    // A lake with a sand block falling in, a row of fire over oil and wood, ice and lava at
    // its shores, a heater behind an insulator wall, a powered metal wire with a bulb, and
    // steam rising; then 120 steps.
    bool checkElements = false;

    uint64_t steppedDigest(int steps = 120)
    {
        newBoard();
        fill(0, 0, 96, 2, "Stone");
        fill(0, 2, 60, 20, "Water");
        fill(20, 44, 34, 56, "Sand");
        fill(60, 2, 62, 30, "Insulator");
        fill(62, 2, 70, 6, "Oil");
        fill(70, 2, 78, 8, "Wood");
        fill(62, 12, 78, 13, "Fire");
        fill(80, 2, 84, 6, "Ice");
        fill(84, 2, 88, 4, "Lava");
        fill(88, 2, 96, 3, "Metal");
        grid->addParticle(88, 3, "Battery");
        grid->addParticle(95, 3, "Bulb");
        grid->addParticle(64, 20, "Heater");
        fill(40, 30, 50, 34, "Steam");
        return digestAfter(steps);
    }

    // A deep lake with a layer of oil, at rest but for a block of sand falling in and lava
    // heating one shore: most of its spatial cells sleep for most of the steps.
    uint64_t restingLakeDigest()
    {
        newBoard();
        fill(0, 0, 96, 50, "Water");
        fill(0, 50, 96, 52, "Oil");
        fill(70, 56, 74, 60, "Sand");
        fill(0, 0, 2, 6, "Lava");
        return digestAfter(200);
    }

    // The grid's element array against its cells.
    void expectElementsFollowCells(int step)
    {
        int wrong = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y) {
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                const Particle* p = grid->getParticle(x, y);
                const uint16_t element = grid->elementData()[grid->cellIndex(x, y)];
                const uint16_t expected = p == nullptr                    ? ElementIndex::Empty
                                          : p->getDescriptor() == nullptr ? ElementIndex::Unbound
                                                                          : p->getDescriptor()->index;
                wrong += element != expected ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "after step " << step;
    }

    // The grid's moving bits against the velocities of the particles in the cells.
    void expectMovingBitsFollowVelocities(int step)
    {
        int wrong = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y) {
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                const Particle* p = grid->getParticle(x, y);
                const bool moving = p != nullptr && (p->velocity.x != 0.0f || p->velocity.y != 0.0f ||
                                                     std::signbit(p->velocity.x) || std::signbit(p->velocity.y));
                wrong += grid->isMovingAt(x, y) != moving ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "after step " << step;
    }

    void newBoard(uint32_t w = 96, uint32_t h = 64)
    {
        qz::tools::srand(23);
        board = std::make_unique<GameBoard>();
        EXPECT_TRUE(board->reset(w, h));
        grid = board->getGrid();
    }

    // A world ten bands wide: a lake with a sand heap falling in, fire over wood and oil, lava
    // by ice, steam and snow above; among them elements whose rules reach the whole board (soil
    // that water turns into mud, a powered wire, gas by the fire), so that some spatial cells
    // step beside other bands and some on the calling thread. Then 150 steps.
    uint64_t wideWorldDigest()
    {
        newBoard(400, 96);
        fill(0, 0, 400, 3, "Stone");
        fill(0, 3, 150, 30, "Water");
        fill(40, 50, 110, 70, "Sand");
        fill(150, 3, 154, 40, "Insulator");
        fill(160, 3, 190, 8, "Oil");
        fill(190, 3, 220, 10, "Wood");
        fill(160, 14, 220, 15, "Fire");
        fill(200, 16, 204, 20, "Gas");
        fill(230, 3, 250, 8, "Ice");
        fill(250, 3, 262, 6, "Lava");
        fill(270, 3, 300, 12, "Soil");
        fill(300, 3, 330, 9, "Water");
        fill(340, 3, 380, 4, "Metal");
        grid->addParticle(340, 4, "Battery");
        grid->addParticle(379, 4, "Bulb");
        fill(100, 80, 160, 86, "Steam");
        fill(260, 88, 330, 90, "Snow");
        fill(330, 40, 360, 60, "SandWet");
        return digestAfter(150);
    }

    // Elements whose rules keep to their columns only, in heaps and pools side by side.
    void localWorld()
    {
        newBoard(240, 80);
        fill(0, 0, 240, 2, "Wall");
        const char* layers[] = {"Sand",  "Water", "SandWet", "Stone", "Lava",  "Ice",        "Snow",
                                "Steam", "Smoke", "Fire",    "Smog",  "Glass", "DirtyWater", "Permafrost"};
        uint32_t x = 0;
        for (const char* type : layers) {
            fill(x, 2 + (x % 3) * 10, x + 17, 14 + (x % 3) * 10, type);
            x += 17;
        }
        fill(0, 60, 240, 61, "Raindrop");
        fill(0, 70, 240, 71, "Snowflake");
    }
    void fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const char* type)
    {
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) grid->addParticle(x, y, type);
        }
    }
    // Every cell's surface look, row by row: its level and where its texture is read.
    uint64_t looksDigest() const
    {
        std::string looks;
        for (uint32_t y = 0; y < grid->getHeight(); ++y) {
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                const Particle* p = grid->getParticle(x, y);
                looks += p == nullptr
                             ? std::string("-;")
                             : std::to_string(p->transition) + "," + std::to_string(p->transitionLevel) + "," +
                                   std::to_string(p->textureScale) + "," + std::to_string(p->textureIndexes[0]) + "," +
                                   std::to_string(p->textureIndexes[1]) + (p->transX ? "x;" : ";");
            }
        }
        return fnv1a(looks);
    }
    uint64_t digestAfter(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            board->update(1.0f / 22.0f);
            if (checkElements) {
                expectElementsFollowCells(step);
                expectMovingBitsFollowVelocities(step);
            }
        }
        std::unique_ptr<JSONNode> doc(board->serialize());
        uint64_t h = fnv1a(doc->get("particles")->get("particleFlat")->as_string());
        h = fnv1a(doc->get("temperature")->get("grid")->as_string(), h);
        return fnv1a(JSONNode::toString(doc->get("electroField")), h);
    }
};

TEST_F(BoardStepPin, AWorldOfTheGamesElementsStepsToTheStoredWorld)
{
    checkElements = true;
    const uint64_t first = steppedDigest();
    EXPECT_EQ(steppedDigest(), first);
    EXPECT_EQ(first, kSteppedWorld) << "stored digest of the stepped world";
    const uint64_t lake = restingLakeDigest();
    EXPECT_EQ(restingLakeDigest(), lake);
    EXPECT_EQ(lake, kRestingLake) << "stored digest of the resting lake";
}

// The passes hand their chunks to whichever worker is free, each chunk drawing from a
// generator of its own: with one or two workers both worlds come out as stored, run after run.
TEST_F(BoardStepPin, BothWorldsStepTheSameWithOneOrTwoWorkers)
{
    ThreadsManager& pool = ThreadsManager::getInstance();
    for (unsigned workers : {1u, 2u, 2u, 2u}) {
        pool.startWith(workers);
        ASSERT_EQ(pool.getWorkerCount(), workers);
        EXPECT_EQ(steppedDigest(), kSteppedWorld) << workers << " workers";
        EXPECT_EQ(restingLakeDigest(), kRestingLake) << workers << " workers";
        pool.stop();
    }
}

// Ten bands of a world that mixes elements whose rules keep to their columns with others that
// reach the whole board come out the same whatever the pool, and as stored: the bands'
// generators, the order in which they run and what is left to the calling thread do not depend
// on the workers.
TEST_F(BoardStepPin, AWorldTenBandsWideStepsTheSameWithZeroOneTwoOrFourWorkers)
{
    ThreadsManager& pool = ThreadsManager::getInstance();
    checkElements = true;
    const uint64_t calling = wideWorldDigest();
    const uint64_t callingLooks = looksDigest();
    checkElements = false;
    EXPECT_EQ(calling, kWideWorld) << "stored digest of the wide world";
    EXPECT_EQ(callingLooks, kWideWorldLooks) << "stored looks of the wide world";
    // Four workers as well: more bands run at once, side by side at every band edge.
    for (unsigned workers : {1u, 2u, 2u, 4u}) {
        pool.startWith(workers);
        EXPECT_EQ(wideWorldDigest(), calling) << workers << " workers";
        EXPECT_EQ(looksDigest(), callingLooks) << workers << " workers";
        pool.stop();
    }
}

// A world of elements whose rules keep to their columns stays one: nothing their rules add or
// turn a particle into, nor what heat turns them into, reaches the whole board.
TEST_F(BoardStepPin, WhatLocalElementsMakeIsLocalToo)
{
    localWorld();
    ThreadsManager::getInstance().startWith(2);
    for (int step = 0; step < 160; ++step) {
        board->update(1.0f / 22.0f);
    }
    ThreadsManager::getInstance().stop();
    std::map<std::string, int> notLocal;
    size_t particles = 0;
    for (uint32_t y = 0; y < grid->getHeight(); ++y) {
        for (uint32_t x = 0; x < grid->getWidth(); ++x) {
            const Particle* p = grid->getParticle(x, y);
            if (p == nullptr) continue;
            ++particles;
            if (!elementreach::isLocal(p->getDescriptor()->index)) ++notLocal[p->getType().text()];
        }
    }
    EXPECT_GT(particles, 1000u);
    EXPECT_TRUE(notLocal.empty()) << notLocal.begin()->first << " x " << notLocal.begin()->second;
}

// Every record reads back through the quick reader as through the JSON reader (the same
// record with a blank after its brace), hand-written ones with other number forms included.
TEST_F(BoardStepPin, RecordsAreTheTreesTextAndReadBackAsTheJSONReaderReadsThem)
{
    steppedDigest(40);
    std::string quick;
    std::string general;
    size_t withState = 0;
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) {
        for (const Particle* p : grid->getSpatialCell(i).particles) {
            std::unique_ptr<JSONNode> tree(p->toJSON());
            const std::string text = JSONNode::toString(tree.get());
            ASSERT_EQ(p->toText(), text);
            withState += tree->get("behaviour") != nullptr ? 1 : 0;
            quick += text + "|";
            general += "{ " + text.substr(1) + "|";
        }
    }
    EXPECT_GT(withState, 0u);
    // Most of them stand in the top row, which the stepped world leaves empty.
    const char* handWritten[] = {
        R"({"color":[1,2,3,4],"position":[-0,5],"transXParticle":1,"type":"Sand","velocity":[0,-0.5]})",
        R"({"color":[300,2.9,3,4],"position":[1.5e1,6.3E1],"transXParticle":0,"type":"Stone","velocity":[1e-2,0]})",
        R"({"color":[1,2,3,4],"position":[2,63],"transXParticle":0,"type":"NoSuchElement","velocity":[0,0]})",
        R"({"color":[1,2,3,4],"position":[3,63],"transXParticle":0,"type":"Sand","velocity":[0,0]} x)",
        R"({"color":[1,2,3,4],"position":[4,63],"transXParticle":0,"type":"Sa\u006ed","velocity":[0,0]})",
        "{\"color\":[1,2,3,4],\"position\":[5,63],\"transXParticle\":0,\"type\":\"Sand\",\"velocity\":[0,0]} \t\r\n",
        // Whole numbers of up to 15 digits, then 16 and 17, negative ones and leading zeros.
        R"({"color":[123456789012345,999999999999999,-1,-255],"position":[90,62],"transXParticle":0,"type":"Sand",)"
        R"("velocity":[-3,12]})",
        R"({"color":[1234567890123456,12345678901234567,-0,4],"position":[91,62],"transXParticle":0,"type":"Stone",)"
        R"("velocity":[-0,-100000000000000]})",
        R"({"color":[1,2,3,4],"position":[08,62],"transXParticle":0,"type":"Sand","velocity":[0,0]})",
        R"({"color":[1,2,3,4],"position":[93,-07],"transXParticle":0,"type":"Sand","velocity":[0,0]})"};
    for (const char* record : handWritten) {
        quick += std::string(record) + "|";
        general += "{ " + std::string(record + 1) + "|";
    }
    // kept: the records read where they stand in the document's text.
    auto readBack = [&](const std::string& flat, bool kept = false) {
        auto target = std::make_unique<GameBoard>();
        EXPECT_TRUE(target->reset(96, 64));
        std::unique_ptr<JSONNode> particles(JSONNode::newObject());
        particles->addNodeToObject("particleFlat", JSONNode::newString(flat));
        if (kept) {
            particles.reset(JSONNode::parse(std::make_shared<const std::string>(JSONNode::toString(particles.get()))));
            std::string_view inside;
            EXPECT_TRUE(particles->get("particleFlat")->escapedText(inside));
        }
        qz::tools::srand(5);
        const uint32_t placed = target->getGrid()->readParticles(*particles);
        std::unique_ptr<JSONNode> doc(target->serialize());
        return std::make_tuple(placed, doc->get("particles")->get("particleFlat")->as_string(), qz::tools::rand());
    };
    const auto viaQuick = readBack(quick);
    const auto viaGeneral = readBack(general);
    const auto viaKept = readBack(quick, true);
    EXPECT_EQ(std::get<0>(viaQuick), std::get<0>(viaGeneral));
    EXPECT_EQ(std::get<1>(viaQuick), std::get<1>(viaGeneral));
    EXPECT_EQ(std::get<2>(viaQuick), std::get<2>(viaGeneral));
    EXPECT_EQ(viaKept, viaGeneral);
    EXPECT_EQ(readBack(general, true), viaGeneral);
    EXPECT_NE(std::get<1>(viaQuick).find(R"("position":[15,63],"transXParticle":0,"type":"Stone")"), std::string::npos);
    EXPECT_NE(std::get<1>(viaQuick).find(R"("position":[4,63],"transXParticle":0,"type":"Sand")"), std::string::npos);
    EXPECT_NE(std::get<1>(viaQuick).find(R"("position":[5,63],"transXParticle":0,"type":"Sand")"), std::string::npos);
    EXPECT_NE(std::get<1>(viaQuick).find(R"("position":[90,62],"transXParticle":0,"type":"Sand","velocity":[-3,12])"),
              std::string::npos);
    EXPECT_NE(std::get<1>(viaQuick).find(R"("position":[91,62])"), std::string::npos);
}

// A world's text with the records written straight into it is the tree's text, and a board
// read from that text where it stands is the board read from the tree.
TEST_F(BoardStepPin, TheWorldTextWrittenAndReadWithoutTheTreeIsTheTreesText)
{
    steppedDigest(40);
    std::unique_ptr<JSONNode> tree(board->serialize());
    const std::string text = JSONNode::toString(tree.get());
    qz::tools::json::TextHooks hooks;
    std::unique_ptr<JSONNode> hooked(board->serialize(hooks));
    EXPECT_EQ(hooked->get("particles")->get("particleFlat")->as_string(), "") << "left to the hook";
    ASSERT_TRUE(JSONNode::toString(hooked.get(), hooks) == text) << "the same bytes";

    auto readBoard = [](JSONNode* document) {
        GameBoard target;
        EXPECT_TRUE(target.deserialize(document));
        std::unique_ptr<JSONNode> back(target.serialize());
        return JSONNode::toString(back.get());
    };
    std::unique_ptr<JSONNode> kept(JSONNode::parse(std::make_shared<const std::string>(text)));
    std::string_view inside;
    ASSERT_TRUE(kept->get("particles")->get("particleFlat")->escapedText(inside));
    qz::tools::srand(9);
    const std::string fromKept = readBoard(kept.get());
    qz::tools::srand(9);
    EXPECT_TRUE(fromKept == readBoard(tree.get())) << "the same board";
    EXPECT_NE(fromKept.find("\\\"type\\\":\\\"Water\\\""), std::string::npos);
}

// A world's text begun on one thread and finished on another, while the board plays on and
// changes: the text is the world as it was when begun, byte for byte the tree's text then,
// records only the tree writes (numbers that are not finite) included.
TEST_F(BoardStepPin, AWorldTextFinishedOnAnotherThreadIsTheWorldAsItWasWhenBegun)
{
    steppedDigest(40);
    Particle* odd = nullptr;
    for (uint32_t i = 0; i < grid->getHashCellCount() && odd == nullptr; ++i) {
        for (Particle* particle : grid->getSpatialCell(i).particles) {
            odd = particle;
            break;
        }
    }
    ASSERT_NE(odd, nullptr);
    const Vec2f speed = odd->velocity;
    odd->velocity = Vec2f{INFINITY, NAN};
    std::unique_ptr<JSONNode> tree(board->serialize());
    const std::string then = JSONNode::toString(tree.get());
    ASSERT_NE(then.find("1e+9999,null"), std::string::npos);

    qz::tools::json::TextHooks hooks;
    qz::tools::json::PendingText pending;
    {
        std::unique_ptr<JSONNode> begun(board->serialize(hooks));
        pending = JSONNode::toPendingString(begun.get(), hooks);
    }
    std::string finished;
    std::thread writer([&] { finished = pending.finish(); });
    odd->velocity = speed;
    for (int step = 0; step < 20; ++step) board->update(1.0f / 22.0f);
    writer.join();

    EXPECT_TRUE(finished == then) << "the world as it was when the text was begun";
    std::unique_ptr<JSONNode> now(board->serialize());
    EXPECT_NE(now->get("particles")->get("particleFlat")->as_string(),
              tree->get("particles")->get("particleFlat")->as_string())
        << "the board changed meanwhile";
    EXPECT_NE(now->get("temperature")->get("grid")->as_string(), tree->get("temperature")->get("grid")->as_string());
    EXPECT_TRUE(pending.finish() == then) << "finished again, the same text";
}

} // namespace
