/*
 * Loads the game's real entity templates and drives the top-down cart from start to finish. A long
 * touch hands the cart to the player control, the stick pushes it to the right, and a painted wall
 * has to stop it. Mistakes in the template data show up here, not only mistakes in the code.
 */
#include <memory>

#include "BodyTestSupport.h"
#include "ControlTestSupport.h"
#include "components/body/Component_Shape.h"
#include "components/control/Component_Controllable.h"
#include "components/control/Component_TopDownPhysics.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "entities/EntityNodeDepot.h"

using namespace bodytest;

// The game's own templates of controllable entities load and can be driven.
TEST_F(BodyBoard, TheTopDownCartIsTakenOverAndDrivenByTheStickUntilAWall)
{
    // The host registers itself when it is built, so it has to exist before the touch that looks
    // for a player control.
    controltest::PlayerControlHost host;
    EntityNodeDepot::getInstance().loadFromDisk();
    paint(30, 0, 30, 29, "Stone");
    Entity* cart = place("TopDownCart", 10.0f, 12.0f);
    ASSERT_NE(cart, nullptr);
    for (const char* component : {"Render", "Shape", "TopDownPhysics", "Controllable"})
        EXPECT_TRUE(cart->hasComponent(StringHash(component))) << component;
    const Component_Shape* shape = Component_Shape::getShape(*cart, StringHash("Collision"));
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->hasBounds);
    // The right edge of the cart is worked out from these offsets further down, so an empty list
    // would make that check meaningless.
    EXPECT_FALSE(shape->edges[0].empty());

    cart->dispatch(EntityEvent(entity_events::LongTouch));
    // Taking over is checked only after a step has followed the touch.
    step();
    auto* control = Component_Controllable::get(cart);
    ASSERT_TRUE(control->isControlling());
    EXPECT_EQ(host.control.getControlledEntity(), cart);
    EXPECT_FLOAT_EQ(control->getVisibleArea(), 6600.0f);

    host.control.stick = cocos2d::Vec2(1.0f, 0.0f);
    // The stick stays pushed for all 240 steps, so the cart is still pressing against the wall
    // when it is checked.
    for (int i = 0; i < 240; ++i) step();
    auto* body = componentOf<Component_TopDownPhysics>(*cart, "TopDownPhysics");
    int rightmost = -1000;
    for (const auto& offset : shape->edges[0]) rightmost = std::max(rightmost, offset.x);
    // The position is rounded to the nearest cell and the cart's furthest offset to the right is
    // added. The wall stands in column 30, so the cart's last column must be 29: touching, with
    // neither gap nor overlap.
    EXPECT_EQ(static_cast<int>(std::floor(cart->x + 0.5f)) + rightmost, 29) << "it stops against the wall";
    // The stick has no vertical part, so sliding along the wall would show up here.
    EXPECT_FLOAT_EQ(cart->y, 12.0f);
    EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
}
