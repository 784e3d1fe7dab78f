#include <cstdint>
#include <memory>
#include <string>

#include "app/Analytics.h"
#include "app/App.h"
#include "app/Game.h"
#include "app/GameGameplayHost.h"
#include "app/KeyboardLighting.h"
#include "app/compose/Compose.h"
#include "2d/FontFreeType.h"
#include "components/maze/Component_PacmanGame.h"
#include "foundation/Localization.h"
#include "gui/BaseScene.h"
#include "gui/accounts/AccountScreens.h"
#include "gui/PopupStack.h"
#include "gui/campaign/CampaignScreens.h"
#include "gui/campaign/CampaignServices.h"
#include "gui/campaign/LoadingScreen.h"
#include "gui/campaign/LevelEndScreens.h"
#include "gui/quests/QuestScreens.h"
#include "gui/quests/ShareScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/EditorScreens.h"
#include "gui/editor/EditorServices.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "gui/gameplay/arcade/PlayScreens.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/MainMenuServices.h"
#include "gui/online/WorldsGallery.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/store/StoreScreens.h"
#include "gui/social/ProfileWorlds.h"
#include "gui/social/SocialScreens.h"
#include "online/LoginController.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"

namespace {

// The arcade screen lights the keyboard.
void fillArcadeServices()
{
    ArcadeServices& arcade = arcadeServices();
    arcade.showPlatformerKeys = [] { KeyboardLighting::getInstance()->showPlatformerKeys(); };
    arcade.showGameplayKeys = [] { KeyboardLighting::getInstance()->showGameplayKeys(); };
    arcade.highlightKey = [](uint16_t key) { KeyboardLighting::getInstance()->highlightKey(key); };
    arcade.highlightKeyWithColour = [](uint16_t key, uint32_t colour) {
        KeyboardLighting::getInstance()->highlightKeyWithColour(key, colour);
    };
    // The ready countdown of a maze level ended: its tip goes and the move sound starts.
    arcade.mazeStartDelayEnded = [](Entity* hero) {
        if (Component_PacmanGame* game = Component_PacmanGame::of(hero)) {
            game->hideReadyTip(true);
            game->updateMoveSound();
        }
    };
}

// The world popup saves and shares through the saving coordinator (its states, dialogs,
// thumbnail and failure handling); an untitled world asks for its name first, and the dialog
// then saves or shares it with the popup's description.
void fillWorldPopupServices()
{
    InfoScreen::Services& worldPopup = InfoScreen::services();
    worldPopup.saveWorld = [](const std::string& title, const std::string& description) {
        SaveWorldCoordinator::getInstance()->saveWorld(title, description, nullptr);
    };
    worldPopup.shareWorld = [](const std::string& title, const std::string& description) {
        SaveWorldCoordinator::getInstance()->shareWorld(title, description, nullptr, false);
    };
    worldPopup.askWorldName = WorldNameScreen::ask;
}

void fillEditorAnalytics()
{
    EditorAnalytics& editor = editorAnalytics();
    editor.logBackground = [](const std::string& id) { Analytics::logBackground(id); };
    editor.logWorld = [](const std::string& title, const std::string& id) { Analytics::logWorld(title, id); };
    editor.logProfileView = [](const std::string& name, const std::string& id, const std::string& previous) {
        Analytics::logShowPlayerProfile(name, id, OnlineManager::getInstance()->isLoggedIn(), previous);
    };
}

// Screens reach the main menu through mainmenu::create(); the menu reaches the program above
// it through its services.
void fillMainMenuServices()
{
    MainMenuServices& menu = mainMenuServices();
    menu.logTutorialStep = [](const std::string& step) { Analytics::logTutorialStep(step); };
    menu.toggleFullscreen = [] { App::getInstance()->toggleFullscreen(); };
    menu.destroyGameMode = [] {
        if (Game::getInstance()->getGameMode() != nullptr) Game::getInstance()->destroyGameMode();
    };
    menu.showKeyboardLighting = [] { KeyboardLighting::getInstance()->showDefault(); };
    menu.logScreenFrom = [](const std::string& id, const std::string& from) { Analytics::logScreenFrom(id, from); };
    menu.isCampaignUnlocked = [](const std::string& campaign) {
        const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
        return profile != nullptr && profile->isCampaignUnlocked(campaign);
    };
}

// The campaign screens report to the analytics; the store's screens wait for a purchase on the
// plain loading screen.
void fillCampaignServices()
{
    CampaignServices& campaign = campaignServices();
    campaign.logPreviousLocation = [](const std::string& location) { Analytics::logPreviousLocation(location); };
    campaign.logTutorialCompleted = [] { Analytics::logTutorialCompleted(); };
    campaign.logShowCampaignInfos = [](const std::string& id, const std::string& bought, const std::string& from) {
        Analytics::logShowCampaignInfos(from, bought, id);
    };
    campaign.logOffer = [](const std::string& item, const std::string& currency) {
        Analytics::logElementOffer(item, currency);
    };
    sceneHooks().makeLoadingScreen = [](const std::string& text) -> BasePopup* {
        LoadingScreen* waiting = LoadingScreen::create();
        if (waiting != nullptr) waiting->setText(text);
        return waiting;
    };
}

// The "totalTimePlayed" text of the current profile.
std::string hoursPlayed()
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const int32_t seconds = profile != nullptr ? profile->getFlags().getInteger("USER_PLAYING_TIME", 0) : 0;
    return Analytics::hoursPlayedLabel(seconds > 0 ? seconds : 0);
}

// The account screens open the login controller's next steps; its registrations and logins are
// reported with the hours played ("player_registration" also counts for the missions), and so
// is a world shared from the share popup.
void fillAccountServices()
{
    registerAccountScreens();
    ShareScreen::shareReported() = [](const std::string& network) { Analytics::logShare(hoursPlayed(), network); };
    LoginController::Hooks& login = LoginController::hooks();
    login.reportRegistration = [](const std::string& source) {
        Analytics::logPlayerRegistration(hoursPlayed(), source);
    };
    login.reportLogin = [](const std::string& source) { Analytics::logLogin(hoursPlayed(), source); };
}

} // namespace

// The online manager's waiting popup. A waiting popup already on top is left alone and not
// kept: the manager then has none to close.
void fillOnlineScreens()
{
    static WaitingScreen* waiting = nullptr;
    OnlineManager::Screens& online = OnlineManager::screens();
    online.showWaiting = [](const std::string& message) {
        if (waiting == nullptr) {
            BaseScene* scene = BaseScene::getCurrent();
            if (scene == nullptr) return false;
            WaitingScreen* popup = WaitingScreen::create();
            if (popup == nullptr) return false;
            const PopupStack& stack = scene->getPopupStack();
            if (!stack.empty() && stack.getTop()->layoutName() == popup->layoutName()) return false;
            popup->retain();
            scene->getPopupStack().push(popup);
            waiting = popup;
        }
        if (!message.empty()) waiting->setInfo(message);
        return true;
    };
    online.hideWaiting = [] {
        if (waiting == nullptr) return;
        waiting->close();
        waiting->release();
        waiting = nullptr;
    };
}

void compose::screens()
{
    registerMenuScreens();
    registerGameplayScreens();
    registerPlayScreens();
    registerEditorScreens();
    registerSaveScreens();
    registerStoreScreens();
    registerCampaignScreens();
    registerLevelEndScreens();
    registerOnlineScreens();
    registerSocialScreens();
    registerQuestScreens();
    // A player's profile lists their shared worlds through the gallery browser.
    ProfileWorldsFeed::set(&GalleryWorldsFeed::getInstance());
    // The arcade screen takes the scene's keys and mouse buttons while it is on top, and
    // player control opens it.
    installArcadeScreen();
    fillArcadeServices();
    fillWorldPopupServices();
    fillEditorAnalytics();
    fillMainMenuServices();
    fillOnlineScreens();
    fillAccountServices();
    fillCampaignServices();
    GameplayHost::set(&GameGameplayHost::getInstance());
    // Chinese and Japanese glyphs come from the fallback font in the shapes of the language shown.
    Localization::getInstance().setLanguageListener(
        [](const std::string& code) { cocos2d::FontFreeType::setGlyphLanguage(code); });
}
