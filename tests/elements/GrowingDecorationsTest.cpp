/*
 * Drives the growth of Mud and DarkStone: a particle tries, waits once its checks pass, then grows
 * a decoration entity and goes idle. The tests set that state through the behaviour's loading
 * code, step the particle and read the state or the manager's live entities. Clock changes and
 * entity changes are queued, so events are dispatched or the manager flushed before the result is
 * read. Growing involves chance, so many loops set the state back to Trying and repeat. The light
 * measure sits in a configuration shared by a kind, so it is replaced for a scope and then
 * restored.
 */
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "elements/DecorationBehaviours.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "pictures/PFG.h"
#include "tests/elements/ElementBoardFixture.h"
#include "world/SpatialHashCell.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;
using State = GrowEntityBehaviour::State;

namespace {

// A light measure that reads the same everywhere.
class SteadyLight : public LightProbe {
public:
    explicit SteadyLight(uint8_t lightValue) : value(lightValue) {}
    uint8_t getLight(const GameBoard&, const Vec2f&) const override { return value; }
    uint8_t value;
};

// Puts a steady light in place of a kind's own measure while it lives.
class LightOverride {
public:
    LightOverride(GrowEntityConfig& kind, uint8_t value) : config(kind)
    {
        // The kind's own measure has to be moved out first; assigning the steady one straight away
        // would destroy it and leave nothing to restore.
        saved = std::move(config.light);
        config.light = std::make_unique<SteadyLight>(value);
    }
    // Runs on an early return from a failed ASSERT too, so the shared configuration does not carry
    // the steady light into the next test.
    ~LightOverride() { config.light = std::move(saved); }

private:
    GrowEntityConfig& config;
    std::unique_ptr<LightProbe> saved;
};

} // namespace

class Decorations : public ElementBoard {
protected:
    void SetUp() override
    {
        // The base comes first because the board it sets up is used below for the manager and the
        // clock.
        ElementBoard::SetUp();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        manager = board->getEntityManager();
        // Noon puts Mud in season and DarkStone out of it, so a fresh Mud starts as Trying and a
        // fresh DarkStone as Idle.
        board->getClock().setHour(12);
        // Setting the hour queues an event. Delivering it here keeps it from reaching particles
        // that a test places later.
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    void TearDown() override
    {
        ElementBoard::TearDown();
        EntityNodeDepot::getInstance().clear();
    }
    // Takes a particle of one of the two growing kinds only: whatever is not Mud is treated as
    // DarkStone, and the second cast has no null check.
    static GrowEntityBehaviour& growth(Particle* p)
    {
        if (auto* mud = dynamic_cast<MudBehaviour*>(p->getBehaviour())) return mud->getGrowth();
        return dynamic_cast<DarkStoneBehaviour*>(p->getBehaviour())->getGrowth();
    }
    // A resting particle of the element at (x, 0), its growth state set and its wait over
    // at once.
    Particle* resting(uint32_t x, const char* type, State state = State::Trying)
    {
        Particle* p = put(x, 0, type);
        // A high count set by hand makes the particle pass as settled without stepping it first.
        p->stillSteps = 1000;
        setState(p, state);
        growth(p).setDelay(0);
        return p;
    }
    // Goes through deserialize, since a saved state is a plain number: State::Waiting, for
    // instance, becomes {"grow": {"state": 1}}. The particle needs no particular state beforehand,
    // so loops can use this to start another attempt.
    static void setState(Particle* p, State state)
    {
        std::unique_ptr<JSONNode> saved(
            JSONNode::parse("{\"grow\": {\"state\": " + std::to_string(static_cast<int>(state)) + "}}"));
        p->getBehaviour()->deserialize(saved.get());
    }
    // Steps the particle until it rests again; the decorations standing on the board then.
    std::vector<Entity*> growOnce(Particle* p)
    {
        // Ends on Idle, which follows both a failed check and a finished growth; the limit of ten
        // keeps a particle that never gets there from hanging the test.
        for (int i = 0; i < 10 && growth(p).getState() != State::Idle; ++i) step(p);
        // A new decoration is pending until this flush. The list returned holds whatever lives on
        // the board, not just what grew, so callers that count must clear the manager first.
        manager->flushPending();
        return manager->getLiveEntities();
    }
    // Places a decoration entity standing on the cell (x, 0).
    Entity* standing(const char* type, uint32_t x)
    {
        // The half puts the entity in the middle of the column, and 1.0 is the top edge of row 0:
        // for x = 5 it stands at (5.5, 1.0).
        Entity* entity = manager->createEntity(static_cast<float>(x) + 0.5f, 1.0f, type);
        EXPECT_NE(entity, nullptr) << type;
        manager->flushPending();
        return entity;
    }
    void dispatchEvents() { qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); }

    EntityManager* manager = nullptr;
};

TEST_F(Decorations, MudGrowsByDayAndDarkStoneInTheDarkHours)
{
    struct Case {
        uint32_t hour;
        State mud;
        State darkStone;
    };
    // The two seasons overlap at their ends: at 6 and at 18 both kinds try. At 7 and 17 only Mud
    // does, at 19 and 3 only DarkStone.
    const Case cases[] = {
        {12, State::Trying, State::Idle}, {6, State::Trying, State::Trying}, {18, State::Trying, State::Trying},
        {19, State::Idle, State::Trying}, {3, State::Idle, State::Trying},   {0, State::Idle, State::Trying},
        {7, State::Trying, State::Idle},  {17, State::Trying, State::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        grid->clear();
        board->getClock().setHour(c.hour);
        // The state is read without a step or a dispatch, so it must come from the board's hour at
        // the moment the particle is placed. That is why the clock is set before put.
        EXPECT_EQ(growth(put(5, 0, "Mud")).getState(), c.mud);
        EXPECT_EQ(growth(put(9, 0, "DarkStone")).getState(), c.darkStone);
    }
    dispatchEvents();
}

TEST_F(Decorations, TheDayStateOfTheirOwnBoardsClockStartsAndEndsTheSeason)
{
    board->getClock().setHour(20);
    // Delivers the change to evening before any particle exists, so the next dispatch carries only
    // the later change to morning.
    dispatchEvents();
    Particle* mud = put(5, 0, "Mud");
    Particle* waiting = put(28, 0, "Mud");
    setState(waiting, State::Waiting);
    // Far more than the 60 updates below, so the wait cannot run out and the state can only change
    // through the clock event.
    growth(waiting).setDelay(100000);
    ASSERT_EQ(growth(mud).getState(), State::Idle);
    // A copy of the world (an undo backup) keeps its own time.
    GameBoard backup;
    ASSERT_TRUE(board->copyTo(backup));
    Particle* copied = backup.getGrid()->getParticle(5, 0);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(growth(copied).getState(), State::Idle);
    // About 2.7 seconds of board time, enough for the cell of the idle mud to fall asleep.
    for (int i = 0; i < 60; ++i) board->update(1.0f / 22.0f);
    // Both must be false before the hour changes; otherwise the wake request expected below could
    // stem from something other than the clock event.
    ASSERT_FALSE(grid->getSpatialCell(grid->spatialCellIndex(5, 0)).isAwake());
    ASSERT_FALSE(grid->getSpatialCell(grid->spatialCellIndex(5, 0)).isWakeRequested());

    board->getClock().setHour(6);
    EXPECT_EQ(growth(mud).getState(), State::Idle) << "the change is a queued event";
    dispatchEvents();
    EXPECT_EQ(growth(mud).getState(), State::Trying);
    EXPECT_TRUE(grid->getSpatialCell(grid->spatialCellIndex(5, 0)).isWakeRequested()) << "its sleeping cell is woken";
    EXPECT_EQ(growth(waiting).getState(), State::Waiting) << "a waiting particle is left alone";
    EXPECT_EQ(growth(copied).getState(), State::Idle) << "the backup never hears the live clock";

    board->getClock().setHour(20);
    dispatchEvents();
    EXPECT_EQ(growth(mud).getState(), State::Idle);

    // The backup's own clock reaches its particles.
    backup.getClock().setHour(7);
    // One dispatch serves both boards, yet only the copy reacts: its clock now says 7, while the
    // live board still stands at 20.
    dispatchEvents();
    EXPECT_EQ(growth(copied).getState(), State::Trying);
    EXPECT_EQ(growth(mud).getState(), State::Idle);

    // A removed particle hears nothing more.
    grid->removeParticle(mud);
    board->getClock().setHour(8);
    // There is nothing to compare here: the test passes if the dispatch gets through without
    // calling into the removed mud.
    dispatchEvents();
}

TEST_F(Decorations, AnOccupiedCellAboveGivesUpAndAFallingParticleKeepsTrying)
{
    Particle* covered = resting(5, "Mud");
    put(5, 1, "Stone");
    // The stone above ends the attempt within one step, and the particle reports itself at rest.
    EXPECT_TRUE(step(covered));
    EXPECT_EQ(growth(covered).getState(), State::Idle);

    // Placed without the resting helper, so it has not settled: it neither grows nor gives up, and
    // each step reports it as still active.
    Particle* falling = put(10, 20, "Mud");
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(step(falling));
        EXPECT_EQ(growth(falling).getState(), State::Trying);
    }
}

// Flowers counted over the 3 x 2 cells around and above the particle: one may stand there,
// two are too many.
TEST_F(Decorations, OneFlowerAroundStillLetsMudGrowTwoDoNot)
{
    // 200 is well above the 64 that Mud needs, so only the flowers and chance decide the outcome.
    LightOverride daylight(MudBehaviour::growConfig(), 200);
    for (int flowers : {0, 1, 2}) {
        SCOPED_TRACE(flowers);
        grid->clear();
        manager->clear();
        // Columns 4 and 6 are the outer ones of the three around the mud at 5. Grass counts as a
        // flower here, which makes the second case two.
        if (flowers >= 1) standing("DecoFlowerBlue", 4);
        if (flowers >= 2) standing("DecoGrass", 6);
        // Something else near it does not count.
        standing("Zombie", 5);
        Particle* mud = resting(5, "Mud");
        int grew = 0;
        for (int attempt = 0; attempt < 40; ++attempt) {
            // Resetting after each step also keeps a wait from running to its end, so no
            // decoration appears and the number of flowers stays fixed over the 40 attempts.
            setState(mud, State::Trying);
            step(mud);
            grew += growth(mud).getState() == State::Waiting ? 1 : 0;
        }
        if (flowers < 2) {
            // At a chance of one half, 40 attempts give 20 on average with a spread of about 3.2,
            // so the bounds lie roughly three spreads away on either side.
            EXPECT_GT(grew, 10);
            EXPECT_LT(grew, 30) << "half of the checks";
        } else {
            EXPECT_EQ(grew, 0);
        }
    }
}

TEST_F(Decorations, MudWantsDaylightAndDarkStoneTheDark)
{
    struct Case {
        const char* element;
        uint8_t light;
        bool grows;
    };
    // Each limit is tested from both sides: Mud takes 64 but not 63, DarkStone takes 84 but not
    // 85.
    const Case cases[] = {
        {"Mud", 64, true},       {"Mud", 63, false},       {"Mud", 255, true},
        {"DarkStone", 84, true}, {"DarkStone", 85, false}, {"DarkStone", 0, true},
    };
    // Hour 18 lies in both seasons, so neither kind is held back by the time of day.
    board->getClock().setHour(18);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.light));
        grid->clear();
        auto& config = std::string(c.element) == "Mud" ? MudBehaviour::growConfig() : DarkStoneBehaviour::growConfig();
        // Lives for one pass of the loop, so the kind's own measure is back before the next case
        // replaces it again.
        LightOverride light(config, c.light);
        Particle* p = resting(5, c.element);
        bool grew = false;
        // A single refusal proves nothing, as a check can fail by chance. At one half, thirty
        // refusals in a row come about once in a billion runs.
        for (int attempt = 0; attempt < 30 && !grew; ++attempt) {
            setState(p, State::Trying);
            step(p);
            grew = growth(p).getState() == State::Waiting;
        }
        EXPECT_EQ(grew, c.grows);
    }
    dispatchEvents();
}

// The game's own light measure: open sky at noon is bright, a roof two rows up is dark.
TEST_F(Decorations, MudUnderTheOpenSkyGrowsAndUnderARoofGivesUp)
{
    for (bool roof : {false, true}) {
        SCOPED_TRACE(roof);
        grid->clear();
        if (roof) {
            // Row 3 leaves the cells directly above the mud free, so a refusal comes from the
            // missing light and not from an occupied cell.
            for (uint32_t x = 2; x <= 8; ++x) put(x, 3, "Wall");
        }
        Particle* mud = resting(5, "Mud");
        bool grew = false;
        for (int attempt = 0; attempt < 30 && !grew; ++attempt) {
            setState(mud, State::Trying);
            step(mud);
            grew = growth(mud).getState() == State::Waiting;
        }
        EXPECT_EQ(grew, !roof);
    }
}

TEST_F(Decorations, TheDecorationFitsTheGroundBesideTheParticle)
{
    LightOverride daylight(MudBehaviour::growConfig(), 200);
    LightOverride dark(DarkStoneBehaviour::growConfig(), 0);
    struct Case {
        const char* element;
        // Number of stone cells placed side by side on row 0, counted outwards from the particle;
        // the cells beyond them stay empty.
        uint32_t groundLeft;
        uint32_t groundRight;
        std::set<std::string> types;
    };
    const Case cases[] = {
        {"Mud", 2, 2, {"DecoFlowers"}},
        {"Mud", 1, 2, {"DecoFlowerRed", "DecoFlowerPink", "DecoFlowerYellow", "DecoGrass"}},
        {"Mud", 2, 1, {"DecoFlowerRed", "DecoFlowerPink", "DecoFlowerYellow", "DecoGrass"}},
        {"Mud", 0, 3, {"DecoFlowerBlue", "DecoFlowerCyan", "DecoFlowerPinkNarrow"}},
        {"DarkStone", 1, 1, {"DecoMushroomBrown", "DecoMushroomWhite", "DecoMushroomBlue", "DecoMushroomRed"}},
        {"DarkStone", 1, 0, {"DecoMushroomRed"}},
        {"DarkStone", 0, 1, {"DecoMushroomRed"}},
        {"DarkStone", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + std::to_string(c.groundLeft) + "/" + std::to_string(c.groundRight));
        std::set<std::string> seen;
        // Many seeds are needed because one run grows a single decoration, while the check at the
        // end wants to see more than one type per case.
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            grid->clear();
            manager->clear();
            // Reseeding the shared generator for each run ties its outcome to the seed, so a
            // failure can be repeated.
            qz::tools::srand(seed);
            // Noon and two o'clock put Mud and DarkStone in season. The hour has to be set before
            // the particle is placed.
            board->getClock().setHour(std::string(c.element) == "Mud" ? 12 : 2);
            const uint32_t x = 10;
            for (uint32_t i = 1; i <= c.groundLeft; ++i) put(x - i, 0, "Stone");
            for (uint32_t i = 1; i <= c.groundRight; ++i) put(x + i, 0, "Stone");
            Particle* p = resting(x, c.element);
            std::vector<Entity*> grown;
            // Stops at the first decoration, so the board holds just that one. Where nothing fits,
            // the twenty attempts all run and must leave the board empty.
            for (int attempt = 0; attempt < 20 && grown.empty(); ++attempt) {
                setState(p, State::Trying);
                grown = growOnce(p);
            }
            if (c.types.empty()) {
                EXPECT_TRUE(grown.empty());
                continue;
            }
            ASSERT_EQ(grown.size(), 1u);
            Entity* deco = grown[0];
            const std::string type = deco->getType().c_str();
            seen.insert(type);
            EXPECT_EQ(c.types.count(type), 1u) << type;
            // It stands on the particle, as wide as the columns it needed; a flipped one
            // swaps its sides.
            const auto* look = dynamic_cast<Component_Render*>(deco->getComponent(StringHash("Render")));
            ASSERT_NE(look, nullptr);
            const auto& variants =
                (std::string(c.element) == "Mud" ? MudBehaviour::growConfig() : DarkStoneBehaviour::growConfig())
                    .variants;
            for (const auto& v : variants) {
                if (v.type != deco->getType()) continue;
                // A variant that needs one column on the left and none on the right needs, once
                // flipped, none on the left and one on the right.
                const uint32_t left = look->getFlipX() ? v.right : v.left;
                const uint32_t right = look->getFlipX() ? v.left : v.right;
                EXPECT_LE(left, c.groundLeft);
                EXPECT_LE(right, c.groundRight);
                // Width and position go together: a variant with two columns on each side of x =
                // 10 is 5 wide and starts at 8, covering columns 8 to 12. Flipping moves the start
                // but not the width.
                EXPECT_NEAR(deco->width, static_cast<float>(v.left + 1 + v.right), 0.01f);
                EXPECT_NEAR(deco->x, static_cast<float>(x - left), 0.01f);
                EXPECT_NEAR(deco->y, 1.0f, 0.01f);
            }
        }
        if (c.types.size() > 1) {
            EXPECT_GT(seen.size(), 1u) << "picked at random among equals";
        }
    }
    dispatchEvents();
}

TEST_F(Decorations, MudThatFallsWhileIdleTakesItsFlowerAlong)
{
    put(5, 0, "Stone");
    Particle* mud = put(5, 1, "Mud");
    setState(mud, State::Idle);
    // The mud is in row 1, so its top edge, where both entities stand, is at height 2.
    Entity* flower = manager->createEntity(5.5f, 2.0f, "DecoFlowerBlue");
    Entity* zombie = manager->createEntity(5.5f, 2.0f, "Zombie");
    manager->flushPending();
    ASSERT_EQ(manager->getLiveCount(), 2u);

    // Trying, it keeps its flower; idle, the flower goes with the ground under it.
    setState(mud, State::Trying);
    // Clears the cell below, so that moveParticle has somewhere to take the mud.
    grid->removeParticleAt(5, 0);
    ASSERT_TRUE(grid->moveParticle(mud, CellCoord{5, 0}));
    manager->flushPending();
    EXPECT_TRUE(manager->isLive(flower));

    setState(mud, State::Idle);
    ASSERT_TRUE(grid->moveParticle(mud, CellCoord{5, 1})) << "rising takes nothing away";
    manager->flushPending();
    EXPECT_TRUE(manager->isLive(flower));
    ASSERT_TRUE(grid->moveParticle(mud, CellCoord{5, 0}));
    manager->flushPending();
    // The removal is queued like a creation, hence the flush before this check. The zombie stood
    // on the same spot and stays, as only decorations go with the ground.
    EXPECT_FALSE(manager->isLive(flower));
    EXPECT_TRUE(manager->isLive(zombie));
}

TEST_F(Decorations, SavedGrowthStatesComeBackAndBadOnesKeepTheCurrentOne)
{
    Particle* mud = resting(5, "Mud", State::Idle);
    struct Case {
        const char* saved;
        State before;
        State after;
    };
    // Where a value is accepted, the state before differs from the one after, so the change shows.
    // 3 loads as Idle just like 2; numbers out of range, fractions and wrong types change nothing.
    const Case cases[] = {
        {R"({"grow": {"state": 0}})", State::Idle, State::Trying},
        {R"({"grow": {"state": 1}})", State::Idle, State::Waiting},
        {R"({"grow": {"state": 2}})", State::Trying, State::Idle},
        {R"({"grow": {"state": 3}})", State::Trying, State::Idle},
        {R"({"grow": {"state": 4}})", State::Trying, State::Trying},
        {R"({"grow": {"state": -1}})", State::Idle, State::Idle},
        {R"({"grow": {"state": 1.5}})", State::Idle, State::Idle},
        {R"({"grow": {"state": "idle"}})", State::Trying, State::Trying},
        {R"({"grow": 7})", State::Trying, State::Trying},
        {R"({})", State::Waiting, State::Waiting},
        {R"([1, 2])", State::Trying, State::Trying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        setState(mud, c.before);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.saved));
        // True even for malformed input: a bad growth entry does not make the load of the particle
        // fail.
        EXPECT_TRUE(mud->getBehaviour()->deserialize(node.get()));
        EXPECT_EQ(growth(mud).getState(), c.after);
    }

    // A world saved with a waiting particle restarts its wait.
    setState(mud, State::Waiting);
    // Longer than the five steps that follow, so the particle is still waiting, with its counter
    // at 5, when the world is saved.
    growth(mud).setDelay(50);
    for (int i = 0; i < 5; ++i) step(mud);
    ASSERT_EQ(growth(mud).getCounter(), 5u);
    std::unique_ptr<JSONNode> world(board->serialize());
    GameBoard loaded;
    ASSERT_TRUE(loaded.deserialize(world.get()));
    Particle* back = loaded.getGrid()->getParticle(5, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(growth(back).getState(), State::Waiting);
    // The saved form keeps the state but not the progress of the wait, whereas copyTo below
    // carries the counter of 5 and the delay of 50.
    EXPECT_EQ(growth(back).getCounter(), 0u);

    // Copies carry the whole growth; another element takes none.
    Particle* other = put(9, 0, "Mud");
    EXPECT_TRUE(mud->getBehaviour()->copyTo(other->getBehaviour()));
    EXPECT_EQ(growth(other).getState(), State::Waiting);
    EXPECT_EQ(growth(other).getCounter(), 5u);
    EXPECT_EQ(growth(other).getDelay(), 50u);
    EXPECT_FALSE(mud->getBehaviour()->copyTo(put(12, 0, "DarkStone")->getBehaviour()));
    dispatchEvents();
}

TEST_F(Decorations, HeatDriesMudIntoSoilAndMeltsDarkStone)
{
    Particle* mud = put(5, 0, "Mud");
    Particle* stone = put(9, 0, "DarkStone");
    EXPECT_FLOAT_EQ(mud->getHighThreshold(), tweak("Mud -> Soil"));
    EXPECT_FLOAT_EQ(stone->getHighThreshold(), tweak("DarkStone -> Lava"));
    // Calls the transition directly with a value one above the threshold, so the result does not
    // depend on how heat spreads over the board.
    mud->onTemperatureTransition(tweak("Mud -> Soil") + 1.0f);
    stone->onTemperatureTransition(tweak("DarkStone -> Lava") + 1.0f);
    EXPECT_EQ(typeAt(5, 0), "Soil");
    EXPECT_EQ(typeAt(9, 0), "Lava");
}

// Every decoration the two kinds may grow is shipped, as wide as the columns it needs.
TEST_F(Decorations, EveryDecorationIsShippedAsWideAsItsColumns)
{
    for (GrowEntityConfig* config : {&MudBehaviour::growConfig(), &DarkStoneBehaviour::growConfig()}) {
        for (const GrowEntityConfig::Variant& v : config->variants) {
            SCOPED_TRACE(v.type.c_str());
            Entity* deco = manager->createEntity(10.5f, 1.0f, v.type.c_str());
            ASSERT_NE(deco, nullptr);
            const auto* look = dynamic_cast<Component_Render*>(deco->getComponent(StringHash("Render")));
            ASSERT_NE(look, nullptr);
            ASSERT_NE(look->getFrame(), nullptr);
            EXPECT_NEAR(deco->width, static_cast<float>(v.left + 1 + v.right), 0.01f);
            // The foot's offset, scaled to cells, must fall in the middle of the particle's
            // column: with two columns to the left of it that is 2.5 cells from the picture's left
            // edge.
            EXPECT_NEAR(static_cast<float>(look->getFrame()->offsetX) * look->scale, v.left + 0.5f, 0.01f)
                << "the foot in the middle of the particle's column";
        }
    }
    // Larger ones are tried first.
    for (const GrowEntityConfig* config : {&MudBehaviour::growConfig(), &DarkStoneBehaviour::growConfig()}) {
        // Compares the side columns of neighbouring entries; the total may stay equal or shrink
        // but not grow, or a small variant would be tried before a larger one that also fits.
        for (size_t i = 1; i < config->variants.size(); ++i) {
            EXPECT_GE(config->variants[i - 1].left + config->variants[i - 1].right,
                      config->variants[i].left + config->variants[i].right);
        }
    }
    EXPECT_EQ(MudBehaviour::growConfig().variants.front().type, StringHash("DecoFlowers"));
    EXPECT_EQ(MudBehaviour::growConfig().variants[1].type, StringHash("DecoFlowerRed"))
        << "equal sizes keep their order";
}
