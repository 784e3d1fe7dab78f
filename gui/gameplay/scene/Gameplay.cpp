/*
 * Keeps the gameplay scene running from layout to exit and decides when it may be left. init() and
 * afterLayout() build the bar, the render node and the widgets; onGlobalEvent() then keeps them in
 * step with the game, and update() does the work of each frame. Back presses and answers about
 * leaving are mostly kept as flags, which update() tests in a fixed order, so the change to the
 * menu is made from the frame and not inside a callback. The game mode is looked up anew where it
 * is needed and can be null. What init() and afterLayout() acquire or switch off is given back in
 * onExit().
 */
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/ScreenEvents.h"
#include "gui/gameplay/scene/PushPopSettings.h"

#include "components/control/Component_Controllable.h"
#include "components/control/PlayerControl.h"
#include "components/laser/Component_LaserBase.h"
#include "elements/NoteBehaviours.h"
#include "elements/SparkBehaviours.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundEngine.h"
#include "gui/Audio.h"
#include "gui/BasePopup.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/gameplay/popups/JobLevelConfigPopup.h"
#include "gui/gameplay/popups/PianoNoteScreen.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "gui/gameplay/popups/HintScreen.h"
#include "gui/gameplay/popups/MissionScreen.h"
#include "gui/gameplay/popups/ToolScreen.h"
#include "gui/gameplay/scene/GameplayNavigationHost.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/widgets/MessageWidget.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "render/GameRender.h"
#include "store/SkinDepot.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "editor/ActionTimeline.h"
#include "editor/CSLoader.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace {

const char* const kToolTabFile = "GameResources/SFX/GUI/Game/s_gui_toolbar_button.ogg";
const char* const kRecordingTimeline = "GameResources/GUI/TopBars/AniRecording.csb";
const char* const kGuiAtlas = "GameResources/GUI/GuiAtlas.png";

// The events the scene answers, in the order it registers for them.
const char* const kEvents[] = {GameMode::GAME_STATE_SAVED_EVENT,
                               GameMode::WORLD_LOADED_EVENT,
                               screen_events::START_GAME_MODE,
                               screen_events::OPEN_NOTE,
                               screen_events::OPEN_BATTERY,
                               screen_events::OPEN_SWITCH,
                               screen_events::OPEN_SIGN,
                               screen_events::CURRENCY_CHANGED,
                               EVictoryBehaviour::CONDITION_ADDED,
                               EVictoryBehaviour::CONDITION_REMOVED,
                               control_events::STARTED_CONTROL,
                               control_events::STOPPED_CONTROL,
                               screen_events::STARTED_CONTROL_LASER,
                               screen_events::STOPPED_CONTROL_LASER,
                               screen_events::LEAVE_AFTER_SAVE,
                               screen_events::LEAVE_WITHOUT_SAVING};

// The player's render switches while a pixel-art world is played (at most one scene holds them).
std::unique_ptr<PushPopSettings>& savedRenderSwitches()
{
    // An empty pointer means that no scene holds the switches; afterLayout() fills it and onExit()
    // tests it to know whether there is something to restore.
    static std::unique_ptr<PushPopSettings> settings;
    return settings;
}

// The render options the renderer reads: "rendering-user/background" := 1.
void showBackground()
{
    // When the section is missing or is not an object nothing is written, but the event below is
    // still sent, so the renderer is told in both cases.
    if (qz::tools::JSONNode* user = ConfigManager::get("rendering-user"); user != nullptr && user->isObject()) {
        user->addNodeToObject("background", qz::tools::JSONNode::newNumber(1));
    }
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameRender::CONFIGURATION_EVENT);
}

} // namespace

// Maps class names to functions that make the popup, so that openScreen() and the event handler
// can open them by name. Each name is tested by itself, so a name that is already registered keeps
// its first maker while the others are still added.
void registerGameplayScreens()
{
    // The scene's own popups.
    // Start-up may run again (tests compose the game more than once).
    if (!screens::isRegistered("ToolScreen"))
        screens::registerScreen("ToolScreen", [](const qz::tools::Any&) -> BasePopup* { return ToolScreen::create(); });
    if (!screens::isRegistered("PianoNoteScreen"))
        screens::registerScreen("PianoNoteScreen", [](const qz::tools::Any& argument) -> BasePopup* {
            // The maker gives null when the argument does not hold a PianoTarget. No popup is made
            // in that case, because a note editor without its piano cell would have nothing to
            // edit.
            const auto* piano = argument.getIf<PianoNoteScreen::PianoTarget>();
            PianoNoteScreen* screen = piano != nullptr ? PianoNoteScreen::create() : nullptr;
            if (screen != nullptr) screen->setNoteBehaviour(*piano);
            return screen;
        });
    if (!screens::isRegistered("JobLevelConfigPopup"))
        screens::registerScreen("JobLevelConfigPopup",
                                [](const qz::tools::Any&) -> BasePopup* { return JobLevelConfigPopup::create(); });
    if (!screens::isRegistered("MissionScreen"))
        screens::registerScreen("MissionScreen",
                                [](const qz::tools::Any&) -> BasePopup* { return MissionScreen::create(); });
    if (!screens::isRegistered("SkinScreen"))
        screens::registerScreen("SkinScreen", [](const qz::tools::Any&) -> BasePopup* { return SkinScreen::create(); });
    if (!screens::isRegistered("HintScreen"))
        screens::registerScreen("HintScreen", [](const qz::tools::Any&) -> BasePopup* { return HintScreen::create(); });
}

// The address of this string matters as well as its text: getCurrent() compares addresses, so
// layoutName() must return this object and not a copy.
const std::string Gameplay::LAYOUT_NAME = "Gameplay";

bool Gameplay::profileFlag(const std::string& name)
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr && profile->getFlags().getBool(name, false);
}

Gameplay* Gameplay::create()
{
    return BaseScene::createScene<Gameplay>();
}

Gameplay* Gameplay::getCurrent()
{
    // While a transition runs, the director's running scene is the transition itself, which is not
    // a BaseScene. The cast then gives null, as it does when no scene runs at all, so callers must
    // expect null during a fade.
    auto* scene = dynamic_cast<BaseScene*>(cocos2d::Director::getInstance()->getRunningScene());
    // Only this class's layoutName() returns this object, and that is what makes the static_cast
    // below valid. Another scene whose layout name had the same text would still be turned away.
    if (scene == nullptr || &scene->layoutName() != &LAYOUT_NAME) return nullptr;
    return static_cast<Gameplay*>(scene);
}

Gameplay::Gameplay()
{
    GameplayNavigationHost::install();
}

Gameplay::~Gameplay()
{
    // The same releases are made in onExit(). They are repeated here for a scene that is destroyed
    // without having been entered; after onExit() the animation pointer is already null and its
    // release does nothing.
    releaseLevelHudPools();
    CC_SAFE_RELEASE_NULL(recordingAnimation);
}

const std::string& Gameplay::layoutName()
{
    return LAYOUT_NAME;
}

bool Gameplay::isPixelArt() const
{
    const GameMode* mode = GameMode::getCurrent();
    return mode != nullptr && mode->getCampaignType() == GameMode::CAMPAIGN_PIXELART;
}

void Gameplay::setAllEnabledStates()
{
    // Resets the record of what was last applied to the buttons, with every state back to true.
    // The buttons themselves are not touched.
    enabledStates = ButtonStates();
}

// ---------------------------------------------------------------- life cycle

bool Gameplay::init()
{
    releaseLevelHudPools();
    // A failed base init returns before the sound is created and the events are registered, so
    // those steps have nothing to undo.
    if (!BaseScene::init()) return false;
    topBarBuilt = false;

    // The audio engine makes this sound and must also destroy it, which onExit() does; it is not a
    // reference-counted node.
    toolTabSound = audio::engine().createSound<qz::tools::SimpleSound>("toolTab");
    toolTabSound->load(kToolTabFile);

    qz::tools::GlobalNotifier& events = qz::tools::GlobalNotifier::getInstance();
    for (const char* name : kEvents) events.addListener(this, name);

    buildTopBar();
    refreshCountdownWidget();
    setAllEnabledStates();

    // The timeline comes back autoreleased, so without the retain it could be gone after this
    // frame. The macro accepts null, so a timeline that did not load is tolerated here.
    recordingAnimation = cocos2d::CSLoader::createTimeline(kRecordingTimeline);
    CC_SAFE_RETAIN(recordingAnimation);
    // The scene holds its own reference to the atlas, so the texture survives even if the cache
    // lets go of it while the scene is up.
    retainedAtlas = cocos2d::Director::getInstance()->getTextureCache()->addImage(kGuiAtlas);
    CC_SAFE_RETAIN(retainedAtlas);
    events.postEvent(screen_events::GAMEPLAY_READY, qz::tools::Any(this));
    return true;
}

void Gameplay::afterLayout()
{
    // The picker opens on its first tab in every new scene.
    ElementScreen::s_selectedCategory.clear();
    setAllEnabledStates();
    bound = BoundGroups();
    // Pixel-art worlds are drawn without the light effects: the player's switches are kept
    // and turned off until the scene leaves.
    if (isPixelArt()) {
        // The holder must exist before switchOff() runs, because it keeps the player's own values.
        // An existing holder is left alone, since a new one made now would keep the switched-off
        // values instead.
        if (!savedRenderSwitches()) savedRenderSwitches() = std::make_unique<PushPopSettings>();
        PushPopSettings::switchOff();
        qz::tools::GlobalNotifier::getInstance().sendEvent(GameRender::CONFIGURATION_EVENT);
    }
    showBackground();

    if (cocos2d::Node* corner = getControl("bottom_left")) {
        if (GameRender* render = GameRender::create()) {
            // getRender() finds the node by this name under "bottom_left", so the name, the parent
            // and the lookup must change together.
            render->setName("Render");
            corner->addChild(render);
            qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::RENDER_CREATED, qz::tools::Any(render));
        }
        // Siblings have order 0 unless told otherwise, so -1 draws the board's corner before them
        // and the head-up display stays on top.
        corner->setLocalZOrder(-1);
    }

    featureNode = getControl("top_left/Feature");
    if (featureNode != nullptr) featureNode->setVisible(false);

    // The countdown stopwatch.
    stopwatch = getControl("top/CountdownStopwatch");
    const GameMode* mode = GameMode::getCurrent();
    // A total time of 0 means the world has no countdown: the stopwatch stays hidden and update()
    // skips the label's one-second refresh.
    countdownShown = mode != nullptr && mode->getBoard() != nullptr && mode->getBoard()->getCountdownTotalTime() > 0;
    if (stopwatch != nullptr) {
        countdownLabel = getControl<cocos2d::ui::Text>("top/CountdownStopwatch/LabelCountdown");
        countdownTimerButton = getControl<cocos2d::ui::Widget>("top/CountdownStopwatch/CountdownTimerButton");
        addTouchCallback(
            countdownTimerButton, [this] { openTimerScreen(); }, audio::getButtonSound());
        stopwatch->setVisible(countdownShown);
        refreshCountdownLabel();
    }

    quickBar.init(this, getControl("top_left/QuickBar"));

    // The null sound means that onWidgetTouched() plays no click for this button and just runs the
    // callback.
    addTouchCallback(
        getControl<cocos2d::ui::Widget>("top_right/ButtonPlayEdit"), [this] { onPlayEditButton(); }, nullptr);
    addTouchCallback(
        getControl<cocos2d::ui::Widget>("top_right/ButtonSkin"), [this] { openSkinScreen(); }, nullptr);
    setChildVisible("top_right/ButtonSkin", true);

    messageWidget = MessageWidget::create();
    if (messageWidget != nullptr) addChild(messageWidget);

    prepareLevelHudPools();
}

void Gameplay::onEnterTransitionDidFinish()
{
    BaseScene::onEnterTransitionDidFinish();
    GameMode* mode = GameMode::getCurrent();
    // Control that started while another scene ran opens its arcade screen now; the editor's
    // controls help then waits for another visit.
    if (mode != nullptr && mode->getPlayerControl() != nullptr && PlayerControl::hasPendingOpen()) {
        // This branch comes first, so when an arcade screen is pending the controls help is not
        // opened and its flag stays unset.
        mode->getPlayerControl()->openPendingArcade();
    } else if (mode != nullptr && mode->getModeId() == GameMode::CREATE) {
        const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
        if (profile != nullptr && !profile->getFlags().getBool("SHOWED_CREATE_CONTROLS", false)) {
            // The flag is set and the save requested before the screen opens, so the help is not
            // offered again on the next visit, however the player closes it.
            profile->getFlags().setBool("SHOWED_CREATE_CONTROLS", true);
            profile->requestSave();
            openScreen("ControllersScreen", false);
        }
    }
    GameplayHost::get().startMissionScripts();
    if (mode != nullptr) {
        // Until the profile has the flag FTUE_MAIN_MENU_CREATE_DONE, the tutorial campaign's
        // category is selected whatever the world's own campaign type is. Without a profile the
        // flag also reads false.
        GameMode::selectCategoryMode(profileFlag("FTUE_MAIN_MENU_CREATE_DONE") ? mode->getCampaignType()
                                                                               : GameMode::CAMPAIGN_FTUE);
        if (mode->getCampaignType() == GameMode::CAMPAIGN_PIXELART) {
            // afterLayout() cleared the category, so it has to be set before the menu opens for
            // the picker to start on "Art".
            ElementScreen::s_selectedCategory = "Art";
            openElementMenu();
        }
    }
    GameplayHost::get().resumeRecording();
}

void Gameplay::onExitTransitionDidStart()
{
    BaseScene::onExitTransitionDidStart();
    GameplayHost::get().stopRecording();
    GameplayHost::get().stopMissionScripts();
    StoryManager::getInstance().stopCampaign();
    audio::fadeOutMusic(2.0f);
}

void Gameplay::onExit()
{
    BaseScene::onExit();
    CC_SAFE_RELEASE_NULL(recordingAnimation);
    CC_SAFE_RELEASE_NULL(retainedAtlas);
    if (toolTabSound != nullptr) {
        audio::engine().destroySound(toolTabSound);
        toolTabSound = nullptr;
    }
    releaseLevelHudPools();
    if (savedRenderSwitches()) {
        // Destroying the holder puts the player's switches back, so it must come before
        // saveRenderOptions(); the other way round the switched-off values would be written.
        savedRenderSwitches().reset();
        // The branch was saved with the switches off as the scene began to leave; the restored
        // switches are written now, so that a quit before the next save keeps them.
        saveRenderOptions();
    }
}

// ---------------------------------------------------------------- events

void Gameplay::onGlobalEvent(const std::string& name, const qz::tools::Any& data)
{
    GameMode* mode = GameMode::getCurrent();
    // Either pointer can be null here, so the branches below test them before use. A board that is
    // not null implies a mode that is not null, which is why some branches test only the board.
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (name == GameMode::GAME_STATE_SAVED_EVENT) {
        resetUndoIcon();
        refreshCountdownWidget();
        refreshCountdownLabel();
    } else if (name == control_events::STARTED_CONTROL || name == screen_events::STARTED_CONTROL_LASER) {
        if (board != nullptr) board->startCountdownTimer();
        refreshCountdownWidget();
    } else if (name == control_events::STOPPED_CONTROL || name == screen_events::STOPPED_CONTROL_LASER) {
        if (board != nullptr) {
            board->stopCountdownTimer();
            // In the editor, letting go also rewinds the timer, so the next try starts with the
            // full time. In the other modes the timer is only stopped.
            if (mode->getModeId() == GameMode::CREATE) board->resetCountdownTimer();
        }
        refreshCountdownWidget();
        refreshCountdownLabel();
    } else if (name == EVictoryBehaviour::CONDITION_ADDED || name == EVictoryBehaviour::CONDITION_REMOVED) {
        refreshCountdownWidget();
        refreshCountdownLabel();
    } else if (name == screen_events::OPEN_NOTE) {
        // Only a piano cell has a note editor.
        const NoteTarget* note = data.getIf<NoteTarget>();
        // Without a NoteTarget a default cell stands in so that the object can be built; the test
        // below rejects that case before the cell is resolved.
        const PianoNoteScreen::PianoTarget piano{note != nullptr ? note->cell : CellCoord{}};
        if (note != nullptr && board != nullptr && board->getGrid() != nullptr &&
            piano.resolve(*board->getGrid()) != nullptr)
            screens::open(*this, "PianoNoteScreen", qz::tools::Any(piano));
    } else if (name == screen_events::OPEN_BATTERY || name == screen_events::OPEN_SWITCH ||
               name == screen_events::OPEN_SIGN) {
        // The battery, switch and sign popups come with their own parts of the game.
        static const std::map<std::string, std::string> screens = {{screen_events::OPEN_BATTERY, "BatteryScreen"},
                                                                   {screen_events::OPEN_SWITCH, "BatteryScreen"},
                                                                   {screen_events::OPEN_SIGN, "ConfigureSignScreen"}};
        // at() cannot throw here, because this branch is entered only for the three names that are
        // keys of the map. An event without data opens nothing.
        if (!data.empty()) screens::open(*this, screens.at(name), data);
    } else if (name == GameMode::WORLD_LOADED_EVENT || name == screen_events::START_GAME_MODE) {
        quickBar.hide(true);
        resetUndoIcon();
        refreshPauseIcons();
        if (board != nullptr) board->resetCountdownTimer();
        // The flag is cleared before the widget refresh and the rebuild below, so that code which
        // asks isTopBarBuilt() does not take the old world's bar for the new one.
        topBarBuilt = false;
        refreshCountdownWidget();
        replaceRenderNode();
        buildTopBar();
        // The next update() compares the mode's campaign type with this value, so any type other
        // than 0 counts as changed and the bar is built once more.
        lastCampaignType = 0;
        GameplayHost::get().restartRecording();
    } else if (name == screen_events::CURRENCY_CHANGED) {
        refreshCurrencyLabels();
    } else if (name == screen_events::LEAVE_WITHOUT_SAVING) {
        // The same answer has two meanings. If the window's close asked the question the game ends
        // at once; otherwise the scene leaves for the menu through update().
        if (quitOnAnswer) {
            quitOnAnswer = false;
            qz::tools::log("[Gameplay] the window closes without saving, as the player answered");
            cocos2d::Director::getInstance()->end();
        } else {
            leaveRequested = true;
        }
    } else if (name == screen_events::LEAVE_AFTER_SAVE) {
        // Nothing ends here, since the save still has to run. With quitOnAnswer set, both
        // leaveAfterSave and quitAfterSave become true, and update() waits for the first to clear
        // before it acts on the second.
        leaveAfterSave = true;
        if (quitOnAnswer) {
            quitOnAnswer = false;
            quitAfterSave = true;
        }
    }
}

GameRender* Gameplay::getRender()
{
    cocos2d::Node* corner = findControl("bottom_left");
    return corner != nullptr ? dynamic_cast<GameRender*>(corner->getChildByName("Render")) : nullptr;
}

void Gameplay::replaceRenderNode()
{
    cocos2d::Node* corner = getControl("bottom_left");
    if (corner == nullptr) return;
    std::vector<LaserDrawable*> lasers;
    if (GameRender* old = getRender()) {
        // The beams are copied out before the old render is removed, since removal can destroy it.
        // They are then registered with the new one, so lasers that are already firing stay
        // visible after the world changes.
        old->getLasers(lasers);
        old->clearLasers();
        corner->removeChild(old, true);
    }
    if (GameRender* render = GameRender::create()) {
        render->setName("Render");
        corner->addChild(render);
        for (LaserDrawable* laser : lasers) render->registerLaser(laser);
        // The lasers made before there was a layer register their beams now.
        qz::tools::GlobalNotifier::getInstance().postEvent(Component_LaserBase::RENDER_CREATED);
    }
}

// ---------------------------------------------------------------- the frame

void Gameplay::update(float dt)
{
    GameMode* mode = GameMode::getCurrent();
    // Catches a campaign type that changed without one of the events that rebuild the bar.
    if (mode != nullptr && mode->getCampaignType() != lastCampaignType) {
        lastCampaignType = mode->getCampaignType();
        buildTopBar();
    }
    BaseScene::update(dt);
    if (mode == nullptr) return;

    if (countdownShown && countdownLabel != nullptr) {
        secondsAccumulator += dt;
        // Subtracting 1 instead of setting 0 keeps the remainder: 0.98 plus a frame of 0.05 gives
        // 1.03, one refresh, and 0.03 carried on. A long frame refreshes once only: from 0, a
        // frame of 2.5 leaves 1.5, so the next frame refreshes again.
        if (secondsAccumulator >= 1.0f) {
            refreshCountdownLabel();
            secondsAccumulator -= 1.0f;
        }
    }

    // Outside editing the result is false and the eraser and lock states are left as they are,
    // which spares that work on every frame of play.
    if (updatePlayControls()) {
        refreshEraserButton();
        refreshLockStates();
    }

    if (directBuy.getState() == 2) directBuy.setState(0);

    if (exitRequested) {
        onExitButton();
        exitRequested = false;
    }
    if (quitRequested) {
        quitRequested = false;
        // When there is nothing to save, this sets leaveRequested, which is tested further down,
        // so the scene leaves in this same frame.
        leaveToMainMenu();
    }
    // Read after the exit and quit requests above, since those may open dialogs. Both tests below
    // use this one value and so agree within a frame.
    const bool saveIdle = SaveWorldCoordinator::getInstance()->getCurrentState() == SaveWorldCoordinator::IDLE;
    // A save asked for on the way out is over when its flow is idle and its dialogs are gone.
    if (leaveAfterSave && popupStack.empty() && saveIdle) {
        leaveAfterSave = false;
        // Unsaved work at this point means that the save failed or was given up, so the scene
        // stays. With quitAfterSave set, the menu is skipped and the block below, now that
        // leaveAfterSave is false, ends the game in the same frame.
        if (!hasUnsavedWork() && !quitAfterSave) leaveRequested = true;
    }
    // The window's close waits for the save under way: the game ends once the world is written,
    // and stays when the save failed or was given up (its changes are still not saved).
    if (quitAfterSave && !leaveAfterSave && saveIdle) {
        quitAfterSave = false;
        if (!hasUnsavedWork()) {
            qz::tools::log("[Gameplay] the world is saved: the window closes");
            cocos2d::Director::getInstance()->end();
        } else {
            qz::tools::log("[Gameplay] the world was not saved: the window stays open");
        }
    }
    // The question asked by the window's close was answered with Cancel (or closed).
    if (quitOnAnswer && !isQuestionUp()) quitOnAnswer = false;
    if (leaveRequested) {
        // Cleared first, so that the menu and its transition are started once and not again on
        // each frame of the fade.
        leaveRequested = false;
        if (cocos2d::Scene* menu = mainmenu::create())
            cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
        // replaceScene() only queues the menu, so this scene is still there after the game mode is
        // destroyed. That is one reason why its methods test GameMode::getCurrent() for null.
        GameplayHost::get().destroyGameMode();
    }
}

bool Gameplay::updatePlayControls()
{
    // The mode is used without a test: update() returns before this call when there is none, and
    // any other caller must ensure the same.
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode->getBoard();
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    Entity* active = entities != nullptr ? entities->getActiveControllable() : nullptr;
    const bool noPopup = popupStack.empty();
    const int32_t id = mode->getModeId();

    if (id == GameMode::CREATE) {
        // Tested every frame, so the button goes as soon as a popup opens or the active character
        // disappears, and comes back without an event.
        setChildVisible("top_right/ButtonPlayEdit", active != nullptr && noPopup);
        setChildVisible("top_right/ButtonSkin",
                        active != nullptr && noPopup && SkinDepot::getInstance().isSkin(active->getType()));
        return true;
    }
    setChildVisible("top_right/ButtonSkin", false);
    const bool playOnly = board != nullptr && board->getWorldModel().isPlayOnly();
    // A platformer world hands control to the character by itself, and so does a story world that
    // is play-only. In a puzzle or an editable story level the player starts control himself.
    const bool takesOver = id == GameMode::PLATFORMER || (id == GameMode::STORY && playOnly);
    const Component_Controllable* controllable = Component_Controllable::get(active);
    // This runs every frame. A character that is already steered, or whose control is pending, is
    // not idle, so the event below is not dispatched to it again.
    const bool idle = controllable != nullptr && !controllable->isControlling() && !controllable->isPending();
    if (takesOver && noPopup && active != nullptr && !entities->isPendingRemoval(active) && idle &&
        profileFlag("FTUE_MAIN_MENU_PLAY_DONE")) {
        // A character with skins gets the skin chooser before control starts. Once that popup is
        // on the stack noPopup is false, so the next frame does not open a second one.
        if (id == GameMode::PLATFORMER && SkinDepot::getInstance().isSkin(active->getType())) {
            openScreen("SkinScreen", false);
        } else {
            active->dispatch(EntityEvent(entity_events::ControlWithNoSave));
        }
    }
    // An editable story level gives true and the lock states are refreshed; a platformer, a puzzle
    // or any play-only world gives false.
    return !(id == GameMode::PLATFORMER || id == GameMode::PUZZLE || playOnly);
}

// ---------------------------------------------------------------- popups, back, input

void Gameplay::onFirstPopupOpened()
{
    setExitIcons(false, true);
}

void Gameplay::onLastPopupClosed()
{
    setExitIcons(true, false);
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) return;
    GameBoardTool* tool = mode->getTool();
    const bool erasing = tool != nullptr && tool->isEraseMode();
    if (isPixelArt()) {
        // In pixel art two marks are shown: the button of the current tool kind, and either the
        // eraser or the element. Without a tool the first name is empty.
        highlightTopBarButtons(tool != nullptr ? pixelArtButton(tool->getKind()) : "", erasing ? "Eraser" : "Element");
    } else if (erasing) {
        highlightTopBarButtons("Eraser", "Tool");
    } else {
        highlightTopBarButtons("Tool", "Element");
    }
    GameplayHost::get().resumeRecording();
    const GameBoard* board = mode->getBoard();
    const bool playOnly = board != nullptr && board->getWorldModel().isPlayOnly();
    if (mode->getModeId() != GameMode::STORY && !playOnly) GameplayHost::get().stopLaserControl(true);
}

bool Gameplay::hasUnsavedWork() const
{
    const GameMode* mode = GameMode::getCurrent();
    const GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    // Without a mode or board this is false, so a scene whose world is already gone can be left or
    // closed without a question.
    return board != nullptr && mode->getModeId() == GameMode::CREATE && !board->getWorldModel().isPlayOnly() &&
           mode->isModifiedSinceSave();
}

bool Gameplay::isQuestionUp() const
{
    // The question is recognised by the node name that openScreen() gives it, and the whole stack
    // is searched, so it is found even with another popup above it.
    for (const BasePopup* popup : popupStack.getPopups())
        if (popup->getName() == "UnsavedChangesPopup") return true;
    return false;
}

bool Gameplay::mayCloseWindow()
{
    if (SaveWorldCoordinator::getInstance()->getCurrentState() != SaveWorldCoordinator::IDLE) {
        // A save under way: the game ends once it has landed. Closed again meanwhile, the
        // player will not wait (what is being written still lands before the program ends).
        if (quitAfterSave) return true;
        qz::tools::log("[Gameplay] the window closes once the save under way has landed");
        quitAfterSave = true;
        return false;
    }
    if (!hasUnsavedWork()) return true;
    // A second close while the question is still up counts as the player's decision, and the
    // window may go without an answer.
    if (quitOnAnswer && isQuestionUp()) return true;
    // Asked (again, over a name dialog or a notice of the way out): the answer decides.
    qz::tools::log("[Gameplay] the window's close waits for the answer about the unsaved changes");
    // Both flags from an earlier way out are dropped before asking, so an old choice to save
    // cannot end the game or leave the scene while the new question is open.
    leaveAfterSave = false;
    quitAfterSave = false;
    openScreen("UnsavedChangesPopup", true);
    // Looks at the stack instead of assuming success. If the popup could not be opened,
    // quitOnAnswer stays false and the close is allowed, so the player is not left with a window
    // that refuses to close.
    quitOnAnswer = isQuestionUp();
    return !quitOnAnswer;
}

void Gameplay::leaveToMainMenu()
{
    if (!hasUnsavedWork()) {
        leaveRequested = true;
        return;
    }
    qz::tools::log("[Gameplay::leaveToMainMenu] the world has changes that are not saved: asking first");
    // quitOnAnswer is not set on this path, so the answer leads to the menu and does not end the
    // game.
    openScreen("UnsavedChangesPopup", true);
}

void Gameplay::onBackWithoutPopup()
{
    // Back over the exit screen asks for the main menu; otherwise it acts like the exit button.
    // Only a flag is set here, and the next update() carries it out. An empty stack gives null and
    // takes the second path.
    if (dynamic_cast<ExitScreen*>(popupStack.getTop()) != nullptr) {
        quitRequested = true;
    } else {
        exitRequested = true;
    }
}

void Gameplay::relayout()
{
    BaseScene::relayout();
    if (GameRender* render = getRender()) render->relayout();
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr) mode->relayout();
}

void Gameplay::addTouchCallback(cocos2d::ui::Widget* widget, std::function<void()> callback,
                                qz::tools::Sound* clickSound)
{
    BaseScene::addTouchCallback(widget, std::move(callback), clickSound);
}

void Gameplay::onWidgetTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType eventType)
{
    // The press, the moves and a cancelled touch are ignored, so a finger that slides off the
    // button before lifting triggers nothing.
    if (eventType != cocos2d::ui::Widget::TouchEventType::ENDED) return;
    auto found = widgetCallbacks.find(dynamic_cast<cocos2d::ui::Widget*>(sender));
    if (found == widgetCallbacks.end()) return;
    // Copied: the callback may rebuild the bar and unbind this very widget.
    const WidgetBinding binding = found->second;
    // A missing or unloaded sound just stays silent; the callback runs all the same.
    if (binding.clickSound != nullptr && binding.clickSound->isLoaded()) binding.clickSound->play();
    if (binding.callback) binding.callback();
}

// ---------------------------------------------------------------- screens

BasePopup* Gameplay::openScreen(const std::string& className, bool closeOthers)
{
    // The others are closed before the new popup is made, since closing afterwards would take it
    // away too.
    if (closeOthers) popupStack.closeAll();
    BasePopup* popup = screens::open(*this, className);
    // isTopPopup() and isQuestionUp() depend on this name. Popups that the event handler opens
    // directly through the factory do not get it here.
    if (popup != nullptr) popup->setName(className);
    return popup;
}

bool Gameplay::isTopPopup(const std::string& className) const
{
    const BasePopup* top = popupStack.getTop();
    return top != nullptr && top->getName() == className;
}

void Gameplay::replaceChildren(cocos2d::Node* parent, cocos2d::Node* child)
{
    if (parent == nullptr) return;
    // The child must not already be under this parent, because removal could destroy it before it
    // is added again. A null child simply leaves the parent empty.
    parent->removeAllChildrenWithCleanup(true);
    if (child != nullptr) parent->addChild(child);
}

cocos2d::Node* Gameplay::findControl(const std::string& path)
{
    cocos2d::Node* node = root;
    for (const std::string& name : layouttree::splitPath(path)) {
        // Each name is looked up among the direct children only: "top_left/Feature" goes from the
        // root to "top_left" and then to "Feature". After a miss the node stays null for the rest
        // of the path, so the result is null.
        node = node != nullptr ? node->getChildByName(name) : nullptr;
    }
    return node;
}

void Gameplay::setChildVisible(const std::string& path, bool visible)
{
    if (cocos2d::Node* node = findControl(path)) node->setVisible(visible);
}
