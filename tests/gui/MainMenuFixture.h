#pragma once
// The main menu headless with a scripted clock: the game's layouts and texts, a loopback sound
// engine, a fresh profile, and screens the factory makes as plain popups that record their
// opening.
#include <memory>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "foundation/Localization.h"
#include "foundation/audio/StreamedSound.h"
#include "gui/Audio.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/MainMenuServices.h"
#include "modes/PlayFlow.h"
#include "online/ConfigVariables.h"
#include "platform/os/OsSystem.h"
#include "progress/Profile.h"
#include "store/CurrencyEffects.h"
#include "support/LoopbackAudio.h"

namespace menutest {

using cocos2d::Vec2;

// A screen the factory makes in the tests: a plain popup of its class's name.
class FakeScreen : public BasePopup {
public:
    static FakeScreen* create(const std::string& name) { return createPopup<FakeScreen>(name); }
    explicit FakeScreen(std::string name) : name(std::move(name)) { loadedLayout = "TestPopup"; }
    const std::string& layoutName() override { return name; }

private:
    std::string name;
};

class MainMenuFixture : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        linkGameResources();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        ASSERT_TRUE(loopback.ready());
        audio::setEngine(&loopback.engine);
        loopback.engine.setCategoryVolume("music", 1.0f);
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
        ConfigVariables::clear();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents(); // nothing left from earlier tests
        mainMenuServices() = MainMenuServices();
        // No play flow: the menu's starts of play end before they begin.
        PlayFlow::set(nullptr);
        MainMenu::introPending = false;
        MainMenu::openPlayMenuRequested = false;
        screens::clearRegistry();
        for (const char* name : {"PlayModeScreen", "DailyQuestsScreen", "WorldsGallery", "SettingsScreen",
                                 "ControllersScreen", "MissionTrackerPopup", "CreateWorld", "ShopScreen",
                                 "BuyPromoScreen", "PromoPackScreen", "CampaignDetail"}) {
            const std::string screen = name;
            screens::registerScreen(screen, [this, screen](const qz::tools::Any& argument) -> BasePopup* {
                opened.push_back(screen);
                openedWith.push_back(argument);
                return FakeScreen::create(screen);
            });
        }
    }
    void TearDown() override
    {
        if (BaseScene* current = BaseScene::getCurrent()) current->getPopupStack().closeAll();
        ExitScreen::openCount = 0;
        menu = nullptr;
        GuiFixture::TearDown();
        screens::clearRegistry();
        mainMenuServices() = MainMenuServices();
        audio::unloadInterfaceSounds();
        audio::setEngine(nullptr);
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        ConfigVariables::clear();
        CurrencyEffects::setCounterAnimation(false, nullptr);
        platform::os::setInternetConnectedOverride(-1);
        MainMenu::introPending = true;
    }

    MainMenu* enterMenu()
    {
        menu = MainMenu::create();
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) return nullptr;
        if (director->getRunningScene() == nullptr)
            runScene(menu);
        else {
            director->replaceScene(menu);
            step();
        }
        return menu;
    }

    // The game's tick delivers posted events; the sound engine runs its own pass.
    void tick()
    {
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        step();
        loopback.step();
    }

    void click(const std::string& path)
    {
        cocos2d::Node* node = menu->getControl(path);
        ASSERT_NE(node, nullptr) << path;
        tapAt(node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
    }

    bool touchable(const std::string& path)
    {
        auto* widget = menu->getControl<cocos2d::ui::Widget>(path);
        return widget != nullptr && widget->isTouchEnabled();
    }

    qz::tools::StreamedSound* menuMusic()
    {
        return dynamic_cast<qz::tools::StreamedSound*>(loopback.engine.getSound(MainMenu::MENU_MUSIC_SOUND));
    }

    // Puts the tutorial back to the start of a step, as other screens do by setting flags.
    void reopenTutorial(bool createDone, bool playDone)
    {
        ProfileFlags& flags = profile->getFlags();
        flags.setBool("FTUE_MAIN_MENU_CREATE_DONE", createDone);
        flags.setBool("FTUE_MAIN_MENU_PLAY_DONE", playDone);
        flags.setBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", false);
        flags.setBool("FLAG_FTUE_FINISHED", false);
    }

    testsupport::LoopbackAudio loopback;
    std::shared_ptr<Profile> profile;
    MainMenu* menu = nullptr;
    std::vector<std::string> opened;
    // The argument each opened screen was made with.
    std::vector<qz::tools::Any> openedWith;
};

} // namespace menutest
