// Drawn off-screen: the tutorial highlight darkens the scene outside its ellipse only,
// and a popup's dim darkens what lies below it. Skips without an off-screen GL context.

#include "gui/GuiFixture.h"
#include "platform/RenderFixture.h"

#include <filesystem>

using namespace guitest;
using render_test::Rgba;

namespace {

// The fixture puts a plain white scene in the render window, so whatever a test darkens shows up
// as a pixel value below 255.
class SceneRender : public render_test::RenderTest {
protected:
    void SetUp() override
    {
        // Resource paths are built from the working directory, so the tests must be started at the
        // repository root.
        repository = std::filesystem::current_path().string();
        RenderTest::SetUp();
        // A skip in the base SetUp returns only from that function. Without this check the lines
        // below would go on without a GL context.
        if (IsSkipped()) return;
        // A new FileUtils starts without search paths from earlier tests. Paths are searched in
        // the order added, so the test data wins over a repository file of the same name.
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/tests/gui/data");
        cocos2d::FileUtils::getInstance()->addSearchPath(repository);

        gameScene = TestScene::create(nullptr, "Blank");
        ASSERT_NE(gameScene, nullptr);
        auto* white = cocos2d::LayerColor::create(cocos2d::Color4B(255, 255, 255, 255), kSize, kSize);
        gameScene->addChild(white, -1);
        scene->addChild(gameScene);
    }

    void TearDown() override
    {
        RenderTest::TearDown();
        cocos2d::FileUtils::destroyInstance();
    }

    std::string repository;
    TestScene* gameScene = nullptr;
};

TEST_F(SceneRender, HighlightDarkensOnlyOutsideTheEllipse)
{
    drawFrame();
    EXPECT_TRUE(pixel(4, 4).near(render_test::kWhite)) << pixel(4, 4);

    struct Case {
        float x, y; // ellipse centre
        int insideX, insideY;
        int outsideX, outsideY;
    };
    // The two samples of a case lie 32 pixels apart on one axis. The cases cover both axes and
    // both directions, so a swapped or flipped coordinate would darken the inside sample.
    const Case cases[] = {
        {16, 32, 16, 32, 48, 32},
        {48, 32, 48, 32, 16, 32},
        {32, 16, 32, 16, 32, 48},
        {32, 48, 32, 48, 32, 16},
    };
    for (const Case& c : cases) {
        // The highlight isn't cleared between cases, so each call has to replace the last one:
        // (16, 32) is inside in the first case and outside in the second.
        gameScene->highlightArea(c.x, c.y, 16, 16, 1.0f, 0.25f);
        drawFrame();
        const Rgba inside = pixel(c.insideX, c.insideY);
        const Rgba outside = pixel(c.outsideX, c.outsideY);
        EXPECT_TRUE(inside.near(render_test::kWhite, 12)) << "centre " << c.x << "," << c.y << ": " << inside;
        EXPECT_LT(outside.r, 128) << "centre " << c.x << "," << c.y << ": " << outside;
        EXPECT_GT(outside.r, 0) << "darkened, not blacked out";
    }

    gameScene->clearHighlight();
    drawFrame();
    EXPECT_TRUE(pixel(48, 32).near(render_test::kWhite)) << pixel(48, 32);
}

TEST_F(SceneRender, PopupDimDarkensTheSceneBelow)
{
    TestPopup::Options options;
    // With so long an entrance, the first frame drawn after the push is still close to white.
    options.enter = 5;
    options.exit = 5;
    TestPopup* popup = TestPopup::create(nullptr, options);
    ASSERT_NE(popup, nullptr);
    gameScene->getPopupStack().push(popup);
    drawFrame();
    EXPECT_TRUE(pixel(2, 2).near(render_test::kWhite)) << "the dim fades in: " << pixel(2, 2);

    popup->setDimOpacity(0.75f);
    drawFrame();
    // A dim of 0.75 leaves a quarter of the white: 255 * 0.25 = 63.75, rounded to 64.
    EXPECT_TRUE(pixel(2, 2).near(Rgba{64, 64, 64, 255})) << pixel(2, 2);

    // Despite the exit time of 5, the very next frame must be white again.
    gameScene->getPopupStack().pop(false);
    drawFrame();
    EXPECT_TRUE(pixel(2, 2).near(render_test::kWhite)) << pixel(2, 2);
}

} // namespace
