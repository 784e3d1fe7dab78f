/*
 * Shows the result of a won level, with panel, texts, score and buttons chosen by the campaign's
 * kind and by who owns the world. setup() prepares the banner and listeners, then onShown() passes
 * the facts of the running game to fill(), which does its work once per popup unless called
 * directly. The button handlers act on the current campaign, game mode and board rather than on
 * the popup, and those that leave the level disable the popup first so that a second press cannot
 * start another exit. The victory music belongs to the popup and ends in onExit(), or in the
 * destructor at the latest.
 */
#include "gui/quests/VictoryScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"
#include "components/laser/Component_LaserEmitter.h"
#include "entities/EntityManager.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/KRVRecordingManager.h"
#include "gui/PopupStack.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/store/MissingElementScreen.h"
#include "modes/GameMode.h"
#include "modes/GameModeCreate.h"
#include "modes/worlds/BoardPredicate.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVASpectRatio.h"
#include "render/KRVCamera.h"
#include "story/StoryCampaign.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"
#include "2d/Sprite.h"
#include "ui/UIWidget.h"

namespace {

// These prefixes end in a slash so that a control's name can be appended; to address the container
// itself, fill() cuts the slash off. The later ones are built from kVictoryPanel, so their order
// here matters.
const std::string kVictoryPanel = "center/MainPanel/Victory/";
const std::string kSharePanel = "center/MainPanel/Share/";
const std::string kQuestButtons = kVictoryPanel + "ButtonsDailyQuest/";
const std::string kPlayButtons = kVictoryPanel + "ButtonsPlayOnly/";
const char* const kFinishedFlag = "FLAG_FTUE_FINISHED";
const char* const kAfterCreateScript = "GeneralScripts/FTUE_AfterOnCreate.script";

std::shared_ptr<Profile> victoryProfileOf()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

GameBoard* victoryBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

} // namespace

// ---- the level just won -------------------------------------------------------------------

VictoryScreen::Facts VictoryScreen::Facts::fromGame()
{
    Facts facts;
    facts.level = VictoryContext::fromGame();
    facts.owned = facts.level.world.isOwnedByCurrentUser();
    GameMode* mode = GameMode::getCurrent();
    // Without a running mode the id is 0.
    facts.modeId = mode != nullptr ? mode->getModeId() : 0;
    facts.campaign = StoryManager::getInstance().getCurrentCampaign();
    return facts;
}

// A daily quest wins over ownership: owned only matters for a single world. Every kind not named
// here, a script campaign included, ends in Share, the variant with the edit and share buttons.
VictoryScreen::Variant VictoryScreen::variantFor(int32_t campaignKind, bool owned)
{
    if (campaignKind == StoryCampaign::DAILY_QUEST) return Variant::DailyQuest;
    if (campaignKind == StoryCampaign::SINGLE_WORLD) return owned ? Variant::OwnWorld : Variant::Level;
    return Variant::Share;
}

bool VictoryScreen::comesWithTheGame(const WorldModel& world)
{
    // rfind() limited to position 0 is a prefix test: "GameResources/Worlds" passes, "Online" does
    // not, nor does a folder with "GameResources/" further inside.
    return world.getFolder().rfind("GameResources/", 0) == 0;
}

// ---- the popup ----------------------------------------------------------------------------

VictoryScreen* VictoryScreen::create()
{
    return BasePopup::createPopup<VictoryScreen>();
}

VictoryScreen::~VictoryScreen()
{
    // Covers the two events added in setup() and the one added in fill().
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    // Repeats the end of onExit() for a popup destroyed without leaving the screen; the null
    // pointer keeps the sound from being destroyed twice.
    if (victoryMusic != nullptr) {
        victoryMusic->stop();
        audio::engine().destroySound(victoryMusic);
        victoryMusic = nullptr;
    }
}

const std::string& VictoryScreen::layoutName()
{
    static const std::string name = LAYOUT;
    return name;
}

// A path the layout does not have is skipped, so callers need not check which controls exist.
void VictoryScreen::show(const std::string& path, bool visible)
{
    if (cocos2d::Node* node = getControl(path)) node->setVisible(visible);
}

void VictoryScreen::setup()
{
    // With an empty path a thumbnail event that arrives before fill() does nothing.
    replayButtonPath.clear();
    dimOpacity = 0.5f;
    BaseScene* scene = BaseScene::getCurrent();
    const bool inGame = scene != nullptr && scene->layoutName() == "Gameplay";
    // The layout file depends on the scene and on the screen ratio appended as a number; the last
    // argument below is the same for all of them.
    const std::string banner =
        std::string(inGame ? "TopBars/TopBarBannerManaOnlyOffset" : "TopBars/TopBarBannerManaOnly") +
        std::to_string(KRVASpectRatio().calculateRatio());
    addCocosNode(getControl("top"), banner, "TopBarBannerManaOnly");
    refreshCurrencyLabels();
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    bus.addListener(this, KRVRecordingManager::EVENT_THUMBNAIL_READY);
    bus.addListener(this, screen_events::CURRENCY_CHANGED);
}

void VictoryScreen::onShown()
{
    // fill() must not run twice: it counts the win online, applies the score and creates the
    // music. It also keeps facts passed in by an earlier direct call.
    if (!filled) fill(Facts::fromGame());
}

// The callback captures nothing and looks up scene and profile when pressed, so it does not depend
// on what was current when it was bound.
void VictoryScreen::bindRate(const std::string& path)
{
    addTouchCallbackByName(
        path,
        [] {
            BaseScene* scene = BaseScene::getCurrent();
            if (scene == nullptr) return;
            screens::open(*scene, "RateScreen");
            std::shared_ptr<Profile> profile = victoryProfileOf();
            // The account prompt follows the rating popup only while the profile's rated count is
            // still 0.
            if (profile != nullptr && profile->getRatedCount() == 0)
                OnlineManager::getInstance()->promptAccountCreation();
        },
        audio::getButtonSound());
}

void VictoryScreen::fill(const Facts& given)
{
    filled = true;
    facts = given;
    std::shared_ptr<Profile> profile = victoryProfileOf();
    score = profile != nullptr ? profile->getScore() : 0;
    difficulty = facts.level.world.getDifficulty();
    // Listening starts only after facts is stored, because the handler rates facts.level.world.
    qz::tools::GlobalNotifier::getInstance().addListener(this, screen_events::WORLD_RATED);
    variant = variantFor(facts.level.campaignKind, facts.owned);
    Localization& texts = Localization::getInstance();
    const auto reload = [this] { onReloadPressed(); };
    const auto worlds = [this] { onWorldsPressed(); };
    const auto replay = [this] { onReplayPressed(); };

    switch (variant) {
    case Variant::DailyQuest:
        applyDailyQuestBaseScore();
        show("center/MainPanel/Victory", true);
        setText(getControl(kVictoryPanel + "LabelInfo"), texts.get("VictoryScreenV76/MessageDailyQuest"));
        // Without its last character the prefix names the container:
        // "center/MainPanel/Victory/ButtonsDailyQuest".
        show(kQuestButtons.substr(0, kQuestButtons.size() - 1), true);
        setUpReplayButton(kQuestButtons + "ButtonReplay");
        bindRate(kQuestButtons + "ButtonRate");
        addTouchCallbackByName(kQuestButtons + "ButtonReload", reload, audio::getButtonSound());
        addTouchCallbackByName(
            kQuestButtons + "ButtonQuest",
            [] {
                BaseScene* scene = BaseScene::getCurrent();
                // 0 tells the quests that they open over the gameplay scene; opened through the
                // screen factory without an argument they would get 1.
                if (DailyQuestsScreen* quests = scene != nullptr ? DailyQuestsScreen::create(0) : nullptr)
                    scene->getPopupStack().push(quests);
            },
            audio::getButtonSound());
        addTouchCallbackByName(kQuestButtons + "ButtonReplay", replay, audio::getButtonSound());
        applyDailyQuestBonus();
        break;
    case Variant::Level:
        applyLevelBaseScore();
        show("center/MainPanel/Victory", true);
        setText(getControl(kVictoryPanel + "LabelInfo"), texts.get("VictoryScreenV76/MessageWorldWon"));
        show(kPlayButtons.substr(0, kPlayButtons.size() - 1), true);
        show(kPlayButtons + "ButtonWorlds", true);
        setUpReplayButton(kPlayButtons + "ButtonReplay");
        bindRate(kPlayButtons + "ButtonRate");
        addTouchCallbackByName(kPlayButtons + "ButtonReload", reload, audio::getButtonSound());
        addTouchCallbackByName(kPlayButtons + "ButtonWorlds", worlds, audio::getButtonSound());
        addTouchCallbackByName(kPlayButtons + "ButtonReplay", replay, audio::getButtonSound());
        applyLevelBonus();
        break;
    case Variant::OwnWorld:
        applyOwnWorldScore();
        show("center/MainPanel/Victory", true);
        show(kPlayButtons.substr(0, kPlayButtons.size() - 1), true);
        show(kPlayButtons + "ButtonWorlds", true);
        // Hidden for now; for a world that comes with the game, the block after the switch decides
        // again from rowCount.
        show(REWARD_CONTAINER, false);
        setUpReplayButton(kPlayButtons + "ButtonReplay");
        // No rating of one's own world, so bindRate() is not called in this case either.
        show(kPlayButtons + "ButtonRate", false);
        show(kPlayButtons + "ButtonReload", true);
        if (comesWithTheGame(facts.level.world)) {
            // Not a level the player made: no "your own level" and no invitation to share it.
            show(kVictoryPanel + "LabelInfo", true);
            setText(getControl(kVictoryPanel + "LabelInfo"), texts.get("VictoryScreenV76/MessageWorldWon"));
            show("center/MainPanel/Share", false);
        } else {
            show(kVictoryPanel + "LabelInfo", false);
            show("center/MainPanel/Share", true);
            for (const char* button : {"ButtonReplay", "ButtonShare", "ButtonEdit"}) show(kSharePanel + button, false);
            show(kSharePanel + "LabelInfoA", true);
            setText(getControl(kSharePanel + "LabelInfoA"), texts.get("VictoryScreenV76/InfoAWonOwnLevel"));
            show(kSharePanel + "LabelInfoB", true);
            setText(getControl(kSharePanel + "LabelInfoB"), texts.get("VictoryScreenV76/InfoBWonOwnLevel"));
        }
        addTouchCallbackByName(kPlayButtons + "ButtonReload", reload, audio::getButtonSound());
        addTouchCallbackByName(kPlayButtons + "ButtonWorlds", worlds, audio::getButtonSound());
        addTouchCallbackByName(kPlayButtons + "ButtonReplay", replay, audio::getButtonSound());
        break;
    case Variant::Share: {
        applyShareScore();
        show("center/MainPanel/Victory", false);
        show("center/MainPanel/Share", true);
        setUpReplayButton(kSharePanel + "ButtonReplay");
        addTouchCallbackByName(
            kSharePanel + "ButtonEdit", [this] { onEditPressed(); }, audio::getButtonSound());
        // Whole seconds, rounded down and never negative: 12.9 gives 12, -1 gives 0. The value is
        // copied into the callback, so time spent in this popup is not added.
        const int seconds = int(std::floor(std::max(0.0f, facts.playSeconds)));
        addTouchCallbackByName(
            kSharePanel + "ButtonShare", [this, seconds] { onSharePressed(seconds); }, audio::getButtonSound());
        addTouchCallbackByName(kSharePanel + "ButtonReplay", replay, audio::getButtonSound());
        break;
    }
    }

    // Shared by all variants; onLeave() tells them apart.
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onLeave(); }, audio::getCloseSound());

    // True only when the flag is stored and false. has() is needed to tell that from a flag never
    // stored, which counts as finished here, as does a missing profile.
    const bool finishedFlagFalse = profile != nullptr && profile->getFlags().has(kFinishedFlag) &&
                                   !profile->getFlags().getBool(kFinishedFlag, true);
    const bool wonBefore = profile != nullptr && profile->isUserLevelFinished(facts.level.world);
    // An owned world shows rewards only while that flag is stored as false; a world of someone
    // else always does.
    if (!facts.owned || finishedFlagFalse) showRewards();
    if (variant == Variant::OwnWorld && comesWithTheGame(facts.level.world)) {
        // Its rows when the win paid something; else the cup, and why nothing more is paid.
        show(REWARD_CONTAINER, rowCount > 0);
        // With 2 rows the container shows and WonAgain is hidden. With 0 rows it is the reverse,
        // and LabelPaid joins only if the profile already lists the world as finished.
        show(kVictoryPanel + "WonAgain", rowCount == 0);
        show(kVictoryPanel + "WonAgain/LabelPaid", rowCount == 0 && wonBefore);
    }

    // A world without an id cannot be counted online.
    if (!facts.level.world.getId().empty())
        OnlineManager::getInstance()->incrementQuestWinCount(facts.level.world.getId());
    startMusic();
    updateButtonList();
}

// Fades the scene's music out over one second while a random track fades in over the same time,
// after starting the jingle. Call it once per popup: a second call would overwrite victoryMusic
// without destroying the first sound.
void VictoryScreen::startMusic()
{
    audio::playJingle("m_end_victory.ogg");
    audio::fadeOutMusic(1.0f);
    victoryMusic = audio::createJingle("victory");
    if (victoryMusic != nullptr) {
        victoryMusic->load("GameResources/Music/" + audio::getRandomCreateModeTrack());
        victoryMusic->setFadeInDuration(1.0f);
        victoryMusic->play();
    }
}

// Remembers the path even if the thumbnail is not ready yet; EVENT_THUMBNAIL_READY then completes
// the button. Without a recording the path stays empty and the button is hidden.
void VictoryScreen::setUpReplayButton(const std::string& path)
{
    if (!facts.level.hasRecording) {
        show(path, false);
        return;
    }
    replayButtonPath = path;
    refreshReplayThumbnail();
}

void VictoryScreen::refreshReplayThumbnail()
{
    KRVRecordingManager* recorder = KRVRecordingManager::getInstance();
    if (!facts.level.hasRecording || replayButtonPath.empty() || recorder == nullptr || !recorder->hasThumbnail())
        return;
    cocos2d::Sprite* thumbnail = recorder->createThumbnailSprite();
    cocos2d::Node* holder = getControl(replayButtonPath + "/Container/Thumbnail");
    // The layout's placeholder gives the size and position for the thumbnail, so it is hidden
    // rather than removed.
    cocos2d::Node* placeholder = getControl(replayButtonPath + "/Container/Thumbnail/Sprite_6");
    if (thumbnail == nullptr || holder == nullptr || placeholder == nullptr) return;
    show(replayButtonPath + "/Container", true);
    holder->setVisible(true);
    placeholder->setVisible(false);
    const cocos2d::Size box = placeholder->getContentSize();
    const cocos2d::Size own = thumbnail->getContentSize();
    // Guards the divisions below against an empty sprite.
    if (own.width <= 0.0f || own.height <= 0.0f) return;
    // A half turn plus a negative x scale amounts to a vertical flip, left and right staying as
    // they were. For a 200 x 100 box and a 400 x 200 sprite the scales are -0.5 and 0.5.
    thumbnail->setRotation(180.0f);
    thumbnail->setScaleX(-box.width / own.width);
    thumbnail->setScaleY(box.height / own.height);
    thumbnail->setPosition(placeholder->getPosition());
    holder->addChild(thumbnail);
}

void VictoryScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == screen_events::WORLD_RATED) {
        // The rating has to arrive as an int32_t; data of another type is ignored.
        if (const int32_t* rating = data.getIf<int32_t>())
            OnlineManager::getInstance()->rateWorld(facts.level.world, *rating);
    } else if (name == KRVRecordingManager::EVENT_THUMBNAIL_READY) {
        refreshReplayThumbnail();
    } else if (name == screen_events::CURRENCY_CHANGED) {
        refreshCurrencyLabels();
    }
}

void VictoryScreen::onExit()
{
    BasePopup::onExit();
    // The first-run lesson is a world of the editor: leaving its win opens every element and
    // tool again. A world played (the tutorial quest, played again during the tutorial) keeps
    // its own script, which a Reload has just started again.
    std::shared_ptr<Profile> profile = victoryProfileOf();
    // Uses the mode stored when the popup was filled, not the one running now. Like in fill(), the
    // flag must be stored and false.
    if (facts.modeId == GameMode::CREATE && profile != nullptr && profile->getFlags().has(kFinishedFlag) &&
        !profile->getFlags().getBool(kFinishedFlag, true)) {
        StoryManager::getInstance().startScript(kAfterCreateScript);
        audio::restartMusic();
    }
    // Ends the music when the popup leaves the screen, which may be before it is destroyed; the
    // destructor then finds null.
    if (victoryMusic != nullptr) {
        victoryMusic->stop();
        audio::engine().destroySound(victoryMusic);
        victoryMusic = nullptr;
    }
}

// ---- the buttons --------------------------------------------------------------------------

void VictoryScreen::resetCameraHome()
{
    GameMode* mode = GameMode::getCurrent();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    if (camera == nullptr) return;
    // Stops the camera's motion before the view is set, so that it does not carry on from the new
    // position.
    camera->stopMotion();
    const KRVCamera::StoredView& home = camera->storedView;
    // A stored zoom of 0 or less counts as no stored view, and the camera stays where it is.
    if (home.zoom > 0.0f) {
        camera->setPosition(cocos2d::Vec2(home.x, home.y));
        camera->setZoom(home.zoom);
    }
}

// Restarts the campaign before closing, since onExit() relies on the restarted script already
// running. Without a campaign it merely closes.
void VictoryScreen::onReloadPressed()
{
    setEnabled(false);
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    if (campaign != nullptr && campaign->getType() == StoryCampaign::SCRIPT) {
        resetCameraHome();
        campaign->restartLevel(false);
        close();
        // Fetched after restartLevel(), so control goes to an entity of the board in use after the
        // restart.
        GameBoard* board = victoryBoard();
        if (board != nullptr && board->getEntityManager() != nullptr)
            board->getEntityManager()->controlFirstControllable(true);
        return;
    }
    if (campaign != nullptr) campaign->restartLevel(false);
    close();
}

void VictoryScreen::onEditPressed()
{
    setEnabled(false);
    StoryManager& story = StoryManager::getInstance();
    StoryCampaign* campaign = story.getCurrentCampaign();
    // The kind is read before stopCampaign() and kept, as the later steps still depend on it; -1
    // stands for no campaign and matches neither branch.
    const int32_t kind = campaign != nullptr ? campaign->getType() : -1;
    if (kind == StoryCampaign::SCRIPT) story.stopCampaign();
    resetCameraHome();
    // Sent after a script campaign has been stopped and the camera put back; onSharePressed()
    // keeps the same order.
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameMode::UNDO_REDO_EVENT);
    if (kind == StoryCampaign::SINGLE_WORLD) {
        // Asked for again instead of reusing the pointer from above, because the event has been
        // sent in between.
        if (StoryCampaign* current = story.getCurrentCampaign()) current->restartLevel(false);
    }
    close();
    audio::restartMusic();
}

// Prepares the world just won for sharing. The early returns for a missing scene or board and for
// locked elements leave the popup open and enabled; past them the level is left for good, even if
// sharing is then refused.
void VictoryScreen::onSharePressed(int playTimeSeconds)
{
    BaseScene* scene = BaseScene::getCurrent();
    GameMode* mode = GameMode::getCurrent();
    GameBoard* played = mode != nullptr ? mode->getBoard() : nullptr;
    if (scene == nullptr || played == nullptr) return;

    const MissingElementScreen::Elements missing =
        MissingElementScreen::collectPurchasableElements(played->getLockedElements());
    // Locked elements that can be bought stop the share. The offer gets no completion callback, so
    // the player has to press the button again afterwards.
    if (!missing.empty()) {
        if (MissingElementScreen* offer = MissingElementScreen::create()) {
            offer->onCompleted = nullptr;
            offer->setMissingElements(missing);
            scene->getPopupStack().push(offer);
        }
        return;
    }
    // Laser and playtest state are read now, because stopCampaign() below ends the session they
    // describe.
    const bool laserActive = Component_LaserEmitter::hasActiveLaserEmitter(*played);
    auto* editor = dynamic_cast<GameModeCreate*>(mode);
    const bool playtest = mode->getModeId() == GameMode::CREATE && editor != nullptr && editor->isPlaytesting();

    // The played board stays alive while the mode swaps in its backup (it becomes the backup,
    // or retires until the next step when there was none).
    StoryManager::getInstance().stopCampaign();
    resetCameraHome();
    qz::tools::GlobalNotifier::getInstance().sendEvent(GameMode::UNDO_REDO_EVENT);
    // The mode's board is asked for again after the swap: it may be another one than played, or
    // none, hence the null tests from here on.
    GameBoard* restored = mode->getBoard();
    if (restored != nullptr && restored->getGrid() != nullptr) restored->getGrid()->commitChanges(true);
    setEnabled(false);
    // What follows works on locals and the parameter alone, so it does not rely on the popup's
    // members after close().
    close();

    bool playOnlyByControl = played->getEntityManager() != nullptr && played->getEntityManager()->hasControlledEntity();
    bool playOnly = playOnlyByControl;
    const bool laserWorld = restored != nullptr && LaserPlayOnlyCondition().test(*restored);
    const bool jobsWorld = restored != nullptr && JobsPlayOnlyCondition().test(*restored);
    // A controlled entity is enough by itself. Otherwise the laser must have been active on the
    // played board and the restored board must meet the laser condition, or a playtest must have
    // been won on a board that meets the jobs condition.
    if (!playOnly) playOnly = (laserActive && laserWorld) || (playtest && jobsWorld);

    WorldModel& world = played->getWorldModel();
    // Both parts are needed: a world in the "Online" folder that belongs to the user can be
    // shared. The return skips the end of the method, so the music is restarted here too.
    if (!world.isOwnedByCurrentUser() && world.getFolder() == "Online") {
        if (OnlineErrorScreen* error = OnlineErrorScreen::create()) {
            Localization& texts = Localization::getInstance();
            error->setTitle(texts.get("ShareWorld/Title"));
            error->setInfo(texts.get("ShareWorld/WorldNotOwned"));
            scene->getPopupStack().push(error);
        }
        audio::restartMusic();
        return;
    }
    world.setPlayOnly(playOnly);
    world.hasAuthorWonTime = true;
    world.authorWonTime = playTimeSeconds;
    // The tag records why the world is play-only, so a world won with a controlled entity gets
    // none. Laser is tested first: a world meeting both conditions is tagged "laser".
    if (playOnly && !playOnlyByControl) {
        const char* tag = laserWorld ? "laser" : (jobsWorld ? "jobs" : nullptr);
        if (tag != nullptr) {
            if (!world.hasTag(tag)) world.addTag(tag);
            // When the mode went back to another board, that board's world gets the tag as well;
            // hasTag() avoids adding it twice.
            if (restored != nullptr && restored != played && !restored->getWorldModel().hasTag(tag))
                restored->getWorldModel().addTag(tag);
        }
    }
    std::string title = world.getTitle();
    // A title of spaces alone counts as missing. An unnamed world goes through the naming popup,
    // which is told to share and receives playOnly; a named one goes straight to the coordinator.
    if (qz::tools::strings::trim(title).empty()) {
        if (WorldNameScreen* naming = WorldNameScreen::create()) {
            naming->setDescription(world.getDescription());
            naming->setShare(true);
            naming->setPlayOnly(playOnly);
            scene->getPopupStack().push(naming);
        }
    } else {
        SaveWorldCoordinator::getInstance()->shareCurrentWorld(playOnly);
    }
    audio::restartMusic();
}

// Neither disables nor closes this popup, unlike the reload and edit buttons.
void VictoryScreen::onWorldsPressed()
{
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "WorldsGallery", qz::tools::Any(int32_t(0)));
}

void VictoryScreen::onLeave()
{
    // The other exits disable the popup before they close it, so a press on the close button
    // during that time is dropped.
    if (!isEnabled()) return;
    // A world that comes with the game is left as any world played: the player has nothing to edit.
    const bool editable =
        variant == Variant::Share || (variant == Variant::OwnWorld && !comesWithTheGame(facts.level.world));
    // Share and a world the player made go back to the editor by the same steps as the edit
    // button. Daily quests, levels of others and worlds that come with the game go to the main
    // menu.
    if (editable) {
        onEditPressed();
        return;
    }
    setEnabled(false);
    if (BaseScene* scene = BaseScene::getCurrent()) scene->leaveToMainMenu();
}

void VictoryScreen::onReplayPressed()
{
    // The replay viewer is not part of this platform.
}
