/*
 * Plays the shipped hero through pressed and released buttons on painted wooden ground, and judges
 * it by its position and by what is left on the board. A test places the hero, hands over control
 * with an event, and then changes a button and steps the board in turn. Component registration is
 * shared by the whole program, so the fixture puts the real movement and control components back
 * before anything is placed. The loops that wait for something have a step limit, so a stuck hero
 * ends in a failed check and not in a hang.
 */
#include <algorithm>
#include <memory>

#include "BodyTestSupport.h"
#include "ControlTestSupport.h"
#include "components/body/Component_Motion.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "entities/EntityNodeDepot.h"
#include "entities/StandInComponents.h"

using namespace bodytest;

// The game's hero, driven only through the player's buttons.
class HeroBoard : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        // Other suites of this program put stand-ins in place of the game's components.
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        entitytest::replaceTestComponent("Controllable", [] { return new Component_Controllable(); });
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    controltest::PlayerControlHost host;
};

TEST_F(HeroBoard, TheHeroWalksRightJumpsOntoALedgeAndStopsWhenLetGo)
{
    paint(0, 0, 39, 2, "Wood");
    paint(22, 3, 39, 3, "Wood"); // one cell higher from column 22 on
    Entity* hero = place("Hero", 6.0f, 3.0f);
    ASSERT_NE(hero, nullptr);
    // The hero settles first. Its resting height is then measured, and the later checks are
    // relative to it.
    for (int i = 0; i < 30; ++i) step();
    ASSERT_NEAR(hero->y, 3.0f, 0.25f) << "it stands on the floor";
    const float floorY = hero->y;

    hero->dispatch(EntityEvent(entity_events::ControlWithNoSave));
    step();
    ASSERT_TRUE(Component_Controllable::get(hero)->isControlling());

    host.control.press(buttons::DPAD_RIGHT);
    int steps = 0;
    // Stops once the hero's right edge is at 20.5, one and a half cells before the ledge at column
    // 22, so the jump starts on the lower floor.
    while (hero->x + hero->width < 20.5f && steps < 600) {
        step();
        ++steps;
    }
    EXPECT_GT(hero->x, 6.0f) << "it walked right";
    EXPECT_FLOAT_EQ(hero->y, floorY);
    host.control.press(buttons::ACTION_2);
    float highest = hero->y;
    // Right stays pressed, so the hero moves over the ledge in the air. The peak may come after
    // the button is released, so both loops track it.
    for (int i = 0; i < 20; ++i) {
        step();
        highest = std::max(highest, hero->y);
    }
    host.control.release(buttons::ACTION_2);
    for (int i = 0; i < 120; ++i) {
        step();
        highest = std::max(highest, hero->y);
    }
    // The ledge is only one cell high, so a rise of more than two cells cannot be a mere step up.
    EXPECT_GT(highest, floorY + 2.0f) << "it jumped";
    EXPECT_GT(hero->x, 22.0f);
    EXPECT_NEAR(hero->y, floorY + 1.0f, 0.01f) << "it landed on the ledge";

    host.control.release(buttons::DPAD_RIGHT);
    for (int i = 0; i < 120; ++i) step();
    const float x = hero->x;
    for (int i = 0; i < 60; ++i) step();
    EXPECT_FLOAT_EQ(hero->x, x) << "it stopped when let go";
    EXPECT_NEAR(hero->y, floorY + 1.0f, 0.01f);
}

// The fruit tree's fruit is an item like any other: the hero walking under the tree picks up
// what fell, and the tree then grows the next one.
TEST_F(HeroBoard, TheHeroPicksUpTheFruitThatFellFromTheTree)
{
    paint(0, 0, 39, 2, "Wood");
    Entity* tree = place("FruitTree", 20.0f, 3.0f);
    Entity* hero = place("Hero", 4.0f, 3.0f);
    ASSERT_TRUE(tree && hero);
    hero->dispatch(EntityEvent(entity_events::ControlWithNoSave));
    EventGlobal started;
    started.eventName = "started_control";
    // The event goes straight to the tree, with no other part of the game needed to announce it.
    tree->dispatch(started);
    const std::vector<StringHash> fruitTypes = {StringHash("Apple"), StringHash("Pear")};
    // Asked afresh on each call, because the set of fruits changes while the board steps.
    auto fruits = [&] { return manager->getEntitiesByTypes(fruitTypes, true); };
    for (int i = 0; i < 60 * 8 && fruits().empty(); ++i) step();
    ASSERT_EQ(fruits().size(), 1u) << "the tree grew a fruit";
    Entity* fruit = fruits().front();
    for (int i = 0; i < 120; ++i) step();
    EXPECT_NEAR(fruit->y, 3.0f, 0.5f) << "it fell to the floor";
    EXPECT_TRUE(fruit->hasAnyCategory(categories::COLLECTABLE));

    host.control.press(buttons::DPAD_RIGHT);
    // Ends as soon as the fruit is gone, and in any case before the floor does at column 39.
    for (int i = 0; i < 600 && manager->isLive(fruit) && hero->x < 36.0f; ++i) step();
    host.control.release(buttons::DPAD_RIGHT);
    EXPECT_FALSE(manager->isLive(fruit)) << "the hero picked it up";
    // Having come from column 4, the hero must have walked to the tree, so the fruit did not just
    // vanish by itself.
    EXPECT_GT(hero->x, 16.0f);
}
