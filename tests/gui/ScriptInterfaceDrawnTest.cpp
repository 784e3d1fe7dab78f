// What script commands put on screen, drawn off-screen (EGL) over a test scene: a masked button
// shining through a popup's dim, and a tip picture beside its control. Pictures are saved under
// build/screenshots/ScriptInterfaceDrawn/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "StoryTestSupport.h"
#include "foundation/Localization.h"
#include "gui/campaign/GameStoryInterface.h"
#include "platform/RenderFixture.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/TempStorage.h"
#include "support/WindowPicture.h"

using namespace cocos2d;

namespace {

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class ScriptInterfaceDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        if (!openWindow("script interface")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(true);
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
        storytest::registerTestCommands();
        StoryInterface::set(&ui);
        StoryManager::getInstance().stopCampaign();
        StoryManager::getInstance().update(0.0f);
    }

    void TearDown() override
    {
        if (!view) return;
        StoryManager::getInstance().stopCampaign();
        StoryManager::getInstance().update(0.0f);
        StoryInterface::set(nullptr);
        closeWindow();
        storage.reset();
    }

    // Plays the script as the current level and runs its first update.
    void run(const std::string& text)
    {
        StoryManager::getInstance().setCurrentCampaign(std::make_unique<storytest::TestCampaign>());
        StoryManager::getInstance().getCurrentCampaign()->restartLevel(false);
        ASSERT_TRUE(StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel()->loadFromData(
            storytest::assembled(text), "Story/Tests/level1.script"));
        StoryManager::getInstance().update(1.0f / 22.0f);
    }

    void drawFrame() { render_test::drawScene(director, scene); }

    Pixel pixelAt(Node* node, Vec2 local)
    {
        const Vec2 at = node->convertToWorldSpace(local);
        return pixelAtWindow(int(at.x), int(at.y));
    }
    Pixel pixelAtWindow(int x, int y)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(x, y, 1, 1);
        return {p[0], p[1], p[2]};
    }

    void saveScreenshot(const std::string& name) { DrawnGuiTest::saveScreenshot("ScriptInterfaceDrawn", name); }

    guitest::TestScene* scene = nullptr;
    GameStoryInterface ui;
};

TEST_F(ScriptInterfaceDrawn, AMaskedButtonShinesThroughTheDimUntilStencilsGoOff)
{
    // A light scene with a green button in its lower left.
    LayerColor* ground = LayerColor::create(Color4B(200, 200, 200, 255));
    scene->addChild(ground, -10);
    Node* centre = scene->getControl("center");
    ASSERT_NE(centre, nullptr);
    LayerColor* button = LayerColor::create(Color4B(60, 200, 80, 255), 160, 60);
    button->setName("Target");
    button->setPosition(-420, -220);
    centre->addChild(button);
    const Vec2 middle(80, 30);
    const Vec2 away = button->convertToWorldSpace(middle) + Vec2(300, 0);
    drawFrame();
    const Pixel buttonBefore = pixelAt(button, middle);
    const Pixel awayBefore = pixelAtWindow(int(away.x), int(away.y));
    ASSERT_GT(buttonBefore.g, 150);
    ASSERT_GT(awayBefore.sum(), 500);

    run("block \"setup\"\n gui/maskScreen \"[gameplay]center/Target\" 0 0 0 0\n gui/enableStencils\n"
        " test/await \"off\"\n gui/disableStencils\nend\n");
    scene->getPopupStack().push(guitest::TestPopup::create(nullptr, "Cover", 0.8f));
    director->stepFrames(120, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("masked-button");
    const Pixel buttonMasked = pixelAt(button, middle);
    const Pixel awayDimmed = pixelAtWindow(int(away.x), int(away.y));
    EXPECT_NEAR(buttonMasked.g, buttonBefore.g, 6) << "the button is not dimmed";
    EXPECT_NEAR(buttonMasked.r, buttonBefore.r, 6);
    EXPECT_LT(awayDimmed.sum(), awayBefore.sum() * 3 / 10) << "the rest is";
    // Just outside the hole the dim is back.
    EXPECT_LT(pixelAt(button, Vec2(170, 30)).sum(), awayBefore.sum() * 3 / 10);

    StoryManager::getInstance().postGameEvent(StringHash("off"));
    StoryManager::getInstance().update(1.0f / 22.0f);
    director->stepFrames(2, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("stencils-off");
    EXPECT_LT(pixelAt(button, middle).g, buttonBefore.g * 3 / 10) << "no hole once stencils are off";
}

TEST_F(ScriptInterfaceDrawn, AScreenTipsPictureShowsBesideItsControl)
{
    Node* button = scene->getControl("center/ButtonPlay");
    ASSERT_NE(button, nullptr);
    const Size size = button->getContentSize();
    // Right of the button: the tip's middle is the button's middle plus the offset.
    const float offsetX = size.width / 2 + 40.0f;
    drawFrame();
    const Pixel before = pixelAt(button, Vec2(size.width / 2 + offsetX, size.height / 2));
    run("block \"setup\"\n gui/screenTip \"TipPointLeft\" \"center/ButtonPlay\" (" + std::to_string(offsetX) +
        ", 0) (0, 0) 1\nend\n");
    director->stepFrames(2, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("screen-tip");
    Node* tip = button->getChildByName("TipPointLeft");
    ASSERT_NE(tip, nullptr);
    const Pixel face = pixelAt(tip, Vec2(24, 16));
    EXPECT_GT(face.r, 200) << "the tip's yellow face";
    EXPECT_GT(face.g, 170);
    EXPECT_LT(face.b, 90);
    EXPECT_NE(face.sum(), before.sum());
    const Rect box = tip->getBoundingBox();
    EXPECT_GT(box.getMinX(), size.width) << "beside the button, not over it";
}

TEST_F(ScriptInterfaceDrawn, ABlackSplashEndsBlackWithItsPictureInTheMiddle)
{
    scene->addChild(LayerColor::create(Color4B(200, 200, 200, 255)), -10);
    run("block \"setup\"\n gui/splash \"FirstStepsDone\" \"0,0,0,255\"\nend\n");
    // The slide in and the 1.5 s fade of the background to fully opaque.
    director->stepFrames(120, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("splash");
    const Pixel corner = pixelAtWindow(20, 20);
    EXPECT_LT(corner.sum(), 8) << "the background ends black";
    // The picture (320 x 180) stands in the middle: its sun is light, the water below it blue.
    const Pixel middle = pixelAtWindow(kWidth / 2 + 50, kHeight / 2 - 6);
    EXPECT_GT(middle.r, 200) << "the sun, right of the middle";
    const Pixel water = pixelAtWindow(kWidth / 2 - 100, kHeight / 2 - 60);
    EXPECT_GT(water.b, water.r);
    EXPECT_LT(pixelAtWindow(kWidth / 2 - 200, kHeight / 2).sum(), 8) << "beyond the picture's edge";
    // Under it, the line saying how to go on: white glyphs on the black, near the bottom.
    const int line = int(48.0f * float(kHeight) / 540.0f);
    int lit = 0;
    for (int y = line - 10; y <= line + 10; y += 2)
        for (int x = kWidth / 2 - 200; x <= kWidth / 2 + 200; x += 2) lit += pixelAtWindow(x, y).sum() > 600 ? 1 : 0;
    EXPECT_GT(lit, 20) << "no line under the picture";
}

} // namespace
