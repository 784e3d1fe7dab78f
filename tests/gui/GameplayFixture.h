#pragma once
// The gameplay scene without a GL context (no render node) on an editor or play mode of its
// own, a fresh profile (the first-visit controls help seen), the focus navigation over the
// engine's widgets, and test popups standing in for the screens of other parts of the game.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "components/control/PlayerControl.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/gameplay/popups/ToolScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/input/EngineFocusWidgets.h"
#include "gui/input/FocusWidgets.h"
#include "gui/input/NavigationHost.h"
#include "modes/GameModeCreate.h"
#include "modes/GameModePlay.h"
#include "progress/Profile.h"
#include "support/EventRecorder.h"
#include "support/RecordingTool.h"
#include "world/GameBoard.h"

namespace gameplaytest {

using guitest::TestPopup;

// An editor that can be given an undo backup.
class BackupMode : public GameModeCreate {
public:
    // A checkpoint, announced before the test goes on.
    void giveBackup()
    {
        makeBackup(GAME_STATE_SAVED_EVENT, qz::tools::Any());
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
};

template <class Mode>
Mode* startMode(int32_t campaign, bool playOnly)
{
    auto* mode = new Mode();
    GameMode::setCurrent(mode);
    EXPECT_TRUE(mode->createGameBoard(120, 80));
    mode->setCampaignType(campaign);
    mode->getBoard()->getWorldModel().setPlayOnly(playOnly);
    return mode;
}

class GameplayFixture : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // No arcade display, as in a fresh program, even after an earlier test of this program
        // composed the game (which installs it, and then the display takes the hero's buttons).
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        // The focus navigation sees the engine's widgets, as at launch: a click on a bar button
        // is over a button.
        installEngineFocusWidgets();
        profile = std::make_shared<Profile>();
        // The controls help of the first editor visit is seen (its own test asks for it).
        profile->getFlags().setBool("SHOWED_CREATE_CONTROLS", true);
        ProfileManager::getInstance().setCurrentProfile(profile);
        screens::clearRegistry();
        registerGameplayScreens();
        // Screens of other parts of the game, as test popups carrying their class name.
        for (const char* name : {"ArcadeScreen", "InfoScreen", "TimerScreen", "ControllersScreen"}) {
            const std::string className = name;
            screens::registerScreen(className, [this, className](const qz::tools::Any&) -> BasePopup* {
                return TestPopup::create(&journal, className);
            });
        }
        mainmenu::setFactory([] { return cocos2d::Scene::create(); });
        GameplayHost::set(&host);
    }

    void TearDown() override
    {
        GuiFixture::TearDown();
        setFocusWidgets(nullptr);
        GameMode* mode = GameMode::getCurrent();
        GameMode::setCurrent(nullptr);
        delete mode;
        GameplayHost::set(nullptr);
        mainmenu::setFactory(nullptr);
        screens::clearRegistry();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }

    Gameplay* enter()
    {
        scene = Gameplay::create();
        EXPECT_NE(scene, nullptr);
        if (scene != nullptr) {
            runScene(scene);
            step();
        }
        return scene;
    }

    GameModeCreate* enterEditor(int32_t campaign = GameMode::CAMPAIGN_FREE)
    {
        auto* mode = startMode<BackupMode>(campaign, false);
        enter();
        return mode;
    }

    cocos2d::Node* control(const std::string& path) { return scene->findControl(path); }
    bool visible(const std::string& path)
    {
        cocos2d::Node* node = control(path);
        return node != nullptr && node->isVisible();
    }

    // Presses and releases a button where it is drawn.
    void click(const std::string& path)
    {
        auto* widget = dynamic_cast<cocos2d::ui::Widget*>(control(path));
        ASSERT_NE(widget, nullptr) << path;
        const cocos2d::Size size = widget->getContentSize();
        tapAt(widget->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
    void clickInPopup(BasePopup* popup, const std::string& path)
    {
        auto* widget = dynamic_cast<cocos2d::ui::Widget*>(popup->getControl(path));
        ASSERT_NE(widget, nullptr) << path;
        const cocos2d::Size size = widget->getContentSize();
        tapAt(widget->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }

    testsupport::ToolStandIns tools;
    std::shared_ptr<Profile> profile;
    Gameplay* scene = nullptr;
    int destroyed = 0;
    // The editor's play test the host reports, and how often the scene stopped it.
    bool playtest = false;
    int playtestsStopped = 0;

    // The scene's host: quitting deletes the mode (counted), and the fixture's play test.
    class FixtureHost : public GameplayHost {
    public:
        explicit FixtureHost(GameplayFixture& fixture) : fixture(fixture) {}
        void destroyGameMode() override
        {
            ++fixture.destroyed;
            GameMode* mode = GameMode::getCurrent();
            GameMode::setCurrent(nullptr);
            delete mode;
        }
        bool isPlaytesting() const override { return fixture.playtest; }
        void stopPlaytest() override
        {
            ++fixture.playtestsStopped;
            fixture.playtest = false;
        }

    private:
        GameplayFixture& fixture;
    };
    FixtureHost host{*this};
};

} // namespace gameplaytest
