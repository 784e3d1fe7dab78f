// The world's settings popup over the gameplay scene drawn off-screen (EGL), driven by mouse
// clicks: the Options button opens it with its three selections announced once, its panel is
// drawn over the world, and a preset click moves the world's clock. Pictures go to
// build/screenshots/WorldSettingsDrawn/. Skips without an off-screen GL context.
#include <string>
#include <vector>

#include "GameplayDrawnFixture.h"
#include "foundation/FileSystem.h"
#include "gui/ScreenEvents.h"
#include "gui/editor/BackgroundScreen.h"
#include "gui/editor/ConfigScreen.h"
#include "gui/editor/EditorScreens.h"
#include "support/GameEventLog.h"
#include "world/BackgroundDepot.h"
#include "world/GameBoard.h"

using testsupport::Pixel;

namespace {

class WorldSettingsDrawn : public gameplaytest::GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        // Past the first visit of the editor, Options opens the settings (before, the world popup).
        profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
        registerEditorScreens();
    }
};

TEST_F(WorldSettingsDrawn, OptionsOpensTheSettingsWithTheirSelectionsAndAPresetClickSetsTheHour)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    // As the game does: pictures copied into storage are found there.
    cocos2d::FileUtils::getInstance()->addSearchPath(fs::getWritablePath());
    mode->getBoard()->getClock().setHour(21);
    drawFrame();
    saveScreenshot("01-world", "WorldSettingsDrawn");

    testsupport::GameEventLog log;
    cocos2d::Node* options = gameplay->findControl("top/TopBar/Options");
    ASSERT_NE(options, nullptr);
    click(options);
    step(40);
    auto* config = dynamic_cast<ConfigScreen*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(config, nullptr);
    std::vector<std::string> selected;
    for (const std::string& name : log.names) {
        if (name.rfind(screen_events::game::SELECTED, 0) == 0) selected.push_back(name);
    }
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[0], screen_events::game::selected("Night"));

    drawFrame();
    saveScreenshot("02-settings", "WorldSettingsDrawn");
    // The panel is drawn in its blue over the world.
    cocos2d::Node* panel = config->getControl("center/MainPanelA");
    ASSERT_NE(panel, nullptr);
    const Pixel inside = pixelOf(panel, cocos2d::Vec2(10, 10));
    EXPECT_GT(inside.b, inside.r + 40) << int(inside.r) << "," << int(inside.g) << "," << int(inside.b);

    click(config->getControl("center/MainPanelA/MainPanelB/ContainerTimeState/ButtonNoon"));
    EXPECT_EQ(mode->getBoard()->getClock().getHour(), 12u);
    step(2);
    drawFrame();
    saveScreenshot("03-noon", "WorldSettingsDrawn");

    // The background picker from the Aesthetic tab: a choice closes both popups.
    click(config->getControl("center/MainPanelA/ButtonTabAesthetic"));
    drawFrame();
    saveScreenshot("04-aesthetic", "WorldSettingsDrawn");
    click(config->getControl("center/MainPanelA/MainPanelB/ButtonChangeBackground"));
    step(40);
    auto* picker = dynamic_cast<BackgroundScreen*>(gameplay->getPopupStack().getTop());
    ASSERT_NE(picker, nullptr);
    ASSERT_FALSE(picker->getNames().empty());
    drawFrame();
    saveScreenshot("05-backgrounds", "WorldSettingsDrawn");
    auto* view = picker->getControl<cocos2d::ui::ScrollView>("center/ScrollBackground");
    ASSERT_NE(view, nullptr);
    cocos2d::Node* first = view->getInnerContainer()->getChildren().front();
    // The tile shows its background's picture, not the dark frame of the empty tile.
    cocos2d::Node* thumbnail = first->getChildByName("ButtonBackground")->getChildByName("BackgroundThumbnail");
    ASSERT_EQ(thumbnail->getChildrenCount(), 1u);
    const std::string chosen = picker->getNames().front();
    click(first->getChildByName("ButtonBackground"));
    step(40);
    EXPECT_EQ(gameplay->getPopupStack().getTop(), nullptr) << "the picker and the settings closed";
    EXPECT_EQ(mode->getBoard()->getBackground().name, BackgroundDepot::getInstance().get(StringHash(chosen)).name);
    drawFrame();
    saveScreenshot("06-new-background", "WorldSettingsDrawn");
}

} // namespace
