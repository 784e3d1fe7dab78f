// The main menu's Create with a fresh profile: the launch's start of the tutorial's world puts
// the editor on that world's board under a new gameplay scene, in which the editor steps.
#include <gtest/gtest.h>

#include <memory>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "online/ConfigVariables.h"
#include "modes/ModeHost.h"
#include "modes/PlayFlow.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "story/StoryManager.h"
#include "support/EngineFixture.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "world/WorldModel.h"

namespace {

class PresetWorldStartTest : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        cocos2d::FileUtils::getInstance()->addSearchPath(".");
        ProfileManager::getInstance().setCurrentProfile(std::make_shared<Profile>());
        ProfileManager::getInstance().getCurrentProfile()->getFlags().setBool("SHOWED_CREATE_CONTROLS", true);
        Game::getInstance()->destroyGameMode();
        composeGame();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        Game::getInstance()->destroyGameMode();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        ConfigVariables::clear();
    }
};

TEST_F(PresetWorldStartTest, CreateOpensTheTutorialWorldInTheEditorUnderTheGameplayScene)
{
    WorldModel world;
    world.setTitle("OnCreate");
    world.setMapFile("OnCreate.map");
    cocos2d::Scene* scene = PlayFlow::get().startPresetWorld(world, "GameResources/PresetWorlds",
                                                             "GameResources/PresetWorlds/OnCreate_PC.script");
    auto* gameplay = dynamic_cast<Gameplay*>(scene);
    ASSERT_NE(gameplay, nullptr);
    GameMode* mode = Game::getCurrentMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getModeId(), GameMode::CREATE);
    GameBoard* board = mode->getBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getGrid()->getWidth(), 80u);
    EXPECT_EQ(board->getGrid()->getHeight(), 45u);
    // The preset's file title is not the player's name for the world: none until the first save.
    EXPECT_EQ(board->getWorldModel().getTitle(), "");
    EXPECT_EQ(board->worldTitle, "");
    EXPECT_EQ(board->getWorldModel().getMapFile(), "OnCreate.map");
    EXPECT_FALSE(getModeHost().isGameplayRunning()) << "not before the scene runs";
    runScene(gameplay);
    step();
    EXPECT_EQ(Gameplay::getCurrent(), gameplay);
    EXPECT_TRUE(getModeHost().isGameplayRunning()) << "the editor steps its world under the scene";
    EXPECT_NE(gameplay->findControl("top/TopBar/Tool"), nullptr) << "the editor's bar";

    // The world is the level of a single-world campaign whose script hands over the brush.
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->getType(), StoryCampaign::SINGLE_WORLD);
    EXPECT_EQ(campaign->getScriptPath(), "GameResources/PresetWorlds/OnCreate_PC.script");
    // The game's ticks, by hand.
    for (int i = 0; i < 10; ++i) mode->update(1.0f / 22.0f);
    EXPECT_TRUE(mode->isUnlocked("Brush"));
    EXPECT_TRUE(mode->isUnlocked("Sand"));
    EXPECT_FALSE(mode->isUnlocked("Line")) << "the other tools come later";
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("Sand"));

    // After a while of painting every tool comes, and the menu's Create step is done.
    Profile& profile = *ProfileManager::getInstance().getCurrentProfile();
    EXPECT_FALSE(profile.getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false));
    for (int i = 0; i < 21 * 22; ++i) mode->update(1.0f / 22.0f);
    EXPECT_TRUE(mode->isUnlocked("Line"));
    EXPECT_TRUE(profile.getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false));
}

// The menu reads the tutorial's world from its file: the map it names is the board.
TEST_F(PresetWorldStartTest, TheMenusCreateStepOpensTheTutorialsOwnWorld)
{
    // The game's own configuration: a new profile is in the tutorial.
    ConfigVariables::defineDefaults();
    ProfileManager::getInstance().getCurrentProfile()->getFlags().setBool("FLAG_NO_FTUE_WIN32_REWARD", true);
    MainMenu* menu = MainMenu::create();
    ASSERT_NE(menu, nullptr);
    runScene(menu);
    step();
    menu->onCreate();
    step(2);
    GameMode* mode = Game::getCurrentMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getBoard()->getGrid()->getWidth(), 80u) << "the map of OnCreate.meta, not a new empty world";
    EXPECT_EQ(mode->getBoard()->getWorldModel().getPreset(), "OnCreate");
    EXPECT_EQ(mode->getBoard()->worldTitle, "") << "the player names the world when saving it";
}

} // namespace
