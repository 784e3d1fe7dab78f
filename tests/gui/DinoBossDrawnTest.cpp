// The dinosaur boss fight as the player sees it, drawn off-screen over the gameplay scene: the
// cave hero takes control, the dino chief notices him, the fight's bar opens at the top with the
// boss's name, and after a blow during its vulnerable phase the bar shows three quarters.
// Pictures go to build/screenshots/dinosaurs/.

#include <gtest/gtest.h>

#include "GameplayDrawnFixture.h"
#include "app/GameCarrierHost.h"
#include "app/GameControlHost.h"
#include "components/combat/BossHudHost.h"
#include "components/control/Component_Controllable.h"
#include "components/dinosaurs/Component_DinoBoss.h"
#include "entities/Component_Defense.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "ui/UILoadingBar.h"
#include "ui/UIText.h"
#include "world/ParticleGrid.h"

namespace {
using namespace gameplaytest;

class DinoBossDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        entitytest::registerTestComponents();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        ControlHost::set(&GameControlHost::getInstance());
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
};

TEST_F(DinoBossDrawn, BossWithItsHealthBar)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ASSERT_NE(enterGameplay(), nullptr);
    GameBoard* board = mode->getBoard();
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < grid->getWidth(); ++x) grid->addParticle(x, y, StringHash("Stone"));
    EntityManager* entities = board->getEntityManager();
    Entity* hero = entities->createEntity(30.0f, 4.0f, "CaveHero");
    Entity* bossEntity = entities->createEntity(60.0f, 4.0f, "DinoBoss");
    ASSERT_TRUE(hero != nullptr && bossEntity != nullptr);
    entities->flushPending();
    entities->broadcastBoardReady(board, &board_ready_reasons::Created);
    auto* boss = dynamic_cast<Component_DinoBoss*>(bossEntity->getComponent(StringHash("DinoBoss")));
    ASSERT_NE(boss, nullptr);
    Component_Controllable::get(hero)->requestControlWithoutSave();
    for (int frame = 0; frame < 3; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    step(10);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr);
    // The boss notices the hero: the fight starts.
    boss->update(1.0f / 60.0f);
    ASSERT_EQ(boss->getTarget(), hero);
    EXPECT_TRUE(boss->isFightShown());

    // A blow while it is open to the player.
    auto* defense = dynamic_cast<Component_Defense*>(bossEntity->getComponent(StringHash("Defense")));
    ASSERT_NE(defense, nullptr);
    // Open to the player as in its vulnerable phase (the rule the boss itself sets).
    defense->setResistance(new Damage::MatchCategory(categories::CONTROLLED | categories::HUMAN), 0.0f);
    DamageInfo blow;
    blow.amount = 1.0f;
    blow.type = StringHash("Physical");
    blow.source = hero;
    defense->invulnCount = 0.0f;
    defense->hurt(blow, 0.0f, 0.0f, false, true);
    // The entities in their cells and the camera's view of them, as a played frame leaves them.
    for (int frame = 0; frame < 3; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    entities->rebucketAll();
    grid->setCameraRect(mode->getCamera()->getVisibleCellRect());
    grid->updateVisibleCells();
    step(2);
    drawFrame();
    saveScreenshot("dino_boss_fight", "dinosaurs");

    EXPECT_TRUE(screen->getControl("top/HPBoss")->isVisible());
    EXPECT_EQ(screen->getControl<cocos2d::ui::Text>("top/HPBoss/ProgressBar/Anchor/LabelHPBoss")->getString(),
              "Dino Chief");
    auto* bar = screen->getControl<cocos2d::ui::LoadingBar>("top/HPBoss/ProgressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 75.0f);
    const cocos2d::Size barSize = bar->getContentSize();
    const testsupport::Pixel filled = pixelOf(bar, cocos2d::Vec2(barSize.width * 0.5f, barSize.height * 0.5f));
    const testsupport::Pixel empty = pixelOf(bar, cocos2d::Vec2(barSize.width * 0.9f, barSize.height * 0.5f));
    EXPECT_GT(filled.r, filled.g + 60) << "the red fill: " << filled;
    EXPECT_LT(empty.r, filled.r - 60) << "no fill past three quarters: " << empty;
}

} // namespace
