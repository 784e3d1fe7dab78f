/*
 * Runs the main menu scene: it wires the layout's buttons to screens, plays the intro and the
 * music, and leads a new player through a tutorial. afterLayout builds the scene, and
 * onEnterTransitionDidFinish then shows waiting popups and starts the tutorial; until that point
 * update does nothing. Flags in the current profile hold the tutorial's progress, and setupButtons
 * and runTutorialStep read them afresh on each call. Popups go through popupStack, and a tutorial
 * dialog opens only while that stack is empty. Optional hooks in mainMenuServices reach other
 * parts of the game and are tested before use.
 */
#include "gui/menu/MainMenu.h"

#include <memory>

#include "gui/Audio.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"
#include "gui/InterfaceSounds.h"
#include "gui/PlayerNoticeAlerts.h"
#include "gui/MainMenuLink.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/menu/MainMenuServices.h"
#include "gui/menu/SettingsCreditsScreen.h"
#include "gui/menu/SettingsLanguageScreen.h"
#include "gui/menu/SettingsScreen.h"
#include "gui/widgets/VideoNode.h"
#include "modes/PlayFlow.h"
#include "world/WorldModel.h"
#include "online/ConfigVariables.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "store/CurrencyEffects.h"
#include "store/Store.h"
#include "story/StoryManager.h"
#include "2d/Camera.h"
#include "2d/Label.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "editor/ActionTimeline.h"
#include "editor/CSLoader.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/UIButton.h"
#include "ui/UIText.h"

const std::string MainMenu::LAYOUT = "MainMenuPC";
const std::string MainMenu::INTRO_VIDEO = "GameResources/Video/intro.ogv";
const std::string MainMenu::INTRO_MUSIC = "GameResources/Music/m_intro.ogg";
const std::string MainMenu::MENU_MUSIC = "GameResources/Music/m_main_menu.ogg";
// The menu music is found in the sound engine by this name, not by its file path. The intro's
// sound, in contrast, is looked up by its path, INTRO_MUSIC.
const std::string MainMenu::MENU_MUSIC_SOUND = "main_menu_bgm";

namespace {

// Keys in the profile's flags. The DONE flags move the tutorial on from Create to Play to its end,
// and the DIALOG flags record which step has already had its dialog. A renamed key would read as
// false in existing profiles and bring its step back.
const char* const kCreateDone = "FTUE_MAIN_MENU_CREATE_DONE";
const char* const kPlayDone = "FTUE_MAIN_MENU_PLAY_DONE";
const char* const kWorldDone = "FLAG_FTUE_MAIN_MENU_WORLD_DONE";
const char* const kFinished = "FLAG_FTUE_FINISHED";
const char* const kShowFinish = "FLAG_FTUE_MAIN_MENU_SHOW_FINISH";
const char* const kDialogCreate = "FLAG_FTUE_DIALOG_CREATE";
const char* const kDialogPlay = "FLAG_FTUE_DIALOG_PLAY";
const char* const kDialogWorlds = "FLAG_FTUE_DIALOG_WORLDS";
const char* const kSavedWorld = "FTUE_MAIN_SAVED_WORLD";
const char* const kQuestsScreen = "DailyQuestsScreen";
const char* const kPresetMeta = "GameResources/PresetWorlds/OnCreate.meta";
const char* const kPresetFolder = "GameResources/PresetWorlds";
const char* const kPresetScript = "GameResources/PresetWorlds/OnCreate_PC.script";
const char* const kFeaturedCampaign = "4 - Caveman";
const char* const kVideoButton = "bottom/ButtonVideo";

// The constructor subscribes to all of these. Some, such as LOGIN_STATUS_CHANGED, have no branch
// of their own in onEvent and only lead to the hideAndroidGroup call at its end.
const char* const kEvents[] = {
    screen_events::MAIN_MENU_LOADED,      screen_events::LOGGED_IN,        screen_events::LOGIN_FAILED,
    screen_events::ACCOUNT_CREATE_LATER,  screen_events::PROFILE_RESTORED, screen_events::LOGIN_STATUS_CHANGED,
    screen_events::DAILY_BONUS_AVAILABLE, screen_events::PROFILE_CREATED,  screen_events::CURRENCY_CHANGED,
    screen_events::NETWORK_DISABLED,      screen_events::NETWORK_ENABLED};

// The four looping background animations: timeline file, node, animation.
struct BackgroundAnimation {
    const char* file;
    const char* node;
    const char* animation;
};
const BackgroundAnimation kAnimations[] = {{"MainMenuPC/AniCatarata.csb", "center/AniCatarata", "Catarata"},
                                           {"MainMenuPC/AniSmoke.csb", "center/AniSmoke", "Humito"},
                                           {"MainMenuPC/AniWaterLights.csb", "center/AniWaterLights", "Water"},
                                           {"MainMenuPC/AniBirds.csb", "center/AniBirds", "Pajaritos"}};
const char* const kRetainedTextures[] = {"GameResources/GUI/Animations.png", "GameResources/GUI/Animations2.png"};
const char* const kRetainedFrames[] = {"zGuiAtlas/IconUserAnonimo.png", "zGuiAtlas/IconUserOmbrix.png"};

// The pointer does not own the profile and may be null, so callers test it.
Profile* currentProfile()
{
    return ProfileManager::getInstance().getCurrentProfile().get();
}

// A missing flag counts as false.
bool flag(const char* name)
{
    Profile* profile = currentProfile();
    return profile != nullptr && profile->getFlags().getBool(name, false);
}

// Leaves the save to the caller, which asks for it with requestSave. Without a profile nothing
// happens.
void setFlag(const char* name, bool value)
{
    if (Profile* profile = currentProfile()) profile->getFlags().setBool(name, value);
}

void logTutorialStep(const std::string& step)
{
    qz::tools::log("[MainMenu] tutorial step \"%s\"", step.c_str());
    if (mainMenuServices().logTutorialStep) mainMenuServices().logTutorialStep(step);
}

// Returns false for text that does not parse or whose root is not an object, and then leaves the
// model as it was.
bool readWorldModel(const std::string& json, WorldModel& model)
{
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> root(qz::tools::JSONNode::parse(json, &error));
    if (error || root == nullptr || !root->isObject()) return false;
    // Every field the record has; a record without its picture or map still names its world.
    model.deserialize(root.get());
    return true;
}

// A control may be either kind of text node. A null or any other node matches neither cast and is
// ignored, so callers can pass getControl results unchecked.
void setLabel(cocos2d::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<cocos2d::ui::Text*>(node))
        label->setString(text);
    else if (auto* plain = dynamic_cast<cocos2d::Label*>(node))
        plain->setString(text);
}

// Null when there is no sound of that name or when it is of another type.
qz::tools::StreamedSound* streamedSound(const std::string& name)
{
    return dynamic_cast<qz::tools::StreamedSound*>(audio::engine().getSound(name));
}

} // namespace

MainMenuServices& mainMenuServices()
{
    static MainMenuServices services;
    return services;
}

void registerMenuScreens()
{
    mainmenu::setFactory([]() -> cocos2d::Scene* { return MainMenu::create(); });
    const std::pair<const char*, screens::Maker> makers[] = {
        {"SettingsScreen", [](const qz::tools::Any&) -> BasePopup* { return SettingsScreen::create(); }},
        {"SettingsLanguageScreen",
         [](const qz::tools::Any&) -> BasePopup* { return SettingsLanguageScreen::create(); }},
        {"SettingsCreditsScreen", [](const qz::tools::Any&) -> BasePopup* { return SettingsCreditsScreen::create(); }},
    };
    // Start-up may run again (tests compose the game more than once).
    for (const auto& [name, maker] : makers) {
        if (!screens::isRegistered(name)) screens::registerScreen(name, maker);
    }
}

MainMenu* MainMenu::create()
{
    return createScene<MainMenu>();
}

// Subscribing this early means that events can arrive before the menu has entered, which is why
// onEvent checks entered before it shows the daily bonus.
MainMenu::MainMenu()
{
    for (const char* name : kEvents) qz::tools::GlobalNotifier::getInstance().addListener(this, name);
}

// The sprite frames are held for the life of the object, unlike the textures, which onExit gives
// back.
MainMenu::~MainMenu()
{
    for (cocos2d::SpriteFrame*& frame : retainedFrames) {
        if (frame != nullptr) frame->release();
        frame = nullptr;
    }
}

const std::string& MainMenu::layoutName()
{
    return LAYOUT;
}

// Doubles as the test for a running intro: the "Video" child exists only from playIntro until
// onIntroFinished removes it.
VideoNode* MainMenu::getIntroVideo() const
{
    return dynamic_cast<VideoNode*>(getChildByName("Video"));
}

std::string MainMenu::helpAddress()
{
    return qz::tools::json::getStringOrDefault(ConfigManager::get("game/menu/help-url"), "");
}

// ---- building the screen ------------------------------------------------------------------

void MainMenu::afterLayout()
{
    dumpControls();
    // The buttons get their click sounds now, so the sounds must exist already.
    audio::loadInterfaceSounds();

    videoChannelButton = getControl<cocos2d::ui::Widget>("bottom_left/_NO_ButtonYoutube");
    if (videoChannelButton != nullptr) {
        videoChannelButton->setVisible(false);
        addTouchCallback(
            videoChannelButton, [this] { onVideoChannel(); }, audio::getButtonSound());
        videoChannelButton->setPositionY(videoChannelButton->getPositionY() + 60.0f);
    }
    setupButtons();
    if (auto* level = getControl<cocos2d::ui::Widget>("top_right/Level"))
        levelButton.setButton(level, "LabellevelValue");
    refreshCurrency();
    bind("bottom_right/ButtonExit", &MainMenu::onSettings);

    for (const BackgroundAnimation& animation : kAnimations) {
        cocos2d::Node* node = getControl(animation.node);
        if (node == nullptr) continue;
        cocostudio::timeline::ActionTimeline* timeline = cocos2d::CSLoader::createTimeline(animation.file);
        // The timeline has to run on its node for play to move anything; the true below makes it
        // loop.
        node->runAction(timeline);
        timeline->play(animation.animation, true);
    }

    cocos2d::TextureCache* textures = cocos2d::Director::getInstance()->getTextureCache();
    // The extra reference keeps both textures loaded when the cache drops unused ones; onExit
    // releases it. Aliased sampling keeps pixel edges sharp when the picture is scaled.
    for (int i = 0; i < 2; ++i) {
        if (cocos2d::Texture2D* texture = textures->addImage(kRetainedTextures[i])) {
            texture->setAliasTexParameters();
            texture->retain();
            retainedTextures[i] = texture;
        }
    }
    if (cocos2d::Texture2D* parallax = textures->addImage("GameResources/GUI/Parallax.png"))
        parallax->setAliasTexParameters();
    for (int i = 0; i < 2; ++i) {
        // A frame already held is skipped, so a second layout does not add a reference that the
        // destructor would not release.
        if (retainedFrames[i] != nullptr) continue;
        if (cocos2d::SpriteFrame* frame =
                cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kRetainedFrames[i])) {
            frame->retain();
            retainedFrames[i] = frame;
        }
    }
    hideAndroidGroup();

    // With an intro, MAIN_MENU_LOADED waits until onIntroFinished posts it, so the menu music does
    // not start under the video. Otherwise the event goes out at once.
    if (introPending) {
        introPending = false;
        playIntro();
    } else {
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::MAIN_MENU_LOADED);
    }
    if (mainMenuServices().showKeyboardLighting) mainMenuServices().showKeyboardLighting();
}

// Also called after each event, so the group is hidden again if something has shown it in the
// meantime.
void MainMenu::hideAndroidGroup()
{
    for (const char* path : {"bottom_right/Android", "bottom_right/Android/ButtonAndroidLogin",
                             "bottom_right/Android/ButtonAndroidLogout"}) {
        if (cocos2d::Node* node = getControl(path)) node->setVisible(false);
    }
}

// Also switches touch on, which wakes a button that an earlier tutorial step made inert. A path
// the layout lacks is skipped.
void MainMenu::bind(const std::string& path, void (MainMenu::*action)())
{
    auto* widget = getControl<cocos2d::ui::Widget>(path);
    if (widget == nullptr) return;
    widget->setTouchEnabled(true);
    addTouchCallback(
        widget, [this, action] { (this->*action)(); }, audio::getButtonSound());
}

// Changes only whether the control takes touches; a callback bound earlier is not removed here.
void MainMenu::setTouchable(const std::string& path, bool touchable)
{
    if (auto* widget = getControl<cocos2d::ui::Widget>(path)) widget->setTouchEnabled(touchable);
}

// ---- entering and leaving -----------------------------------------------------------------

void MainMenu::onEnter()
{
    BaseScene::onEnter();
    // No story campaign survives a return to the menu.
    StoryManager::getInstance().stopCampaign();
    StoryManager::getInstance().clearWaitingSteps();
}

// Runs before runTutorialStep on entry, so that a skipped tutorial is marked done before the menu
// looks for the step to show.
void MainMenu::runFirstRunSkip()
{
    Profile* profile = currentProfile();
    if (profile == nullptr) return;
    // A value of another type reads as the built-in "None".
    const std::string version = ConfigVariables::getText("FTUEVersion", "None");
    // Skipped: done at once, with the starting currencies. Otherwise the tutorial's flags stay as
    // the tutorial left them, and the menu shows its next step.
    if (version == "None" && !flag(kCreateDone)) {
        profile->getFlags().markTutorialDone();
        grantStartCurrencies();
    }
}

// The order matters. The first-run skip settles the flags; the version warning, the notices and
// any requested screen come next, because a tutorial dialog may open only over an empty stack. If
// one of them is open, onLastPopupClosed runs the tutorial step once the stack has emptied.
void MainMenu::onEnterTransitionDidFinish()
{
    BaseScene::onEnterTransitionDidFinish();
    runFirstRunSkip();
    if (mainMenuServices().destroyGameMode) mainMenuServices().destroyGameMode();
    const bool versionFailed = checkVersion();
    if (videoChannelButton != nullptr) videoChannelButton->setVisible(false);
    if (versionFailed) {
        if (UpdateWarningScreen* warning = UpdateWarningScreen::create()) popupStack.push(warning);
    }
    // Over the intro nobody would see them: they come when it ends.
    if (getIntroVideo() == nullptr) showPlayerNotices();
    if (openPlayMenuRequested) {
        openPlayMenuRequested = false;
        screens::open(*this, "PlayModeScreen");
    }
    if (const std::string screen = mainmenu::takeScreenOnEntry(); !screen.empty()) screens::open(*this, screen);
    forgetTutorialWorld();
    if (popupStack.empty()) runTutorialStep();
    grantStartCurrencies();
    showDailyBonus();
    updateVideoButton();
    directBuy.owner = this;
    // From here on update runs and DAILY_BONUS_AVAILABLE is handled. onEvent passes over an
    // earlier one, and the showDailyBonus call above makes up for it.
    entered = true;
    qz::tools::log("[MainMenu] entered");
}

void MainMenu::showPlayerNotices()
{
    PlayerNoticeAlerts::showWaiting(popupStack);
}

void MainMenu::forgetTutorialWorld()
{
    // The world saved during the tutorial is one the player asked to keep, under the name they
    // gave it: it stays in My worlds. Once the Create step is done the profile no longer needs
    // to remember which one it was.
    Profile* profile = currentProfile();
    if (profile == nullptr || !flag(kCreateDone)) return;
    const std::string saved = profile->getFlags().getText(kSavedWorld);
    if (saved.empty()) return;
    // The record is read only to name the world in the log. The flag is removed below even when
    // the text cannot be read, so a broken record is not tried again on each entry.
    WorldModel world;
    if (readWorldModel(saved, world))
        qz::tools::log("[MainMenu] the world \"%s\" saved during the tutorial stays in My worlds",
                       world.getTitle().c_str());
    profile->getFlags().remove(kSavedWorld);
    profile->requestSave();
}

void MainMenu::onExitTransitionDidStart()
{
    BaseScene::onExitTransitionDidStart();
    qz::tools::StreamedSound* music = streamedSound(MENU_MUSIC_SOUND);
    if (music != nullptr && music->isLoaded() && music->isPlaying()) {
        // The music fades for two seconds instead of cutting off. A sound that is not loaded or
        // not playing is left alone.
        music->setFadeOutDuration(2.0f);
        music->stop();
    }
}

void MainMenu::onExit()
{
    BaseScene::onExit();
    // Gives back the references taken in afterLayout; the null keeps a second onExit from
    // releasing them twice.
    for (cocos2d::Texture2D*& texture : retainedTextures) {
        if (texture != nullptr) texture->release();
        texture = nullptr;
    }
}

void MainMenu::update(float dt)
{
    if (!entered) return;
    BaseScene::update(dt);
    // The offline sign: once the first login has had its answer, while there is no connection.
    if (cocos2d::Node* sign = getControl("top/OfflineSign")) {
        const OnlineManager* online = OnlineManager::getInstance();
        sign->setVisible(online != nullptr && online->hasReportedLogin() && !online->isLoggedIn());
    }
    if (directBuy.getState() == 2) directBuy.setState(0);
}

void MainMenu::relayout()
{
    BaseScene::relayout();
    // The video was fitted to the visible size when it started, so a new size has to be applied to
    // it here.
    if (VideoNode* video = getIntroVideo()) {
        const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
        video->fitToSize(visible.width, visible.height);
    }
}

// ---- intro and music ----------------------------------------------------------------------

void MainMenu::playIntro()
{
    VideoNode* video = VideoNode::create(INTRO_VIDEO, INTRO_MUSIC);
    if (video == nullptr) return; // no intro, and no music until another menu posts "main_menu_loaded"
    // The clip brings its own music, so the menu music stops at once, without a fade. This matters
    // when onVideos plays the clip again over a running menu.
    if (qz::tools::StreamedSound* music = streamedSound(MENU_MUSIC_SOUND)) music->stopNow();
    video->setName("Video");
    video->setPosition(cocos2d::Vec2::ZERO);
    video->setAnchorPoint(cocos2d::Vec2::ZERO);
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    video->fitToSize(visible.width, visible.height);
    video->setSkippable(true);
    video->setOnFinished([this](bool skipped) { onIntroFinished(skipped); });
    addChild(video, 1000);
}

// Reached by a skip as well as by the natural end. The video is removed before the event is
// posted, because refreshCurrency does not animate the counters while a child named "Video"
// exists. The notices held back on entry come last.
void MainMenu::onIntroFinished(bool skipped)
{
    qz::tools::log(skipped ? "[MainMenu] the intro was skipped" : "[MainMenu] the intro ended");
    if (cocos2d::Node* video = getChildByName("Video")) removeChild(video);
    qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::MAIN_MENU_LOADED);
    showPlayerNotices();
}

// Reuses the sound if the engine still has it from an earlier menu and creates it otherwise.
void MainMenu::startMenuMusic()
{
    if (qz::tools::StreamedSound* intro = streamedSound(INTRO_MUSIC)) intro->stopNow();
    qz::tools::StreamedSound* music = streamedSound(MENU_MUSIC_SOUND);
    if (music == nullptr) {
        music = audio::engine().createSound<qz::tools::StreamedSound>(MENU_MUSIC_SOUND);
        music->setCategory(audio::MUSIC_CATEGORY);
    }
    music->load(MENU_MUSIC);
    music->setLooping(true);
    music->setFadeInDuration(2.0f);
    music->setFadeOutDuration(2.0f);
    // Start again from silence. (A fading stop followed by play would let the fade-out run on:
    // play does nothing while the sound still counts as playing, and the music would end.)
    music->stopNow();
    music->play();
}

// ---- events -------------------------------------------------------------------------------

void MainMenu::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == screen_events::MAIN_MENU_LOADED) {
        startMenuMusic();
        audio::loadInterfaceSounds();
        refreshCurrency();
    } else if (name == screen_events::LOGGED_IN || name == screen_events::LOGIN_FAILED ||
               name == screen_events::NETWORK_DISABLED || name == screen_events::NETWORK_ENABLED) {
        updateVideoButton();
    } else if (name == screen_events::CURRENCY_CHANGED) {
        refreshCurrency();
    } else if (name == screen_events::DAILY_BONUS_AVAILABLE) {
        if (entered) showDailyBonus();
    }
    hideAndroidGroup();
}

void MainMenu::refreshCurrency()
{
    cocos2d::Node* mana = getControl("top_right/Shop/ContainerMana/LabelManaCount");
    cocos2d::Node* karma = getControl("top_right/Shop/ContainerKarma/LabelKarmaCount");
    setLabel(mana, std::to_string(CurrencyEffects::getDisplayedMana()));
    setLabel(karma, std::to_string(CurrencyEffects::getDisplayedKarma()));
    // While the intro covers the menu the numbers are set but not animated; the MAIN_MENU_LOADED
    // event after it brings another call.
    if (!CurrencyEffects::isCounterAnimationEnabled() || getChildByName("Video") != nullptr) return;
    for (auto [label, isKarma] : {std::pair{mana, false}, std::pair{karma, true}}) {
        if (label == nullptr) continue;
        // Stops a count still running, so that two animations do not write to the same label.
        label->stopAllActions();
        if (cocos2d::Action* counting = CurrencyEffects::createCounterAction(isKarma)) label->runAction(counting);
    }
}

void MainMenu::updateVideoButton()
{
    if (auto* button = getControl<cocos2d::ui::Button>(kVideoButton)) button->setEnabled(network::isNetworkAvailable());
}

void MainMenu::onLastPopupClosed()
{
    updateVideoButton();
    Profile* profile = currentProfile();
    // runTutorialStep returns false when it has just opened a dialog, and then nothing more is
    // done here. In this test a missing finished flag counts as true, the opposite of flag().
    if (runTutorialStep() && (profile == nullptr || profile->getFlags().getBool(kFinished, true))) {
        if (videoChannelButton != nullptr) videoChannelButton->setVisible(false);
    }
}

void MainMenu::onPopupsChanged()
{
    // A screen that fills the window (the play screen, the shop) shows the counters in its own
    // top bar: the menu's counters and level would show under that bar.
    bool covered = false;
    // One popup that fills the window is enough, even with smaller ones on top of it.
    for (BasePopup* popup : popupStack.getPopups()) covered = covered || popup->fillsTheWindow();
    if (cocos2d::Node* corner = getControl("top_right")) corner->setVisible(!covered);
}

// ---- tutorial -----------------------------------------------------------------------------

void MainMenu::highlightControl(cocos2d::Node* node)
{
    if (node == nullptr) return;
    // The box takes in the node's children, and highlightArea is given its centre: a box at (100,
    // 50) of 200 by 80 gives (200, 90).
    const cocos2d::Rect box = cocos2d::utils::getCascadeBoundingBox(node);
    highlightArea(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2, box.size.width,
                  box.size.height, 0.6f, 0.4f);
}

// Works out the current step from the profile flags and shows it. True means that no dialog is
// needed: there is no profile, the tutorial is over, or the dialog was seen before and only the
// highlight is drawn. False means that a dialog has just been opened or could not be opened now.
bool MainMenu::runTutorialStep()
{
    setupButtons();
    Profile* profile = currentProfile();
    if (profile == nullptr) return true;

    const char* target = nullptr;
    const char* dialogFlag = nullptr;
    const char* character = nullptr;
    const char* textKey = nullptr;
    // The Play step leads to the daily quests; while the game has no such screen the step is
    // passed, so that the tutorial never waits for a screen it cannot open.
    if (flag(kCreateDone) && !flag(kPlayDone) && !screens::isRegistered(kQuestsScreen)) {
        setFlag(kPlayDone, true);
        profile->requestSave();
    }
    if (!flag(kCreateDone)) {
        target = "center/ButtonCreate";
        dialogFlag = kDialogCreate;
        character = "GodPeaceful";
        textKey = "FTUE/Menu_Welcome";
    } else if (!flag(kPlayDone)) {
        target = "bottom/ButtonQuests";
        dialogFlag = kDialogPlay;
        character = "GaiaExplaining";
        textKey = "FTUE/Menu_Rewards";
    }

    if (target == nullptr) {
        // Both steps are done, so the closing flags are set, once, as kWorldDone guards them.
        // setupButtons runs again because its call at the top still saw the tutorial as open.
        if (!flag(kWorldDone)) {
            ProfileFlags& flags = profile->getFlags();
            flags.setBool(kShowFinish, true);
            flags.remove(kDialogCreate);
            flags.remove(kDialogPlay);
            flags.remove(kDialogWorlds);
            flags.setBool(kWorldDone, true);
            flags.setBool(kFinished, true);
            setupButtons();
        }
        return true;
    }

    const std::string targetPath = target;
    // The dialog flag is separate from the step's DONE flag: a player who has heard the text but
    // not finished the step gets only the highlight on the next visit.
    if (flag(dialogFlag)) {
        highlightControl(getControl(targetPath));
        return true;
    }
    // No dialog over an open popup, nor while every popup is being closed.
    if (!popupStack.empty() || popupStack.isClosingAll()) return false;
    DialogScreen* dialog = DialogScreen::create();
    if (dialog == nullptr) return false;
    dialog->setDimOpacity(0.8f);
    // Skip tutorial stays within reach: its first click skips, it does not only end the line.
    dialog->letTouchesThrough(getControl("top_left/ButtonSkipTutorial"));
    popupStack.push(dialog);
    // Kept so that onStepDialogEnd and onSkipTutorial can end the dialog; the closed callback sets
    // it back to null, so neither of them uses a closed one.
    tutorialDialog = dialog;
    const std::string stepFlag = dialogFlag;
    // The dialog may close as the menu goes (the game closing): the menu is not called then.
    dialog->setOnContinue(scope().guard([this, stepFlag] { onStepDialogEnd(stepFlag); }));
    dialog->setOnClosed(scope().guard([this, targetPath] {
        tutorialDialog = nullptr;
        highlightControl(getControl(targetPath));
    }));
    dialog->say(false, character, Localization::getInstance().get(textKey));
    return false;
}

// The flag is set before the dialog ends: once the stack is empty, onLastPopupClosed calls
// runTutorialStep, which would open the same dialog again if the flag were missing.
void MainMenu::onStepDialogEnd(const std::string& dialogFlag)
{
    setFlag(dialogFlag.c_str(), true);
    if (tutorialDialog != nullptr) tutorialDialog->end();
    if (Profile* profile = currentProfile()) profile->requestSave();
}

// Shared by setupButtons, once the tutorial is over, and by onCreate, where it wakes buttons that
// the first step had turned off.
void MainMenu::bindNormalButtons()
{
    bind("center/ButtonPlay", &MainMenu::onPlay);
    bind("center/ButtonWorlds", &MainMenu::onWorlds);
    bind("bottom/ButtonSocial", &MainMenu::onSocial);
    if (auto* shop = getControl<cocos2d::ui::Widget>("top_right/Shop")) {
        shop->setTouchEnabled(true);
        addTouchCallback(
            shop, [this] { onShop(); }, audio::getButtonSound());
    }
    bind("top_right/Level", &MainMenu::onLevel);
}

// Brings the buttons in line with the flags; runTutorialStep calls it each time, so it must bear
// repeating. Once kWorldDone is set the full menu is bound. Before that only Skip and the button
// of the current step are bound, and the listed others are made inert.
void MainMenu::setupButtons()
{
    // While the tutorial runs its Skip is offered; it leaves with the tutorial.
    if (cocos2d::Node* skip = getControl("top_left/ButtonSkipTutorial")) skip->setVisible(!flag(kWorldDone));
    if (!flag(kWorldDone)) bind("top_left/ButtonSkipTutorial", &MainMenu::onSkipTutorial);
    if (flag(kWorldDone)) {
        bindNormalButtons();
        bind("center/ButtonCreate", &MainMenu::onCreate);
        // ButtonSettings leads to the exit screen through onBackButton; the settings open from
        // ButtonExit, bound in afterLayout.
        bind("bottom/ButtonSettings", &MainMenu::onBackButton);
        bind("bottom/ButtonControls", &MainMenu::onControls);
        bind("bottom/ButtonQuests", &MainMenu::onQuests);
        bind("bottom_right/ButtonHelp", &MainMenu::onHelp);
        bind(kVideoButton, &MainMenu::onVideos);
        Profile* profile = currentProfile();
        const bool full = profile != nullptr && profile->fullScreen;
        if (cocos2d::Node* windowed = getControl("bottom_right/ButtonScreen/IconScreen01")) windowed->setVisible(!full);
        if (cocos2d::Node* fullIcon = getControl("bottom_right/ButtonScreen/IconScreen02")) fullIcon->setVisible(full);
        bind("bottom_right/ButtonScreen", &MainMenu::onToggleFullscreen);
        if (cocos2d::Node* feature = getControl("top_left/Feature")) feature->setVisible(false);
        clearHighlight();
    } else {
        if (cocos2d::Node* feature = getControl("top_left/Feature")) feature->setVisible(false);
        std::vector<std::string> inert;
        if (!flag(kCreateDone)) {
            bind("center/ButtonCreate", &MainMenu::onCreate);
            inert = {"center/ButtonPlay",     "center/ButtonWorlds",
                     "bottom/ButtonSocial",   "bottom/ButtonQuests",
                     "top_right/Shop",        "top_right/Level",
                     "bottom/ButtonSettings", "top_left/Feature/ButtonFeatured",
                     "bottom/ButtonControls"};
        } else {
            // After Create the live button is Quests, or Worlds once the Play step is done too.
            // The live one must stay off the inert list, which is why the list's first entry
            // changes.
            const bool playStep = !flag(kPlayDone);
            if (playStep)
                bind("bottom/ButtonQuests", &MainMenu::onQuests);
            else
                bind("center/ButtonWorlds", &MainMenu::onWorlds);
            inert = {playStep ? "center/ButtonWorlds" : "center/ButtonCreate",
                     "center/ButtonPlay",
                     "bottom/ButtonSocial",
                     "top_right/Shop",
                     "top_right/Level",
                     "bottom/ButtonSettings",
                     "top_left/Feature/ButtonFeatured",
                     "bottom/ButtonControls",
                     "bottom_right/Android/ButtonAndroidLogin",
                     "bottom_right/Android/ButtonAndroidLogout",
                     "bottom_right/AndroidAchievement/Achievement"};
            if (playStep) inert.push_back("center/ButtonCreate");
        }
        // Comes after the binding, as bind would switch touch on again.
        for (const std::string& path : inert) setTouchable(path, false);
    }
    updateVideoButton();
}

// ---- button actions -----------------------------------------------------------------------

void MainMenu::onPlay()
{
    if (!flag(kPlayDone)) {
        clearHighlight();
        logTutorialStep("Part 2 - Tap Play Menu");
    }
    screens::open(*this, "PlayModeScreen");
}

// Ends the tutorial from whichever step it is at. The flags are written before the dialog is ended
// and the buttons are set up, because runTutorialStep and setupButtons both go by them.
void MainMenu::onSkipTutorial()
{
    Profile* profile = currentProfile();
    if (profile == nullptr) return;
    logTutorialStep("Skipped");
    ProfileFlags& flags = profile->getFlags();
    flags.markTutorialDone();
    for (const char* done : {kCreateDone, kPlayDone, kWorldDone, kFinished}) flags.setBool(done, true);
    for (const char* dialog : {kDialogCreate, kDialogPlay, kDialogWorlds}) flags.remove(dialog);
    profile->requestSave();
    if (tutorialDialog != nullptr) tutorialDialog->end();
    clearHighlight();
    setupButtons();
}

void MainMenu::onQuests()
{
    // The tap takes the highlight away and is logged, but the step's flag is not set here.
    if (!flag(kPlayDone)) {
        clearHighlight();
        logTutorialStep("Part 2 - Tap Quests");
    }
    screens::open(*this, kQuestsScreen);
}

void MainMenu::onCreate()
{
    // Once the Create step is done the button opens the normal creation screen; the rest of the
    // function starts the preset world.
    if (flag(kCreateDone)) {
        screens::open(*this, "CreateWorld", qz::tools::Any(1));
        return;
    }
    // The tutorial's first tap.
    setTouchable("center/ButtonCreate", false);
    // Create was turned off just above, which stops a second tap while the world loads; both
    // failure paths below turn it on again. The other buttons, inert during the first step, come
    // alive here.
    bindNormalButtons();
    if (flag(kWorldDone)) {
        if (auto* featured = getControl<cocos2d::ui::Widget>("top_left/Feature/ButtonFeatured")) {
            featured->setTouchEnabled(true);
            addTouchCallback(
                featured, [this] { onFeatured(); }, nullptr);
        }
    } else {
        setTouchable("top_left/Feature/ButtonFeatured", false);
    }
    if (cocos2d::Node* feature = getControl("top_left/Feature")) feature->setVisible(true);
    clearHighlight();

    bool failed = false;
    const std::string meta = fs::readFileFromBundle(kPresetMeta, failed);
    WorldModel world;
    if (failed || !readWorldModel(meta, world)) {
        qz::tools::log("[MainMenu::onCreate] the preset world %s cannot be read", kPresetMeta);
        setTouchable("center/ButtonCreate", true);
        return;
    }
    cocos2d::Scene* gameplay = PlayFlow::get().startPresetWorld(world, kPresetFolder, kPresetScript);
    // Without a gameplay scene the menu stays, and the screen named "Gameplay" is opened over it
    // instead.
    if (gameplay == nullptr) {
        setTouchable("center/ButtonCreate", true);
        screens::open(*this, "Gameplay");
        return;
    }
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, gameplay));
    logTutorialStep("Part 1 - Start");
    logTutorialStep("Part 1 - Tap Create");
}

void MainMenu::onWorlds()
{
    screens::open(*this, "WorldsGallery");
}

void MainMenu::onSocial()
{
    if (mainMenuServices().requestMessages) mainMenuServices().requestMessages(0, 10);
    screens::open(*this, "SocialMainScreen");
}

void MainMenu::onControls()
{
    screens::open(*this, "ControllersScreen");
}

void MainMenu::onLevel()
{
    screens::open(*this, "MissionTrackerPopup");
}

void MainMenu::onBackButton()
{
    onBackWithoutPopup();
}

void MainMenu::onSettings()
{
    screens::open(*this, "SettingsScreen");
}

void MainMenu::onShop()
{
    screens::open(*this, "ShopScreen");
}

void MainMenu::openPage(const std::string& address, const char* what)
{
    if (!address.empty()) {
        qz::tools::system::openURL(address);
        return;
    }
    // A button that answers nothing would look broken: the player is told the page is not there.
    qz::tools::log("[MainMenu] no address is configured for the %s page", what);
    screens::showNotReadyNotice(*this);
}

// The address is tested before openPage is called, because a missing help page falls back to the
// controls screen and not to openPage's notice.
void MainMenu::onHelp()
{
    const std::string address = helpAddress();
    if (!address.empty()) {
        openPage(address, "help");
        return;
    }
    // No help page on the web: the game's own pages on how to create and play.
    qz::tools::log("[MainMenu] no address is configured for the help page; the controls help opens");
    screens::open(*this, "ControllersScreen");
}

void MainMenu::onVideoChannel()
{
    openPage(ConfigVariables::getText("KRV2_URL_YOUTUBE", ""), "video");
}

// With an address the channel opens. Without one a running intro is left alone, so no second video
// is added on top; otherwise the intro starts again.
void MainMenu::onVideos()
{
    const std::string address = ConfigVariables::getText("KRV2_URL_YOUTUBE", "");
    if (!address.empty() || getIntroVideo() != nullptr) {
        if (!address.empty()) onVideoChannel();
        return;
    }
    // No channel on the web: the game's own clip plays again (a click skips it).
    qz::tools::log("[MainMenu] no address is configured for the video page; the intro plays again");
    playIntro();
    // Still no video means that the clip could not be created; the empty address makes openPage
    // log this and show its notice.
    if (getIntroVideo() == nullptr) openPage("", "video");
}

void MainMenu::onToggleFullscreen()
{
    if (mainMenuServices().toggleFullscreen) mainMenuServices().toggleFullscreen();
    Profile* profile = currentProfile();
    if (profile == nullptr) return;
    // setupButtons picks the screen icon from this field, so it is flipped along with the window
    // and the profile is marked dirty.
    profile->fullScreen = !profile->fullScreen;
    profile->markDirty();
    if (cocos2d::Node* windowed = getControl("bottom_right/ButtonScreen/IconScreen01"))
        windowed->setVisible(!profile->fullScreen);
    if (cocos2d::Node* full = getControl("bottom_right/ButtonScreen/IconScreen02"))
        full->setVisible(profile->fullScreen);
}

// openCount keeps a second exit screen from being stacked on the first. While the Play step is
// open the highlight moves to the centre of the top popup; a missing popup or layer gives null,
// which highlightControl ignores.
void MainMenu::onBackWithoutPopup()
{
    if (ExitScreen::openCount == 0) {
        if (ExitScreen* exit = ExitScreen::create()) popupStack.push(exit);
    }
    if (!flag(kPlayDone)) {
        BasePopup* top = popupStack.getTop();
        cocos2d::Node* layer = top ? top->getChildByName("Layer") : nullptr;
        highlightControl(layer ? layer->getChildByName("center") : nullptr);
    }
}

void MainMenu::onFeatured()
{
    // The name covers both opens below and is cleared afterwards, so that it does not stick to
    // later screens.
    popupStack.setScreenName("Main Menu CTA");
    screens::open(*this, "PlayModeScreen");
    // With no hook set the campaign counts as locked, and its detail screen opens instead of the
    // map.
    const bool unlocked =
        mainMenuServices().isCampaignUnlocked && mainMenuServices().isCampaignUnlocked(kFeaturedCampaign);
    screens::open(*this, unlocked ? "CampaignMap" : "CampaignDetail", qz::tools::Any(std::string(kFeaturedCampaign)));
    popupStack.setScreenName("");
}
