// The shipped creatures' take-over forms and the butterfly's random flutter, on a board: what a
// player sees when a tornado or a quake takes hold of a goldfish or a spider and lets it go, and
// a butterfly between its flutters.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/body/Component_ControlByOtherEntity.h"
#include "components/creatures/Component_Goldfish.h"
#include "components/creatures/Component_Spider.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/EntityNodeDepot.h"

using namespace bodytest;

namespace {

class ShippedCreatures : public BodyBoard {
protected:
    void SetUp() override
    {
        boardWidth = 80;
        boardHeight = 50;
        BodyBoard::SetUp();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        // Whatever holds the creature: the tests give it no part of its own.
        holder = place("Crate", 70.0f, 40.0f);
        ASSERT_NE(holder, nullptr);
    }
    static Component_ControlByOtherEntity* holdOf(Entity* entity)
    {
        return dynamic_cast<Component_ControlByOtherEntity*>(
            entity->findComponent(Component_ControlByOtherEntity::TYPE_NAME));
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i) step();
    }
    Entity* holder = nullptr;
};

// A pool of water in a stone basin, cells 10..49 wide and rows 1..12 deep.
TEST_F(ShippedCreatures, AHeldGoldfishStopsSwimmingAndSwimsOnWhenLetGo)
{
    paint(9, 0, 50, 0, "Stone");
    paint(9, 1, 9, 14, "Stone");
    paint(50, 1, 50, 14, "Stone");
    paint(10, 1, 49, 12, "Water");
    Entity* fish = place("Goldfish", 28.0f, 5.0f);
    ASSERT_NE(fish, nullptr);
    Component_ControlByOtherEntity* hold = holdOf(fish);
    ASSERT_NE(hold, nullptr);
    steps(180);
    const float swumTo = fish->x;

    hold->beginControl(holder, -1.0f);
    EXPECT_FALSE(fish->getComponent(Component_Goldfish::TYPE_NAME)->isEnabled()) << "its own swim is off";
    EXPECT_EQ(physicsOf(fish)->velocity.x, 0.0f);
    const float heldAt = fish->x;
    steps(120);
    EXPECT_NEAR(fish->x, heldAt, 0.5f) << "a held fish does not swim away";

    hold->release(holder);
    EXPECT_TRUE(fish->getComponent(Component_Goldfish::TYPE_NAME)->isEnabled());
    EXPECT_EQ(componentOf<Component_Render>(*fish, "Render")->angle, 0.0f) << "let go upright";
    float furthest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        step();
        furthest = std::max(furthest, std::abs(fish->x - heldAt));
    }
    EXPECT_GT(furthest, 1.0f) << "it swims again (it had swum to " << swumTo << ")";
}

TEST_F(ShippedCreatures, AHeldSpiderDropsItsThreadAndHangsWhereItIsLetGo)
{
    paint(0, 40, 79, 42, "Stone");
    Entity* spider = place("Spider", 30.0f, 30.0f);
    ASSERT_NE(spider, nullptr);
    auto* own = componentOf<Component_Spider>(*spider, "Spider");
    ASSERT_NE(own, nullptr);
    steps(60);
    Component_ControlByOtherEntity* hold = holdOf(spider);
    ASSERT_NE(hold, nullptr);

    hold->beginControl(holder, -1.0f);
    EXPECT_FALSE(own->isEnabled()) << "its own climbing is off";
    EXPECT_FALSE(own->hasNest) << "torn from its thread";
    EXPECT_EQ(physicsOf(spider)->velocity.x, 0.0f);
    EXPECT_EQ(physicsOf(spider)->velocity.y, 0.0f);

    // Carried off sideways by what holds it, then let go.
    spider->setPosition(50.0f, 20.0f);
    hold->release(holder);
    EXPECT_TRUE(own->isEnabled());
    EXPECT_FALSE(physicsOf(spider)->gravityEnabled) << "it hangs where it was let go";
    steps(30);
    EXPECT_NEAR(spider->x, 50.0f, 2.0f);
    EXPECT_GT(spider->y, 15.0f) << "it did not drop to the floor";
}

// The butterfly flutters now and then and rests in between, and faces the way it flies.
TEST_F(ShippedCreatures, AButterflyFluttersAtRandomMomentsAndTurnsToTheWayItFlies)
{
    Entity* butterfly = place("Butterfly", 40.0f, 25.0f);
    ASSERT_NE(butterfly, nullptr);
    auto* animation = componentOf<Component_Animation>(*butterfly, "Animation");
    auto* render = componentOf<Component_Render>(*butterfly, "Render");
    ASSERT_TRUE(animation != nullptr && render != nullptr);
    std::vector<std::string> shown;
    int facedTheFlight = 0;
    int moving = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        step();
        if (shown.empty() || shown.back() != animation->animID) shown.push_back(animation->animID);
        const float vx = physicsOf(butterfly)->velocity.x;
        if (std::abs(vx) > 0.05f) {
            ++moving;
            // The sheet looks right: mirrored while it flies left.
            facedTheFlight += render->getFlipX() == (vx < 0.0f) ? 1 : 0;
        }
    }
    int flutters = 0;
    for (size_t i = 1; i < shown.size(); ++i) flutters += shown[i - 1] == "Idle" && shown[i] == "Fly" ? 1 : 0;
    EXPECT_GE(flutters, 3) << "twelve seconds hold several flutters (every 0.3 to 1.5 s)";
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), (std::set<std::string>{"Idle", "Fly"}));
    ASSERT_GT(moving, 60);
    EXPECT_GT(facedTheFlight, moving * 9 / 10) << "it faces the way it flies";
}

} // namespace
