// The world popup over the gameplay scene drawn off-screen (EGL): its preview is a picture of
// the world taken from the next frame, and a popup closed before that frame leaves the capture
// alone. Pictures go to build/screenshots/InfoScreenDrawn/. Skips without an off-screen GL
// context.
#include <memory>

#include "app/Game.h"
#include "app/GameModeHost.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/InfoScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "world/ParticleGrid.h"
#include "GameplayDrawnFixture.h"
#include "support/RenderLayerFixture.h"

using testsupport::Pixel;

namespace {

using gameplaytest::sandy;

class InfoScreenDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        registerEditorScreens();
        GameplayHost::set(nullptr);
    }

    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        GameplayHost::set(nullptr);
    }

    // The editor with a lower half of sand.
    void prepareWorld() override
    {
        ParticleGrid* grid = mode->getBoard()->getGrid();
        for (uint32_t y = 0; y < boardHeight / 2; ++y)
            for (uint32_t x = 0; x < boardWidth; ++x) grid->addParticle(x, y, StringHash("Sand"));
    }
};

TEST_F(InfoScreenDrawn, ThePreviewShowsTheWorldFromTheNextFrame)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_NE(gameplay->getRender(), nullptr);
    InfoScreen* info = InfoScreen::create();
    ASSERT_NE(info, nullptr);
    gameplay->getPopupStack().push(info);
    EXPECT_EQ(info->getPreviewImage(), nullptr) << "taken inside the next frame";
    step(40);
    drawFrame();
    saveScreenshot("info-screen", "InfoScreenDrawn");

    cocos2d::Image* preview = info->getPreviewImage();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getWidth(), InfoScreen::PREVIEW_WIDTH);
    EXPECT_EQ(preview->getHeight(), InfoScreen::PREVIEW_HEIGHT);
    // Sand fills the lower half of the world: the picture's bottom rows are sandy.
    const unsigned char* bytes = preview->getData();
    ASSERT_NE(bytes, nullptr);
    int sandyPixels = 0;
    int pixels = 0;
    for (int y = 0; y < InfoScreen::PREVIEW_HEIGHT; ++y)
        for (int x = 0; x < InfoScreen::PREVIEW_WIDTH; x += 4) {
            const unsigned char* p = bytes + (size_t(y) * InfoScreen::PREVIEW_WIDTH + size_t(x)) * 4;
            sandyPixels += sandy(Pixel{p[0], p[1], p[2], p[3]});
            ++pixels;
        }
    EXPECT_GT(sandyPixels, pixels / 5) << "the world's sand in the picture";
    EXPECT_LT(sandyPixels, pixels * 4 / 5) << "and its sky";
    // The picture fills its frame: no black band of what lies beyond the drawn frame.
    EXPECT_EQ(gameplaytest::blackAlongTopAndRight(bytes, InfoScreen::PREVIEW_WIDTH, InfoScreen::PREVIEW_HEIGHT, 12), 0)
        << "black bands along the preview's top or right edge";

    cocos2d::Node* holder = info->getControl("center/MainPanel/ContainerWorld/PreviewWorld");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 1u) << "the picture is shown";
}

TEST_F(InfoScreenDrawn, APopupClosedBeforeTheFrameLeavesTheCaptureAlone)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    // Opened and closed in the same tick, the popup gone before the frame is drawn.
    InfoScreen* info = InfoScreen::create();
    ASSERT_NE(info, nullptr);
    gameplay->getPopupStack().push(info);
    gameplay->getPopupStack().closeAll();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    step(5);
    drawFrame();
    EXPECT_TRUE(gameplay->getPopupStack().empty());
    // A new popup captures as before.
    InfoScreen* again = InfoScreen::create();
    ASSERT_NE(again, nullptr);
    gameplay->getPopupStack().push(again);
    step(5);
    EXPECT_NE(again->getPreviewImage(), nullptr);
}

} // namespace
