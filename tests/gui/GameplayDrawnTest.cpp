// The gameplay scene drawn off-screen (EGL) with the real render layer, driven by the mouse: a
// left drag paints sand across an editor world, the game's ticks let it fall, a right drag
// erases it, and a world reload hands the lasers to the new render layer. Pictures go to
// build/screenshots/GameplayDrawn/. Skips without an off-screen GL context.
#include <memory>

#include "app/GameModeHost.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayServices.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "world/ParticleDescriptor.h"
#include "support/RenderLayerFixture.h"

using testsupport::Pixel;

namespace {

bool sandy(const Pixel& p)
{
    return p.r > 180 && p.g > 150 && p.r > p.b + 50 && p.g > p.b + 30;
}

// A round brush of the tool's size along the pointer's path, for the test's strokes.
class DiscBrush : public GameBoardTool {
public:
    DiscBrush() { kind = Brush; }
    std::string getIconFile() const override { return getKindIconFile(kind); }
    const std::string& getName() const override { return getKindName(kind); }
    bool onTouchEvent(TouchEvent event) override
    {
        GameMode* mode = GameMode::getCurrent();
        if (mode == nullptr || event.type == TouchEvent::Ended || event.type == TouchEvent::Cancelled) {
            strokeActive = false;
            return true;
        }
        const cocos2d::Vec2 at = mode->getCamera()->screenToWorld(cocos2d::Vec2(event.x, event.y));
        const qz::tools::Vector2<float> point(at.x, at.y);
        if (event.type == TouchEvent::Began || !strokeActive) last = point;
        strokeActive = true;
        const float dx = point.x - last.x;
        const float dy = point.y - last.y;
        const int steps = std::max(1, int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
        for (int i = 0; i <= steps; ++i) {
            const qz::tools::Vector2<float> p(last.x + dx * float(i) / float(steps),
                                              last.y + dy * float(i) / float(steps));
            if (eraseMode)
                eraseAt(p);
            else
                applyAt(p);
        }
        last = point;
        return true;
    }
    void applyAt(const qz::tools::Vector2<float>& point) override { paint(point, false); }
    void eraseAt(const qz::tools::Vector2<float>& point) override { paint(point, true); }

private:
    void paint(const qz::tools::Vector2<float>& point, bool erase)
    {
        ParticleGrid* grid = GameMode::getCurrent()->getBoard()->getGrid();
        const int r = int(brushSize);
        for (int y = int(point.y) - r; y <= int(point.y) + r; ++y)
            for (int x = int(point.x) - r; x <= int(point.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= int(grid->getWidth()) || y >= int(grid->getHeight())) continue;
                if ((x - int(point.x)) * (x - int(point.x)) + (y - int(point.y)) * (y - int(point.y)) > r * r) continue;
                if (erase)
                    grid->removeParticleAt(uint32_t(x), uint32_t(y));
                else if (grid->getParticle(uint32_t(x), uint32_t(y)) == nullptr)
                    grid->addParticle(uint32_t(x), uint32_t(y), element);
            }
    }
    qz::tools::Vector2<float> last;
};

class GameplayDrawn : public testsupport::RenderLayerTest {
protected:
    void SetUp() override
    {
        width = 768;
        height = 432;
        boardWidth = 120;
        boardHeight = 80;
        RenderLayerTest::SetUp();
        BoardToolRegistry& registry = BoardToolRegistry::getInstance();
        if (const BoardToolRegistry::Maker* maker = registry.find("Brush")) savedBrush = *maker;
        registry.unregisterFactory("Brush");
        registry.registerFactory("Brush", [] { return new DiscBrush(); });
        auto profile = std::make_shared<Profile>();
        // The controls help of the first editor visit is another part of the game.
        profile->getFlags().setBool("SHOWED_CREATE_CONTROLS", true);
        ProfileManager::getInstance().setCurrentProfile(profile);
        // The editor steps its world while the gameplay scene runs, as at launch.
        setModeHost(&GameModeHost::getInstance());
        screens::clearRegistry();
        registerGameplayScreens();
    }

    void TearDown() override
    {
        setModeHost(nullptr);
        RenderLayerTest::TearDown();
        BoardToolRegistry& registry = BoardToolRegistry::getInstance();
        registry.unregisterFactory("Brush");
        if (savedBrush) registry.registerFactory("Brush", savedBrush);
        screens::clearRegistry();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }

    // The editor on its board under the gameplay scene, the mouse past its quiet first second.
    Gameplay* enterGameplay()
    {
        copyBackgroundsToStorage();
        makeMode("Meadow");
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        Gameplay* gameplay = Gameplay::create();
        if (gameplay == nullptr) return nullptr;
        gameplay->retain();
        scene->release();
        scene = gameplay;
        director->replaceScene(gameplay);
        step(75);
        return gameplay;
    }

    // Window pixels (y down) of a board point.
    cocos2d::Vec2 window(float x, float y)
    {
        const cocos2d::Vec2 at = mode->getCamera()->worldToScreen(cocos2d::Vec2(x, y));
        return cocos2d::Vec2(at.x, float(height) - at.y);
    }

    // A drag of the mouse button from one board point to another, a frame per move.
    void drag(int button, cocos2d::Vec2 from, cocos2d::Vec2 to, int moves = 12)
    {
        const cocos2d::Vec2 start = window(from.x, from.y);
        view->injectCursorMove(start.x, start.y);
        view->injectMouseButton(button, true, start.x, start.y);
        step(1);
        for (int i = 1; i <= moves; ++i) {
            const cocos2d::Vec2 p = from + (to - from) * (float(i) / float(moves));
            const cocos2d::Vec2 w = window(p.x, p.y);
            view->injectCursorMove(w.x, w.y);
            step(1);
        }
        const cocos2d::Vec2 end = window(to.x, to.y);
        view->injectMouseButton(button, false, end.x, end.y);
        step(1);
    }

    int countSand(uint32_t fromRow = 0, uint32_t toRow = 80)
    {
        ParticleGrid* grid = mode->getBoard()->getGrid();
        int count = 0;
        for (uint32_t y = fromRow; y < toRow && y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                const Particle* p = grid->getParticle(x, y);
                count += p != nullptr && p->getType() == StringHash("Sand") ? 1 : 0;
            }
        return count;
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) Game::getInstance()->tick(1.0f / 22.0f);
    }

    BoardToolRegistry::Maker savedBrush;
};

TEST_F(GameplayDrawn, SandPaintedWithTheMouseFallsAndTheRightButtonErasesIt)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->getRender(), nullptr) << "the real render layer under bottom_left";
    ASSERT_EQ(Gameplay::getCurrent(), gameplay);
    mode->setTool(GameBoardTool::Brush, 2);
    mode->getTool()->setElement(StringHash("Sand"));

    drag(0, cocos2d::Vec2(20.5f, 60.5f), cocos2d::Vec2(100.5f, 60.5f));
    const int painted = countSand();
    EXPECT_GT(painted, 150) << "a band of sand along the stroke";
    for (uint32_t x : {25u, 60u, 95u}) {
        const Particle* p = mode->getBoard()->getGrid()->getParticle(x, 60);
        EXPECT_TRUE(p != nullptr && p->getType() == StringHash("Sand")) << "sand at " << x << ",60";
    }
    step(2);
    drawFrame();
    saveScreenshot("painted", "GameplayDrawn");
    for (uint32_t x : {25u, 60u, 95u}) {
        const Pixel p = cellPixel(x, 60);
        EXPECT_TRUE(sandy(p)) << "drawn sand at " << x << ",60: " << p;
    }

    ticks(80);
    EXPECT_EQ(countSand(55, 66), 0) << "the band fell";
    EXPECT_GT(countSand(0, 20), painted / 2) << "and lies near the floor";
    step(2);
    drawFrame();
    saveScreenshot("fallen", "GameplayDrawn");
    EXPECT_FALSE(sandy(cellPixel(60, 60))) << cellPixel(60, 60);

    // The right button erases along its stroke, whatever lies there.
    const int fallen = countSand();
    const int under = countSand(1, 6);
    ASSERT_GT(under, 0) << "sand lies where the eraser will pass";
    drag(1, cocos2d::Vec2(8.5f, 3.5f), cocos2d::Vec2(112.5f, 3.5f), 20);
    EXPECT_EQ(countSand(2, 5), 0) << "the eraser cleared its band";
    EXPECT_LE(countSand(), fallen - under / 2);
    EXPECT_FALSE(mode->getTool()->isEraseMode()) << "the eraser was only for the drag";
    step(2);
    drawFrame();
    saveScreenshot("erased", "GameplayDrawn");
}

TEST_F(GameplayDrawn, AWorldReloadGivesTheLasersToTheNewRenderLayer)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    GameRender* old = gameplay->getRender();
    ASSERT_NE(old, nullptr);
    old->retain(); // so that the new layer cannot take its address
    int beams[2] = {0, 0};
    auto* first = reinterpret_cast<LaserBeam*>(&beams[0]);
    auto* second = reinterpret_cast<LaserBeam*>(&beams[1]);
    old->registerLaser(first);
    old->registerLaser(second);
    gameplay->onGlobalEvent("world_loaded", qz::tools::Any());
    GameRender* now = gameplay->getRender();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    std::vector<LaserBeam*> lasers;
    now->getLasers(lasers);
    EXPECT_EQ(lasers, (std::vector<LaserBeam*>{first, second}));
    EXPECT_NE(gameplay->findControl("top/TopBar/Tool"), nullptr) << "the bar was built again";
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
    now->clearLasers();
}

TEST_F(GameplayDrawn, TheQuickBarShowsItsSlotsWithTheirElements)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    const char* const names[] = {"Sand", "Water", "Lava"};
    gameplay->getQuickBar().show({StringHash(names[0]), StringHash(names[1]), StringHash(names[2])}, true);
    step(2);
    drawFrame();
    saveScreenshot("quick-bar", "GameplayDrawn");
    const auto& slots = gameplay->getQuickBar().getSlots();
    ASSERT_EQ(slots.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const ParticleDescriptor* descriptor = ParticleDescriptorDepot::getInstance()->getDescriptor(names[i]);
        ASSERT_TRUE(descriptor != nullptr && !descriptor->palette.empty());
        const ParticleColor& colour = descriptor->palette.front();
        const cocos2d::Vec2 at = slots[i]->button->getChildByName("Icon")->convertToWorldSpace(cocos2d::Vec2(0, 0));
        const Pixel p = pixel(int(at.x), int(at.y));
        EXPECT_NEAR(p.r, colour.r, 8) << p;
        EXPECT_NEAR(p.g, colour.g, 8) << p;
        EXPECT_NEAR(p.b, colour.b, 8) << p;
    }
}

} // namespace
