/*
 * Runs the save, share and delete flows of the world being edited as one state machine fed by
 * global events. A stack of states remembers what each answer belongs to: a share keeps SHARING
 * underneath while SAVING runs on top, so the same save code serves both flows and the state left
 * after a pop decides what follows. A save goes from the question about an existing file, through
 * a delayed event, to the board's files, then the thumbnail, then the cloud copy; a share goes on
 * to the publish choice and the upload. The requested title, text and image stay in members
 * between events, so a flow must call reset() before it fills them.
 */
#include "gui/editor/SaveWorldCoordinator.h"

#include <utility>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/AlertOk.h"
#include "gui/BaseScene.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/DeleteWorldScreens.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/editor/WorldInfoPopup.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "modes/GameModeCreate.h"
#include "modes/WorldSaves.h"
#include "modes/worlds/BoardPredicate.h"
#include "modes/worlds/DeleteLocalWorldTask.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "render/GameRender.h"
#include "render/KRVCamera.h"
#include "story/StoryCampaign.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "platform/Image.h"
#include "renderer/Renderer.h"

namespace {

// The events heard from construction on. PERFORM_SAVE_EVENT is not among them: startSave()
// subscribes to it at the first save.
const char* const kEvents[] = {"world_save_succeded",
                               "world_save_failed",
                               "online_world_upload_finished",
                               "online_world_cloudsave_finished",
                               "online_world_cloudsave_delete_finished",
                               "retry_sharing_world",
                               "account_created_or_logged",
                               "account_created_and_okeyed",
                               "account_create_later",
                               "local_world_delete_finished",
                               SaveWorldCoordinator::THUMBNAIL_WRITTEN_EVENT};

using WorldResult = std::pair<bool, WorldModel>;

// What the writers' thread hands back about a thumbnail.
struct ThumbnailOutcome {
    // The number queueThumbnail() gave this write, by which onThumbnailWritten() tells the awaited
    // file from an earlier one.
    int serial = 0;
    bool written = false;
    // The path as queued, relative to the storage root, used for the log only.
    std::string path;
};

std::shared_ptr<Profile> currentProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// The first-run tutorial is over.
bool tutorialDone()
{
    const std::shared_ptr<Profile> profile = currentProfile();
    // Without a profile the tutorial counts as not done, so saving asks nothing about accounts or
    // existing files.
    return profile != nullptr && profile->getFlags().getBool("FLAG_FTUE_MAIN_MENU_WORLD_DONE", false);
}

// Without a profile there is nowhere to record an agreement, so the answer is yes and the
// disclaimer is not shown.
bool policiesAccepted()
{
    const std::shared_ptr<Profile> profile = currentProfile();
    return profile == nullptr || profile->acceptedPolicies;
}

std::string localized(const char* key)
{
    return Localization::getInstance().get(key);
}

void showShareFailure()
{
    if (OnlineErrorScreen* error = OnlineErrorScreen::create()) {
        error->setTitle(localized("ShareWorld/Title"));
        error->setInfo(localized("ShareWorld/ShareFailed"));
        SaveWorldCoordinator::pushPopup(error);
    }
}

// The notices that confirm a new account or a login, which the player closes.
const char* const kAccountNotices[] = {"RegisterMailSuccessfullScreen", "LoggedScreen"};
// The scheduler key of the wait for an account notice to close. reset() unschedules by it, so a
// new flow is not resumed by the wait of an old one.
const char* const kAccountNoticeKey = "after_account_notice";

// Looks at the top popup alone: a notice covered by another popup does not count.
bool accountNoticeOnTop()
{
    BaseScene* scene = BaseScene::getCurrent();
    BasePopup* top = scene != nullptr ? scene->getPopupStack().getTop() : nullptr;
    if (top == nullptr) return false;
    for (const char* notice : kAccountNotices)
        if (top->getLoadedLayout() == notice) return true;
    return false;
}

// Takes one popup off and does nothing on an empty stack. The callers rely on their own dialog
// being the top one at that moment.
void closeTopPopup()
{
    if (BaseScene* scene = BaseScene::getCurrent()) {
        if (!scene->getPopupStack().empty()) scene->getPopupStack().pop(false);
    }
}

// The received record of an online answer; null (logged) for another payload.
const WorldResult* worldResultOf(const std::string& name, const qz::tools::Any& data)
{
    const WorldResult* result = data.getIf<WorldResult>();
    if (result == nullptr) qz::tools::log("[SaveWorldCoordinator] \"%s\" without its result ignored", name.c_str());
    return result;
}

} // namespace

// The board belongs to the current mode and may be gone by the next event, so the handlers here
// fetch it again each time and test for null instead of keeping it.
GameBoard* currentGameBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

// The image is reference counted, so giving it up means release(), not delete.
void SaveWorldCoordinator::ImageDeleter::operator()(cocos2d::Image* image) const
{
    if (image != nullptr) image->release();
}

// Created at the first call and not destroyed here, so the listener pointer and the scheduled
// callbacks that hold it stay valid.
SaveWorldCoordinator* SaveWorldCoordinator::getInstance()
{
    static SaveWorldCoordinator* instance = new SaveWorldCoordinator();
    return instance;
}

SaveWorldCoordinator::SaveWorldCoordinator()
{
    states.push_back(IDLE);
    for (const char* name : kEvents) notifier().addListener(this, name);
}

// The scheduled callbacks capture this object, so they are unscheduled along with the listeners.
SaveWorldCoordinator::~SaveWorldCoordinator()
{
    thumbnail.reset();
    pendingThumbnailWriter = nullptr;
    notifier().removeListenerFromAllEvents(this);
    if (cocos2d::Director* director = cocos2d::Director::getInstance())
        director->getScheduler()->unscheduleAllForTarget(this);
}

// ---------------------------------------------------------------- state stack

void SaveWorldCoordinator::pushState(int state)
{
    // currentState mirrors the top of the stack; it changes only together with the stack, here, in
    // popState() and in reset().
    states.push_back(state);
    currentState = state;
}

// Returns the state removed and makes the one below current: with SHARING, SAVING on the stack it
// returns SAVING and leaves SHARING. An empty stack reads as IDLE, so popping once too often is
// harmless.
int SaveWorldCoordinator::popState()
{
    if (states.empty()) {
        currentState = IDLE;
        return IDLE;
    }
    const int removed = states.back();
    states.pop_back();
    currentState = states.empty() ? IDLE : states.back();
    return removed;
}

// Forgets the flow in progress and its inputs, and must run before the new inputs are stored. The
// thumbnail counter is left alone on purpose: numbers are not reused, so a late outcome of an
// earlier flow cannot pass for the one a new flow awaits.
void SaveWorldCoordinator::reset()
{
    if (cocos2d::Director* director = cocos2d::Director::getInstance())
        director->getScheduler()->unschedule(kAccountNoticeKey, this);
    states.clear();
    currentState = IDLE;
    thumbnail.reset();
    worldName.clear();
    description.clear();
    targetPath.clear();
    shareAsPlayOnly = false;
    awaitedThumbnail = 0;
    savedMetaPath.clear();
}

// Accepts null, so the result of a create() can be passed straight in. Without a scene the popup
// is only logged.
void SaveWorldCoordinator::pushPopup(BasePopup* popup)
{
    if (popup == nullptr) return;
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) {
        qz::tools::log("[SaveWorldCoordinator] no scene to show '%s'", popup->getLoadedLayout().c_str());
        return;
    }
    scene->getPopupStack().push(popup);
}

// Stops a save or share before any state is pushed. The typed title and description are put on the
// board so that they are not lost with the dialogs closed here.
void SaveWorldCoordinator::refuseWithoutGoal(GameBoard& board, const std::string& name, const std::string& text)
{
    qz::tools::log("[SaveWorldCoordinator] \"%s\" has a character to play and no goal: not saved", name.c_str());
    board.worldTitle = name;
    board.worldDescription = text;
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().closeAll();
    pushPopup(PortalMissingPopup::create());
}

// Posts the event once, after DELAY seconds: interval 0 and repeat 0 mean a single call. The name
// is copied into the callback because that runs after this function has returned, and it doubles
// as the timer's key, so a second request while one is pending does not add a second timer.
void SaveWorldCoordinator::postAfterDelay(const char* eventName)
{
    const std::string name = eventName;
    cocos2d::Director::getInstance()->getScheduler()->schedule(
        [name](float) { qz::tools::GlobalNotifier::getInstance().postEvent(name); }, this, 0.0f, 0, DELAY, false, name);
}

// ---------------------------------------------------------------- saving

namespace {

// A preset's lesson is running (its script campaign): its world gets its goal at the lesson's end,
// and is kept meanwhile.
bool lessonRunning()
{
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    return campaign != nullptr && campaign->getType() == StoryCampaign::SCRIPT &&
           campaign->getScriptPath().find("GeneralScripts/FTUE_") != std::string::npos;
}

} // namespace

// Takes ownership of the image, which may be null; then the next frame is captured instead. A
// refusal leaves the running flow's state untouched, since reset() comes after the check.
void SaveWorldCoordinator::saveWorld(const std::string& name, const std::string& text, cocos2d::Image* image)
{
    // Owned from the first line on, so the early return below releases it too.
    ImagePtr taken(image);
    if (GameBoard* board = currentGameBoard(); board != nullptr && isGoalMissing(*board) && !lessonRunning()) {
        refuseWithoutGoal(*board, name, text);
        return;
    }
    reset();
    worldName = name;
    description = text;
    thumbnail = std::move(taken);
    if (!thumbnail) requestThumbnail();
    requestSave();
}

// Offers an account before the very first world is saved, once the tutorial is over. When the
// prompt opens, ACCOUNT lies over SAVE_REQUESTED and the flow rests until onAccountEvent() removes
// it and continueAfterAccount() calls prepareSave().
void SaveWorldCoordinator::requestSave()
{
    pushState(SAVE_REQUESTED);
    const std::shared_ptr<Profile> profile = currentProfile();
    if (tutorialDone() && profile != nullptr && profile->getWorldsCount() == 0 &&
        OnlineManager::getInstance()->promptAccountCreation()) {
        pushState(ACCOUNT);
        return;
    }
    prepareSave();
}

// Decides which file is written and which record the board carries into the save. Expects
// SAVE_REQUESTED on top and replaces it with SAVING, at once or through confirmOverwrite(); while
// the question is open the state stays SAVE_REQUESTED.
void SaveWorldCoordinator::prepareSave()
{
    GameBoard* board = currentGameBoard();
    const std::string folder = worldsFolder();
    const std::string byName = folder + "/" + qz::tools::strings::safeFileStem(worldName) + ".meta";
    targetPath.clear();
    if (board != nullptr && board->loaded) {
        WorldModel& world = board->getWorldModel();
        // A loaded world given another title becomes a separate world: it drops its id, so that it
        // is not taken for the one it was opened from.
        if (world.getTitle() != worldName) {
            targetPath = byName;
            world.setId(std::string());
        } else {
            targetPath = folder + "/" + qz::tools::strings::safeFileStem(world.getTitle()) + ".meta";
        }
    }
    if (targetPath.empty()) targetPath = byName;

    // During the tutorial an existing file is replaced without a question, and the record starts
    // empty, without an id, as for a new world.
    if (!tutorialDone()) {
        popState();
        pushState(SAVING);
        if (board != nullptr) {
            board->loaded = false;
            board->getWorldModel().reset();
            board->getWorldModel().setId(std::string());
        }
        startSave();
        return;
    }
    // The world opened from that very file is saved over itself without a question.
    const bool ownFile = board != nullptr && board->loaded && board->getWorldModel().getTitle() == worldName &&
                         board->getWorldModel().getFolder() == folder;
    // ownFile needs both the same title and the local folder: a world downloaded under "Online"
    // that shares its title with a local file still gets the question.
    if (ownFile && fs::existsInStorage(targetPath)) {
        confirmOverwrite();
        return;
    }
    if (fs::existsInStorage(targetPath)) {
        if (OverwritePopup* question = OverwritePopup::create()) {
            question->setOnOverwrite([this] { confirmOverwrite(); });
            question->setOnCancel([this] { popState(); });
            pushPopup(question);
        }
        // Nothing is saved yet: the dialog's answer goes on with confirmOverwrite() or drops the
        // request.
        return;
    }
    popState();
    pushState(SAVING);
    if (board != nullptr) {
        WorldModel& world = board->getWorldModel();
        if (world.getFolder() == "Online" && world.isOwnedByCurrentUser()) {
            // The player's own downloaded world becomes a local one, with its identity.
            world.setFolder(folder);
        } else {
            // Anything else saved under a free name starts from an empty record, so neither the id
            // nor the revision of the earlier world follows it.
            board->loaded = false;
            world.reset();
            world.setId(std::string());
        }
    }
    startSave();
}

// Saves over targetPath by first adopting the record stored there, so the replaced world keeps its
// identity and its revision goes on counting. If the file cannot be read or parsed, the record
// stays a default one and the save goes ahead as for a new world.
void SaveWorldCoordinator::confirmOverwrite()
{
    WorldModel existing;
    bool failed = false;
    const std::string text = fs::readFileFromStorage(targetPath, failed);
    if (!failed) {
        bool error = false;
        std::unique_ptr<qz::tools::JSONNode> node(qz::tools::JSONNode::parse(text, &error));
        if (!error && node) existing.deserialize(node.get());
    }
    // The content is about to change, so the mark of a world published for play only is not
    // carried over; choosePublishMode() sets it again where it applies.
    existing.setPlayOnly(false);
    if (GameBoard* board = currentGameBoard()) {
        board->getWorldModel() = existing;
        board->loaded = true;
    }
    popState();
    pushState(SAVING);
    startSave();
}

// Shows the saving dialog and leaves the work to a delayed event, so that frames can draw the
// dialog first. As the save cannot begin inside this call, callers may push SAVING either before
// or after it.
void SaveWorldCoordinator::startSave()
{
    if (SavingPopup* saving = SavingPopup::create()) {
        saving->setWorldName(worldName);
        pushPopup(saving);
    }
    // Subscribed once; the flag keeps later saves from adding the listener again.
    if (!performSaveSubscribed) {
        notifier().addListener(this, PERFORM_SAVE_EVENT);
        performSaveSubscribed = true;
    }
    postAfterDelay(PERFORM_SAVE_EVENT);
}

// Writes title, text, paths and revision into the board's record and starts the save; the outcome
// arrives later as a success or failure event. The board is looked up anew because the player may
// have left the world during the delay.
void SaveWorldCoordinator::performSave()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board == nullptr) {
        qz::tools::log("[SaveWorldCoordinator::performSave] no world to save any more");
        popState();
        return;
    }
    // What a failed save puts back.
    beforeSave = std::make_unique<SavedBoardState>();
    // The address is kept to recognise the board later, so that a failure does not put this record
    // onto another world's board.
    beforeSave->board = board;
    beforeSave->record = board->getWorldModel();
    beforeSave->loaded = board->loaded;
    beforeSave->title = board->worldTitle;
    beforeSave->description = board->worldDescription;

    board->worldTitle = worldName;
    board->worldDescription = description;
    WorldModel& world = board->getWorldModel();
    // A share comes here without prepareSave(), so the rule that a new title means a new identity
    // is applied here as well.
    if (board->loaded && world.getTitle() != worldName) world.setId(std::string());
    const std::string folder = worldsFolder();
    const std::string stem = qz::tools::strings::safeFileStem(worldName);
    world.setFolder(folder);
    world.setTitle(worldName);
    world.setDescription(description);
    // Counted up from the record adopted before: a world read back at revision 4 is written as 5.
    // A failed save restores the 4 through beforeSave.
    world.setRevision(world.getRevision() + 1);
    world.setPlayOnly(false);
    world.setThumbnail(folder + "/" + stem + ".png");
    world.setMapFile(folder + "/" + stem + ".map");
    board->loaded = true;
    // The thumbnail follows the files once they are written, so a failed save changes nothing.
    thumbnailTarget = world.getThumbnailPath();

    // The first-run tutorial's world goes into the profile once its files are written.
    keepInProfile = !tutorialDone();

    // The texts are made here; compressing and writing them runs on a thread of its own while
    // the frames go on under the saving dialog, which stays until the outcome event comes.
    mode->save(folder, true);
}

// Stores the board's record, not the world's map, as JSON text in the profile's flags. Runs after
// the save has succeeded, so the paths in it name files that were written.
void SaveWorldCoordinator::keepTutorialWorld()
{
    GameBoard* board = currentGameBoard();
    const std::shared_ptr<Profile> profile = currentProfile();
    if (board == nullptr || profile == nullptr) return;
    std::unique_ptr<qz::tools::JSONNode> node(board->getWorldModel().serialize());
    profile->getFlags().setString("FTUE_MAIN_SAVED_WORLD", qz::tools::JSONNode::toString(node.get()));
    profile->markDirty();
    profile->requestSave();
}

// Hands the PNG to the writers' thread and returns its number, or 0 when nothing was queued: no
// image yet, no path, or pixels that could not be copied. Callers take 0 as nothing to wait for.
int SaveWorldCoordinator::queueThumbnail(const std::string& path)
{
    if (!thumbnail || path.empty()) return 0;
    // The writer encodes a copy of its own: the image held here stays the main thread's.
    auto pixels = std::make_shared<cocos2d::Image>();
    // Copies the pixels as raw data with 8 bits per component, so the thumbnail may be replaced or
    // released while the other thread is still encoding.
    if (!pixels->initWithRawData(thumbnail->getData(), thumbnail->getDataLen(), thumbnail->getWidth(),
                                 thumbnail->getHeight(), 8))
        return 0;
    const int serial = ++thumbnailWrites;
    const std::string file = fs::getStoragePath(path);
    // The job captures values only and does not touch this object; its outcome travels back as an
    // event that may be posted from any thread.
    worldsaves::queueWrite([pixels, file, path, serial] {
        ThumbnailOutcome outcome{serial, pixels->saveToFile(file, true), path};
        qz::tools::GlobalNotifier::getInstance().postEventFromAnyThread(THUMBNAIL_WRITTEN_EVENT,
                                                                        qz::tools::Any(std::move(outcome)));
    });
    return serial;
}

// Only orders the capture: the image is not there when this returns and may come before or after
// the world's files are written. Without a gameplay render no capture is ordered and the world is
// saved without a thumbnail.
void SaveWorldCoordinator::requestThumbnail()
{
    Gameplay* gameplay = Gameplay::getCurrent();
    if (gameplay == nullptr || gameplay->getRender() == nullptr) return;
    // Queued from outside the scene's drawing, the command runs after the next frame's scene,
    // when the board has been drawn.
    cocos2d::Director::getInstance()->getRenderer()->addFrameCommand(
        0.0f, [] { SaveWorldCoordinator::getInstance()->captureThumbnail(); });
}

void SaveWorldCoordinator::captureThumbnail()
{
    Gameplay* gameplay = Gameplay::getCurrent();
    GameRender* render = gameplay != nullptr ? gameplay->getRender() : nullptr;
    GameMode* mode = GameMode::getCurrent();
    if (render == nullptr || mode == nullptr || mode->getCamera() == nullptr) return;
    // The lower-left 3:2 part of the drawn frame, in the frame's own pixels (as the world
    // popup's preview takes its centre).
    thumbnail.reset(WorldInfoPopup::captureWorldPreview(render, false));
    // Set when the files were finished before the capture. The writer is moved out and the member
    // cleared before the call, so it runs once and could be set anew from within.
    if (pendingThumbnailWriter) {
        std::function<void()> writer = std::move(pendingThumbnailWriter);
        pendingThumbnailWriter = nullptr;
        writer();
    }
}

void SaveWorldCoordinator::thumbSaveCB(const std::string& path)
{
    queueThumbnail(path);
}

// ---------------------------------------------------------------- sharing

void SaveWorldCoordinator::shareWorld(const std::string& name, const std::string& text, cocos2d::Image* image,
                                      bool playOnly)
{
    // Owned at once, as in saveWorld(): both early returns below either pass the image on or
    // release it.
    ImagePtr taken(image);
    if (tutorialDone() && !policiesAccepted()) {
        if (DisclaimerScreen* disclaimer = DisclaimerScreen::create()) {
            // A std::function must be copyable and the image's owner is not, so a shared holder
            // carries it. If the player closes the disclaimer, the image is released along with
            // the callback.
            auto held = std::make_shared<ImagePtr>(std::move(taken));
            disclaimer->setCloseCallback([] { closeTopPopup(); });
            disclaimer->setAgreeCallback([this, name, text, held, playOnly] {
                closeTopPopup();
                // This release() is the smart pointer's: it hands the raw image over without
                // dropping its reference, and the repeated call takes ownership again.
                shareWorld(name, text, held->release(), playOnly);
            });
            pushPopup(disclaimer);
        }
        return;
    }
    // Unlike saveWorld(), a running lesson is no exception here: a world with a character and no
    // goal is not shared.
    if (GameBoard* board = currentGameBoard(); board != nullptr && isGoalMissing(*board)) {
        refuseWithoutGoal(*board, name, text);
        return;
    }
    reset();
    shareAsPlayOnly = playOnly;
    std::string trimmed = name;
    qz::tools::strings::trim(trimmed);
    // A title of nothing but blanks, such as "   ", is trimmed to nothing and shared as
    // "Untitled".
    worldName = trimmed.empty() ? std::string("Untitled") : trimmed;
    description = text;
    thumbnail = std::move(taken);
    if (!thumbnail) requestThumbnail();
    startShare();
}

void SaveWorldCoordinator::shareCurrentWorld(bool playOnly)
{
    const GameBoard* board = currentGameBoard();
    if (board == nullptr) {
        qz::tools::log("[SaveWorldCoordinator::shareCurrentWorld] no world to share");
        return;
    }
    shareWorld(board->getWorldModel().getTitle(), board->getWorldModel().getDescription(), nullptr, playOnly);
}

// Also the entry point of a retry, so it uses the title, text and image already stored and does
// not reset them.
void SaveWorldCoordinator::startShare()
{
    pushState(SHARING);
    OnlineManager* online = OnlineManager::getInstance();
    if (online->isLoggedIn() && online->promptAccountCreation()) {
        pushState(ACCOUNT);
        return;
    }
    // Logged out, the world is still saved here first; the retry dialog comes after the save.
    startSave();
    // SAVING goes over SHARING; when the save ends, the pop uncovers SHARING, and that is how
    // finishSavedWorld() and onSaveFailed() know a share is waiting.
    pushState(SAVING);
}

// Removes SHARING first because startShare(), reached through the delayed event, pushes it again.
// The whole local save is repeated as well.
void SaveWorldCoordinator::scheduleRetry()
{
    popState();
    postAfterDelay(RETRY_SHARING_EVENT);
}

void SaveWorldCoordinator::showOfflineDialog(const std::string& infoKey, std::function<void()> retry)
{
    if (UploadFailedScreen* dialog = UploadFailedScreen::create()) {
        dialog->setInfoB(Localization::getInstance().get(infoKey));
        dialog->setOnRetry(std::move(retry));
        pushPopup(dialog);
    }
}

// Expects the share's progress dialog on top and SHARING as the current state; a failed save must
// pop SAVING before it calls this.
void SaveWorldCoordinator::failShare()
{
    closeTopPopup();
    showShareFailure();
    popState();
}

// Follows a successful cloud save. A world already chosen as play only goes straight up; one that
// meets a play-only condition leaves the choice to the player, where Yes opens the play test first
// and No uploads it as an open world; the rest upload without a question.
void SaveWorldCoordinator::choosePublishMode()
{
    popState();
    pushState(UPLOADING);
    GameBoard* board = currentGameBoard();
    if (board == nullptr) return;
    if (shareAsPlayOnly) {
        board->getWorldModel().setPlayOnly(true);
        upload();
        return;
    }
    if (ControllablePlayOnlyCondition().test(*board) || LaserPlayOnlyCondition().test(*board) ||
        JobsPlayOnlyCondition().test(*board)) {
        if (PlayOnlyScreen* question = PlayOnlyScreen::create()) {
            question->setOnYes([] { SaveWorldCoordinator::pushPopup(ValidateLevelPopup::create()); });
            question->setOnNo([this] { upload(); });
            pushPopup(question);
        }
        return;
    }
    upload();
}

// Calls itself again after the disclaimer is accepted and after Try Again, so policies, board and
// login are checked afresh each time. UPLOADING stays current throughout.
void SaveWorldCoordinator::upload()
{
    if (!policiesAccepted()) {
        if (DisclaimerScreen* disclaimer = DisclaimerScreen::create()) {
            disclaimer->setCloseCallback([] { closeTopPopup(); });
            disclaimer->setAgreeCallback([this] {
                closeTopPopup();
                upload();
            });
            pushPopup(disclaimer);
        }
        return;
    }
    GameBoard* board = currentGameBoard();
    OnlineManager* online = OnlineManager::getInstance();
    if (board != nullptr && online->isLoggedIn()) {
        online->shareWorld(board->getWorldModel());
        if (UploadingScreen* uploading = UploadingScreen::create()) {
            uploading->setWorldName(board->worldTitle);
            pushPopup(uploading);
        }
        return;
    }
    showOfflineDialog("ShareWorld/OfflineInfo", [this] { upload(); });
}

// ---------------------------------------------------------------- deleting

void SaveWorldCoordinator::deleteWorld(const WorldModel& world)
{
    // Leaves the record member alone, which the retry below depends on.
    reset();
    pushState(DELETE_REQUESTED);
    record = world;
    OnlineManager* online = OnlineManager::getInstance();
    if (!online->isLoggedIn()) {
        showOfflineDialog("ShareWorld/DeleteOffline", [this] {
            popState();
            // A copy, because deleteWorld() assigns its argument to the member and should not be
            // handed a reference to that same member.
            const WorldModel again = record;
            deleteWorld(again);
        });
        popState();
        return;
    }
    online->deleteCloudWorld(record);
    pushPopup(DeletingScreen::create());
    popState();
    pushState(DELETING);
}

void SaveWorldCoordinator::onCloudDeleteFinished()
{
    // Ignores the answer unless a delete of this flow is under way, as the record would then not
    // name the world to remove.
    if (currentState != DELETING) return;
    // The local files go whatever became of the cloud copy.
    OnlineManager::getInstance()->addTask(new DeleteLocalWorldTask(record));
}

void SaveWorldCoordinator::onLocalDeleteFinished(const qz::tools::Any& data)
{
    if (currentState != DELETING) return;
    popState();
    const bool* removed = data.getIf<bool>();
    // A missing or wrongly typed payload counts as a failed delete.
    if (removed != nullptr && *removed) {
        notifier().sendEvent(WORLD_DELETED_EVENT);
        closeTopPopup();
        return;
    }
    // The task has logged which file stayed; the player is told the world is still there.
    qz::tools::log("[SaveWorldCoordinator] the world \"%s\" could not be deleted", record.getTitle().c_str());
    closeTopPopup();
    if (AlertOk* notice = AlertOk::create()) {
        notice->setTitle(localized("LoadWorld/DeleteFailedTitle"));
        notice->setInfo(localized("LoadWorld/DeleteFailedInfo"));
        pushPopup(notice);
    }
}

// ---------------------------------------------------------------- events

void SaveWorldCoordinator::onGlobalEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == PERFORM_SAVE_EVENT) {
        performSave();
    } else if (name == GameMode::WORLD_SAVE_SUCCEEDED_EVENT) {
        const std::string* path = data.getIf<std::string>();
        onSaveSucceeded(path != nullptr ? *path : std::string());
    } else if (name == THUMBNAIL_WRITTEN_EVENT) {
        onThumbnailWritten(data);
    } else if (name == GameMode::WORLD_SAVE_FAILED_EVENT) {
        onSaveFailed();
    } else if (name == "online_world_cloudsave_finished") {
        // The answer also reaches the board after a plain save, whose own state has ended by then.
        onCloudSaveFinished(data);
    } else if (name == "account_created_and_okeyed" || name == "account_created_or_logged" ||
               name == "account_create_later") {
        onAccountEvent();
    } else if (name == "online_world_upload_finished") {
        onUploadFinished(data);
    } else if (name == RETRY_SHARING_EVENT) {
        startShare();
    } else if (name == "online_world_cloudsave_delete_finished") {
        onCloudDeleteFinished();
    } else if (name == DeleteLocalWorldTask::FINISHED_EVENT) {
        onLocalDeleteFinished(data);
    }
}

// Ends the file part of a save: the tutorial's copy goes into the profile, then the thumbnail is
// queued and awaited. Either finishSavedWorld() runs here, when no image could be queued, or
// onThumbnailWritten() calls it later.
void SaveWorldCoordinator::onSaveSucceeded(const std::string& metaPath)
{
    // With a thumbnail still awaited, this flow's files have already landed, so another success
    // must come from a different save and must not advance it.
    if (currentState != SAVING || awaitedThumbnail != 0) {
        // A save this flow is not waiting for: counted as it lands.
        countSavedWorld();
        return;
    }
    beforeSave.reset();
    if (keepInProfile) {
        keepInProfile = false;
        keepTutorialWorld();
    }
    const std::string path = thumbnailTarget;
    thumbnailTarget.clear();
    // The thumbnail goes to disk after the world's files, and the cloud copy, which sends both,
    // starts only once it is there.
    awaitedThumbnail = queueThumbnail(path);
    if (awaitedThumbnail != 0) {
        savedMetaPath = metaPath;
        return;
    }
    // No thumbnail captured yet: the world goes on without one, and the capture, if a frame
    // still brings it, is written then.
    if (!path.empty()) pendingThumbnailWriter = [this, path] { thumbSaveCB(path); };
    finishSavedWorld(metaPath);
}

void SaveWorldCoordinator::onThumbnailWritten(const qz::tools::Any& data)
{
    const ThumbnailOutcome* outcome = data.getIf<ThumbnailOutcome>();
    if (outcome == nullptr) return;
    // A failed thumbnail is logged and the flow goes on all the same.
    if (!outcome->written)
        qz::tools::log("[SaveWorldCoordinator] the thumbnail %s could not be written; the world is saved without it",
                       outcome->path.c_str());
    // With number 3 awaited, the late outcome of number 2 is dropped here; so is a thumbnail
    // written afterwards by thumbSaveCB(), whose number nobody waits for.
    if (awaitedThumbnail == 0 || outcome->serial != awaitedThumbnail) return;
    awaitedThumbnail = 0;
    const std::string metaPath = std::move(savedMetaPath);
    // A moved-from string has no promised content, so it is cleared explicitly.
    savedMetaPath.clear();
    if (currentState == SAVING) finishSavedWorld(metaPath);
}

// Starts the cloud copy, then drops SAVING and looks at what lies below. A plain save closes its
// popups without waiting for the cloud. A share whose cloud copy has started keeps the saving
// dialog up until onCloudSaveFinished(); one that could not start offers a retry when logged out
// and fails otherwise.
void SaveWorldCoordinator::finishSavedWorld(const std::string& metaPath)
{
    OnlineManager* online = OnlineManager::getInstance();
    const bool started = online->cloudSaveWorld(metaPath);
    popState();
    if (currentState != SHARING) {
        BasePopup::closeAll();
    } else if (!started && !online->isLoggedIn()) {
        // Saved here; sharing waits for the online service.
        closeTopPopup();
        showOfflineDialog("ShareWorld/OfflineInfo", [this] { scheduleRetry(); });
    } else if (!started) {
        failShare();
    }
    // Counted however the cloud part went, since the local files exist by now.
    countSavedWorld();
}

void SaveWorldCoordinator::countSavedWorld()
{
    postGameEvent(StringHash("savedWorld"));
    if (const std::shared_ptr<Profile> profile = currentProfile()) {
        profile->incrementWorldsCount();
        profile->markDirty();
        profile->requestSave();
    }
}

// Undoes what performSave() did to the board, then reports by flow: a plain save closes all popups
// and shows the failure screen, a share ends through failShare().
void SaveWorldCoordinator::onSaveFailed()
{
    thumbnailTarget.clear();
    keepInProfile = false;
    if (beforeSave) {
        // The board's record and flags as they were: nothing new is on disk either.
        if (GameBoard* board = currentGameBoard(); board != nullptr && board == beforeSave->board) {
            board->getWorldModel() = beforeSave->record;
            board->loaded = beforeSave->loaded;
            board->worldTitle = beforeSave->title;
            board->worldDescription = beforeSave->description;
        }
        beforeSave.reset();
    }
    popState();
    if (currentState != SHARING) {
        BasePopup::closeAll();
        pushPopup(SavingFailedScreen::create());
    } else {
        failShare();
    }
}

void SaveWorldCoordinator::onCloudSaveFinished(const qz::tools::Any& data)
{
    if (GameMode::getCurrent() == nullptr) {
        popState();
        return;
    }
    // IDLE is accepted because a plain save has already popped its state when the cloud answers.
    // In other states, such as UPLOADING or a newer SAVING, the answer must not replace the
    // board's record.
    if (currentState != IDLE && currentState != SHARING) return;
    const WorldResult* result = worldResultOf("online_world_cloudsave_finished", data);
    const bool success = result != nullptr && result->first;
    GameBoard* board = currentGameBoard();
    if (success && board != nullptr) {
        // The answer's record replaces the board's, and upload() later sends this one.
        board->getWorldModel() = result->second;
        board->loaded = true;
    }
    if (currentState != SHARING) return;
    closeTopPopup();
    if (success) {
        choosePublishMode();
    } else {
        showShareFailure();
        popState();
    }
}

void SaveWorldCoordinator::onAccountEvent()
{
    if (popState() != ACCOUNT) return;
    // A new account or a login is confirmed by a notice of its own: the player reads it first,
    // and the save's and share's popups ("World shared") come once it is closed, not over it.
    if (accountNoticeOnTop()) {
        // Checks every frame until the notice is gone. The callback unschedules itself before
        // going on, so the flow resumes only once.
        cocos2d::Director::getInstance()->getScheduler()->schedule(
            [this](float) {
                if (accountNoticeOnTop()) return;
                cocos2d::Director::getInstance()->getScheduler()->unschedule(kAccountNoticeKey, this);
                continueAfterAccount();
            },
            this, 0.0f, false, kAccountNoticeKey);
        return;
    }
    continueAfterAccount();
}

// The state uncovered under ACCOUNT tells what was interrupted: a save goes back to its file
// question, a share to its local save. After a reset neither matches and nothing happens.
void SaveWorldCoordinator::continueAfterAccount()
{
    if (currentState == SAVE_REQUESTED) {
        prepareSave();
    } else if (currentState == SHARING) {
        startSave();
        pushState(SAVING);
    }
}

// A failed upload leaves the board's record as it was. After a success the received record takes
// its place, the share is counted in the profile and the player gets a notice.
void SaveWorldCoordinator::onUploadFinished(const qz::tools::Any& data)
{
    GameBoard* board = currentGameBoard();
    if (board == nullptr) {
        qz::tools::log("[SaveWorldCoordinator] the share ended after its world was closed");
        popState();
        return;
    }
    const WorldResult* result = worldResultOf("online_world_upload_finished", data);
    closeTopPopup();
    if (result == nullptr || !result->first) {
        showShareFailure();
        return;
    }
    board->getWorldModel() = result->second;
    board->loaded = true;
    postGameEvent(StringHash("world_shared"));
    if (result->second.isPlayOnly()) postGameEvent(StringHash("world_shared_playOnly"));

    const std::string title = localized("ShareWorld/Title");
    const std::string text = localized("ShareWorld/ShareOk");
    // Uses the "LoggedScreen" layout when the factory knows it, with title and text replaced, and
    // a plain alert otherwise.
    BasePopup* notice = screens::isRegistered("LoggedScreen") ? screens::create("LoggedScreen") : nullptr;
    if (notice == nullptr) notice = AlertOk::create();
    if (notice != nullptr) {
        notice->setTitle(title);
        notice->setInfo(text);
        pushPopup(notice);
    }

    // Stays 0 without a profile. The log adds one, so a stored level of 0 is written as 1.
    int32_t level = 0;
    if (const std::shared_ptr<Profile> profile = currentProfile()) {
        profile->incrementSharedCount();
        profile->markDirty();
        profile->requestSave();
        level = profile->getLevel();
    }
    // No analytics destination takes this record yet: it goes to the log.
    const auto* editor = dynamic_cast<const GameModeCreate*>(GameMode::getCurrent());
    qz::tools::log("[analytics] _worldShared id=%s name=%s templateChosen=%s timeSpentInLevel=%.0f playerLevel=%d",
                   result->second.getId().c_str(), result->second.getTitle().c_str(),
                   result->second.getPreset().c_str(), editor != nullptr ? editor->editTime : 0.0, int(level + 1));
}
