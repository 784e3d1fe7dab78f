// Pick-ups and burning as a player sees them: a crate beside a lava pit catches fire, darkens
// frame by frame under its burn mask and leaves fire cells around it; and the head-up display
// counts the key a controlled hero has just picked up. Drawn off-screen; pictures go to
// build/screenshots/items/.

#include <gtest/gtest.h>

#include <string>

#include "GameplayDrawnFixture.h"
#include "app/CompositionRoot.h"
#include "app/GameControlHost.h"
#include "components/control/Component_Controllable.h"
#include "components/items/Component_Inventory.h"
#include "components/reactions/Component_Burn.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GlobalNotifier.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "ui/UIText.h"
#include "world/ParticleGrid.h"

namespace gameplaytest {
namespace {

const char* const kItemsPictures = "items";

class ItemsDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        registerGameFactories();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        ControlHost::set(nullptr);
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        arcadeServices() = ArcadeServices();
        EntityNodeDepot::getInstance().clear();
    }

    // The mean brightness of the crate's cells as drawn.
    float drawnBrightness(const Entity& crate) const
    {
        float sum = 0.0f;
        int count = 0;
        for (int y = int(crate.y); y < int(crate.y + crate.height); ++y)
            for (int x = int(crate.x); x < int(crate.x + crate.width); ++x) {
                const testsupport::Pixel p = cellPixel(uint32_t(x), uint32_t(y));
                sum += float(p.r) + float(p.g) + float(p.b);
                ++count;
            }
        return count > 0 ? sum / float(count) : 0.0f;
    }
    EntityManager* entities() const { return mode->getBoard()->getEntityManager(); }
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = entities()->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        entities()->flushPending();
        entity->dispatch(EventBoardReady(mode->getBoard(), &board_ready_reasons::Created));
        return entity;
    }
    // The game's 22 board steps a second with the entity steps in between: the lava's heat
    // spreads through the air cells.
    void boardStep()
    {
        mode->getBoard()->update(1.0f / 22.0f);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        for (int i = 0; i < 3; ++i) {
            entities()->update(1.0f / 66.0f, false);
            entities()->flushPending();
        }
        entities()->rebucketAll();
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
};

TEST_F(ItemsDrawn, ACrateBesideLavaDarkensFrameByFrameAndShowsFire)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 120; ++x) grid->addParticle(x, y, StringHash("DarkStone"));
    // A pit of lava walled with stone, and the crate on the stone beside it.
    for (int y = 3; y < 6; ++y) {
        grid->addParticle(11, y, StringHash("DarkStone"));
        for (int x = 12; x < 20; ++x) grid->addParticle(x, y, StringHash("Lava"));
        for (int x = 20; x < 28; ++x) grid->addParticle(x, y, StringHash("DarkStone"));
    }
    Entity* crate = place("Crate", 20.0f, 6.0f);
    ASSERT_NE(crate, nullptr);
    auto* burn = dynamic_cast<Component_Burn*>(crate->getComponent("Burn"));
    ASSERT_NE(burn, nullptr);
    for (int i = 0; i < 3; ++i) boardStep();
    drawFrame();
    saveScreenshot("crate-beside-lava", kItemsPictures);
    const float fresh = drawnBrightness(*crate);
    EXPECT_GT(fresh, 150.0f) << "the crate's wood before the fire";

    int frames = 0;
    for (int i = 0; i < 900 && !burn->burning; ++i) boardStep();
    ASSERT_TRUE(burn->burning) << "the lava's heat lit the crate";
    // A few frames of the mask, a picture at each, darker every time.
    float last = fresh;
    int darker = 0;
    for (int shot = 1; shot <= 3; ++shot) {
        const int32_t frame = burn->burnFrame;
        for (int i = 0; i < 200 && burn->burnFrame < frame + 2 && !burn->burnt; ++i) boardStep();
        drawFrame();
        saveScreenshot("crate-burning-" + std::to_string(shot), kItemsPictures);
        const float now = drawnBrightness(*crate);
        if (now < last) ++darker;
        last = now;
        ++frames;
    }
    EXPECT_EQ(darker, frames) << "each picture darker than the one before";
    EXPECT_LT(last, fresh * 0.8f);

    int fire = 0;
    for (uint32_t y = 0; y < 80; ++y)
        for (uint32_t x = 0; x < 120; ++x) {
            const Particle* cell = grid->getParticle(x, y);
            if (cell != nullptr && cell->getType() == StringHash("Fire")) ++fire;
        }
    EXPECT_GT(fire, 0) << "the burning crate set fire cells around it";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ItemsDrawn, TheHudCountsTheKeyAHeroPicksUp)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
    ControlHost::set(&GameControlHost::getInstance());
    installArcadeScreen();
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 120; ++x) grid->addParticle(x, y, StringHash("DarkStone"));
    Entity* hero = place("Hero", 60.0f, 28.0f);
    ASSERT_NE(hero, nullptr);
    Component_Controllable* controllable = Component_Controllable::get(hero);
    ASSERT_NE(controllable, nullptr);
    controllable->requestControlWithoutSave();
    for (int frame = 0; frame < 3; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    step(10);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr) << "control started and the head-up display opened";
    auto* slot = screen->getControl<cocos2d::ui::Text>("top_right/LabelConsumableValue0");
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->isVisible()) << "no key yet: no counter";
    drawFrame();
    saveScreenshot("hud-before-the-key", kItemsPictures);
    const cocos2d::Size size = slot->getContentSize();
    const testsupport::Pixel emptyCorner = pixelOf(slot, cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));

    Entity* key = place("Key", hero->x + 1.0f, hero->y + 1.0f);
    ASSERT_NE(key, nullptr);
    for (int frame = 0; frame < 60 && Component_Inventory::of(hero)->getCount(StringHash("Key")) == 0; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    ASSERT_EQ(Component_Inventory::of(hero)->getCount(StringHash("Key")), 1) << "the hero picked the key up";
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    step(5);
    drawFrame();
    saveScreenshot("hud-with-one-key", kItemsPictures);
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(slot->getString(), "1");
    cocos2d::Node* icon = slot->getChildByName("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->getChildByName("Key"), nullptr) << "the key's picture beside the count";
    const testsupport::Pixel shown = pixelOf(slot, cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
    EXPECT_NE(shown.r + shown.g + shown.b, emptyCorner.r + emptyCorner.g + emptyCorner.b)
        << "the counter is drawn where nothing was";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace gameplaytest
