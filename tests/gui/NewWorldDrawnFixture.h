#pragma once
// Drawn tests that go through the new-world dialog to the gameplay scene (EGL, 768 x 432):
// the editor's and the gameplay scene's screens registered, the worlds gallery wired to the
// game, a profile with the given flags set, and mouse clicks on the dialog's controls.

#include <initializer_list>
#include <memory>

#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/GameModeHost.h"
#include "foundation/Localization.h"
#include "GuiFixture.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/EditorScreens.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/online/WorldsGallery.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "support/RenderLayerFixture.h"

namespace testsupport {

class NewWorldDrawnTest : public RenderLayerTest {
protected:
    // Call from the test's SetUp in place of RenderLayerTest::SetUp. With `gameFactories`, the
    // game's factories are registered first (the screens and services set here then override
    // theirs).
    void setUpNewWorld(std::initializer_list<const char*> profileFlags, bool gameFactories = false)
    {
        width = 768;
        height = 432;
        RenderLayerTest::SetUp();
        if (gameFactories) registerGameFactories();
        auto profile = std::make_shared<Profile>();
        for (const char* flag : profileFlags) profile->getFlags().setBool(flag, true);
        ProfileManager::getInstance().setCurrentProfile(profile);
        setModeHost(&GameModeHost::getInstance());
        screens::clearRegistry();
        registerEditorScreens();
        registerGameplayScreens();
        saved = WorldsGallery::services();
        WorldsGallery::Services& game = WorldsGallery::services();
        game = WorldsGallery::Services();
        game.destroyGameMode = [] { Game::getInstance()->destroyGameMode(); };
        game.startCreateMode = [](uint32_t w, uint32_t h) { Game::getInstance()->startCreateMode(w, h); };
        game.createGameplayScene = []() -> cocos2d::Scene* { return Gameplay::create(); };
        GameplayHost::set(nullptr);
    }

    void TearDown() override
    {
        setModeHost(nullptr);
        RenderLayerTest::TearDown();
        WorldsGallery::services() = saved;
        GameplayHost::set(nullptr);
        screens::clearRegistry();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
    }

    // The test's scene becomes the one drawn and read back.
    void show(cocos2d::Scene* next)
    {
        next->retain();
        scene->release();
        scene = next;
    }

    // The GUI's resources and English texts, a test menu scene drawn and running, and the
    // new-world dialog pushed over it and settled; null when the dialog cannot be made.
    CreateWorld* openCreateDialog()
    {
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        guitest::TestScene* menu = guitest::TestScene::create(nullptr);
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) return nullptr;
        show(menu);
        director->replaceScene(menu);
        step(2);
        CreateWorld* dialog = CreateWorld::create(1);
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr) return nullptr;
        menu->getPopupStack().push(dialog);
        step(75);
        return dialog;
    }

    // Presses and releases the left button over the middle of the node, a frame each.
    void clickAt(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        const cocos2d::Vec2 at = node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
        const float top = director->getWinSize().height;
        view->injectMouseButton(0, true, at.x, top - at.y);
        step(1);
        view->injectMouseButton(0, false, at.x, top - at.y);
        step(1);
    }

    WorldsGallery::Services saved;
};

} // namespace testsupport
