// The new-world dialog drawn off-screen (EGL) over a scene without a game, driven by the mouse:
// Create fades to the gameplay scene, which draws the new world of the chosen size. Pictures
// go to build/screenshots/CreateWorldDrawn/. Skips without an off-screen GL context.
#include <memory>

#include "GuiFixture.h"
#include "app/Game.h"
#include "app/GameModeHost.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/EditorScreens.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/online/WorldsGallery.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "world/ParticleGrid.h"
#include "NewWorldDrawnFixture.h"

using testsupport::Pixel;

namespace {

bool stony(const Pixel& p)
{
    // Stone is a grey well away from the dialog's blues and the empty world's sky.
    return std::abs(p.r - p.g) < 30 && std::abs(p.g - p.b) < 30 && p.r > 60 && p.r < 200;
}

class CreateWorldDrawn : public testsupport::NewWorldDrawnTest {
protected:
    void SetUp() override { setUpNewWorld({"SHOWED_CREATE_CONTROLS", "FTUE_PRESET_TRELLOW_DONE"}); }
};

TEST_F(CreateWorldDrawn, CreateShowsTheNewWorldOfTheChosenSize)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    CreateWorld* dialog = openCreateDialog();
    ASSERT_NE(dialog, nullptr);
    drawFrame();
    saveScreenshot("dialog", "CreateWorldDrawn");
    // The Create button is drawn blue where it sits.
    cocos2d::Node* create = dialog->getControl("center/MainPanel/ButtonCreate");
    ASSERT_NE(create, nullptr);
    const cocos2d::Vec2 button = create->convertToWorldSpace(cocos2d::Vec2(10, 10));
    const float scale = view->getScaleY();
    const Pixel blue = pixel(int(button.x * view->getScaleX()), int(button.y * scale));
    EXPECT_GT(blue.b, blue.r + 40) << blue;

    clickAt(create);
    GameMode* mode = Game::getInstance()->getGameMode();
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->getBoard(), nullptr);
    EXPECT_EQ(mode->getBoard()->getWidth(), 240u);
    EXPECT_EQ(mode->getBoard()->getHeight(), 160u);
    step(80);
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr) << "the fade ends on the gameplay scene";
    show(gameplay);
    this->mode = mode;

    // Stone in the new world's far corners: both are on the drawn board.
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 6; ++x) {
            grid->addParticle(x + 2, y + 2, StringHash("Stone"));
            grid->addParticle(232 + x, 90 + y, StringHash("Stone"));
        }
    step(3);
    drawFrame();
    saveScreenshot("created", "CreateWorldDrawn");
    EXPECT_TRUE(stony(cellPixel(4, 4))) << cellPixel(4, 4);
    EXPECT_TRUE(stony(cellPixel(235, 92))) << cellPixel(235, 92);
    EXPECT_FALSE(stony(cellPixel(120, 60))) << "empty world between them: " << cellPixel(120, 60);
}

} // namespace
