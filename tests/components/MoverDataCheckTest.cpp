/*
 * Runs the game's own entity templates, read from disk, on a test board, so a change to the
 * template data can fail these tests as well as a change to the components. Each test loads the
 * depot before placing anything, since place() needs the templates by name. The board is then
 * stepped and the outcome read from the components' state and the entities' positions. Resource
 * paths are relative, so the working directory must contain GameResources.
 */
#include <algorithm>
#include <filesystem>

#include "MoverTestSupport.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControllableButtonHandler.h"
#include "components/movers/Component_ControlledMovementSticky.h"
#include "components/movers/Component_MovementSine.h"
#include "components/movers/Component_MovementSticky.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/EntityNodeDepot.h"

using namespace movertest;

// The game's own crawler and flyer templates load and move as they should: the crawler drops,
// clings to the floor it lands on and walks; the flyer weaves up and down as it goes.
TEST_F(MoverBoard, TheCrawlerClingsAndWalksAndTheFlyerWeaves)
{
    EntityNodeDepot::getInstance().loadFromDisk();
    // Rows 0 to 2 are solid, so a body resting on the floor has y = 3.
    paint(0, 0, 39, 2, "Wood");
    Entity* crawler = place("WallCrawler", 20.0f, 12.0f);
    Entity* flyer = place("WeavingFlyer", 2.0f, 18.0f);
    ASSERT_TRUE(crawler != nullptr && flyer != nullptr);
    auto* sticky = componentOf<Component_MovementSticky>(*crawler, "MovementSticky");
    ASSERT_NE(sticky, nullptr);
    EXPECT_EQ(sticky->state, Component_MovementSticky::Falling);
    EXPECT_EQ(crawler->width, 6.0f);
    ASSERT_NE(componentOf<Component_MovementSine>(*flyer, "MovementSine"), nullptr);

    // The extremes are kept because a weaving flyer may be back at its starting height when the
    // loop ends.
    float lowest = flyer->y, highest = flyer->y;
    for (int i = 0; i < 120; ++i) {
        step();
        lowest = std::min(lowest, flyer->y);
        highest = std::max(highest, flyer->y);
    }
    EXPECT_EQ(sticky->state, Component_MovementSticky::Clinging);
    // The direction points from the body towards the surface it holds: (0, -1) is the floor below.
    EXPECT_EQ(sticky->surfaceDir, Component_MovementSticky::Dir(0, -1));
    EXPECT_FLOAT_EQ(crawler->y, 3.0f) << "on the floor";
    EXPECT_NE(crawler->x, 20.0f) << "walking";
    auto* render = componentOf<Component_Render>(*crawler, "Render");
    // Half the difference of the widths: (6 - 8) / 2 = -1.
    EXPECT_FLOAT_EQ(render->offsetX, -1.0f) << "the 8-wide sprite centred on the 6-wide body";
    EXPECT_GT(flyer->x, 10.0f) << "the flyer goes its way";
    // A straight flight would give a span near 0; the upper bound catches a flyer that climbs or
    // sinks away instead of weaving.
    EXPECT_GT(highest - lowest, 2.0f) << "weaving";
    EXPECT_LT(highest - lowest, 8.0f);
}

// The wheel's effects play their flip-book once and go.
TEST_F(MoverBoard, TheWheelEffectsPlayOnceAndRemoveThemselves)
{
    EntityNodeDepot::getInstance().loadFromDisk();
    for (const char* type : {"ReapTireJump", "ReapTireTurn"}) {
        SCOPED_TRACE(type);
        Entity* effect = place(type, 10.0f, 10.0f);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->hasComponent(StringHash("Animation")));
        EXPECT_FALSE(effect->isCopyable());
        // These steps have to outlast the whole flip-book; a longer animation in the template
        // needs more of them.
        for (int i = 0; i < 60; ++i) step();
        manager->flushPending();
        // Looked up by type, because effect may no longer point to a live entity here.
        EXPECT_TRUE(manager->getEntitiesByType(StringHash(type)).empty()) << "gone after its animation";
    }
}

// The player's wheel: it lands and clings, rolls while the stick is pushed (with its rolling
// sound and flip-book), and the jump button of its Controllable jumps it off the floor.
TEST_F(MoverBoard, TheWheelRollsUnderTheStickAndItsJumpButtonJumps)
{
    EntityNodeDepot::getInstance().loadFromDisk();
    paint(0, 0, 39, 2, "Wood");
    Entity* wheel = place("PlayerWheel", 5.0f, 10.0f);
    ASSERT_NE(wheel, nullptr);
    auto* rolling = componentOf<Component_ControlledMovementSticky>(*wheel, "ControlledMovementSticky");
    auto* controllable = componentOf<Component_Controllable>(*wheel, "Controllable");
    ASSERT_TRUE(rolling != nullptr && controllable != nullptr);
    EXPECT_EQ(rolling->movingSound.getFile(), "GameResources/SFX/Entities/wheel_rolling.ogg");
    EXPECT_TRUE(std::filesystem::exists(rolling->movingSound.getFile()));
    // Stops at the first clinging step; the assertion after it tells a landing from running out of
    // steps.
    for (int i = 0; i < 60 && rolling->state != Component_MovementSticky::Clinging; ++i) step();
    ASSERT_EQ(rolling->state, Component_MovementSticky::Clinging);
    EXPECT_FLOAT_EQ(wheel->y, 3.0f);

    const float startX = wheel->x;
    for (int i = 0; i < 60; ++i) {
        // The stick is sent again before every step, so the wheel is still being pushed when
        // moving and the animation are checked.
        wheel->dispatch(EventControlUpdate(0, 1.0f, 0.0f));
        step();
    }
    EXPECT_GT(wheel->x, startX + 5.0f) << "rolled right";
    EXPECT_TRUE(rolling->moving);
    auto* animation = componentOf<Component_Animation>(*wheel, "Animation");
    EXPECT_EQ(animation->animID, "Rotate");
    EXPECT_TRUE(animation->playing);

    ControllableButtonHandler* jump = controllable->getHandler(2);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->getType(), StringHash("StickyJump"));
    // press() takes no entity, so the wheel has to be attached first.
    jump->attach(wheel);
    jump->press();
    // No step runs after press(), so the state and the upward velocity are set by the press
    // itself.
    EXPECT_EQ(rolling->state, Component_ControlledMovementSticky::Jumping);
    EXPECT_GT(physicsOf(wheel)->velocity.y, 0.0f);
    // The flush lets the newly spawned effect show up in the lookup. As no step follows, its
    // flip-book cannot have ended and removed it yet.
    manager->flushPending();
    EXPECT_EQ(manager->getEntitiesByType(StringHash("ReapTireJump")).size(), 1u);
}
