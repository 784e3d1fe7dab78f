// The ghost boss as a player meets it, drawn off-screen over the gameplay scene: the ghost
// hunter is controlled (the arcade screen opens), the lantern head grows its two hands, notices
// the hunter and starts the fight, and the arcade screen shows its health bar. Pictures go to
// build/screenshots/ghosts/.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameplayDrawnFixture.h"
#include "app/CompositionRoot.h"
#include "app/GameCarrierHost.h"
#include "app/GameControlHost.h"
#include "components/combat/BossHudHost.h"
#include "components/control/Component_Controllable.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GlobalNotifier.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"
#include "world/ParticleGrid.h"

namespace {
using namespace gameplaytest;

class GhostBossDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        profile->getFlags().setBool("SHOWED_BEAM_CONTROLS", true);
        registerGameFactories();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        ControlHost::set(&GameControlHost::getInstance());
        // The boss bar and music as the game wires them at launch.
        BossHudHost::set(&GameCarrierHost::getInstance());
        installArcadeScreen();
    }
    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        ControlHost::set(nullptr);
        BossHudHost::set(nullptr);
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        arcadeServices() = ArcadeServices();
        EntityNodeDepot::getInstance().clear();
    }
    EntityManager* entities() const { return mode->getBoard()->getEntityManager(); }
    void play(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            // The part of the board in view, as the game's board step keeps it.
            ParticleGrid* grid = mode->getBoard()->getGrid();
            grid->setCameraRect(mode->getCamera()->getVisibleCellRect());
            grid->updateVisibleCells();
            mode->updateHR(1.0f / 60.0f);
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
            step(1);
        }
    }
    // How many pixels of the entity's box are near the colour (a tolerance on each channel).
    int pixelsLike(const Entity& entity, int r, int g, int b, int tolerance = 45) const
    {
        const cocos2d::Vec2 low = mode->getCamera()->worldToScreen(cocos2d::Vec2(entity.x, entity.y));
        const cocos2d::Vec2 high =
            mode->getCamera()->worldToScreen(cocos2d::Vec2(entity.x + entity.width, entity.y + entity.height));
        const int x0 = std::max(0, int(low.x)), y0 = std::max(0, int(low.y));
        const int w = std::max(0, std::min(width, int(high.x)) - x0),
                  h = std::max(0, std::min(height, int(high.y)) - y0);
        int like = 0;
        for (const testsupport::Pixel& p : read(x0, y0, w, h))
            if (std::abs(p.r - r) < tolerance && std::abs(p.g - g) < tolerance && std::abs(p.b - b) < tolerance) ++like;
        return like;
    }
};

TEST_F(GhostBossDrawn, TheLanternHeadWithBothHandsAndItsHealthBar)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ASSERT_NE(enterGameplay(), nullptr);
    Entity* hunter = entities()->createEntity(50.0f, 30.0f, "GhostHunter");
    ASSERT_NE(hunter, nullptr);
    entities()->flushPending();
    Component_Controllable::get(hunter)->requestControlWithoutSave();
    play(10);
    ASSERT_NE(ArcadeScreen::getCurrent(), nullptr);

    Entity* head = entities()->createEntity(64.0f, 44.0f, "GhostBoss");
    ASSERT_NE(head, nullptr);
    entities()->flushPending();
    head->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
    auto* boss = dynamic_cast<Component_GhostBoss*>(head->getComponent(StringHash("GhostBoss")));
    ASSERT_NE(boss, nullptr);
    // The hands come three seconds after the head starts; the hunter is close: the fight is on.
    play(200);
    ASSERT_EQ(boss->getControlledHands().size(), 2u);
    ASSERT_EQ(boss->getTarget(), hunter);
    step(2);
    drawFrame();
    saveScreenshot("boss_with_hands_and_bar", "ghosts");

    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr);
    cocos2d::Node* bar = screen->getControl("top/HPBoss");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "the boss bar is shown while it fights";
    auto* label = screen->getControl<cocos2d::ui::Text>("top/HPBoss/ProgressBar/Anchor/LabelHPBoss");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Lantern Head");
    auto* fill = screen->getControl<cocos2d::ui::LoadingBar>("top/HPBoss/ProgressBar");
    ASSERT_NE(fill, nullptr);
    const cocos2d::Size barSize = fill->getContentSize();
    const testsupport::Pixel full = pixelOf(fill, cocos2d::Vec2(barSize.width * 0.9f, barSize.height * 0.5f));
    EXPECT_GT(full.r, full.g + 60) << "a full red bar: " << full;

    // The head's pale teal and each hand's bone white are on screen where the entities are.
    EXPECT_GT(pixelsLike(*head, 120, 200, 210), 40) << "the lantern head";
    for (Entity* hand : boss->getControlledHands()) EXPECT_GT(pixelsLike(*hand, 225, 225, 235), 6) << "a hand";
}

} // namespace
