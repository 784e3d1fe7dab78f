/*
 * Runs the two burn components on a board, step by step, and checks what starts a fire, what puts
 * it out, how the damage mask follows it and how the entity leaves in the end. The tests set
 * temperatures or particles, or write the burn state directly, and then call update() by hand, so
 * the burn state does not move between two assertions. The fixture registers the templates that
 * the tests place by name. Removal goes through the entity manager's queue, so loops that reuse a
 * position flush it before they place the next crate.
 */
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BodyTestSupport.h"
#include "components/reactions/Component_Burn.h"
#include "components/reactions/Component_BurnOrganic.h"
#include "components/reactions/DamageMask.h"
#include "elements/ElectroField.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "pictures/PFG.h"
#include "support/GameEventLog.h"
#include "world/TemperatureBehaviour.h"

namespace {

using bodytest::componentOf;
using qz::tools::JSONNode;

// One step at 60 Hz is about 0.0167 s, far below the default 0.15 s of a mask frame, so a single
// update() cannot skip a frame by accident.
constexpr float kBurnStep = 1.0f / 60.0f;

// Crates of 2 x 2 cells (a hit box fixes the size) drawn with the game's crate sheet, so the
// game's damage mask is on them; "Torch" is a creature of the same size with a Defense.
class Burning : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the templates below are added to what it sets up.
        BodyBoard::SetUp();
        const std::string render =
            R"({"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle"})";
        // Half of the four body cells must reach 100 degrees. A persistence of 0.05 is three steps
        // of 1/60, which keeps the burnt phase short, and a fire chance of 0 keeps stray Fire
        // particles out of the results.
        addTemplate(R"({"type": "HotCrate", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}, )" + render +
                    R"(, {"type": "Burn", "_temperature": 100, "_percentage": 0.5, "_persistence": 0.05,
                       "_fireChance": 0}]})");
        addTemplate(R"({"type": "TouchCrate", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}, )" + render +
                    R"(, {"type": "Burn", "_burnFromContact": 1, "_fireChance": 0}]})");
        addTemplate(R"({"type": "StuckCrate", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}, )" + render +
                    R"(, {"type": "Burn", "burnFrameRate": 0, "_temperature": 100, "_percentage": 0.5}]})");
        // Torch and Shrub have no Render, so renderOf() and maskShown() are for the crates.
        addTemplate(R"({"type": "Torch", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "Defense", "_maxHealth": 5, "_invulnTime": 0, "_defense": 0},
            {"type": "Burn", "_temperature": 100, "_percentage": 0.5, "_fireChance": 1}]})");
        addTemplate(R"({"type": "Shrub", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "BurnOrganic", "_temperature": 100, "_percentage": 0.5, "_persistence": 0.05,
             "_fireChance": 0}]})");
    }

    // Gives null when the entity could not be placed, so callers assert on the result before they
    // use it.
    Component_Burn* crate(const char* type, float x, float y)
    {
        Entity* entity = place(type, x, y);
        return entity != nullptr ? componentOf<Component_Burn>(*entity, "Burn") : nullptr;
    }
    // The default of 150 lies above the limit of 100 in the templates; passing 0 cools a cell
    // again.
    void heat(int x, int y, float t = 150.0f) { board->getTemperature()->set(uint32_t(x), uint32_t(y), t); }
    static Component_Render* renderOf(Component* component)
    {
        return componentOf<Component_Render>(*component->getOwner(), "Render");
    }
    // An absent mask frame becomes the text "none", so a failed comparison prints a readable name
    // instead of reading through a null pointer.
    static std::string maskShown(Component* component)
    {
        const PFGFrame* frame = renderOf(component)->getMaskFrame();
        return frame != nullptr ? frame->name : std::string("none");
    }
};

TEST_F(Burning, TheMaskStartsAtItsFirstFrameSwitchedOff)
{
    Component_Burn* burn = crate("HotCrate", 5, 5);
    ASSERT_NE(burn, nullptr);
    EXPECT_EQ(maskShown(burn), "Melt0");
    EXPECT_FALSE(renderOf(burn)->masked);
    // The HotCrate template sets neither value, so these are the defaults. The frame arithmetic in
    // the later tests relies on the 0.15.
    EXPECT_FLOAT_EQ(burn->burnFrameRate, 0.15f);
    EXPECT_TRUE(burn->burnFromContactWithFire);
}

TEST_F(Burning, TwoOfFourCellsHotIgniteAndOneDoesNot)
{
    // The body has 2 x 2 = 4 cells and the share is 0.5, so two hot cells are enough: 1/4 stays
    // below it, 2/4 meets it exactly.
    struct Case {
        int hotCells;
        bool ignites;
    } cases[] = {{0, false}, {1, false}, {2, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotCells);
        Component_Burn* burn = crate("HotCrate", 5, 5);
        ASSERT_NE(burn, nullptr);
        const int cells[4][2] = {{5, 5}, {6, 5}, {5, 6}, {6, 6}};
        // Temperatures belong to the board and outlast the crate of the previous case, so the
        // body's cells are cooled before the wanted number is heated.
        for (const auto& cell : cells) heat(cell[0], cell[1], 0.0f);
        for (int i = 0; i < c.hotCells; ++i) heat(cells[i][0], cells[i][1]);
        // A hot cell just outside the body does not count.
        heat(7, 5);
        EXPECT_EQ(burn->shouldIgnite(), c.ignites);
        burn->update(kBurnStep);
        EXPECT_EQ(burn->burning, c.ignites);
        // remove() leaves the entity waiting; the flush finishes the removal, so the next case
        // starts with one crate at this position.
        burn->getOwner()->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(Burning, ContactModeIgnitesOnTheBurningElementsAndRunningHeaters)
{
    // The crate covers columns and rows 10 to 11. Burning elements count inside that area, so lava
    // at column 12 is ignored, while a running heater also counts one cell around it: (12, 12)
    // touches the corner, column 13 is too far.
    struct Case {
        const char* name;
        const char* element;
        int x, y;
        bool withFire;
        bool powered;
        bool ignites;
    } cases[] = {
        {"lava inside", "Lava", 11, 11, false, false, true},
        {"burning oil inside", "OilBurning", 10, 10, false, false, true},
        {"fire inside, fire counts", "Fire", 10, 11, true, false, true},
        {"fire inside, fire left out", "Fire", 10, 11, false, false, false},
        {"lava beside the body", "Lava", 12, 10, true, false, false},
        {"heater diagonally next", "Heater", 12, 12, false, false, true},
        {"heater two cells away", "Heater", 13, 10, false, false, false},
        {"electric heater without power", "E.Heater", 9, 10, false, false, false},
        {"electric heater with a head", "E.Heater", 9, 10, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->clear();
        Component_Burn* burn = crate("TouchCrate", 10, 10);
        ASSERT_NE(burn, nullptr);
        burn->burnFromContactWithFire = c.withFire;
        ASSERT_NE(grid->addParticle(uint32_t(c.x), uint32_t(c.y), StringHash(c.element)), nullptr);
        if (c.powered) {
            board->getElectroField()->setCell(uint32_t(c.x), uint32_t(c.y), ElectroCell::Conductor);
            board->getElectroField()->setCell(uint32_t(c.x), uint32_t(c.y), ElectroCell::Head);
        }
        EXPECT_EQ(burn->shouldIgnite(), c.ignites);
        // Takes the power off again, so the head of a powered case cannot reach the next one.
        board->getElectroField()->setCell(uint32_t(c.x), uint32_t(c.y), 0);
        burn->getOwner()->remove(removal_causes::erased);
        manager->flushPending();
    }
}

// The ring searched around a body at (0, 0) would begin at row and column -1. It has to be cut at
// the world's edge, and the heater at column 2, right beside columns 0 to 1, must still be found.
TEST_F(Burning, AHeaterReachesACrateInTheCornerOfTheWorld)
{
    Component_Burn* burn = crate("TouchCrate", 0, 0);
    ASSERT_NE(burn, nullptr);
    EXPECT_FALSE(burn->shouldIgnite());
    grid->addParticle(2, 0, StringHash("Heater"));
    EXPECT_TRUE(burn->shouldIgnite());
}

TEST_F(Burning, AFluidOtherThanLavaOrOilDousesTheFire)
{
    struct Case {
        const char* element;
        bool doused;
    } cases[] = {{"Water", true}, {"Lava", false}, {"Oil", false}, {"Sand", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        grid->clear();
        Component_Burn* burn = crate("HotCrate", 10, 10);
        ASSERT_NE(burn, nullptr);
        // The fire is written in directly, so no heat is needed. One step is too short to leave
        // frame 3, which makes Melt3 the proof that the fire went on.
        burn->burning = true;
        burn->burnFrame = 3;
        // The contact box reaches one column right of the body.
        grid->addParticle(12, 10, StringHash(c.element));
        burn->update(kBurnStep);
        EXPECT_EQ(burn->burning, !c.doused);
        // Dousing puts the mask back to its first frame but leaves masking switched on, so this
        // holds for both outcomes.
        EXPECT_TRUE(renderOf(burn)->masked);
        EXPECT_EQ(maskShown(burn), c.doused ? "Melt0" : "Melt3");
        burn->getOwner()->remove(removal_causes::erased);
        manager->flushPending();
    }
}

TEST_F(Burning, ALongStepAdvancesSeveralFramesAndTheMaskNeverStepsBack)
{
    Component_Burn* burn = crate("HotCrate", 5, 5);
    ASSERT_NE(burn, nullptr);
    burn->burning = true;
    // The frame timer counts down from 0.15: 0.15 - 0.5 = -0.35, and adding 0.15 three times gives
    // 0.1, hence three frames and 0.1 s left.
    burn->updateBurning(0.5f);
    EXPECT_EQ(burn->burnFrame, 3);
    EXPECT_NEAR(burn->burnFrameTime, 0.1f, 1e-5f);
    EXPECT_EQ(maskShown(burn), "Melt3");

    // Another reaction has taken the mask to 7: burning goes on from there.
    renderOf(burn)->setMaskFrame("Melt7");
    // 0.1 - 0.01 leaves 0.09 s, so no frame is due and the jump from 3 to 7 comes from the mask
    // alone. The next 0.15 s crosses zero once and gives 8.
    burn->updateBurning(0.01f);
    EXPECT_EQ(burn->burnFrame, 7);
    burn->updateBurning(0.15f);
    EXPECT_EQ(burn->burnFrame, 8);
    EXPECT_EQ(maskShown(burn), "Melt8");
}

TEST_F(Burning, TheLastMaskFrameLeavesItBurntAndItGoesOnceWithItsGameEvent)
{
    testsupport::GameEventLog events;
    Component_Burn* burn = crate("HotCrate", 5, 5);
    ASSERT_NE(burn, nullptr);
    Entity* entity = burn->getOwner();
    // The last index is read from the sheet, so the test follows the artwork; it must be at least
    // 8 because the test before this one expects Melt8.
    const int32_t last = renderOf(burn)->getMaskSheet()->lastFrameIndex("Melt");
    ASSERT_GE(last, 8);
    burn->burning = true;
    burn->burnFrame = last;
    renderOf(burn)->setMaskFrame("Melt" + std::to_string(last));
    // With 0.01 s left, one step of 0.0167 s runs past the last frame, which ends the fire without
    // asking for a mask frame that does not exist.
    burn->burnFrameTime = 0.01f;
    burn->update(kBurnStep);
    EXPECT_TRUE(burn->burnt);
    EXPECT_FALSE(burn->burning);
    EXPECT_EQ(maskShown(burn), "Melt" + std::to_string(last));

    // Four more steps outlast the persistence of 0.05 s. The event must still be counted once, and
    // the entity may be queued for removal or already gone.
    for (int i = 0; i < 3; ++i) burn->update(kBurnStep);
    burn->update(kBurnStep);
    EXPECT_EQ(events.count("burned_HotCrate"), 1);
    EXPECT_TRUE(manager->isPendingRemoval(entity) || !manager->isLive(entity));
}

TEST_F(Burning, ACrateWithoutDefenseCatchesFireAndSaysSo)
{
    Component_Burn* burn = crate("HotCrate", 5, 5);
    ASSERT_NE(burn, nullptr);
    int heard = 0;
    // A local struct cannot reach the function's variables, so the counter is passed in as a
    // pointer. The listener lives on the stack and must be taken off the entity before the test
    // ends.
    struct Ear : EntityEventListener {
        int* count;
        void onEntityEvent(const EntityEvent&) override { ++*count; }
    } ear;
    ear.count = &heard;
    burn->getOwner()->addListener(&ear, entity_events::Burning);
    heat(5, 5);
    heat(6, 6);
    burn->update(kBurnStep);
    EXPECT_TRUE(burn->burning);
    EXPECT_EQ(heard, 1);
    burn->getOwner()->removeListener(&ear);
}

TEST_F(Burning, ACreatureWithDefenseIsHurtEveryStepInsteadOfBurning)
{
    Component_Burn* burn = crate("Torch", 10, 10);
    ASSERT_NE(burn, nullptr);
    auto* defense = componentOf<Component_Defense>(*burn->getOwner(), "Defense");
    ASSERT_NE(defense, nullptr);
    heat(10, 10);
    heat(11, 11);
    const float before = defense->getHealth();
    burn->update(kBurnStep);
    // Without this, invulnerability left from the first hit could swallow the second; two steps
    // must cost one point each.
    defense->clearInvulnerability();
    burn->update(kBurnStep);
    EXPECT_FALSE(burn->burning);
    EXPECT_FLOAT_EQ(defense->getHealth(), before - 2.0f);
    // Fire starts in the empty cells of the contact box (3 x 3).
    int fires = 0;
    for (uint32_t y = 10; y <= 12; ++y)
        for (uint32_t x = 10; x <= 12; ++x) {
            const Particle* p = grid->getParticle(x, y);
            fires += p != nullptr && p->getType() == StringHash("Fire") ? 1 : 0;
        }
    EXPECT_GT(fires, 0);
}

TEST_F(Burning, AFrameRateOfZeroRunsAsTheDefaultInsteadOfHanging)
{
    Component_Burn* burn = crate("StuckCrate", 5, 5);
    ASSERT_NE(burn, nullptr);
    EXPECT_FLOAT_EQ(burn->burnFrameRate, 0.15f);
    burn->burning = true;
    // The template's zero was already replaced on loading, so it is set again to reach the update
    // itself. The timer falls to -0.0167, and adding a frame time of 0 would never lift it above
    // zero; with 0.15 it becomes 0.133 after one frame.
    burn->burnFrameRate = 0.0f;
    burn->burnFrameTime = 0.0f;
    burn->update(kBurnStep);
    EXPECT_EQ(burn->burnFrame, 1);
}

TEST_F(Burning, ABurntCrateSavesAndResumesItsFire)
{
    Component_Burn* burn = crate("HotCrate", 5, 5);
    ASSERT_NE(burn, nullptr);
    burn->burning = true;
    burn->burnFrame = 4;
    burn->burnFrameTime = 0.07f;
    // serialize() hands over a node that the caller must free. The timer is saved with the frame,
    // so a reloaded fire resumes partway through it.
    std::unique_ptr<JSONNode> saved(burn->serialize());
    Component_Burn* other = crate("HotCrate", 15, 5);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->deserialize(saved.get()));
    EXPECT_TRUE(other->burning);
    EXPECT_EQ(other->burnFrame, 4);
    EXPECT_NEAR(other->burnFrameTime, 0.07f, 1e-6f);
}

TEST_F(Burning, APlantBurnsUntilItsReversedGrowthEnds)
{
    Entity* shrub = place("Shrub", 10, 10);
    ASSERT_NE(shrub, nullptr);
    auto* burn = componentOf<Component_BurnOrganic>(*shrub, "BurnOrganic");
    ASSERT_NE(burn, nullptr);
    // The contact box is 3 x 3 over an area of 4: two hot cells beside the body reach half.
    heat(12, 10);
    burn->update(kBurnStep);
    EXPECT_FALSE(burn->burning);
    heat(12, 12);
    burn->update(kBurnStep);
    EXPECT_TRUE(burn->burning);
    // Without an animation it never becomes burnt on its own.
    for (int i = 0; i < 10; ++i) burn->update(kBurnStep);
    EXPECT_FALSE(burn->burnt);

    // The shrub has no Animation component, so the test sends the end event itself. It carries the
    // animation's name and the "Burning" tag as user data.
    EventAnimationEnded ended;
    ended.animID = "Grow";
    ended.userData = "Burning";
    shrub->dispatch(ended);
    EXPECT_TRUE(burn->burnt);
    // The log starts after the plant is burnt and covers its removal. Unlike a burnt crate, a
    // plant leaves without posting a game event.
    testsupport::GameEventLog events;
    for (int i = 0; i < 5; ++i) burn->update(kBurnStep);
    EXPECT_TRUE(manager->isPendingRemoval(shrub) || !manager->isLive(shrub));
    EXPECT_EQ(events.names.size(), 0u);
}

} // namespace
