// The main menu drawn off-screen (EGL): the big buttons show their colours where the layout
// puts them, during the intro the screen shows the clip, not black, and the settings popup
// dims the menu under its panel. Pictures are saved under build/screenshots/MainMenuDrawn/.
// Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "DrawnGuiFixture.h"
#include "ShopTestSupport.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/SettingsScreen.h"
#include "gui/store/ShopScreen.h"
#include "gui/widgets/VideoNode.h"
#include "pictures/DataTexture.h"
#include "platform/os/OsSystem.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "store/Store.h"
#include "store/StoreHost.h"
#include "support/HostScope.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/TempStorage.h"
#include "support/WindowPicture.h"
#include "ui/UISlider.h"

using namespace cocos2d;

namespace {

struct Pixel {
    int r, g, b;
};

class MainMenuDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!openWindow("main menu")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        std::filesystem::create_directory_symlink(repository + "/GameResources", storage->bundle() + "/GameResources");
        useGuiResources(false);
        ProfileManager::getInstance().setCurrentProfile(std::make_shared<Profile>());
    }

    void TearDown() override
    {
        if (!view) return;
        closeWindow();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        MainMenu::introPending = true;
        storage.reset();
    }

    MainMenu* enter(bool intro)
    {
        MainMenu::introPending = intro;
        MainMenu* menu = MainMenu::create();
        if (menu == nullptr) return nullptr;
        director->runWithScene(menu);
        director->stepFrame(1.0f / 60.0f);
        return menu;
    }

    void drawFrame() { render_test::drawScene(director, director->getRunningScene()); }

    Pixel pixel(float x, float y)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(int(x), int(y), 1, 1);
        return {p[0], p[1], p[2]};
    }

    // The whole frame as a picture a person can look at.
    void saveScreenshot(const std::string& name) { DrawnGuiTest::saveScreenshot("MainMenuDrawn", name); }
};

TEST_F(MainMenuDrawn, TheBigButtonsShowTheirColoursWhereTheLayoutPutsThem)
{
    MainMenu* menu = enter(false);
    ASSERT_NE(menu, nullptr);
    director->stepFrames(30, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("menu");

    struct Case {
        const char* control;
        Pixel colour;
    };
    const Case cases[] = {{"center/ButtonCreate", {70, 180, 80}},
                          {"center/ButtonPlay", {236, 140, 40}},
                          {"center/ButtonWorlds", {60, 120, 220}}};
    for (const Case& c : cases) {
        Node* button = menu->getControl(c.control);
        ASSERT_NE(button, nullptr) << c.control;
        // Inside the face, left of the glyph and above the caption (picture rows from the top: 60).
        const Vec2 at = button->convertToWorldSpace(Vec2(20, 60));
        const Pixel p = pixel(at.x, at.y);
        EXPECT_NEAR(p.r, c.colour.r, 12) << c.control;
        EXPECT_NEAR(p.g, c.colour.g, 12) << c.control;
        EXPECT_NEAR(p.b, c.colour.b, 12) << c.control;
    }
    // Above the buttons the landscape's sky shows, not the clear colour.
    const Pixel sky = pixel(kWidth / 2.0f, kHeight - 20.0f);
    EXPECT_GT(sky.b, 150);
    EXPECT_GT(sky.b, sky.r);
}

TEST_F(MainMenuDrawn, DuringTheIntroTheScreenShowsTheClip)
{
    MainMenu* menu = enter(true);
    ASSERT_NE(menu, nullptr);
    VideoNode* video = menu->getIntroVideo();
    ASSERT_NE(video, nullptr);
    // The decoding thread is real: let frames pass until the first picture is shown.
    const DataTexture* picture = video->getFrameTexture();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (picture->at(8, picture->getHeight() - 9) == DataTexture::rgba(0, 0, 0, 255) &&
           std::chrono::steady_clock::now() < deadline) {
        director->stepFrame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    drawFrame();
    saveScreenshot("intro");
    // The clip fills the screen: its first scene's blue sky at the top left.
    const Pixel corner = pixel(20, kHeight - 20.0f);
    EXPECT_NEAR(corner.r, 32, 16);
    EXPECT_NEAR(corner.g, 64, 16);
    EXPECT_NEAR(corner.b, 200, 16);
}

TEST_F(MainMenuDrawn, TheSettingsPopupDimsTheMenuAndShowsTheMusicThumbInTheMiddle)
{
    ProfileManager::getInstance().getCurrentProfile()->setMusicVolume(0.25f);
    MainMenu* menu = enter(false);
    ASSERT_NE(menu, nullptr);
    director->stepFrames(30, 1.0f / 60.0f);
    drawFrame();
    const Pixel skyBefore = pixel(kWidth / 2.0f, kHeight - 20.0f);

    screens::clearRegistry();
    registerMenuScreens();
    menu->onSettings();
    director->stepFrames(120, 1.0f / 60.0f); // the dim fades in over 1.5 s
    auto* settings = dynamic_cast<SettingsScreen*>(menu->getPopupStack().getTop());
    ASSERT_NE(settings, nullptr);
    drawFrame();
    saveScreenshot("settings");

    // The menu shows through, dimmed.
    const Pixel sky = pixel(kWidth / 2.0f, kHeight - 20.0f);
    EXPECT_LT(sky.b, skyBefore.b * 0.7) << "dimmed";
    EXPECT_GT(sky.b, 10) << "but not hidden";

    // The panel's own colour on an empty spot of it.
    Node* panel = settings->getControl("center/MainPanel");
    ASSERT_NE(panel, nullptr);
    const Vec2 empty = panel->convertToWorldSpace(Vec2(600, 300));
    const Pixel face = pixel(empty.x, empty.y);
    EXPECT_NEAR(face.r, 38, 10);
    EXPECT_NEAR(face.g, 70, 10);
    EXPECT_NEAR(face.b, 140, 10);

    // A stored music volume of 0.25 puts the thumb in the middle of the track.
    auto* music = settings->getControl<ui::Slider>("center/MainPanel/ContainerMusic/Slider");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getPercent(), 50);
    const Vec2 middle =
        music->convertToWorldSpace(Vec2(music->getContentSize().width / 2, music->getContentSize().height / 2));
    const Pixel thumb = pixel(middle.x, middle.y);
    EXPECT_GT(thumb.r, 220);
    EXPECT_GT(thumb.g, 170);
    EXPECT_LT(thumb.b, 100);
    // A quarter along the track shows the filled part, not the thumb.
    const Vec2 quarter =
        music->convertToWorldSpace(Vec2(music->getContentSize().width / 4, music->getContentSize().height / 2));
    const Pixel filled = pixel(quarter.x, quarter.y);
    EXPECT_GT(filled.g, filled.r + 40);
    screens::clearRegistry();
}

// Over a whole cycle of their flight the birds never pass over the corner's counters and level:
// that corner is drawn the same in every frame, while the sky below it changes as they pass.
TEST_F(MainMenuDrawn, TheBirdsCrossTheSkyBelowTheCornersCountersAndLevel)
{
    MainMenu* menu = enter(false);
    ASSERT_NE(menu, nullptr);
    director->stepFrames(60, 1.0f / 60.0f);
    Node* corner = menu->getControl("top_right");
    Node* box = menu->getControl("top_right/Shop");
    Node* level = menu->getControl("top_right/Level");
    ASSERT_TRUE(corner != nullptr && box != nullptr && level != nullptr);
    // The window rectangle from the level button's left to the box's right, over both.
    const Rect boxArea = utils::getCascadeBoundingBox(box);
    const Rect levelArea = utils::getCascadeBoundingBox(level);
    const Rect area = boxArea.unionWithRect(levelArea);
    const auto read = [&](const Rect& r) {
        drawFrame();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        return gl::readPixels(int(r.getMinX()), int(r.getMinY()), int(r.size.width), int(r.size.height));
    };
    const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
        return n;
    };
    // The sky the birds cross, the width of the window below the corner.
    const Rect sky(0.0f, area.getMinY() - 90.0f, float(kWidth), 80.0f);
    const std::vector<uint8_t> firstCorner = read(area);
    const std::vector<uint8_t> firstSky = read(sky);
    int cornerChanges = 0;
    int skyChanges = 0;
    for (int step = 0; step < 24; ++step) {
        director->stepFrames(10, 1.0f / 60.0f);
        cornerChanges += differing(firstCorner, read(area));
        skyChanges += differing(firstSky, read(sky));
        if (step == 12) saveScreenshot("birds-in-flight");
    }
    EXPECT_EQ(cornerChanges, 0) << "a bird passed over the counters or the level";
    EXPECT_GT(skyChanges, 50) << "the birds fly across the sky below";
}

// The shop open over the menu: its own top bar shows the counters, and the menu's counters and
// level, which lie just below that bar, are not drawn under it.
TEST_F(MainMenuDrawn, UnderTheShopTheMenusCountersAndLevelAreNotDrawn)
{
    platform::os::setInternetConnectedOverride(1);
    guitest::ShopStoreHost host(repository);
    testsupport::HostScope<StoreHost> hostInPlace(host);
    guitest::ShopTestStore store;
    Store::setInstance(&store);
    store.init();
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    MainMenu* menu = enter(false);
    ASSERT_NE(menu, nullptr);
    director->stepFrames(30, 1.0f / 60.0f);
    ShopScreen* shop = ShopScreen::create();
    ASSERT_NE(shop, nullptr);
    menu->getPopupStack().push(shop);
    director->stepFrames(120, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("shop-over-the-menu");

    Node* corner = menu->getControl("top_right");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(pixelsDrawnBy(corner, menu), 0) << "the menu's corner shows under the shop";

    // Back on the menu, the corner shows again.
    shop->close();
    director->stepFrames(60, 1.0f / 60.0f);
    EXPECT_TRUE(corner->isVisible());
    menu->getPopupStack().closeAll();
    Store::setInstance(nullptr);
    platform::os::setInternetConnectedOverride(-1);
}

} // namespace
