/*
 * Fills the popup from the record of the world on the current board, answers its buttons and
 * carries a clone from the first tap to the files on disk. A clone runs through onClone,
 * cloneWorld and saveWorld, which puts the copy into the board and starts the mode's save; from
 * there onEvent goes on. Success queues the picture, whose own event closes the popups, while
 * failure puts the old record back. The cloning flag and awaitedThumbnail tell how far the clone
 * has come, so results of other saves and writes are passed over.
 */
#include "gui/editor/InfoScreenOnline.h"

#include <map>
#include <memory>

#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/AlertOk.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/EditorServices.h"
#include "gui/editor/SaveDialogs.h"
#include "modes/GameMode.h"
#include "modes/WorldSaves.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVCamera.h"
#include "story/StoryCampaign.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "entities/EntityManager.h"
#include "platform/Image.h"
#include "ui/UILoadingBar.h"

using namespace cocos2d;

namespace {

const std::string kPanel = "center/MainPanel/";

// An empty setting counts as not set and falls back on the mode's own constant.
std::string worldsFolder()
{
    const std::string configured = ConfigManager::getString("game/paths/worlds");
    return configured.empty() ? GameMode::WORLDS_FOLDER : configured;
}

// Takes the result of a create() call as it comes: with a null popup or no running scene nothing
// is pushed.
void push(BasePopup* popup)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (popup != nullptr && scene != nullptr) scene->getPopupStack().push(popup);
}

// Runs before saveWorld, so it tells of a clone begun, not of one written, and it names the world
// that was cloned rather than the copy. The analytics hook may be unset and is tested before the
// call.
void reportClone(const WorldModel& world)
{
    postGameEvent(StringHash(screen_events::game::WORLD_CLONED));
    if (editorAnalytics().logWorld) editorAnalytics().logWorld(world.getTitle(), world.getId());
}

// What the writer hands back about a clone's thumbnail.
struct ThumbnailOutcome {
    // Real writes count from 1, because queueThumbnail raises the counter before using it; 0 stays
    // free to mean that there is no write.
    int serial = 0;
};

// Thumbnail writes queued by any of these popups, so that one popup never takes another's
// outcome for its own.
int thumbnailWrites = 0;

} // namespace

const std::string InfoScreenOnline::LAYOUT_NAME = "InfoScreenOnline";

InfoScreenOnline* InfoScreenOnline::create()
{
    return createPopup<InfoScreenOnline>();
}

// The picture from the frame's lower-left corner (the local world popup takes the centre).
InfoScreenOnline::InfoScreenOnline() : WorldInfoPopup(false) {}

// setup registers this popup by its address, so the registrations must go before the object does;
// otherwise the notifier would hold a pointer to a destroyed listener.
InfoScreenOnline::~InfoScreenOnline()
{
    notifier().removeListenerFromAllEvents(this);
}

const std::string& InfoScreenOnline::layoutName()
{
    return LAYOUT_NAME;
}

// Reads from left to right and uses up both characters of a pair, so pairs do not overlap: "a__b"
// gives "a-b", "a___b" gives "a-_b", and a single underscore stays as it is.
std::string InfoScreenOnline::sanitizeUserId(const std::string& id)
{
    std::string out;
    for (size_t i = 0; i < id.size(); ++i) {
        if (id[i] == '_' && i + 1 < id.size() && id[i + 1] == '_') {
            out += '-';
            ++i;
        } else {
            out += id[i];
        }
    }
    return out;
}

void InfoScreenOnline::setup()
{
    setUpWorldPopup();
    qz::tools::GlobalNotifier& events = notifier();
    events.addListener(this, GameMode::WORLD_SAVE_SUCCEEDED_EVENT);
    events.addListener(this, GameMode::WORLD_SAVE_FAILED_EVENT);
    events.addListener(this, THUMBNAIL_WRITTEN_EVENT);
    events.addListener(this, screen_events::WORLD_RATED);

    addTouchCallbackByName(
        kPanel + "ButtonOWorld", [this] { onOnlineWorlds(); }, audio::getButtonSound());
    addTouchCallbackByName(
        kPanel + "ButtonReload", [this] { onReload(); }, audio::getButtonSound());
    addTouchCallbackByName(
        kPanel + "ContainerWorld/ButtonRate", [this] { onRate(); }, audio::getButtonSound());

    GameMode* mode = GameMode::getCurrent();
    const int32_t modeId = mode != nullptr ? mode->getModeId() : 0;
    if (modeId == GameMode::PLATFORMER || modeId == GameMode::PUZZLE) {
        // These three are hidden and get no callback in this branch; the other branch binds them
        // instead.
        for (const char* name : {"ButtonNew", "ButtonShare", "ButtonClone"}) {
            if (Node* button = getControl(kPanel + name)) button->setVisible(false);
        }
        // Reload is then the row's only button: it moves to the middle of the panel instead of
        // keeping its place beside the empty ones.
        Node* reload = getControl(kPanel + "ButtonReload");
        // A node's position is measured in its parent, so half the parent's width is the middle:
        // in a parent 400 wide the button goes to 200.
        if (reload != nullptr && reload->getParent() != nullptr)
            reload->setPositionX(reload->getParent()->getContentSize().width / 2.0f);
    } else {
        addTouchCallbackByName(
            kPanel + "ButtonNew", [this] { onNew(); }, audio::getButtonSound());
        addTouchCallbackByName(
            kPanel + "ButtonShare", [this] { onShare(); }, audio::getButtonSound());
        addTouchCallbackByName(
            kPanel + "ButtonClone", [this] { onClone(); }, audio::getButtonSound());
    }

    GameBoard* board = currentBoard();
    // Without a loaded board there is no record to show: the labels keep the layout's text and the
    // author button gets no callback.
    if (board != nullptr && board->loaded) {
        const WorldModel& world = board->getWorldModel();
        if (auto* bar = getControl<ui::LoadingBar>(kPanel + "ContainerWorld/ButtonRate/RateState")) {
            // Turns a rating out of 5 into the bar's percentage: 3.5 * 100 / 5 gives 70.
            bar->setPercent(world.rating * 100.0f / 5.0f);
        }
        addTouchCallbackByName(
            kPanel + "ButtonUser", [this] { onUser(); }, audio::getButtonSound());
        setText(getControl(kPanel + "ButtonUser/LabelUser"), world.getAuthorName());
        setText(getControl(kPanel + "LabelName"), world.getTitle());
        setText(getControl(kPanel + "LabelDescription"), world.getDescription());
        for (const char* icon : {"/IconPix", "/IconAnon", "/IconGC"}) {
            if (Node* node = getControl(AVATAR_ICON + std::string(icon))) node->setVisible(false);
        }
        // The author's profile comes from the social service, which this build does not reach:
        // the hourglass stays until an answer arrives.
        qz::tools::log("[InfoScreenOnline] the profile of '%s' is not available offline", world.getAccountId().c_str());
        showAvatarLoading();
        if (world.featured) {
            // The text is the one the online gallery uses for its own tag toggle, so that the two
            // read alike in each language.
            setText(getControl(kPanel + "TagHot/Label"),
                    Localization::getInstance().get("OnlineGalleryScreen/top.ToggleTagTop.Label"));
            if (Node* hot = getControl(kPanel + "TagHot")) hot->setVisible(true);
        }
        // A read-only world may be looked at but not cloned: the button stays in its place and is
        // switched off.
        if (world.readOnly) {
            if (auto* clone = getControl<ui::Widget>(kPanel + "ButtonClone")) clone->setEnabled(false);
        }
    }
}

void InfoScreenOnline::showAvatarLoading()
{
    Node* icon = getControl(AVATAR_ICON);
    if (icon == nullptr) return;
    // Clearing the holder first keeps a second call from laying one hourglass over another.
    icon->removeAllChildren();
    if (Node* hourglass = createLoopingAnimation("zAnimations/AniSmallHourglass")) icon->addChild(hourglass);
}

void InfoScreenOnline::onProfileReceived(const std::string& userId, bool success, const std::string& nickname,
                                         bool isAuthor)
{
    GameBoard* board = currentBoard();
    // The answer carries an id in the sanitized form, so the board's account id is converted
    // before the two are compared: "p__7" on the board matches an answer for "p-7". An answer that
    // comes after the board has changed to another author's world is dropped here.
    if (!success || board == nullptr || sanitizeUserId(board->getWorldModel().getAccountId()) != userId) return;
    authorFlag = isAuthor;
    setText(getControl(kPanel + "ButtonUser/LabelUser"), nickname);
}

void InfoScreenOnline::onAvatarReceived(const std::string& userId, Node* avatar)
{
    GameBoard* board = currentBoard();
    // With no avatar, or one for another player, the holder is left alone and the hourglass goes
    // on turning.
    if (avatar == nullptr || board == nullptr || sanitizeUserId(board->getWorldModel().getAccountId()) != userId) {
        return;
    }
    Node* icon = getControl(AVATAR_ICON);
    if (icon == nullptr) return;
    // Takes the hourglass out before the avatar goes in.
    icon->removeAllChildren();
    icon->addChild(avatar);
}

// ---- events --------------------------------------------------------------------------------

void InfoScreenOnline::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == GameMode::WORLD_SAVE_SUCCEEDED_EVENT) {
        // The save may have been started elsewhere; cloning is true between saveWorld and the
        // result of that save, and outside that span the event does not concern this popup.
        if (!cloning) return;
        cloning = false;
        // The picture goes to disk after the clone's files; the popups close once it is there.
        awaitedThumbnail = queueThumbnail();
        // A number of 0 means that no picture was queued, so no thumbnail event will follow and
        // the popups have to close now.
        if (awaitedThumbnail == 0) finishClone();
    } else if (name == THUMBNAIL_WRITTEN_EVENT) {
        const ThumbnailOutcome* outcome = data.getIf<ThumbnailOutcome>();
        // Another popup's write posts the same event, so the serial must match: while this one
        // waits for 3, an outcome with 2 is ignored. A value of 0 means that nothing is awaited.
        if (outcome == nullptr || awaitedThumbnail == 0 || outcome->serial != awaitedThumbnail) return;
        awaitedThumbnail = 0;
        finishClone();
    } else if (name == GameMode::WORLD_SAVE_FAILED_EVENT) {
        if (!cloning) return;
        cloning = false;
        // saveWorld has already put the copy into the board, so the earlier record must return
        // before the popups close, or the board would go on as a clone that is not on disk.
        restoreBeforeClone();
        qz::tools::log("\nFailed to save world\n");
        closeAll();
    } else if (name == screen_events::WORLD_RATED) {
        const int32_t* rating = data.getIf<int32_t>();
        GameBoard* board = currentBoard();
        if (rating == nullptr || board == nullptr) return;
        // The rating goes out with the record the board holds at this moment; an event without a
        // number in it is ignored.
        OnlineManager::getInstance()->rateWorld(board->getWorldModel(), *rating);
    }
}

// ---- actions -------------------------------------------------------------------------------

void InfoScreenOnline::onNew()
{
    clearBoard();
    if (GameMode* mode = GameMode::getCurrent()) mode->setCampaignType(GameMode::CAMPAIGN_FREE);
    close();
}

void InfoScreenOnline::onReload()
{
    // Switched off before anything else, so that a second tap cannot start another restart while
    // this one runs.
    if (auto* reload = getControl<ui::Widget>(kPanel + "ButtonReload")) reload->setEnabled(false);
    GameMode* mode = GameMode::getCurrent();
    // A running campaign restarts its own level and the board's record is not loaded again; the
    // plain load further down is for a world outside a campaign.
    if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) {
        if (campaign->getType() == StoryCampaign::SCRIPT) {
            if (KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr) camera->stopMotion();
            campaign->restartLevel(false);
            close();
            // The board is asked for after the restart, so that control goes to an entity of the
            // restarted level.
            GameBoard* board = currentBoard();
            if (board != nullptr && board->getEntityManager() != nullptr) {
                board->getEntityManager()->controlFirstControllable(true);
            }
            return;
        }
        campaign->restartLevel(false);
        close();
        return;
    }
    if (GameBoard* board = currentBoard(); board != nullptr && mode != nullptr) {
        // load gets a copy because the record lives in the board that is about to be loaded anew;
        // a reference into it could change while it is being read.
        const WorldModel copy = board->getWorldModel();
        mode->load(copy);
    }
    close();
}

void InfoScreenOnline::onRate()
{
    // Players do not rate their own worlds (the service refuses it): the bar says so.
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board != nullptr && !OnlineManager::takesRatingOf(board->getWorldModel())) {
        AlertOk::tell("Generic/NotAvailable", "DetailWorldScreen/OwnWorldNotRated");
        return;
    }
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "RateScreen");
    // The account prompt depends on the count before this rating: a player with 0 rated worlds
    // gets it along with the rate screen. The rating itself comes back later as WORLD_RATED and is
    // sent from onEvent.
    const std::shared_ptr<Profile> profile = ProfileManager::currentProfile();
    if (profile != nullptr && profile->getRatedCount() == 0) OnlineManager::getInstance()->promptAccountCreation();
}

void InfoScreenOnline::onOnlineWorlds()
{
    if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "WorldsGallery");
}

void InfoScreenOnline::onUser()
{
    GameBoard* board = currentBoard();
    BaseScene* scene = BaseScene::getCurrent();
    if (board == nullptr || scene == nullptr) return;
    const WorldModel& world = board->getWorldModel();
    // The id and name are copied into the map, so the profile screen does not depend on the
    // board's record.
    const std::map<std::string, std::string> author = {{"id", world.getAccountId()}, {"name", world.getAuthorName()}};
    screens::open(*scene, "ProfileScreen", qz::tools::Any(author));
    if (editorAnalytics().logProfileView) {
        editorAnalytics().logProfileView(world.getAuthorName(), world.getAccountId(), "World Infos");
    }
}

void InfoScreenOnline::onShare()
{
    GameBoard* board = currentBoard();
    if (board == nullptr) return;
    const WorldModel& world = board->getWorldModel();
    Localization& texts = Localization::getInstance();
    // Ownership is tested before the login, so a player who is logged out still learns that the
    // world is not theirs to share. The login error below keeps the screen's own title and text.
    if (!world.isOwnedByCurrentUser()) {
        OnlineErrorScreen* error = OnlineErrorScreen::create();
        if (error == nullptr) return;
        error->setTitle(texts.get("ShareWorld/Title"));
        error->setInfo(texts.get("ShareWorld/WorldNotOwned"));
        push(error);
        return;
    }
    OnlineManager* online = OnlineManager::getInstance();
    if (online->isLoggedIn()) {
        online->shareWorld(world);
        if (UploadingScreen* uploading = UploadingScreen::create()) {
            uploading->setWorldName(board->worldTitle);
            push(uploading);
        }
        return;
    }
    push(OnlineErrorScreen::create());
}

void InfoScreenOnline::onClone()
{
    // cloneWorld is handed over to run after the check for missing elements; nothing is reported
    // or written before that.
    checkMissingElementsThen(scope().guard([this] { cloneWorld(); }));
}

void InfoScreenOnline::cloneWorld()
{
    GameBoard* board = currentBoard();
    if (board == nullptr) return;
    // Held by value because the overwrite question is answered later, and its callback still needs
    // the title and id for reportClone.
    const WorldModel world = board->getWorldModel();
    // The title becomes a safe file name: another player's title never names a path outside.
    const std::string path = worldsFolder() + "/" + qz::tools::strings::safeFileStem(world.getTitle()) + ".meta";
    // A record of the same name means that a local world would be replaced, so the player is asked
    // first. Reporting and saving wait inside the callback; cancelling leaves the files and the
    // board as they are.
    if (fs::existsInStorage(path)) {
        OverwritePopup* question = OverwritePopup::create();
        if (question == nullptr) return;
        question->setOnOverwrite(scope().guard([this, world] {
            reportClone(world);
            saveWorld(true);
        }));
        question->setOnCancel([] {});
        push(question);
        return;
    }
    reportClone(world);
    saveWorld(false);
}

void InfoScreenOnline::saveWorld(bool overwriting)
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = currentBoard();
    if (mode == nullptr || board == nullptr) return;
    const std::string folder = worldsFolder();
    const WorldModel& shown = board->getWorldModel();
    // A plain copy is made in one case: the player's own world under a name not yet taken.
    // Overwriting starts from a remake even for an own world, since the identity is replaced just
    // below.
    WorldModel copy = (!overwriting && shown.isOwnedByCurrentUser()) ? shown : shown.makeRemake();
    copy.setFolder(folder);
    if (overwriting) {
        // The local world being replaced gives its identity; its counters go one up.
        WorldModel replaced;
        bool failed = false;
        const std::string text = fs::readFileFromStorage(copy.getMetaPath(), failed);
        std::unique_ptr<qz::tools::JSONNode> node(failed ? nullptr : qz::tools::JSONNode::parse(text));
        if (node) replaced.deserialize(node.get());
        // The copy takes the place of the local world with the contents of the shown one. If the
        // local record has revision 4, the copy is saved as revision 5 with the same id, a time
        // stamp 1.0 higher and the cloud revision unchanged.
        copy.setId(replaced.getId());
        copy.timestamp = replaced.timestamp + 1.0;
        copy.setRevision(replaced.getRevision() + 1);
        copy.setCloudRevision(replaced.getCloudRevision());
    }
    if (SavingPopup* saving = SavingPopup::create()) {
        saving->setWorldName(copy.getTitle());
        push(saving);
    }
    // The same rule as for the ".meta" test in cloneWorld, so that the picture and the map are
    // named after the title in the same way.
    const std::string stem = qz::tools::strings::safeFileStem(copy.getTitle());
    copy.setThumbnail(stem + ".png");
    copy.setMapFile(stem + ".map");

    // Must come before the assignment below: shown is a reference into the board, and after that
    // line it would read the copy, leaving nothing to restore.
    recordBefore = shown;
    loadedBefore = board->loaded;
    // mode->save is given a folder but no record, so the copy has to be the board's record before
    // the call.
    board->getWorldModel() = copy;
    board->loaded = true;
    thumbnailPath = copy.getThumbnailPath();
    // Set before the save starts, because a result posted during the call would otherwise be
    // ignored by onEvent.
    cloning = true;
    mode->save(folder, true);
}

int InfoScreenOnline::queueThumbnail()
{
    cocos2d::Image* preview = getPreviewImage();
    if (preview == nullptr || thumbnailPath.empty()) return 0;
    // The writer encodes a copy of its own: the preview stays the popup's.
    auto pixels = std::make_shared<cocos2d::Image>();
    // The pixels go over with 8 bits per channel and the preview's own premultiplied-alpha mark,
    // so that the copy reads the colours as the preview does.
    if (!pixels->initWithRawData(preview->getData(), preview->getDataLen(), preview->getWidth(), preview->getHeight(),
                                 8, preview->hasPremultipliedAlpha()))
        return 0;
    const int serial = ++thumbnailWrites;
    const std::string target = fs::getStoragePath(thumbnailPath);
    // The task holds the pixels, the path and the serial by value and nothing of the popup, so it
    // can finish after the popup is gone.
    worldsaves::queueWrite([pixels, target, serial] {
        if (!pixels->saveToFile(target, true)) {
            qz::tools::log("[InfoScreenOnline] the clone's thumbnail %s could not be written; the world is saved "
                           "without it",
                           target.c_str());
        }
        // Posted after a failed write too: the world itself is saved by then, and the popup
        // waiting for this serial must still close.
        qz::tools::GlobalNotifier::getInstance().postEventFromAnyThread(THUMBNAIL_WRITTEN_EVENT,
                                                                        qz::tools::Any(ThumbnailOutcome{serial}));
    });
    return serial;
}

void InfoScreenOnline::finishClone()
{
    qz::tools::log("\nWorld has been saved successfully");
    // The board keeps the copy as its record, so the player goes on in the clone.
    closeAll();
}

void InfoScreenOnline::restoreBeforeClone()
{
    GameBoard* board = currentBoard();
    if (board == nullptr) return;
    // Both values go back together, since saveWorld replaced the record and also set the loaded
    // flag to true.
    board->getWorldModel() = recordBefore;
    board->loaded = loadedBefore;
}
