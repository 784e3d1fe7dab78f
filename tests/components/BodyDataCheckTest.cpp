/*
 * Runs the game's own templates on a painted board and checks their behaviour over simulated time.
 * Each test loads the templates from disk, places entities, steps the entity manager at 60 Hz and
 * then reads positions, particles, velocities or animation names. Cells are not stepped, so
 * painted floors and walls keep their place and expected heights can be worked out from the
 * painted rows.
 */
#include "BodyTestSupport.h"
#include "components/body/Component_Anchor.h"
#include "components/body/Component_Gravity.h"
#include "components/body/Component_MovementH.h"
#include "components/body/Component_Shape.h"
#include "components/body/Component_Solid.h"
#include "entities/Component_Animation.h"

using namespace bodytest;

// The game's own body templates load, build with every component and do what they are for.
TEST_F(BodyBoard, TheBodyTemplatesBuildAndFallStandOrFloat)
{
    EntityNodeDepot::getInstance().loadFromDisk();
    struct Expect {
        const char* type;
        std::vector<const char*> components;
    };
    const Expect expected[] = {
        {"Crate", {"Render", "Gravity"}},
        {"StoneBlock", {"Render", "Shape", "Solid"}},
        {"FloatingPlank", {"Render", "Shape", "Anchor"}},
    };
    // Both ends are included, so rows 0 to 2 are filled and the top of the floor lies at y = 3.
    paint(0, 0, 39, 2, "Wood");
    std::vector<Entity*> built;
    // Indexed by the number of entities built so far, which works because each round either adds
    // one or ends the test. The spacing keeps the three bodies from touching: a block 12 cells
    // wide starting at 10 ends before the plank at 23.
    const float columns[] = {1.0f, 10.0f, 23.0f};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.type);
        Entity* entity = place(e.type, columns[built.size()], 12.0f);
        ASSERT_NE(entity, nullptr);
        for (const char* component : e.components)
            EXPECT_TRUE(entity->hasComponent(StringHash(component))) << component;
        EXPECT_GT(entity->width, 1.0f);
        built.push_back(entity);
    }
    // 240 steps of 1/60 s are four seconds, time for the crate to fall from y = 12 and settle.
    for (int i = 0; i < 240; ++i) step();

    EXPECT_EQ(built[0]->y, 3.0f) << "the crate rests on the floor";
    int32_t cx = 0, cy = 0;
    built[1]->getCellPosition(cx, cy);
    const Component_Shape* stone = Component_Shape::getShape(*built[1], StringHash("Collision"));
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->bitmapWidth, 12);
    // Five cells in from the corner is well inside a 12-cell bitmap, so a particle must be there,
    // while the corner cell itself must be empty.
    const Particle* centre = grid->getParticle(static_cast<uint32_t>(cx + 5), static_cast<uint32_t>(cy + 5));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getType(), StringHash("Solid"));
    EXPECT_EQ(grid->getParticle(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)), nullptr) << "a rounded corner";
    EXPECT_EQ(componentOf<Component_Anchor>(*built[2], "Anchor")->placedParticles.size(), 48u);
    EXPECT_EQ(built[2]->y, 12.0f) << "the plank floats where its particles are";
}

TEST_F(BodyBoard, TheSpringboardThrowsAndTheBobbingPlatformBobs)
{
    EntityNodeDepot::getInstance().loadFromDisk();
    // The parcel needs Physics because the launch is read from that component's nextVel and
    // refreshVelY.
    addTemplate(R"({"type": "Parcel", "properties": {"categories": ["OBJECT"]}, "components": [
        {"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "Physics"}]})");
    Entity* spring = place("Springboard", 5.0f, 3.0f);
    Entity* platform = place("BobbingPlatform", 20.0f, 10.0f);
    ASSERT_TRUE(spring != nullptr && platform != nullptr);
    for (const char* component : {"Render", "Animation", "Bouncer"})
        EXPECT_TRUE(spring->hasComponent(StringHash(component))) << component;
    EXPECT_TRUE(platform->hasComponent(StringHash("HarmonicMotionV")));

    Entity* parcel = place("Parcel", 6.0f, spring->y + spring->height);
    ASSERT_NE(parcel, nullptr);
    // The contact is sent by hand and no step runs before the checks, so they see the velocity the
    // springboard requested before any movement uses it.
    EventCollision touched;
    touched.other = parcel;
    touched.side = EventCollision::Top;
    spring->dispatch(touched);
    EXPECT_TRUE(physicsOf(parcel)->refreshVelY);
    EXPECT_EQ(physicsOf(parcel)->nextVel.y, 3.0f);
    auto* animation = componentOf<Component_Animation>(*spring, "Animation");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->animID, "PushUp");

    float lowest = platform->y, highest = platform->y;
    for (int i = 0; i < 180; ++i) {
        step();
        lowest = std::min(lowest, platform->y);
        highest = std::max(highest, platform->y);
    }
    // The full range from lowest to highest is 2 * 0.95 * 6.2831855 / 3, about 3.98 cells, which
    // is about two cells to each side of the middle.
    EXPECT_NEAR(highest - lowest, 2.0f * 0.95f * 6.2831855f / 3.0f, 0.05f) << "a swing of about two cells";
}

TEST_F(BodyBoard, ThePatrolBeetleWalksTurnsAndIsThrownBySpringboards)
{
    EntityNodeDepot::getInstance().loadFromDisk();
    paint(0, 0, 39, 2, "Wood");
    // A wall on the floor whose left face is at x = 36, the limit for the beetle's right edge
    // below.
    paint(36, 3, 39, 12, "Wood");
    Entity* beetle = place("PatrolBeetle", 20.0f, 3.0f);
    ASSERT_NE(beetle, nullptr);
    for (const char* component :
         {"Render", "Animation", "HitBox", "Physics", "CollisionResponse", "Motion", "MovementH"})
        EXPECT_TRUE(beetle->hasComponent(StringHash(component))) << component;
    EXPECT_NE(beetle->findComponent(StringHash("ControlByOther")), nullptr);
    auto* walker = Component_MovementH::get(beetle);
    ASSERT_NE(walker, nullptr);
    // Sets the walk towards the wall, so the result does not depend on the direction the beetle
    // starts with.
    walker->dirX = 1;
    float highest = beetle->x;
    int turns = 0;
    int32_t last = walker->dirX;
    // Eight seconds of walking. A turn is counted when dirX differs from its value after the
    // previous step.
    for (int i = 0; i < 60 * 8; ++i) {
        step();
        highest = std::max(highest, beetle->x + beetle->width);
        if (walker->dirX != last) ++turns;
        last = walker->dirX;
    }
    EXPECT_GE(turns, 1) << "turned at the wall";
    EXPECT_LE(highest, 36.0f + Component_Physics::MARGIN);
    // The beetle may sink into the floor by up to MARGIN, but may not end above its top at y = 3.
    EXPECT_GE(beetle->y, 3.0f - Component_Physics::MARGIN) << "walking on the floor";
    EXPECT_LE(beetle->y, 3.0f);
    auto* animation = componentOf<Component_Animation>(*beetle, "Animation");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->animID, "Walk");

    // Dropped onto a springboard, it is thrown up again.
    Entity* spring = place("Springboard", 4.0f, 3.0f);
    ASSERT_NE(spring, nullptr);
    beetle->setPosition(5.0f, 20.0f);
    // With walking off, the beetle drops onto the board below it instead of wandering off
    // sideways.
    walker->setEnabled(false);
    float lowest = beetle->y, risen = 0.0f;
    for (int i = 0; i < 120; ++i) {
        step();
        lowest = std::min(lowest, beetle->y);
        // Measures the climb above the lowest point so far. As lowest is updated first, the fall
        // itself counts as 0; dropping to 5 and then rising to 9 would give 4.
        risen = std::max(risen, beetle->y - lowest);
    }
    EXPECT_GE(lowest, spring->y + spring->height - 0.2f) << "it landed on the board";
    EXPECT_GT(risen, 3.0f) << "and was thrown up";
}
