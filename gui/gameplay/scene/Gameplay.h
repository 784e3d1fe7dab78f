#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "gui/BaseScene.h"
#include "gui/widgets/GameplayQuickBar.h"
#include "gui/widgets/LevelButton.h"

namespace cocos2d {
class Texture2D;
namespace ui {
class Text;
}
} // namespace cocos2d
namespace qz::tools {
class Sound;
}
class GameRender;
class MessageWidget;

// The scene on which every game mode plays its world. It does not step the world (the game
// mode does, from the game's timers); it owns the node that draws the board ("Render" under
// "bottom_left"), builds and refreshes the head-up display (the top bar with its tools and
// menus, the countdown stopwatch, the level counters, the message banner, the play and skin
// buttons), answers the game's named events and opens the in-game popups. Screens built
// elsewhere open through the screen factory by class name.
//
// Sources: Gameplay.cpp (life cycle, events, the frame), GameplayTopBar.cpp (the bar, its
// buttons and lock states), GameplayLevelHud.cpp (stopwatch, exit flow, counters, play test),
// GameplayDeepLinks.cpp (marketing actions).
class Gameplay : public BaseScene {
public:
    // The layout's name; Gameplay::getCurrent tells the scene apart by this very object.
    static const std::string LAYOUT_NAME;

    // Tool kinds of the board tools the bar offers, with their lock names.
    static constexpr int32_t TOOL_KINDS = 5;
    // The banner of a Play (P) in a world without a character to take over.
    static constexpr const char* NOTHING_TO_PLAY_ID = "NothingToPlay";
    static constexpr float NOTHING_TO_PLAY_SECONDS = 2.5f;
    // The banner when the player lets go of what he steers: P takes it back.
    static constexpr const char* LET_GO_ID = "LetGo";
    static constexpr float LET_GO_SECONDS = 5.0f;

    // The colours of the countdown label by the seconds left (red, green, blue, alpha).
    static cocos2d::Color4B countdownColour(float remaining);

    static Gameplay* create();
    // The director's running scene when it is the gameplay scene, else null.
    static Gameplay* getCurrent();

    Gameplay();
    ~Gameplay() override;

    // ---- engine node ----
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;

    // ---- scene hooks ----
    void onFirstPopupOpened() override;
    void onLastPopupClosed() override;
    const std::string& layoutName() override;
    // Marketing actions (deep links): purchases, the play flow's screens, the world creation
    // after a victory, the daily quests, the online gallery and a public world
    // (GameplayDeepLinks.cpp).
    void customAction(const ActionParams& params) override;
    void relayout() override;
    void addTouchCallback(cocos2d::ui::Widget* widget, std::function<void()> callback,
                          qz::tools::Sound* clickSound) override;
    void onWidgetTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType eventType) override;
    void onBackWithoutPopup() override;
    void afterLayout() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override { onGlobalEvent(name, data); }
    void onGlobalEvent(const std::string& name, const qz::tools::Any& data);

    // ---- top bar (GameplayTopBar.cpp) ----
    void buildTopBar();
    // Shows the "Selected" mark of the bar's buttons named first or second, hides the others'.
    void highlightTopBarButtons(const std::string& first, const std::string& second);
    void openElementMenu();
    void openWorldMenu();
    void openMissions();
    void selectEraser();
    void openToolMenu();
    void onToolButton(int32_t kind);
    void selectTool(int32_t kind);
    void onBrushSizeButton(int32_t size);
    void undo();
    void resetUndoIcon();
    void togglePause();
    void refreshPauseIcons();
    void openConfigScreen();
    void onReloadButton();
    void openCommunityOverlay();
    // The currency counters: the shop, over nothing else.
    void onShopButton();
    void openControllersHelp();
    void refreshEraserButton();
    // The tool-menu, undo and (editor only) pause, options, capture and world buttons.
    void refreshLockStates();
    void refreshCurrencyLabels();
    bool isBrushSizePanelOpen();
    void hideBrushSizePanel();
    void setUserIcon(const std::string& imagePath);
    void showUserIconLoading();

    // ---- stopwatch, exit flow, level counters (GameplayLevelHud.cpp) ----
    void openTimerScreen();
    void refreshCountdownWidget();
    void refreshCountdownLabel();
    void onExitButton();
    // The player lets go of what he steers (the Exit button or Back over the play controls):
    // the play controls close, and a banner says that P takes it back.
    void letGoOfTheSteered();
    // To the main menu at the next frame; an editor's world with changes that are not saved
    // asks first whether to save them, leave them or stay.
    void leaveToMainMenu() override;
    // The editor's own world has changes since it was last saved (story levels and play-only
    // worlds come back as their campaign made them, so they never count).
    bool hasUnsavedWork() const;
    // The window is asked to close (its button, the window manager's close): true when the game
    // may end now. With changes that are not saved the close is refused and the exit button's
    // question is asked; the answer decides (Save saves and the game ends once the world is
    // written, Don't save ends it, Cancel stays). A close while a save is under way ends the
    // game once it has landed. Asked again while the question (or that save) is up: true.
    // A save that is refused or fails leaves the game running with the world and its changes.
    bool mayCloseWindow();
    // The game ends once the save under way has landed (a window close waits for it).
    bool isQuittingAfterSave() const { return quitAfterSave; }
    // The question about the unsaved changes is on the stack.
    bool isQuestionUp() const;
    void setExitIcons(bool exitVisible, bool closeVisible);
    void showPlaytestExitIcon();
    // On the running gameplay scene, when there is one.
    static void endPlaytestHud();
    void openJobLevelConfig();
    void openSkinScreen();
    void onPlayEditButton();
    cocos2d::Node* acquireFinishCounter();
    void releaseFinishCounter(cocos2d::Node* node);
    cocos2d::Node* acquireJobsConfigButton();
    void releaseJobsConfigButton(cocos2d::Node* node);

    // ---- deep links (GameplayDeepLinks.cpp) ----
    // Only while a victory screen is the top popup: the world creation (the maze preset first).
    void openCreateWorldAfterVictory();
    void openPacmanWorldAfterVictory();
    void openDailyQuests();
    void openOnlineGallery();
    // Asks for the public world; each world of the answer opens in a gallery on the gameplay
    // scene running then.
    void playOnlineWorld(const std::string& worldId);
    bool isVictoryOnTop() const;

    // ---- what the rest of the game and tests look at ----
    // The render node under "bottom_left", or null.
    GameRender* getRender();
    MessageWidget* getMessageWidget() const { return messageWidget; }
    GameplayQuickBar& getQuickBar() { return quickBar; }
    // A screen of another part of the game by its class name, pushed on this scene's stack;
    // the popup carries its class name as its node name. Null when the class is missing (the
    // factory then shows its notice).
    BasePopup* openScreen(const std::string& className, bool closeOthers);
    // The top popup is of that class (made by openScreen, or one of the scene's own).
    bool isTopPopup(const std::string& className) const;
    bool isTopBarBuilt() const { return topBarBuilt; }
    bool isCountdownShown() const { return countdownShown; }
    bool isExitRequested() const { return exitRequested; }
    bool isQuitRequested() const { return quitRequested; }
    bool isLeaveRequested() const { return leaveRequested; }
    bool isLeavingAfterSave() const { return leaveAfterSave; }
    int32_t getLastCampaignType() const { return lastCampaignType; }
    qz::tools::Sound* getToolTabSound() const { return toolTabSound; }
    const std::pair<cocos2d::Node*, cocos2d::Node*>& getFinishCounters() const { return finishCounters; }
    const std::pair<cocos2d::Node*, cocos2d::Node*>& getJobsConfigButtons() const { return jobsConfigButtons; }

    // The one-second accumulator of the countdown label, kept across scenes.
    static inline float secondsAccumulator = 0.0f;

    // Enabled state last applied to a top-bar button, and the bound groups.
    struct ButtonStates {
        bool eraser = true, undo = true, pause = true, options = true, capture = true, world = true, toolMenu = true;
    };
    struct BoundGroups {
        bool elementMenu = false, toolButtons = false, eraser = false, undo = false, pause = false,
             configuration = false, storyButtons = false;
    };
    const ButtonStates& getEnabledStates() const { return enabledStates; }
    const BoundGroups& getBoundGroups() const { return bound; }

private:
    // Binds the button at the path to the action with the click sound; a missing control is
    // logged by the lookup.
    void bindButton(const std::string& path, std::function<void()> action, qz::tools::Sound* sound);
    void setAllEnabledStates();
    void loadTopBarVariant();
    void bindEditingButtons(bool pixelArt);
    void fillAuthorBox();
    void replaceRenderNode();
    // The frame's play controls; true when the frame goes on to the editing lock states.
    bool updatePlayControls();
    void prepareLevelHudPools();
    void releaseLevelHudPools();
    bool isPixelArt() const;
    // A profile flag that is present and true (a missing one, or no profile, reads false).
    static bool profileFlag(const std::string& name);
    // The pixel-art button of a tool kind ("Brush" ... "Pick"), empty for other kinds.
    static std::string pixelArtButton(int32_t kind);
    // Replaces the children of a node by one child.
    static void replaceChildren(cocos2d::Node* parent, cocos2d::Node* child);
    void setChildVisible(const std::string& path, bool visible);

public:
    // The control at the full path from the layout's root, or null without a log line (for
    // controls that may be absent).
    cocos2d::Node* findControl(const std::string& path);

    GameplayQuickBar quickBar;
    ButtonStates enabledStates;
    BoundGroups bound;
    std::pair<cocos2d::Node*, cocos2d::Node*> jobsConfigButtons{nullptr, nullptr};
    std::pair<cocos2d::Node*, cocos2d::Node*> finishCounters{nullptr, nullptr};
    cocostudio::timeline::ActionTimeline* recordingAnimation = nullptr;
    qz::tools::Sound* toolTabSound = nullptr;
    cocos2d::Node* undoButton = nullptr;
    LevelButton levelButton;
    MessageWidget* messageWidget = nullptr;
    cocos2d::Node* featureNode = nullptr;
    bool exitRequested = false;
    bool quitRequested = false;
    // Set by a leave that asked nothing or was answered; carried out by the next update.
    bool leaveRequested = false;
    // The player chose to save before leaving: the scene leaves once that save is over and
    // stays when it failed or was given up.
    bool leaveAfterSave = false;
    // The question about the unsaved changes was asked by a close of the window: its answer
    // ends the game instead of leaving for the menu.
    bool quitOnAnswer = false;
    // A save under way, then the end of the game (a window close asked for it meanwhile); given
    // up when the save fails or is given up.
    bool quitAfterSave = false;
    bool authorAnonymous = true;
    cocos2d::Node* stopwatch = nullptr;
    cocos2d::ui::Text* countdownLabel = nullptr;
    cocos2d::ui::Widget* countdownTimerButton = nullptr;
    bool countdownShown = false;
    bool topBarBuilt = false;
    int32_t lastCampaignType = 0;
    // The GUI atlas held while the scene lives; released by pointer, since the cache may have
    // dropped it (a new GL context) and hold another texture under the same name by then.
    cocos2d::Texture2D* retainedAtlas = nullptr;
};

// Registers the gameplay scene's own popups with the screen factory ("ToolScreen").
void registerGameplayScreens();
