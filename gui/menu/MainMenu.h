#pragma once
// The main menu: the scene every flow of the game starts from and returns to. It shows the big
// Create, Play and Worlds buttons, a bottom row, the level button and the currency counters,
// four looping background animations, the intro video on the first visit of a run, and leads
// a new player through the first-run tutorial. Each button opens a screen of another part of
// the game through the screen factory, or leaves for the gameplay scene.

#include <string>

#include "gui/BaseScene.h"
#include "gui/widgets/LevelButton.h"
#include "online/api/Request.h"

namespace cocos2d {
class Texture2D;
class SpriteFrame;
} // namespace cocos2d

class DialogScreen;
class VideoNode;

// A version text "major.minor.patch" as major x 1000000 + minor x 1000 + patch; two parts
// count patch 0, one part minor and patch 0. No part or more than three parts, or a part that
// is not a decimal integer, give 0.
int parseVersionNumber(const std::string& text);

class MainMenu : public BaseScene {
public:
    static MainMenu* create();

    MainMenu();
    ~MainMenu() override;

    // The first menu of a run plays the intro video and clears this.
    static inline bool introPending = true;
    // Set by the defeat screen: the next menu entry opens the campaigns gallery.
    static inline bool openPlayMenuRequested = false;

    static const std::string LAYOUT;
    static const std::string INTRO_VIDEO;
    static const std::string INTRO_MUSIC;
    static const std::string MENU_MUSIC;
    static const std::string MENU_MUSIC_SOUND;

    // ---- engine and scene hooks ----
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onLastPopupClosed() override;
    void onPopupsChanged() override;
    const std::string& layoutName() override;
    void customAction(const ActionParams& params) override;
    void relayout() override;
    void onBackWithoutPopup() override;
    void afterLayout() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // ---- menu operations ----
    void playIntro();
    void refreshCurrency();
    void updateVideoButton();
    // Binds the buttons for the normal mode or the tutorial's current step.
    void setupButtons();
    // Shows what the tutorial's current step needs; true when nothing more is pending.
    bool runTutorialStep();

    // ---- button actions ----
    void onPlay();
    void onCreate();
    void onWorlds();
    void onSocial();
    void openAccount();
    void onQuests();
    // The tutorial's Skip: every step marked done, the menu in its normal mode at once.
    void onSkipTutorial();
    void onControls();
    void onLevel();
    void onBackButton();
    void onSettings();
    void onHelp();
    void onToggleFullscreen();
    void onVideoChannel();
    // The videos button: the video channel's page, as the hidden channel button opens it.
    void onVideos();
    // The currency counters: the shop.
    void onShop();
    void onFeatured();
    void onIntroFinished(bool skipped);

    // ---- version check, start grants, custom actions ----
    // Computes and logs both version numbers; true when this executable is older than the
    // configuration's "MIN_VERSION".
    bool checkVersion();
    // The platform's starting currencies and the update mana, each once per profile.
    void grantStartCurrencies();
    // The daily bonus, when one is due and not collected today, in the reward popup.
    void showDailyBonus();
    // Asks the online service for a public world; its answer opens the gallery playing it (an
    // answer after the menu is gone is dropped).
    void playWorldById(const std::string& worldId);
    void onWorldFetched(const qz::api::Response& response);

    bool isEntered() const { return entered; }
    cocos2d::ui::Widget* getVideoChannelButton() const { return videoChannelButton; }
    VideoNode* getIntroVideo() const;
    const LevelButton& getLevelButton() const { return levelButton; }

    // The help page; an empty address (the default) opens nothing.
    static std::string helpAddress();

private:
    void bind(const std::string& path, void (MainMenu::*action)());
    void setTouchable(const std::string& path, bool touchable);
    void bindNormalButtons();
    // Opens a page of the game's site in the browser, or says it is not there when the
    // configuration names none.
    void openPage(const std::string& address, const char* what);
    void runFirstRunSkip();
    // Drops the profile's note of the world saved during the tutorial (the world itself stays).
    void forgetTutorialWorld();
    // Shows what the player must be told since the start (PlayerNotices), each once.
    void showPlayerNotices();
    void highlightControl(cocos2d::Node* node);
    void onStepDialogEnd(const std::string& dialogFlag);
    void hideAndroidGroup();
    void startMenuMusic();
    void buyCurrency(const ActionParams& params, const char* kind, int shopTab);
    void buyPack(const ActionParams& params);
    void openMenu(const ActionParams& params);

    bool entered = false;
    cocos2d::ui::Widget* videoChannelButton = nullptr;
    LevelButton levelButton;
    DialogScreen* tutorialDialog = nullptr;
    cocos2d::Texture2D* retainedTextures[2] = {nullptr, nullptr};
    cocos2d::SpriteFrame* retainedFrames[2] = {nullptr, nullptr};
};

// Start-up registration of the menu: other screens reach it through mainmenu::create().
void registerMenuScreens();
