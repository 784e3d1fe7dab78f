/*
 * Takes a snapshot of the level just won and fills the victory popup from it. onShown() calls
 * fill() unless it has already run; fill() derives a mode from the campaign kind and the profile's
 * flags, connects the buttons, asks for the author's profile and then lets the panel, rank and
 * reward steps run. Bus events and the social answers later refresh single parts. The tutorial
 * flags decide the mode, the rewards and what happens on exit, and fill() also changes them, so
 * the order in which it reads and writes them matters.
 */
#include "gui/campaign/NewVictoryScreen.h"

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/KRVRecordingManager.h"
#include "gui/PopupStack.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/CreateWorld.h"
#include "gui/store/KRVInterstitialsManager.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "components/items/Component_Inventory.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "progress/Leaderboard.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"
#include "render/KRVASpectRatio.h"
#include "story/StoryCampaign.h"
#include "story/StoryHost.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "online/api/Request.h"
#include "world/GameBoard.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"
#include "2d/Sprite.h"
#include "ui/UIWidget.h"

namespace {

const std::string kVictoryLayout = "NewVictoryScreen";
const std::string kVictoryPanel = "center/MainPanel/NewVictory/";
const std::string kCampaignButtons = kVictoryPanel + "ButtonsCampaign";
const std::string kPlayButtons = kVictoryPanel + "ButtonsPlayOnly";
const std::string kAuthorPanel = kVictoryPanel + "ButtonsPanelOnline";
const std::string kLoginPanel = kVictoryPanel + "ButtonsPanelOffline";
const std::string kNextLevelPanel = kVictoryPanel + "ButtonPanelLevel";
const std::string kLastLevelPanel = kVictoryPanel + "ButtonPanelCampaigns";
const char* const kFirstRunCreateFlag = "FTUE_MAIN_MENU_CREATE_DONE";
// This flag has three states that the code tells apart: absent, stored as false while the Play
// step is open, and stored as true once the step is done.
const char* const kFirstRunPlayFlag = "FTUE_MAIN_MENU_PLAY_DONE";
const char* const kFirstRunScript = "GeneralScripts/FTUE_AfterOnCreate.script";

std::shared_ptr<Profile> victoryProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// Gives false for a missing profile and for an absent flag alike. Code that must know whether the
// flag is stored at all asks has() as well.
bool victoryFlag(const char* name)
{
    std::shared_ptr<Profile> profile = victoryProfile();
    return profile != nullptr && profile->getFlags().getBool(name, false);
}

BaseScene* victoryScene()
{
    return BaseScene::getCurrent();
}

} // namespace

// ---- the level just won ------------------------------------------------------------------------

VictoryContext VictoryContext::fromGame()
{
    // Every source is optional: without a game mode, board, campaign or inventory the matching
    // fields keep the defaults of VictoryContext.
    VictoryContext victory;
    GameMode* gameMode = GameMode::getCurrent();
    GameBoard* board = gameMode != nullptr ? gameMode->getBoard() : nullptr;
    if (board != nullptr) victory.world = board->getWorldModel();
    if (gameMode != nullptr) victory.campaignType = gameMode->getCampaignType();
    if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) {
        victory.campaignKind = campaign->getType();
        victory.campaignName = campaign->getName();
        victory.levelCount = campaign->getLevelCount();
        if (StoryLevel* level = campaign->getCurrentLevel()) victory.levelIndex = level->getIndex();
        // Has to follow the index above, as the difficulty is looked up with it. With no current
        // level the default index is used.
        victory.levelDifficulty = campaign->getLevelDifficulty(victory.levelIndex);
    }
    if (EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr) {
        // The items still lying on the board are counted here, the ones picked up come from the
        // inventory of the controlled entity. Without a controlled entity or an inventory only the
        // first number is filled.
        victory.left = entities->countByCategory(categories::COLLECTABLE);
        Entity* controlled = entities->getControlledEntity();
        auto* inventory = controlled != nullptr
                              ? dynamic_cast<Component_Inventory*>(controlled->getComponent(StringHash("Inventory")))
                              : nullptr;
        if (inventory != nullptr) victory.collected = inventory->getTotalCount();
    }
    KRVRecordingManager* recorder = KRVRecordingManager::getInstance();
    // The recording must belong to this world's id; one made of another world does not count.
    victory.hasRecording = recorder != nullptr && recorder->isRecordingOfWorld(victory.world.getId());
    return victory;
}

// ---- the popup ---------------------------------------------------------------------------------

NewVictoryScreen* NewVictoryScreen::create()
{
    return BasePopup::createPopup<NewVictoryScreen>();
}

NewVictoryScreen::~NewVictoryScreen()
{
    // The request is cancelled before the popup's memory goes, because its answer would concern an
    // object that no longer exists.
    if (rankRequest) rankRequest->cancel();
    rankRequest.reset();
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    // Needed for a popup destroyed without being closed: onClosed() clears listening, so after an
    // ordinary close this does nothing.
    if (listening && SocialProfileManager::exists()) SocialProfileManager::getInstance().removeListener(this);
}

const std::string& NewVictoryScreen::layoutName()
{
    return kVictoryLayout;
}

void NewVictoryScreen::setup()
{
    if (SocialProfileManager::exists()) {
        SocialProfileManager::getInstance().addListener(this);
        listening = true;
    }
    // Remembered now because applyFirstRunTutorial() sets the stored flag to true during fill().
    // The account event, onLeave() and onExit() still have to know that this win began as the
    // first run.
    firstRunTutorial = !victoryFlag(kFirstRunCreateFlag);
    // Stays false until fill() runs, so a popup closed before it was filled asks for no
    // advertisement.
    showEndLevelAd = false;
    videoButtonPath.clear();
    dimOpacity = 0.75f;

    BaseScene* scene = victoryScene();
    // In the gameplay scene the banner comes from the "Offset" layout; in both cases the number of
    // the screen ratio ends the file name, while the node keeps one name.
    const bool inGame = scene != nullptr && scene->layoutName() == "Gameplay";
    const std::string banner =
        std::string(inGame ? "TopBars/TopBarBannerManaOnlyOffset" : "TopBars/TopBarBannerManaOnly") +
        std::to_string(KRVASpectRatio().calculateRatio());
    addCocosNode(getControl("top"), banner, "TopBarBannerManaOnly");
    refreshCurrencyLabels();

    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* event :
         {KRVRecordingManager::EVENT_THUMBNAIL_READY, screen_events::CURRENCY_CHANGED, screen_events::WORLD_RATED,
          screen_events::ACCOUNT_CREATED_OR_LOGGED, screen_events::LEADERBOARD_POST_DONE}) {
        bus.addListener(this, event);
    }
}

void NewVictoryScreen::show(const std::string& path, bool visible)
{
    // A path the layout lacks is passed over, so callers can hide controls without testing for
    // them first.
    if (cocos2d::Node* node = getControl(path)) node->setVisible(visible);
}

void NewVictoryScreen::onShown()
{
    // A caller may fill the popup with its own context beforehand; showing it then does not
    // overwrite that with the state of the running game.
    if (!filled) fill(VictoryContext::fromGame());
}

void NewVictoryScreen::fill(const VictoryContext& victory)
{
    filled = true;
    context = victory;
    difficulty = context.world.getDifficulty();
    if (context.campaignKind == StoryCampaign::DAILY_QUEST) {
        mode = "daily_quest";
    } else if (context.campaignKind == StoryCampaign::SINGLE_WORLD) {
        mode = "play_only";
    } else {
        std::shared_ptr<Profile> profile = victoryProfile();
        // A stored false is the one case that counts as not done. A missing profile, an absent
        // flag or a stored true all give the "campaign" mode; false gives "play_only" although the
        // level belongs to a campaign.
        const bool playDone =
            profile == nullptr || !profile->getFlags().has(kFirstRunPlayFlag) || victoryFlag(kFirstRunPlayFlag);
        mode = playDone ? "campaign" : "play_only";
    }
    showEndLevelAd = true;
    // Both button groups start hidden, and showModePanel() or applyFirstRunTutorial() brings back
    // the one that fits.
    show(kCampaignButtons, false);
    show(kPlayButtons, false);

    // The replay viewer is not part of this platform: the video buttons do nothing.
    if (context.hasRecording) {
        // The path also works as a switch: showThumbnail() returns at once while it is empty. If
        // the picture is not ready yet, the thumbnail event calls showThumbnail() again later.
        videoButtonPath = (mode == "campaign" ? kCampaignButtons : kPlayButtons) + "/ButtonVideo";
        showThumbnail();
    } else {
        show(kCampaignButtons + "/ButtonVideo", false);
        show(kPlayButtons + "/ButtonVideo", false);
    }
    for (const std::string& group : {kCampaignButtons, kPlayButtons}) {
        addTouchCallbackByName(
            group + "/ButtonVideo", [] {}, audio::getButtonSound());
        addTouchCallbackByName(
            group + "/ButtonReplay", [this] { onReplay(); }, audio::getButtonSound());
    }
    addTouchCallbackByName(
        kCampaignButtons + "/ButtonNext", [this] { onNext(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onLeave(); }, audio::getCloseSound());
    addTouchCallbackByName(
        kCampaignButtons + "/ButtonCreate",
        [] {
            BaseScene* scene = victoryScene();
            if (CreateWorld* dialog = CreateWorld::create(0); dialog != nullptr && scene != nullptr)
                scene->getPopupStack().push(dialog);
        },
        audio::getButtonSound());
    addTouchCallbackByName(
        kPlayButtons + "/ButtonShare", [this] { onShare(); }, audio::getButtonSound());
    addTouchCallbackByName(
        kAuthorPanel + "/ButtonUser", [this] { onAuthorProfile(); }, audio::getButtonSound());
    addTouchCallbackByName(
        kAuthorPanel + "/ButtonRate",
        [] {
            BaseScene* scene = victoryScene();
            if (scene == nullptr) return;
            screens::open(*scene, "RateScreen");
            // The account prompt follows the rating screen only while the profile's count of rated
            // worlds is zero, so players who have rated before are not asked here.
            std::shared_ptr<Profile> profile = victoryProfile();
            if (profile != nullptr && profile->getRatedCount() == 0)
                OnlineManager::getInstance()->promptAccountCreation();
        },
        audio::getButtonSound());
    addTouchCallbackByName(
        kLoginPanel + "/ButtonLogIn",
        [] {
            if (BaseScene* scene = victoryScene()) screens::open(*scene, "LoginMethodScreen");
        },
        audio::getButtonSound());
    addTouchCallbackByName(
        kNextLevelPanel + "/ButtonLevels", [this] { onLevels(); }, audio::getButtonSound());
    addTouchCallbackByName(
        kLastLevelPanel + "/ButtonCampaigns",
        [] {
            if (BaseScene* scene = victoryScene()) screens::open(*scene, "PlayModeScreen", qz::tools::Any(int32_t(0)));
        },
        audio::getButtonSound());

    // The author, until the service says more (or, offline, for good).
    for (const char* icon : {"IconPix", "IconAnon", "IconGC"})
        show(kAuthorPanel + "/ButtonUser/ContainerAvatar/Icon/" + icon, false);
    // The name stored with the world fills the label at once; onProfileReceived() replaces it with
    // the nickname when the service answers.
    setText(getControl(kAuthorPanel + "/ButtonUser/LabelUser"), context.world.getAuthorName());
    // Both conditions are needed: without the listener the answer would not reach this popup, and
    // without a login the author is shown as anonymous. The hourglass stands in the avatar's place
    // until onAvatarReceived() clears it.
    if (listening && OnlineManager::getInstance()->isLoggedIn()) {
        SocialProfileManager::getInstance().requestProfile(context.world.getAccountId());
        if (cocos2d::Node* avatar = getControl(kAuthorPanel + "/ButtonUser/ContainerAvatar/Icon")) {
            if (cocos2d::Node* hourglass = createLoopingAnimation("zAnimations/AniSmallHourglass"))
                avatar->addChild(hourglass);
        }
    } else {
        // Offline no profile will come: the author stays anonymous.
        show(kAuthorPanel + "/ButtonUser/ContainerAvatar/Icon/IconAnon", true);
    }

    // The quests' tutorial world is won while the menu's Play step is open (read before the
    // step is closed below).
    std::shared_ptr<Profile> profile = victoryProfile();
    const bool tutorialQuest =
        profile != nullptr && profile->getFlags().has(kFirstRunPlayFlag) && !victoryFlag(kFirstRunPlayFlag);
    // Runs before the tutorial branches, so where both write the same field or control, the
    // tutorial has the last word.
    fillScreen();
    refreshRankPanel();
    // Read again from the profile, before applyFirstRunTutorial() sets it. That branch also
    // completes the Play flag, so it needs no call to endPlayTutorialStep().
    if (!victoryFlag(kFirstRunCreateFlag)) {
        applyFirstRunTutorial();
    } else {
        if (tutorialQuest) applyTutorialQuestReward();
        endPlayTutorialStep();
    }
    // Comes after both tutorial branches because they replace manaReward and karmaReward, and the
    // rows have to show the final amounts.
    buildRewardRows();
    dumpControls();
    updateButtonList();
}

void NewVictoryScreen::onClosed()
{
    if (listening && SocialProfileManager::exists()) SocialProfileManager::getInstance().removeListener(this);
    // Cleared so that the destructor does not remove the listener a second time.
    listening = false;
    if (showEndLevelAd)
        KRVInterstitialsManager::getInstance().showInterstitialForEvent(END_LEVEL_PLACEMENT, [](bool) {});
}

void NewVictoryScreen::onExit()
{
    BasePopup::onExit();
    if (firstRunTutorial) {
        // A node can leave the running scene more than once, so the flag is cleared before the
        // script starts and the tutorial follows just one exit.
        firstRunTutorial = false;
        StoryManager::getInstance().startScript(kFirstRunScript);
        audio::restartMusic();
    }
    // The sound is stopped, handed back to the engine and then forgotten; the null pointer keeps a
    // later exit from destroying it again.
    if (victorySound != nullptr) {
        victorySound->stop();
        audio::engine().destroySound(victorySound);
        victorySound = nullptr;
    }
}

// ---- the buttons -------------------------------------------------------------------------------

void NewVictoryScreen::onNext()
{
    // Disabled first, so a second touch cannot move the campaign on twice. onLeave() checks the
    // same state and ignores the close button from here on.
    setEnabled(false);
    StoryManager& story = StoryManager::getInstance();
    StoryCampaign* campaign = story.getCurrentCampaign();
    if (campaign != nullptr && campaign->getType() == StoryCampaign::SCRIPT) {
        // A script campaign has no next level to go to: its level is restarted, then the campaign
        // ends and the camera returns to the start. The campaign pointer is not used after
        // stopCampaign(), which may end its life.
        campaign->restartLevel(false);
        story.stopCampaign();
        StoryHost::get().resetCameraToLevelStart();
    } else if (campaign != nullptr) {
        campaign->nextLevel();
    }
    close();
}

void NewVictoryScreen::onLeave()
{
    if (!isEnabled()) return;
    // After the first run the player stays in the scene: the popup just closes, and onExit() then
    // starts the tutorial script. Otherwise leaving goes to the main menu.
    if (firstRunTutorial) {
        close();
        return;
    }
    setEnabled(false);
    if (BaseScene* scene = victoryScene()) scene->leaveToMainMenu();
}

void NewVictoryScreen::onReplay()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    if (campaign == nullptr) {
        close();
        return;
    }
    if (campaign->getType() == StoryCampaign::SCRIPT) {
        StoryHost::get().resetCameraToLevelStart();
        campaign->restartLevel(false);
        close();
        // The mode and the board are looked up after the restart, so no pointer from before it is
        // used. Control then goes to the first entity that can be controlled, a step the other
        // campaigns skip here.
        GameMode* gameMode = GameMode::getCurrent();
        GameBoard* board = gameMode != nullptr ? gameMode->getBoard() : nullptr;
        if (board != nullptr && board->getEntityManager() != nullptr)
            board->getEntityManager()->controlFirstControllable(true);
        return;
    }
    campaign->restartLevel(false);
    close();
}

void NewVictoryScreen::onShare()
{
    BaseScene* scene = victoryScene();
    if (scene == nullptr) return;
    BasePopup* share = screens::create("ShareScreen");
    if (share == nullptr) {
        screens::showNotReadyNotice(*scene);
        return;
    }
    Localization& texts = Localization::getInstance();
    // Without a recording there is no video to share, so that button is disabled. The cast is
    // needed because a plain node has no enabled state; a control of another type is left as it
    // is.
    if (!context.hasRecording) {
        if (auto* capture = dynamic_cast<cocos2d::ui::Widget*>(share->getControl("center/MainPanel/ButtonCaptureVid")))
            capture->setEnabled(false);
    }
    share->setTitle(texts.get("NewVictoryScreen/ShareTitle"));
    // The text names one sum: a collect reward of 40 and a rank reward of 10 appear as 50.
    share->setInfo(texts.format("NewVictoryScreen/ShareDescription", collectReward + rankReward));
    scene->getPopupStack().push(share);
}

void NewVictoryScreen::onAuthorProfile()
{
    BaseScene* scene = victoryScene();
    if (scene == nullptr) return;
    // The receiver gets the author as one map of strings under the keys "id" and "name", so a
    // change of the type or the keys has to be made on both sides.
    const std::map<std::string, std::string> author = {{"id", context.world.getAccountId()},
                                                       {"name", context.world.getAuthorName()}};
    screens::open(*scene, "ProfileScreen", qz::tools::Any(author));
}

void NewVictoryScreen::onLevels()
{
    BaseScene* scene = victoryScene();
    if (scene == nullptr) return;
    screens::open(*scene, "PlayModeScreen", qz::tools::Any(int32_t(0)));
    screens::open(*scene, "CampaignMap", qz::tools::Any(context.campaignName));
}

// ---- panels ------------------------------------------------------------------------------------

void NewVictoryScreen::showUserPanels()
{
    // All four panels are hidden first, so a repeated call after a login leaves just the author
    // panel and not the login panel beside it.
    for (const std::string& panel : {kAuthorPanel, kLoginPanel, kNextLevelPanel, kLastLevelPanel}) show(panel, false);
    const bool account = OnlineManager::getInstance()->isAccountCreated();
    show(account ? kAuthorPanel : kLoginPanel, true);
    show(kLoginPanel + "/ContainerInfo/LabelKarma", false);
    show(kLoginPanel + "/ContainerInfo/LabelPlus", false);
    const int32_t reward = rewardsSettings().getNewAccountRewardInMana();
    setText(getControl(kLoginPanel + "/ContainerInfo/LabelMana"), qz::tools::strings::Formatter("#1").format(reward));
    setText(getControl(kLoginPanel + "/ContainerInfo/LabelKarma"), "0");
}

void NewVictoryScreen::showUserPanelsFirstRun()
{
    for (const std::string& panel : {kAuthorPanel, kLoginPanel, kNextLevelPanel, kLastLevelPanel}) show(panel, false);
    // Unlike showUserPanels(), this does not show the author: once an account exists, all four
    // panels stay hidden.
    if (!OnlineManager::getInstance()->isAccountCreated()) show(kLoginPanel, true);
}

void NewVictoryScreen::showModePanel()
{
    if (mode == "campaign") {
        for (const std::string& panel : {kAuthorPanel, kLoginPanel, kNextLevelPanel, kLastLevelPanel})
            show(panel, false);
        show(kCampaignButtons, true);
        std::shared_ptr<Profile> profile = victoryProfile();
        const int32_t index = context.levelIndex;
        // Progress is raised but not lowered. With 5 stored, winning level index 3 again keeps 5,
        // while winning index 6 stores 6.
        if (profile != nullptr && profile->getCampaignProgress(context.campaignName) < index)
            profile->setCampaignProgress(context.campaignName, index);
        Localization& texts = Localization::getInstance();
        // The index counts from zero: in a campaign of 10 levels, index 9 is the last. Next is
        // then hidden, since no level follows, and the campaign is noted as completed.
        if (index + 1 == context.levelCount) {
            show(kLastLevelPanel, true);
            setText(getControl(kLastLevelPanel + "/ContainerInfo/Label"),
                    texts.get(finishedMessageKey(context.campaignName)));
            show(kCampaignButtons + "/ButtonNext", false);
            if (profile != nullptr) profile->addCompletedCampaign(context.campaignName);
        } else {
            show(kNextLevelPanel, true);
            setText(getControl(kNextLevelPanel + "/ContainerInfo/Label"),
                    texts.get("VictoryScreenV76/MessageNextStage"));
        }
        return;
    }
    show(kPlayButtons, true);
    // Worked out here and captured by value, because the button's callback runs long after this
    // method has returned. Daily quests lead back to their own screen, other worlds to the
    // gallery.
    const bool quests = mode == "daily_quest";
    addTouchCallbackByName(
        kPlayButtons + "/ButtonWorlds",
        [quests] {
            if (BaseScene* scene = victoryScene())
                screens::open(*scene, quests ? "DailyQuestsScreen" : "WorldsGallery", qz::tools::Any(int32_t(0)));
        },
        audio::getButtonSound());
}

void NewVictoryScreen::applyFirstRunTutorial()
{
    if (std::shared_ptr<Profile> profile = victoryProfile()) {
        // All three flags are set together, so the next win finds the Create and Play steps done.
        // The member firstRunTutorial stays true until onExit(), which still needs it.
        for (const char* flag : {kFirstRunCreateFlag, kFirstRunPlayFlag, "FLAG_FTUE_DIALOG_PLAY_MENU"})
            profile->getFlags().setBool(flag, true);
    }
    firstCompletionShown = true;
    collectRatio = 0.0f;
    const TutorialRewards::Stage stage = OnlineManager::getInstance()->getFtueRewards()->get("stage 1");
    // The stage's numbers are signed and the rewards unsigned: a value of -5 becomes 0 here, where
    // a bare cast would give more than four thousand million.
    karmaReward = uint32_t(std::max(0, stage.karma));
    manaReward = uint32_t(std::max(0, stage.mana));
    rankReward = uint32_t(std::max(0, stage.score));
    runnerLevel = false;
    // Nothing is paid for collected items on the first run. These values and the fixed difficulty
    // are in place before writeRankScore() runs, so it works with the tutorial's numbers.
    collectReward = 0;
    difficulty = "easy";
    writeRankScore();
    show(kCampaignButtons, true);
    show(kCampaignButtons + "/ButtonNext", true);
    // Here Next is given a handler that closes the popup, and the tutorial script follows from
    // onExit().
    addTouchCallbackByName(
        kCampaignButtons + "/ButtonNext", [this] { close(); }, audio::getButtonSound());
    show(kPlayButtons, false);
    for (const char* button : {"/ButtonVideo", "/ButtonReplay", "/ButtonCreate"})
        show(kCampaignButtons + button, false);
    showUserPanelsFirstRun();
}

void NewVictoryScreen::applyTutorialQuestReward()
{
    // The quests' first slot offers the tutorial stage "stage 2": its mana and karma are this
    // win's currency reward (the karma turned into mana with the rows), whatever the world is
    // worth by the table (the tutorial's world is a local one, which on its own earns nothing).
    // The world is then counted as won, so that its later wins (the victory popup of worlds
    // during the rest of the tutorial) do not pay the stage again.
    std::shared_ptr<Profile> profile = victoryProfile();
    if (profile == nullptr || profile->isUserLevelFinished(context.world)) return;
    // Marked only after the check above has found the world unfinished; the other way round the
    // check would always succeed and the stage would pay nothing.
    profile->setUserLevelFinished(context.world);
    const TutorialRewards::Stage stage = OnlineManager::getInstance()->getFtueRewards()->get("stage 2");
    manaReward = uint32_t(std::max(0, stage.mana));
    karmaReward = uint32_t(std::max(0, stage.karma));
    firstCompletionShown = true;
}

// ---- the bus and the author ---------------------------------------------------------------------

void NewVictoryScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == screen_events::WORLD_RATED) {
        // The rating has to arrive as an int32_t; an event with another type of value is ignored.
        if (const int32_t* rating = data.getIf<int32_t>())
            OnlineManager::getInstance()->rateWorld(context.world, *rating);
    } else if (name == screen_events::CURRENCY_CHANGED) {
        refreshCurrencyLabels();
    } else if (name == screen_events::ACCOUNT_CREATED_OR_LOGGED) {
        Leaderboard::postLevelScore(context.campaignType);
        // A login during the first run must not bring in the author panel, so the remembered
        // member decides here; the stored flag is already true by now.
        if (firstRunTutorial)
            showUserPanelsFirstRun();
        else
            showUserPanels();
        Leaderboard::postLevelScore(context.campaignType);
        refreshRankPanel();
    } else if (name == screen_events::LEADERBOARD_POST_DONE) {
        refreshRankPanel();
    } else if (name == KRVRecordingManager::EVENT_THUMBNAIL_READY) {
        showThumbnail();
    }
}

void NewVictoryScreen::showThumbnail()
{
    KRVRecordingManager* recorder = KRVRecordingManager::getInstance();
    // Called both from fill() and from the thumbnail event, so it first checks that a video button
    // is in use and that the picture is ready.
    if (videoButtonPath.empty() || recorder == nullptr || !recorder->hasThumbnail()) return;
    cocos2d::Sprite* thumbnail = recorder->createThumbnailSprite();
    cocos2d::Node* holder = getControl(videoButtonPath + "/Container/Thumbnail");
    cocos2d::Node* icon = getControl(videoButtonPath + "/Container/Thumbnail/Icon");
    if (thumbnail == nullptr || holder == nullptr || icon == nullptr) return;
    show(videoButtonPath + "/Container", true);
    holder->setVisible(true);
    icon->setVisible(false);
    const cocos2d::Size iconSize = icon->getContentSize();
    const cocos2d::Size spriteSize = thumbnail->getContentSize();
    // Keeps the divisions below from running into a zero size.
    if (spriteSize.width <= 0.0f || spriteSize.height <= 0.0f) return;
    // The capture comes upside down: turned and mirrored to the icon's size.
    thumbnail->setRotation(180.0f);
    // The half turn flips both axes and the negative width undoes the horizontal one, so the
    // picture ends up flipped vertically. An icon of 200 by 100 and a capture of 400 by 400 give
    // scales of -0.5 and 0.25.
    thumbnail->setScaleX(-iconSize.width / spriteSize.width);
    thumbnail->setScaleY(iconSize.height / spriteSize.height);
    thumbnail->setPosition(icon->getPosition());
    holder->addChild(thumbnail);
}

void NewVictoryScreen::onProfileReceived(const std::string& userId, bool ok, const std::string&,
                                         const qz::api::requests::social::ProfileBase* profile)
{
    // The listener may hear answers about other users, so the id is compared, with the world's
    // account id put into its sanitised form first. A failed answer leaves the name stored with
    // the world on the label.
    if (userId != SocialProfileManager::sanitizeUserId(context.world.getAccountId()) || !ok || profile == nullptr)
        return;
    authorAnonymous = profile->isAnonymous;
    setText(getControl(kAuthorPanel + "/ButtonUser/LabelUser"), profile->nickname);
    // The avatar is asked for once the profile has arrived; its answer comes to onAvatarReceived()
    // under the same user id.
    SocialProfileManager::getInstance().requestAvatar(userId);
}

void NewVictoryScreen::onAvatarReceived(const std::string& userId, bool, cocos2d::Sprite* sprite)
{
    // An answer without a picture changes nothing, so the avatar node keeps what it shows.
    if (userId != SocialProfileManager::sanitizeUserId(context.world.getAccountId()) || sprite == nullptr) return;
    if (cocos2d::Node* avatar = getControl(kAuthorPanel + "/ButtonUser/ContainerAvatar/Icon")) {
        // The hourglass goes; the icons of the layout stay hidden.
        for (cocos2d::Node* child :
             std::vector<cocos2d::Node*>(avatar->getChildren().begin(), avatar->getChildren().end())) {
            // The loop walks a copy of the children because removing one changes the node's own
            // list. Names that begin with "Icon", such as "IconPix", stay; other children go, an
            // avatar from an earlier answer included if its name does not begin that way.
            if (child->getName().rfind("Icon", 0) != 0) child->removeFromParent();
        }
        avatar->addChild(sprite);
    }
}

void NewVictoryScreen::endPlayTutorialStep()
{
    std::shared_ptr<Profile> profile = victoryProfile();
    // Acts just when the flag is stored as false. An absent flag is not created and a finished
    // step is not saved again.
    if (profile == nullptr || !profile->getFlags().has(kFirstRunPlayFlag) || victoryFlag(kFirstRunPlayFlag)) return;
    for (const char* flag : {kFirstRunPlayFlag, "FLAG_FTUE_DIALOG_PLAY_MENU"}) profile->getFlags().setBool(flag, true);
    // The profile is marked as changed before the save is requested, so the request finds
    // something to write.
    profile->markDirty();
    profile->requestSave();
}

// Builds the text key of a campaign's closing message. Spaces become underscores: "Lost Island"
// gives "VictoryScreenV76/MessageFinished_Lost_Island". Other characters stay as they are, so the
// entry in the texts must match the campaign name in case and punctuation.
std::string NewVictoryScreen::finishedMessageKey(const std::string& campaignName)
{
    std::string key = qz::tools::strings::Formatter("VictoryScreenV76/MessageFinished_#1").format(campaignName);
    for (char& c : key) {
        if (c == ' ') c = '_';
    }
    return key;
}
