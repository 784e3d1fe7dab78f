// The tank with its driver inside and the rescue counter drawn off-screen over the gameplay
// scene: the hero boards the game's tank, two survivors are counted and the counter shows 0/2
// with the survivor icon. Pictures go to build/screenshots/vehicles/. (The tank itself is not
// yet checked from the picture: the scene's camera does not show it.)

#include <gtest/gtest.h>

#include "GameplayDrawnFixture.h"
#include "app/GameControlHost.h"
#include "app/GameMachinesHost.h"
#include "components/control/Component_Controllable.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "ui/UIText.h"

namespace gameplaytest {
namespace {

class VehiclesDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        entitytest::registerTestComponents();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        ControlHost::set(&GameControlHost::getInstance());
        GameMachinesHost::installRescueHud();
        installArcadeScreen();
    }
    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        ControlHost::set(nullptr);
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        arcadeServices() = ArcadeServices();
        Component_EntityCountLevelCondition::Hud::get() = Component_EntityCountLevelCondition::Hud();
        EntityNodeDepot::getInstance().clear();
    }
};

TEST_F(VehiclesDrawn, TheTankWithItsDriverAndTheRescueCounter)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ASSERT_NE(enterGameplay(), nullptr);
    EntityManager* entities = mode->getBoard()->getEntityManager();
    Entity* tank = entities->createEntity(60.0f, 30.0f, "Tank");
    Entity* hero = entities->createEntity(58.0f, 30.0f, "Hero");
    for (float x : {30.0f, 90.0f}) entities->createEntity(x, 30.0f, "SurvivorGuy");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(hero, nullptr);
    entities->flushPending();
    entities->broadcastBoardReady(mode->getBoard(), &board_ready_reasons::Created);
    Component_Vehicle* seat = Component_Vehicle::get(tank);
    ASSERT_NE(seat, nullptr);
    seat->enter(hero);
    entities->flushPending();
    ASSERT_TRUE(seat->hasDriver());
    EXPECT_EQ(seat->getDriver()->getType(), StringHash("Hero"));

    auto* condition = Component_EntityCountLevelCondition::forType(*entities, StringHash("SurvivorManager"));
    ASSERT_NE(condition, nullptr);
    condition->setEntityTypes({StringHash("SurvivorGuy")});
    condition->setVictoryCount(condition->getRemainingCount());
    condition->setupHud();
    ASSERT_TRUE(condition->hasHudCounter());
    for (int frame = 0; frame < 3; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    step(5);
    drawFrame();
    saveScreenshot("tank_with_driver_and_counter", "vehicles");

    // The counter reads 0/2 with the survivor's icon (its blue shirt) beside it.
    EXPECT_EQ(condition->getCounterText(), "0/2");
    cocos2d::Node* shown = nullptr;
    const auto& counters = Gameplay::getCurrent()->getFinishCounters();
    for (cocos2d::Node* counter : {counters.first, counters.second})
        if (counter != nullptr && counter->getParent() != nullptr && counter->isVisible()) shown = counter;
    ASSERT_NE(shown, nullptr) << "a counter in the top right corner";
    auto* label = dynamic_cast<cocos2d::ui::Text*>(shown->getChildByName("Counter"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0/2");
    cocos2d::Node* icon = shown->getChildByName("Icon");
    ASSERT_NE(icon, nullptr);
    const cocos2d::Size iconSize = icon->getContentSize();
    const testsupport::Pixel shirt = pixelOf(icon, cocos2d::Vec2(iconSize.width * 0.5f, iconSize.height * 0.35f));
    EXPECT_GT(shirt.b, shirt.r + 60) << "the survivor's blue shirt: " << shirt;
}

} // namespace
} // namespace gameplaytest
