// A worker level's finished-workers counter as the player sees it over the gameplay scene:
// workers on a stone floor between their doors, one of them in at the exit, and the counter in
// the top right corner reading 1/3 beside the worker icon. Drawn off-screen; pictures go to
// build/screenshots/workers/.

#include <gtest/gtest.h>

#include "GameplayDrawnFixture.h"
#include "app/GameWorkerHost.h"
#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "ui/UIText.h"
#include "world/ParticleGrid.h"

namespace {
using namespace gameplaytest;

// The game's worker host while the editor's play test of the level runs.
class PlaytestingWorkerHost : public GameWorkerHost {
public:
    bool isPlaytesting() const override { return true; }
};

class WorkersHudDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        Component_Lemming::resetClassData();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        WorkerHost::set(&host);
    }
    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        WorkerHost::set(nullptr);
        EntityNodeDepot::getInstance().clear();
        Component_Lemming::resetClassData();
    }
    Entity* place(const char* type, float x, float y)
    {
        EntityManager* entities = mode->getBoard()->getEntityManager();
        Entity* entity = entities->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        entities->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }

    PlaytestingWorkerHost host;
};

TEST_F(WorkersHudDrawn, TheCounterShowsTheArrivedWorkersAgainstTheTarget)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ASSERT_NE(enterGameplay(), nullptr);
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < grid->getWidth(); ++x) grid->addParticle(x, y, StringHash("Stone"));
    place("LemmingStart", 8.0f, 5.0f);
    place("LemmingFinish", 60.0f, 5.0f);
    Component_LemmingLevelConditions* conditions =
        Component_LemmingLevelConditions::get(mode->getBoard()->getEntityManager());
    ASSERT_NE(conditions, nullptr);
    conditions->setArriveTargetCount(3);
    Component_Lemming* first = Component_Lemming::getFrom(place("Lemming", 30.0f, 5.0f));
    Component_Lemming* second = Component_Lemming::getFrom(place("Lemming", 40.0f, 5.0f));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The play test's start: the doors collected and the counter lent by the scene.
    conditions->refresh();
    ASSERT_TRUE(conditions->hasCounter());
    EXPECT_EQ(conditions->getCounterText(), "0/3");
    second->reachFinish();
    EXPECT_EQ(conditions->getArrived(), 1);
    for (int frame = 0; frame < 3; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    step(5);
    drawFrame();
    saveScreenshot("workers_and_their_counter", "workers");

    cocos2d::Node* shown = nullptr;
    const auto& counters = Gameplay::getCurrent()->getFinishCounters();
    for (cocos2d::Node* counter : {counters.first, counters.second})
        if (counter != nullptr && counter->getParent() != nullptr && counter->isVisible()) shown = counter;
    ASSERT_NE(shown, nullptr) << "a counter in the top right corner";
    auto* label = dynamic_cast<cocos2d::ui::Text*>(shown->getChildByName("Counter"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "1/3");
    EXPECT_TRUE(label->isVisible());
    // The worker icon beside it, not the layout's white figure: its blue overalls below, its
    // green cap above. (The sky behind is blue too, but much lighter than the overalls.)
    cocos2d::Node* icon = shown->getChildByName("Icon");
    ASSERT_NE(icon, nullptr);
    const cocos2d::Size iconSize = icon->getContentSize();
    const testsupport::Pixel body = pixelOf(icon, cocos2d::Vec2(iconSize.width * 0.5f, iconSize.height * 0.3f));
    EXPECT_TRUE(body.b > body.r + 60 && body.g < 140) << "the icon's overalls: " << body;
    const testsupport::Pixel cap = pixelOf(icon, cocos2d::Vec2(iconSize.width * 0.5f, iconSize.height * 0.8f));
    EXPECT_TRUE(cap.g > cap.r + 60 && cap.g > cap.b + 60) << "the icon's cap: " << cap;
    // The label's text is drawn: bright pixels across its box.
    const cocos2d::Size labelSize = label->getContentSize();
    int bright = 0;
    for (float fx = 0.1f; fx < 1.0f; fx += 0.05f)
        for (float fy = 0.2f; fy < 0.9f; fy += 0.1f) {
            const testsupport::Pixel p = pixelOf(label, cocos2d::Vec2(labelSize.width * fx, labelSize.height * fy));
            bright += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
        }
    EXPECT_GT(bright, 3) << "the digits are drawn";
}

} // namespace
