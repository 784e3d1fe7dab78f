/*
 * Drives the charge-break reaction by handing hand-made collision events to an entity and checking
 * what disappears from the grid. The fixture registers the real motion component, attaches a
 * counting host to the board and defines templates that have either a break sound or a hit sound.
 * An event goes straight to the entity through bump, so nothing has to move first. Results are
 * then read from three places: the cells left on the grid, the game events logged and the number
 * of sounds requested. Cells and templates must be in place before an event is sent.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReactionTestSupport.h"
#include "components/body/Component_Motion.h"
#include "components/reactions/Component_ChargeBreak.h"
#include "entities/StandInComponents.h"
#include "support/GameEventLog.h"
#include "world/BoardHost.h"

namespace {

using reactiontest::Cell;
using reactiontest::componentOf;

// Counts the sounds the board is asked for: each play of a sound with a file asks once (the
// host makes none, so the next play asks again).
class SoundCountingHost : public BoardHost {
public:
    qz::tools::Sound* createSound() override
    {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

class ChargeBreak : public reactiontest::ReactionBoard {
protected:
    void SetUp() override
    {
        ReactionBoard::SetUp();
        // The sweep test reads chargingTime, so "Motion" has to create the real component before a
        // Charger is placed.
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        board->setHost(&host);
        // One sound each, so a play can be told apart by the template.
        addTemplate(
            R"({"type": "Charger", "sfx": {"on_blockDestroy": ["GameResources/SFX/Entities/on_blockDestroy.ogg"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "Physics", "canBeBuried": 0},
                {"type": "Motion", "_canWalk": 1}, {"type": "ChargeBreak"}]})");
        // Bumper has neither Motion nor Physics, and its one sound is the hit sound. A request
        // counted for it therefore means a hit, while one for Charger means a break.
        addTemplate(R"({"type": "Bumper", "sfx": {"on_blockHit": ["GameResources/SFX/Entities/on_fall.ogg"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]}, {"type": "ChargeBreak"}]})");
        addTemplate(R"({"type": "Effect_Headsmash", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    }
    void TearDown() override
    {
        // The board was given the address of a fixture member, so it is detached before the base
        // teardown and no later sound request reaches the counter.
        board->setHost(nullptr);
        ReactionBoard::TearDown();
    }
    // The entity at (10, 5) is stopped on the side at the contact coordinate.
    void bump(Entity* entity, int32_t side, float contact, const Particle* particle)
    {
        EventCollision hit;
        hit.side = side;
        hit.edge = contact;
        hit.particle = const_cast<Particle*>(particle);
        entity->dispatch(hit);
    }
    std::size_t headsmashes() { return manager->getEntitiesByTypes({StringHash("Effect_Headsmash")}, true).size(); }

    SoundCountingHost host;
};

TEST_F(ChargeBreak, AStopSweepsTheStripInFrontOrAboveAndRemovesItsBreakableCells)
{
    struct Case {
        const char* name;
        int32_t side;
        float contact;
        std::set<Cell> wall;
        std::set<Cell> broken;
    };
    // The charger covers columns 10 to 11 and rows 5 to 7. Moving right it clears columns 12 to 17
    // over those rows, 18 cells; moving left columns 5 to 9, 15 cells; moving up rows 8 to 12 over
    // its two columns, 10 cells. The walls reach past these strips, so a sweep that is too wide or
    // too long shows up as extra missing cells.
    const std::vector<Case> cases = {
        {"right into a wall: six columns from its first", EventCollision::Right, 12.0f, box(12, 0, 19, 29),
         box(12, 5, 17, 7)},
        {"left into a wall: back from its last column", EventCollision::Left, 10.0f, box(2, 0, 9, 29), box(5, 5, 9, 7)},
        {"up into a ceiling: five rows over its own columns", EventCollision::Top, 8.0f, box(8, 8, 13, 20),
         box(10, 8, 11, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCells();
        for (const Cell& cell : c.wall) paint(cell.first, cell.second, cell.first, cell.second, "Wood");
        Entity* charger = place("Charger", 10.0f, 5.0f);
        // Starting from zero makes the result readable: a side hit must raise the time to 0.3, and
        // a ceiling hit must leave it alone.
        Component_Motion::get(charger)->chargingTime = 0.0f;
        testsupport::GameEventLog story;
        // The host and the smash effects outlive a pass of the loop, so both are compared with
        // their count before the bump.
        const int soundsBefore = host.asked;
        const std::size_t smashesBefore = headsmashes();
        // The blocking cell: left of the contact edge when moving left.
        const uint32_t blockingColumn = uint32_t(c.contact) - (c.side == EventCollision::Left ? 1u : 0u);
        // For a side hit, row 6 is the charger's middle row. For the ceiling, the cell is (8, 8),
        // which is in the wall but not above the charger, so the expected columns 10 to 11 must
        // come from the entity and not from the blocking cell.
        const uint32_t blockingRow = c.side == EventCollision::Top ? uint32_t(c.contact) : 6u;
        bump(charger, c.side, c.contact, grid->getParticle(blockingColumn, blockingRow));

        std::set<Cell> left = cellsOf("Wood");
        std::set<Cell> gone;
        // What was broken is worked out as the painted cells that are no longer Wood, so a cell
        // wrongly spared or wrongly removed both make the sets differ.
        for (const Cell& cell : c.wall)
            if (left.count(cell) == 0) gone.insert(cell);
        EXPECT_EQ(gone, c.broken);
        EXPECT_EQ(story.count("chargeBreak"), int(c.broken.size()));
        EXPECT_EQ(story.count("chargeBreak_Wood"), int(c.broken.size()));
        // Two events are logged per broken cell, 36 for the 18 cells of the first case. This check
        // stops the test before the indexing below could read past the end.
        ASSERT_EQ(story.names.size(), 2 * c.broken.size());
        EXPECT_EQ(story.names[0], "chargeBreak") << "the plain event first, then the element's";
        EXPECT_EQ(story.names[1], "chargeBreak_Wood");
        EXPECT_EQ(host.asked - soundsBefore, 1) << "the break sound";
        const bool head = c.side == EventCollision::Top;
        EXPECT_EQ(headsmashes() - smashesBefore, head ? 1u : 0u);
        EXPECT_FLOAT_EQ(Component_Motion::get(charger)->chargingTime, head ? 0.0f : 0.3f);
        // The next case places a new charger on the same spot, so this one must be gone by then;
        // the flush completes the pending removal.
        charger->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    // The smash effect stands at the top middle of the entity.
    const auto effects = manager->getEntitiesByTypes({StringHash("Effect_Headsmash")}, true);
    // The ceiling case is the sole one to spawn an effect and nothing removes it, so exactly one
    // is left. Its place is x = 10 + 2 / 2 = 11 and y = 5 + 3 = 8.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FLOAT_EQ(effects.front()->x, 11.0f);
    EXPECT_FLOAT_EQ(effects.front()->y, 8.0f);
}

TEST_F(ChargeBreak, LandingHittingStoneOrAnEntityBreaksNothing)
{
    Entity* bumper = place("Bumper", 10.0f, 5.0f);
    Entity* other = place("Bumper", 20.0f, 5.0f);
    paint(8, 4, 14, 4, "Glass");
    paint(12, 5, 14, 9, "Stone");
    testsupport::GameEventLog story;

    bump(bumper, EventCollision::Bottom, 4.0f, grid->getParticle(10, 4));
    EXPECT_EQ(cellsOf("Glass").size(), 7u) << "landing on glass breaks nothing";
    EXPECT_EQ(host.asked, 0) << "and plays nothing";

    bump(bumper, EventCollision::Right, 12.0f, grid->getParticle(12, 6));
    EXPECT_EQ(cellsOf("Stone").size(), 15u);
    EXPECT_EQ(host.asked, 1) << "stone only plays the hit sound";

    // With an entity and no particle in the event, even the hit sound stays silent, so the count
    // remains at the 1 left by the stone.
    EventCollision withEntity;
    withEntity.side = EventCollision::Right;
    withEntity.edge = 12.0f;
    withEntity.other = other;
    bumper->dispatch(withEntity);
    EXPECT_EQ(host.asked, 1);
    EXPECT_TRUE(story.names.empty());
}

TEST_F(ChargeBreak, OnlyTheFiveBreakableElementsBreakAndCopiesKeepTheSounds)
{
    // The five breakable elements come first, in rows 5 to 9, and the three that must survive fill
    // rows 10 to 12. An eight-row entity reaches all of them with one hit.
    const char* elements[] = {"Wood", "DarkStone", "WoodBroken", "Permafrost", "Glass", "Stone", "Metal", "Sand"};
    int row = 5;
    for (const char* element : elements) {
        paint(12, row, 12, row, element);
        ++row;
    }
    // A width of 0 still sweeps the column at the contact, since the cells in column 12 break.
    addTemplate(R"({"type": "TallCharger", "components": [{"type": "HitBox", "rect": [0, 0, 2, 8]},
        {"type": "ChargeBreak", "_width": 0}]})");
    Entity* charger = place("TallCharger", 10.0f, 5.0f);
    bump(charger, EventCollision::Right, 12.0f, grid->getParticle(12, 5));
    std::vector<std::string> left;
    for (int y = 5; y < 13; ++y) left.push_back(typeAt(12, y));
    EXPECT_EQ(left, (std::vector<std::string>{"", "", "", "", "", "Stone", "Metal", "Sand"}));

    Entity* source = place("Charger", 20.0f, 5.0f);
    Entity* target = place("Bumper", 30.0f, 5.0f);
    auto* from = componentOf<Component_ChargeBreak>(*source, "ChargeBreak");
    auto* to = componentOf<Component_ChargeBreak>(*target, "ChargeBreak");
    // A value set by hand proves that the copy takes the live field and not the template's
    // default.
    from->width = 7;
    ASSERT_TRUE(from->copyTo(to));
    EXPECT_EQ(to->width, 7);
    EXPECT_EQ(to->breakSound.getFile(), from->breakSound.getFile());
    EXPECT_EQ(to->hitSound.getFile(), "GameResources/SFX/Entities/on_fall.ogg") << "a source without a file leaves it";
}

} // namespace
