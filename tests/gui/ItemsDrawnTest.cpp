// Pick-ups and burning as a player sees them: a crate beside a lava pit catches fire, its burn
// mask moves on frame by frame with fire cells around it, and it burns away; and the head-up display
// counts the key a controlled hero has just picked up. Drawn off-screen; pictures go to
// build/screenshots/items/.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

namespace {
using namespace gameplaytest;

// Two tests run a board off-screen and check that the state of the components and the pixels of
// the frame agree. Each builds a floor from particles, puts entities on it through place, steps
// until a component reports the change or a step limit runs out, then draws and reads the frame
// back. The burning test advances board and entities by hand through boardStep, while the key test
// goes through the mode's updateHR and the scene's step, because it needs the controlled hero and
// the screen. The entity depot, control host and arcade services are shared by the whole process,
// so SetUp and TearDown fill and reset them around each test.
const char* const kItemsPictures = "items";

class ItemsDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        registerGameFactories();
        // The depot is a singleton, so it is emptied before the game's templates are loaded;
        // otherwise templates left by an earlier test would mix with them.
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    void TearDown() override
    {
        // The fixture goes down first, while the hosts and services of the test are still set; the
        // resets after it keep the next test from finding them.
        GameplayDrawnTest::TearDown();
        ControlHost::set(nullptr);
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        arcadeServices() = ArcadeServices();
        EntityNodeDepot::getInstance().clear();
    }

    // The pixels of the crate's box that show its wood (brown, neither the lava's yellow nor
    // the flames' red).
    static cocos2d::Rect boxOf(const Entity& crate)
    {
        return cocos2d::Rect(crate.x, crate.y, crate.width, crate.height);
    }
    // Takes a box rather than the crate, so the same place can be measured again after the crate
    // has gone. The box is in board cells; its two opposite corners are turned into screen pixels
    // by the camera.
    int woodPixels(const cocos2d::Rect& box) const
    {
        const cocos2d::Vec2 low = mode->getCamera()->worldToScreen(box.origin);
        const cocos2d::Vec2 high = mode->getCamera()->worldToScreen(cocos2d::Vec2(box.getMaxX(), box.getMaxY()));
        // A corner left of or below the frame is cut to 0: with low.x at -10 and high.x at 54, x0
        // is 0 and w is 54, so the hidden part is not read.
        const int x0 = std::max(0, int(low.x)), y0 = std::max(0, int(low.y));
        const int w = std::max(0, int(high.x) - x0), h = std::max(0, int(high.y) - y0);
        int wood = 0;
        for (const testsupport::Pixel& p : read(x0, y0, w, h)) {
            // A brown of (150, 100, 50) passes. A yellow of (255, 200, 0) fails on red, a flame of
            // (220, 40, 20) fails on green, and a grey of (100, 100, 100) fails because red must
            // exceed green by more than 20.
            const bool brown = p.r > 90 && p.r < 235 && p.g > 50 && p.g < 180 && p.b < 110 && p.r > p.g + 20;
            if (brown) ++wood;
        }
        return wood;
    }
    EntityManager* entities() const { return mode->getBoard()->getEntityManager(); }
    Entity* place(const char* type, float x, float y)
    {
        Entity* entity = entities()->createEntity(x, y, type);
        // EXPECT is used because the ASSERT macros need a function returning void. The failure is
        // recorded and null comes back, so callers assert on the result before using it.
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        // The new entity has to join the board before it is told, by hand, that the board is
        // ready.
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
        // Three entity steps of 1/66 s add up to the one board step of 1/22 s, so both clocks stay
        // level. Pending entities are flushed after each of them, so the next one works on a
        // settled list.
        for (int i = 0; i < 3; ++i) {
            entities()->update(1.0f / 66.0f, false);
            entities()->flushPending();
        }
        entities()->rebucketAll();
        // The camera's rectangle goes in before the visible cells are worked out from it, ready
        // for a later drawFrame.
        mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
        mode->getBoard()->getGrid()->updateVisibleCells();
    }
};

TEST_F(ItemsDrawn, ACrateBesideLavaBurnsFrameByFrameWithFireAndGoes)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    // A small board: a cell is sixteen pixels of the frame.
    boardWidth = 48;
    boardHeight = 27;
    // The size is set before the mode is made. At sixteen pixels a cell, 48 by 27 cells give the
    // 768 by 432 pixels read back below.
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    // A background showing through the crate's box could be counted as wood.
    layer->backgroundEnabled = 0;
    // The lava's glow and light would brighten the crate: its own colours are measured.
    layer->glowEnabled = 0;
    layer->lightsEnabled = 0;
    layer->scatteringEnabled = 0;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("DarkStone"));
    // A pit of lava walled with stone, and the crate on the stone beside it: the
    // lava eats into the stone under it.
    for (int y = 3; y < 6; ++y) {
        // The wall is column 11, the lava columns 12 to 19 and the stone columns 20 to 27, in rows
        // 3 to 5. The crate at (20, 6) therefore stands on row 5, right at the lava's edge.
        grid->addParticle(11, y, StringHash("DarkStone"));
        for (int x = 12; x < 20; ++x) grid->addParticle(x, y, StringHash("Lava"));
        for (int x = 20; x < 28; ++x) grid->addParticle(x, y, StringHash("DarkStone"));
    }
    Entity* crate = place("Crate", 20.0f, 6.0f);
    ASSERT_NE(crate, nullptr);
    // The component belongs to the crate, so it is not read once the test starts waiting for the
    // crate to go.
    auto* burn = dynamic_cast<Component_Burn*>(crate->getComponent("Burn"));
    ASSERT_NE(burn, nullptr);
    for (int i = 0; i < 3; ++i) boardStep();
    drawFrame();
    saveScreenshot("crate-beside-lava", kItemsPictures);
    const int fresh = woodPixels(boxOf(*crate));
    // Guards the last check, which compares with this count: at sixteen pixels square, 1000 pixels
    // are about four cells of wood.
    EXPECT_GT(fresh, 1000) << "the crate's wood before the fire";

    // At most 900 steps, about 41 seconds of board time, and the wait ends at the first step that
    // lights the crate.
    for (int i = 0; i < 900 && !burn->burning; ++i) boardStep();
    ASSERT_TRUE(burn->burning) << "the lava's heat lit the crate";
    // Pictures a few mask frames apart, each drawn differently from the one before.
    std::vector<testsupport::Pixel> before = read(0, 0, 768, 432);
    // boardStep draws nothing, so the frame read above is still the one from before the fire, and
    // the first burning picture is compared with an unburnt crate.
    int32_t lastFrame = burn->burnFrame;
    for (int shot = 1; shot <= 3; ++shot) {
        // Waits for two more mask frames: from 4 it stops at 6. Burning out ends the wait too, so
        // one frame of progress is enough for the check below.
        for (int i = 0; i < 200 && burn->burnFrame < lastFrame + 2 && !burn->burnt; ++i) boardStep();
        drawFrame();
        saveScreenshot("crate-burning-" + std::to_string(shot), kItemsPictures);
        EXPECT_GT(burn->burnFrame, lastFrame) << "picture " << shot;
        const std::vector<testsupport::Pixel> now = read(0, 0, 768, 432);
        int changed = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i)
            changed += (now[i].r != before[i].r || now[i].g != before[i].g || now[i].b != before[i].b) ? 1 : 0;
        // A pixel counts once however many of its channels differ; 500 is about 0.15 percent of
        // the frame's 331776 pixels.
        EXPECT_GT(changed, 500) << "picture " << shot;
        before = now;
        lastFrame = burn->burnFrame;
    }
    int fire = 0;
    for (uint32_t y = 0; y < 27; ++y)
        for (uint32_t x = 0; x < 48; ++x) {
            // The whole board is searched, and a null cell is passed over.
            const Particle* cell = grid->getParticle(x, y);
            if (cell != nullptr && cell->getType() == StringHash("Fire")) ++fire;
        }
    EXPECT_GT(fire, 0) << "the burning crate set fire cells around it";

    // Burnt out, it goes: no wood is left where it stood.
    const cocos2d::Rect last = boxOf(*crate);
    // The box and the id are copied while the crate exists; gone compares ids and does not touch
    // the crate pointer, which may no longer be valid.
    const uint32_t id = crate->getUID();
    auto gone = [&] {
        for (Entity* e : entities()->getLiveEntities())
            if (e->getUID() == id) return false;
        return true;
    };
    for (int i = 0; i < 900 && !gone(); ++i) boardStep();
    ASSERT_TRUE(gone()) << "the burnt crate stayed";
    drawFrame();
    saveScreenshot("crate-burnt-away", kItemsPictures);
    // A quarter rather than zero leaves room for stray brown pixels in whatever is drawn there
    // now.
    EXPECT_LT(woodPixels(last), fresh / 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ItemsDrawn, TheHudCountsTheKeyAHeroPicksUp)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
    // The host is in place before the scene is entered and before the hero asks for control.
    ControlHost::set(&GameControlHost::getInstance());
    installArcadeScreen();
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ParticleGrid* grid = mode->getBoard()->getGrid();
    // The floor fills rows 0 to 27, so the hero placed at y 28 stands on top of it.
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
    // The screen opens as a result of control starting, so it is looked up after these steps and
    // not before.
    step(10);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr) << "control started and the head-up display opened";
    auto* slot = screen->getControl<cocos2d::ui::Text>("top_right/LabelConsumableValue0");
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->isVisible()) << "no key yet: no counter";
    drawFrame();
    saveScreenshot("hud-before-the-key", kItemsPictures);
    const cocos2d::Size size = slot->getContentSize();
    // Sampled while the counter is hidden; the same offset in the slot is sampled again once it
    // shows.
    const testsupport::Pixel emptyCorner = pixelOf(slot, cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));

    // The hero gets no movement input, so the key is put one cell from its origin, where it can be
    // picked up on the spot.
    Entity* key = place("Key", hero->x + 1.0f, hero->y + 1.0f);
    ASSERT_NE(key, nullptr);
    // Up to 60 frames, one second. The loop ends on a count other than zero, and the assertion
    // after it wants exactly 1, so a key counted twice fails.
    for (int frame = 0; frame < 60 && Component_Inventory::of(hero)->getCount(StringHash("Key")) == 0; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    ASSERT_EQ(Component_Inventory::of(hero)->getCount(StringHash("Key")), 1) << "the hero picked the key up";
    // Delivers what the pick-up left queued before the screen is stepped and drawn.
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
    // Asks for a different channel sum and not for a certain colour, so the check does not depend
    // on how the text is styled.
    EXPECT_NE(shown.r + shown.g + shown.b, emptyCorner.r + emptyCorner.g + emptyCorner.b)
        << "the counter is drawn where nothing was";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
