#pragma once
// The editor's world screens on a test scene with the game's layouts and texts: modes started
// and ended through the world-opening services the way the game does it (counted), test popups
// for the screens of other parts of the game, and clicks where the controls are drawn.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GuiFixture.h"
#include "foundation/Localization.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/EditorScreens.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameModeCreate.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"

namespace editortest {

using guitest::TestPopup;

class EditorFixture : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        linkGameResources();
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        profile = std::make_shared<Profile>();
        profile->getFlags().setBool("SHOWED_CREATE_CONTROLS", true);
        ProfileManager::getInstance().setCurrentProfile(profile);
        screens::clearRegistry();
        registerEditorScreens();
        registerGameplayScreens();
        for (const char* name : {"MissionTrackerPopup", "WorldsGallery", "DeleteWorldConfirmationScreen",
                                 "WorldNameScreen", "MissingElementScreen"}) {
            const std::string className = name;
            screens::registerScreen(className, [this, className](const qz::tools::Any&) -> BasePopup* {
                return TestPopup::create(&journal, className);
            });
        }
        mainmenu::setFactory([this] {
            ++menus;
            return cocos2d::Scene::create();
        });
        WorldsGallery::Services& game = WorldsGallery::services();
        saved = game;
        game = WorldsGallery::Services();
        game.destroyGameMode = [this] {
            ++destroyed;
            GameMode* mode = GameMode::getCurrent();
            GameMode::setCurrent(nullptr);
            delete mode;
        };
        game.startCreateMode = [this](uint32_t width, uint32_t height) { startEditor(width, height); };
        game.createGameplayScene = []() -> cocos2d::Scene* { return Gameplay::create(); };
        GameplayHost::set(nullptr);
    }

    void TearDown() override
    {
        GuiFixture::TearDown();
        GameMode* mode = GameMode::getCurrent();
        GameMode::setCurrent(nullptr);
        delete mode;
        WorldsGallery::services() = saved;
        GameplayHost::set(nullptr);
        mainmenu::setFactory(nullptr);
        screens::clearRegistry();
        StoryManager::getInstance().stopCampaign();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }

    // A create mode as the game starts it.
    GameModeCreate* startEditor(uint32_t width, uint32_t height)
    {
        GameMode* old = GameMode::getCurrent();
        GameMode::setCurrent(nullptr);
        delete old;
        auto* mode = new GameModeCreate();
        GameMode::setCurrent(mode);
        EXPECT_TRUE(mode->createGameBoard(static_cast<int32_t>(width), static_cast<int32_t>(height)));
        ++started;
        return mode;
    }

    // A screen of the editor made (after the test scene, whose start empties the autorelease
    // pool) and pushed on the test scene, its entrance over.
    template <class Make>
    auto open(Make make)
    {
        if (scene == nullptr) scene = openScene();
        auto* popup = make();
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) return popup;
        scene->getPopupStack().push(popup);
        advance(1.0f);
        return popup;
    }

    BaseScene* runningScene() { return dynamic_cast<BaseScene*>(director->getRunningScene()); }

    // The point of a widget's centre on the screen (design space, y up).
    static cocos2d::Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }

    void click(BasePopup* popup, const std::string& path)
    {
        cocos2d::Node* node = popup->getControl(path);
        ASSERT_NE(node, nullptr) << path;
        tapAt(centreOf(node));
    }

    // Mouse button held down over a control, or let go there.
    void press(BasePopup* popup, const std::string& path, bool down)
    {
        cocos2d::Node* node = popup->getControl(path);
        ASSERT_NE(node, nullptr) << path;
        const cocos2d::Vec2 at = centreOf(node);
        view->injectMouseButton(0, down, at.x, director->getWinSize().height - at.y);
    }

    std::string textOf(BasePopup* popup, const std::string& path)
    {
        auto* label = dynamic_cast<cocos2d::ui::Text*>(popup->getControl(path));
        return label != nullptr ? label->getString() : "<none>";
    }

    bool visible(BasePopup* popup, const std::string& path)
    {
        cocos2d::Node* node = popup->getControl(path);
        return node != nullptr && node->isVisible();
    }

    std::shared_ptr<Profile> profile;
    guitest::TestScene* scene = nullptr;
    WorldsGallery::Services saved;
    int destroyed = 0;
    int started = 0;
    int menus = 0;
};

} // namespace editortest
