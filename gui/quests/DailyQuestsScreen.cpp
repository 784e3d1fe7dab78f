/*
 * Shows the three daily quests of the current profile, keeps their countdowns running and starts
 * the world a player picks. A slot is filled from the quest id in the profile and that quest's
 * metadata file; when either is not there a request goes out, and its completion runs the slot
 * loading again. Per-slot maps hold the worlds, the request flags and the retry state, and a
 * one-second tick in the update decides between an open slot, a countdown and a request for a new
 * quest. Playing runs through events on the global notifier: one asks for the world, a second
 * reports that its map is in storage and opens it. While the tutorial runs, slot 0 holds a bundled
 * world with its own touch handler and its own way into the game.
 */
#include "gui/quests/DailyQuestsScreen.h"

#include <algorithm>
#include <cmath>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/menu/MainMenuServices.h"
#include "gui/online/WorldsGallery.h"
#include "modes/worlds/DeleteLocalWorldTask.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "online/api/requests/FileRequests.h"
#include "online/requests/GetDailyQuestWorlds.h"
#include "online/requests/GetWorld.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "progress/RewardsSettings.h"
#include "render/KRVASpectRatio.h"
#include "store/Store.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "ui/UIWidget.h"

namespace {

const char* const kPlayDoneFlag = "FTUE_MAIN_MENU_PLAY_DONE";
const char* const kDialogFlag = "FLAG_FTUE_DIALOG_PLAY";
const char* const kDialogMenuFlag = "FLAG_FTUE_DIALOG_PLAY_MENU";
// The hourglass is found by this child name, both to keep a second one from being added and to
// remove it, so adding and clearing must use the same name.
const char* const kWaitIcon = "waitIcon";
const char* const kHourglass = "zAnimations/AniSmallHourglass";
const char* const kMapReadyKey = "questMapReady";
constexpr size_t kTitleLength = 20;

// The result may be null, and it is asked for anew on each use, so a change of profile is seen by
// the next call. The shared pointer keeps the profile alive while a method works on it.
std::shared_ptr<Profile> questProfile()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// Without a profile the fallback is the answer, so the fallback a caller passes also decides how
// the screen behaves when nobody is loaded.
bool questFlag(const char* name, bool fallback)
{
    std::shared_ptr<Profile> profile = questProfile();
    return profile != nullptr ? profile->getFlags().getBool(name, fallback) : fallback;
}

Profile::DailyQuestSlot questSlot(int slot)
{
    // Numbers outside the three slots are pulled to the nearest one before the cast: -1 becomes 0
    // and 5 becomes 2.
    return static_cast<Profile::DailyQuestSlot>(std::clamp(slot, 0, 2));
}

// The user and the file of a "user/file" entry (a map or thumbnail of a shared world).
bool splitEntry(const std::string& entry, std::string& user, std::string& file)
{
    // The last slash divides the entry: "a/b/c.png" gives user "a/b" and file "c.png". Without a
    // slash the user is empty and the whole entry is the file.
    const size_t slash = entry.find_last_of('/');
    user = slash == std::string::npos ? std::string() : entry.substr(0, slash);
    file = slash == std::string::npos ? entry : entry.substr(slash + 1);
    // An entry that ends in a slash has an empty file part and is refused. Both outputs are
    // written even then, so callers must look at the result before using them.
    return !file.empty() && qz::tools::strings::isSafeId(file);
}

// The world of a JSON description read from the resource tree (the tutorial's); false when it
// is missing or not JSON.
bool readTutorialWorld(WorldModel& world)
{
    bool failed = false;
    const std::string text = fs::readFileFromStorageOrBundle(DailyQuestsScreen::TUTORIAL_META, failed);
    // A failed read skips the parser, and the unique pointer frees the node on every way out. The
    // caller's world is left untouched until the node is known to be an object.
    std::unique_ptr<qz::tools::JSONNode> node(failed ? nullptr : qz::tools::JSONNode::parse(text));
    if (node == nullptr || !node->isObject()) {
        qz::tools::log("[DailyQuestsScreen] the tutorial world %s cannot be read", DailyQuestsScreen::TUTORIAL_META);
        return false;
    }
    world.deserialize(node.get());
    // The folder marks the world as the tutorial's: showThumbnail compares it and then looks for a
    // picture without asking for a download.
    world.setFolder(DailyQuestsScreen::TUTORIAL_FOLDER);
    return true;
}

// The strings are the difficulty values of a world, the results the child nodes of the slot's
// "Difficult" node. An unknown difficulty gives null, and fillSlot then leaves all the children
// hidden.
const char* difficultyChild(const std::string& difficulty)
{
    if (difficulty == "default") return "NotYet";
    if (difficulty == "easy") return "Easy";
    if (difficulty == "medium") return "Medium";
    if (difficulty == "hard") return "Hard";
    if (difficulty == "special") return "Special";
    if (difficulty == "special2") return "Gift";
    return nullptr;
}

} // namespace

DailyQuestsScreen* DailyQuestsScreen::create(int openedFrom)
{
    return BasePopup::createPopup<DailyQuestsScreen>(openedFrom);
}

// The update is scheduled from construction on, before the layout is set up; update and setActive
// do no slot work until startSlots has set ready.
DailyQuestsScreen::DailyQuestsScreen(int openedFrom) : openedFrom(openedFrom)
{
    scheduleUpdate();
}

// Listeners were registered on the global notifier with this screen's pointer, so they must go
// before the object does. Requests still pending are cancelled here too, for a screen destroyed
// with its map not yet emptied by onClosed.
DailyQuestsScreen::~DailyQuestsScreen()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    for (auto& [key, request] : pendingRequests) request->cancel();
}

const std::string& DailyQuestsScreen::layoutName()
{
    // The method returns a reference, so the string has to outlive the call; a static is built
    // once and stays.
    static const std::string name = LAYOUT;
    return name;
}

std::string DailyQuestsScreen::slotPath(int slot, const std::string& rest)
{
    // slotPath(1, "LabelTitle") gives "center/MainPanel/Container/Slot1/LabelTitle"; an empty rest
    // gives the slot's own node, which showMessage and hideMessage use to hide or show a whole
    // slot.
    std::string path = "center/MainPanel/Container/Slot" + std::to_string(slot);
    if (!rest.empty()) path += "/" + rest;
    return path;
}

// The id becomes part of a file name, so one that fails the check yields an empty path. Callers
// take the empty path to mean that no file may be read, fetched or deleted for this id.
std::string DailyQuestsScreen::questMetaPath(const std::string& id)
{
    if (!qz::tools::strings::isSafeId(id)) return std::string();
    return std::string(qz::api::GetDailyQuestWorlds::QUEST_FOLDER) + "/" + id + ".meta";
}

bool DailyQuestsScreen::isQuestRequested(int slot) const
{
    auto found = questRequested.find(slot);
    return found != questRequested.end() && found->second;
}

// The pointer leads into the map's own entry. Storing a new quest for the slot overwrites that
// entry in place, so a held pointer then shows the new world; copy the world if it must stay the
// same.
const WorldModel* DailyQuestsScreen::getQuestWorld(int slot) const
{
    auto found = questWorlds.find(slot);
    return found != questWorlds.end() ? &found->second : nullptr;
}

int DailyQuestsScreen::getThumbnailTries(int slot) const
{
    auto found = thumbnailRetries.find(slot);
    return found != thumbnailRetries.end() ? found->second.tries : 0;
}

int DailyQuestsScreen::getMetaTries(int slot) const
{
    auto found = metaRetries.find(slot);
    return found != metaRetries.end() ? found->second.tries : 0;
}

bool DailyQuestsScreen::tutorialRunning() const
{
    // The fallback is true, so a missing profile or a flag that was not set counts as a finished
    // tutorial, and the ordinary quests are shown.
    return !questFlag(kPlayDoneFlag, true);
}

// ---- setup --------------------------------------------------------------------------------

void DailyQuestsScreen::setup()
{
    dimOpacity = 0.75f;
    dragCancel = true;
    dragThreshold = 32.0f;

    const std::string bar = "TopBars/TopBarPlay" + std::to_string(KRVASpectRatio().calculateRatio());
    addCocosNode(getControl("top"), bar, "TopBarPlay");
    if (cocos2d::Node* node = getControl("top/Node")) node->setVisible(false);

    // The way back works in the tutorial too: its quest waits here for the player's return.
    addTouchCallbackByName(
        "top/Node/ButtonBack", [this] { onBack(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { onBack(); }, audio::getButtonSound());
    // In the tutorial the shop is switched off and the level gets neither its mission popup nor
    // its number, which keeps the player on the quest.
    if (tutorialRunning()) {
        if (auto* shop = getControl<cocos2d::ui::Widget>("top/Node/Shop")) shop->setTouchEnabled(false);
    } else {
        addTouchCallbackByName(
            "top/Node/Level",
            [] {
                if (BaseScene* scene = BaseScene::getCurrent()) screens::open(*scene, "MissionTrackerPopup");
            },
            audio::getButtonSound());
        writeLevelLabel();
    }
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    bus.addListener(this, "currency_balance_changed");
    bus.addListener(this, "player_level_changed");
    refreshCurrencyLabels();

    messageShown = false;
    ready = false;
    startSlots();
}

void DailyQuestsScreen::writeLevelLabel()
{
    std::shared_ptr<Profile> profile = questProfile();
    // The profile counts levels from zero and the label from one: a stored 0 is shown as 1, which
    // is also the text without a profile.
    setText(getControl("top/Node/Level/LabellevelValue"),
            std::to_string(profile != nullptr ? profile->getLevel() + 1 : 1));
}

void DailyQuestsScreen::startSlots()
{
    qz::tools::GlobalNotifier& bus = qz::tools::GlobalNotifier::getInstance();
    for (const char* event : {"world_map_downloaded", "load_and_play_world", "network_disabled_event",
                              "network_enabled_event", "skip_level_for_slot"}) {
        bus.addListener(this, event);
    }
    listeningToSlots = true;
    // This must come before the loop below, because showHourglass and showMessage return at once
    // while ready is false.
    ready = true;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) questRequested[slot] = false;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        setSlotLabelsVisible(slot, false);
        showHourglass(slot);
    }
    // Slot 0 goes to the tutorial when it runs and its world can be read. If that read fails,
    // startTutorialSlot returns false and the slot is loaded like the other two.
    if (!tutorialRunning() || !startTutorialSlot()) loadSlot(0);
    loadSlot(1);
    loadSlot(2);
    // Being logged out matters only when a slot is waiting for the network; with the quests read
    // from storage nothing is pending and no message covers them.
    if (!OnlineManager::getInstance()->isLoggedIn() && !pendingRequests.empty()) showMessage("LostConnection");
}

void DailyQuestsScreen::setSlotLabelsVisible(int slot, bool visible)
{
    for (const char* path : {"LabelTitle", "Container/LabelReward", "Container/Difficult"}) {
        if (cocos2d::Node* node = getControl(slotPath(slot, path))) node->setVisible(visible);
    }
}

void DailyQuestsScreen::showHourglass(int slot)
{
    if (!ready) return;
    cocos2d::Node* thumbnail = getControl(slotPath(slot, "Container/Thumbnail"));
    // The name check makes repeated calls harmless: loading a slot, requesting a quest and a
    // missing picture may each ask for the hourglass, and one is added.
    if (thumbnail == nullptr || thumbnail->getChildByName(kWaitIcon) != nullptr) return;
    if (cocos2d::Node* hourglass = createLoopingAnimation(kHourglass)) {
        hourglass->setName(kWaitIcon);
        thumbnail->addChild(hourglass);
    }
}

void DailyQuestsScreen::clearThumbnailWait(int slot)
{
    if (cocos2d::Node* thumbnail = getControl(slotPath(slot, "Container/Thumbnail")))
        thumbnail->removeChildByName(kWaitIcon);
}

// ---- the slots ----------------------------------------------------------------------------

void DailyQuestsScreen::loadSlot(int slot)
{
    // Brings a slot in line with the profile: no id or a finished quest asks for a new one, a
    // readable metadata file fills the slot, and an unreadable one is fetched, after which this
    // method runs again. The countdown state is settled last, by updateSlotTimer.
    std::shared_ptr<Profile> profile = questProfile();
    if (profile == nullptr) return;
    const Profile::DailyQuestSlot which = questSlot(slot);
    const bool slotReady = profile->isDailyQuestSlotFree(which);
    const std::string id = profile->getDailyQuestId(which);
    const bool finished = !id.empty() && profile->isLevelFinished(id);

    if (id.empty() || finished) {
        requestNewQuest(slot);
    } else {
        const std::string path = questMetaPath(id);
        if (path.empty()) {
            // An id that cannot name a file: the slot stays on its hourglass, no file is touched.
            qz::tools::log("[DailyQuestsScreen] slot %d holds a quest id that cannot name a file", slot);
        } else {
            // A missing file, a failed read and text that does not parse to an object all end with
            // no usable node, and so all take the same way, to fetchQuestMeta.
            bool failed = !fs::existsInStorage(path);
            std::unique_ptr<qz::tools::JSONNode> node;
            if (!failed) {
                const std::string text = fs::readFileFromStorage(path, failed);
                if (!failed) node.reset(qz::tools::JSONNode::parse(text));
            }
            if (node != nullptr && node->isObject()) {
                WorldModel world(node.get());
                world.setFolder(qz::api::GetDailyQuestWorlds::QUEST_FOLDER);
                // The world must be stored before fillSlot, because showThumbnail and the button's
                // callback look it up by slot rather than take it as an argument.
                questWorlds[slot] = world;
                fillSlot(slot, world, false);
                prefetchMap(world);
            } else {
                fetchQuestMeta(slot);
            }
        }
    }
    for (const char* path : {"Container/NextLevel/ButtonSkip", "Container/ButtonReroll"}) {
        if (cocos2d::Node* node = getControl(slotPath(slot, path))) node->setVisible(false);
    }
    // The quest may just have been filled in, with its labels shown. While the slot is still
    // closed that is undone here, so the countdown does not share the slot with a title and a
    // reward.
    if (!slotReady) {
        if (auto* button = getControl<cocos2d::ui::Widget>(slotPath(slot, "ButtonCampaign"))) button->setEnabled(false);
        clearThumbnailWait(slot);
        setSlotLabelsVisible(slot, false);
    }
    updateSlotTimer(slot);
}

void DailyQuestsScreen::requestNewQuest(int slot)
{
    // One request per slot at a time. The one-second tick comes here again and again while a quest
    // is finished or its countdown has run out, and this flag turns those calls into nothing.
    if (isQuestRequested(slot)) return;
    questRequested[slot] = true;
    showHourglass(slot);
    std::shared_ptr<qz::api::GetDailyQuestWorlds> request = qz::api::GetDailyQuestWorlds::call(
        slot, scope().guard([this, slot](const qz::api::RequestPtr& done, const qz::api::Response&) {
            auto* quest = dynamic_cast<qz::api::GetDailyQuestWorlds*>(done.get());
            // The entry leaves the pending map first, so that the map tells the truth about open
            // requests during the handling below. The shared pointer in done still keeps the
            // request, and with it quest->world, alive.
            untrack(done.get());
            if (quest != nullptr && quest->state == qz::api::ApiRequest::OK) {
                onNewQuest(slot, quest->world);
            } else {
                // Clearing the flag lets a later tick ask again. The answer that there is no world
                // for this slot is told apart from other failures and gets its own text.
                questRequested[slot] = false;
                if (quest != nullptr && quest->errorCode == qz::api::GetDailyQuestWorlds::NO_WORLD) showNoQuest(slot);
            }
        }));
    track(request);
}

void DailyQuestsScreen::onNewQuest(int slot, const WorldModel& world)
{
    // Order matters in this method: the profile must hold the new id before loadSlot, which reads
    // the id from there and not from the world passed in.
    std::shared_ptr<Profile> profile = questProfile();
    if (profile == nullptr) return;
    const Profile::DailyQuestSlot which = questSlot(slot);
    const std::string oldId = profile->getDailyQuestId(which);
    const std::string oldPath = questMetaPath(oldId);
    // The old quest's metadata is deleted only when the id really changed. If the server hands out
    // the same quest again, both ids name the same file, and deleting it would take away the new
    // quest's data.
    if (!oldId.empty() && oldId != world.getId() && !oldPath.empty())
        OnlineManager::getInstance()->addTask(new DeleteLocalWorldTask(oldPath));
    questWorlds[slot] = world;
    // A slot that had been marked as without a quest now has one, so the message over the slots no
    // longer holds. For a slot without that mark a shown message stays.
    if (noQuest.erase(slot) != 0 && messageShown) hideMessage();
    profile->setDailyQuestId(world, which);
    loadSlot(slot);
    // The flag is cleared after loadSlot on purpose. If the new quest is already finished,
    // loadSlot calls requestNewQuest at once, and the flag, still set, stops that from becoming a
    // loop of requests.
    questRequested[slot] = false;
}

void DailyQuestsScreen::fetchQuestMeta(int slot)
{
    std::shared_ptr<Profile> profile = questProfile();
    if (profile == nullptr) return;
    const std::string id = profile->getDailyQuestId(questSlot(slot));
    const std::string path = questMetaPath(id);
    // The try is counted before the request is sent, so a download that succeeds but leaves an
    // unreadable file also uses up tries; otherwise loadSlot and this method could call each other
    // without end.
    if (path.empty() || !countTry(metaRetries, slot)) return;
    auto request = qz::api::Api::call<qz::api::GetWorld>(
        id, path, scope().guard([this, slot](const qz::api::RequestPtr& done, const qz::api::Response&) {
            auto* world = dynamic_cast<qz::api::GetWorld*>(done.get());
            untrack(done.get());
            if (world != nullptr && world->state == qz::api::ApiRequest::OK) {
                loadSlot(slot);
            } else {
                scheduleRetry(metaRetries, slot);
            }
        }));
    track(request);
}

void DailyQuestsScreen::prefetchMap(const WorldModel& world)
{
    const std::string target = world.getMapPath();
    if (target.empty() || fs::existsInStorage(target)) return;
    std::string user;
    std::string file;
    // The empty completion goes with not tracking the request: cancelRequests does not stop this
    // download, and it does not count as pending for the lost-connection message.
    if (!splitEntry(world.getMapFile(), user, file)) return;
    // Nothing waits for it: the play flow downloads the map itself when it is still missing.
    qz::api::Api::call<qz::api::requests::files::GetFileFromUser>(user, file, target, qz::api::Completion());
}

// Writes a world into the slot's nodes and may run again for the same slot. The tutorial argument
// means that the caller has set the button's callback itself; ordinary quests get theirs here, or
// are made untouchable while the tutorial runs.
void DailyQuestsScreen::fillSlot(int slot, const WorldModel& world, bool tutorial)
{
    if (auto* button = getControl<cocos2d::ui::Widget>(slotPath(slot, "ButtonCampaign"))) {
        button->setSwallowTouches(false);
        if (!tutorial) {
            if (!tutorialRunning()) {
                addTouchCallback(
                    button,
                    [this, slot] {
                        // The world is looked up at the tap and not captured, so a quest replaced
                        // since then opens as the new one.
                        if (const WorldModel* quest = getQuestWorld(slot)) openQuestDetails(*quest);
                    },
                    audio::getButtonSound());
            } else {
                button->setTouchEnabled(false);
            }
        }
    }
    showThumbnail(slot);
    if (cocos2d::Node* title = getControl(slotPath(slot, "LabelTitle"))) {
        setText(title, qz::tools::strings::utf8Prefix(world.getTitle(), kTitleLength));
        title->setVisible(true);
    }

    std::shared_ptr<Profile> profile = questProfile();
    const bool finished = profile != nullptr && profile->isLevelFinished(world.getId());
    cocos2d::Node* reward = getControl(slotPath(slot, "Container/LabelReward"));
    if (cocos2d::Node* icon = getControl(slotPath(slot, "IconFinished"))) icon->setVisible(finished);
    if (reward != nullptr) reward->setVisible(!finished);
    if (!finished) {
        int32_t amount = 0;
        bool karma = false;
        OnlineManager* online = OnlineManager::getInstance();
        if (slot == 0 && tutorialRunning()) {
            // The tutorial stage "stage 2" as its win pays it: the mana, and the karma as mana.
            const TutorialRewards::Stage stage = online->getFtueRewards()->get("stage 2");
            const float perKarma = float(Store::getInstance()->getManaPerKarma());
            // Negative amounts count as zero, and the karma is turned into mana and rounded down.
            // With mana 50, karma 3 and a rate of 10 the label shows 50 + 30 = 80, with the mana
            // icon because karma stays false.
            amount = std::max(0, stage.mana) + int32_t(std::floor(perKarma * float(std::max(0, stage.karma))));
        } else {
            const int32_t karmaReward = online->getRewardsSettings()->getKarma("daily_quest", world.getDifficulty());
            // Karma has precedence: a setting of 3 shows 3 with the karma icon, while 0 or less
            // falls back to the mana reward for the same difficulty.
            karma = karmaReward >= 1;
            amount = karma ? karmaReward : int32_t(online->getDailyQuestRewardInMana(world.getDifficulty()));
        }
        cocos2d::Node* label = getControl(slotPath(slot, "Container/LabelReward/AnchorPoint/LabelAmount"));
        setText(label, qz::tools::strings::Formatter("#1").format(amount));
        if (label != nullptr) {
            if (cocos2d::Node* icon = label->getChildByName("IconKarma")) icon->setVisible(karma);
            if (cocos2d::Node* icon = label->getChildByName("IconMana")) icon->setVisible(!karma);
        }
    }

    if (cocos2d::Node* difficult = getControl(slotPath(slot, "Container/Difficult"))) {
        difficult->setVisible(true);
        // All children are hidden before one is shown, because the slot may still show the
        // difficulty of the quest it held before.
        for (cocos2d::Node* child : difficult->getChildren()) child->setVisible(false);
        if (const char* name = difficultyChild(world.getDifficulty())) {
            if (cocos2d::Node* child = difficult->getChildByName(name)) child->setVisible(true);
        }
    }
}

void DailyQuestsScreen::showThumbnail(int slot)
{
    // Picks a picture that can be used now, or shows the hourglass. It works with requestThumbnail
    // in turns: this method asks for the download when the file is not in storage, and that one
    // comes back here once it is, so the two do not circle.
    const WorldModel* world = getQuestWorld(slot);
    const std::string path = world != nullptr ? world->getThumbnailPath() : std::string();
    std::string usable;
    if (!path.empty()) {
        if (world->getFolder() == TUTORIAL_FOLDER) {
            // The tutorial's picture comes with the game (or there is none): nothing to fetch.
            if (fs::isFile(path)) usable = path;
        } else if (fs::existsInStorage(path)) {
            usable = fs::getStoragePath(path);
        } else {
            requestThumbnail(slot);
            // The download has been asked for, but a file found under the same path outside
            // storage can fill the slot meanwhile.
            if (fs::isFile(path)) usable = path;
        }
    }
    cocos2d::Node* holder = getControl(slotPath(slot, "Container/Thumbnail"));
    if (holder == nullptr) return;
    if (usable.empty()) {
        showHourglass(slot);
        return;
    }
    clearThumbnailWait(slot);
    // The slot may be filled more than once; without this the new picture would be laid over the
    // old one.
    holder->removeChildByName("picture");
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(usable);
    if (sprite == nullptr) {
        // Not a picture: the file goes and the download is asked again (with the back-off).
        qz::tools::log("[DailyQuestsScreen] the thumbnail of slot %d is not a picture", slot);
        // Removing the file is what makes the retry work: while it exists, requestThumbnail would
        // show it again instead of downloading.
        fs::removeFromStorage(path);
        showHourglass(slot);
        scheduleRetry(thumbnailRetries, slot);
        return;
    }
    sprite->setName("picture");
    sprite->setScale(0.5f);
    // Nearest-pixel sampling keeps the edges of the pixel picture sharp when it is scaled. The
    // setting belongs to the texture, so other sprites that share it change as well.
    if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    holder->addChild(sprite);
}

void DailyQuestsScreen::requestThumbnail(int slot)
{
    const WorldModel* world = getQuestWorld(slot);
    if (world == nullptr) return;
    const std::string target = world->getThumbnailPath();
    if (target.empty()) return;
    if (fs::existsInStorage(target)) {
        clearThumbnailWait(slot);
        showThumbnail(slot);
        return;
    }
    std::string user;
    std::string file;
    // An entry that names no usable file is dropped before the try is counted, since asking again
    // could not help.
    if (!splitEntry(world->getThumbnail(), user, file)) return;
    if (!countTry(thumbnailRetries, slot)) return;
    auto request = qz::api::Api::call<qz::api::requests::files::GetFileFromUser>(
        user, file, target, scope().guard([this, slot](const qz::api::RequestPtr& done, const qz::api::Response&) {
            auto* download = dynamic_cast<qz::api::requests::files::GetFileFromUser*>(done.get());
            untrack(done.get());
            if (download != nullptr && download->state == qz::api::ApiRequest::OK) {
                clearThumbnailWait(slot);
                showThumbnail(slot);
            } else if (hasQuestWorld(slot)) {
                scheduleRetry(thumbnailRetries, slot);
            }
        }));
    track(request);
}

bool DailyQuestsScreen::countTry(std::map<int, Retry>& retries, int slot)
{
    // The index operator creates a fresh entry on first use. Tries are counted per slot and not
    // per quest, and nothing in these methods sets them back, so a new quest in the slot goes on
    // with what its predecessor left.
    Retry& retry = retries[slot];
    if (retry.tries >= RETRY_LIMIT) return false;
    ++retry.tries;
    return true;
}

void DailyQuestsScreen::scheduleRetry(std::map<int, Retry>& retries, int slot)
{
    Retry& retry = retries[slot];
    if (retry.tries >= RETRY_LIMIT) {
        qz::tools::log("[DailyQuestsScreen] slot %d: no more downloads on this visit", slot);
        return;
    }
    // 2 s after the first failure, then twice as long each time, at most 60 s.
    float wait = RETRY_FIRST_SECONDS;
    // The loop runs tries - 1 times: after the first try the wait stays at 2 s, after the third it
    // has doubled twice, 2 to 4 to 8 s. With no try counted, as for a bad picture already in
    // storage, the first wait is used too.
    for (int i = 1; i < retry.tries; ++i) wait = std::min(wait * 2.0f, RETRY_LONGEST_SECONDS);
    retry.wait = wait;
    retry.due = true;
}

void DailyQuestsScreen::runDueRetries(float dt)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        Retry& thumbnail = thumbnailRetries[slot];
        // The wait is counted down only while a retry is due, because the subtraction sits behind
        // the first condition.
        if (thumbnail.due && (thumbnail.wait -= dt) <= 0.0f) {
            // The mark is cleared before the call, since requestThumbnail can find a bad picture
            // and schedule the next retry right away; clearing it afterwards would lose that
            // retry.
            thumbnail.due = false;
            requestThumbnail(slot);
        }
        Retry& meta = metaRetries[slot];
        if (meta.due && (meta.wait -= dt) <= 0.0f) {
            meta.due = false;
            fetchQuestMeta(slot);
        }
    }
}

void DailyQuestsScreen::updateSlotTimer(int slot)
{
    // Settles one of three states: open with a finished quest asks for the next, open otherwise
    // shows the quest if there is one, and closed shows the time left. It runs on the tick, when
    // the screen becomes active and at the end of loadSlot.
    std::shared_ptr<Profile> profile = questProfile();
    cocos2d::Node* nextLevel = getControl(slotPath(slot, "Container/NextLevel"));
    if (profile == nullptr) return;
    const bool wasVisible = nextLevel != nullptr && nextLevel->isVisible();
    const Profile::DailyQuestSlot which = questSlot(slot);
    const bool slotReady = profile->isDailyQuestSlotFree(which);
    const std::string& id = profile->getDailyQuestId(which);
    const bool finished = !id.empty() && profile->isLevelFinished(id);
    // Two nodes bear the name "NextLevel": this one directly under the slot, and the one under
    // "Container" that holds the countdown label. They are switched separately.
    cocos2d::Node* ownNextLevel = getControl(slotPath(slot, "NextLevel"));
    if (slotReady && finished) {
        if (nextLevel != nullptr) nextLevel->setVisible(false);
        requestNewQuest(slot);
    } else if (slotReady) {
        if (nextLevel != nullptr) nextLevel->setVisible(false);
        // A slot without a quest (none given yet, or none to give) has nothing to open.
        if (auto* button = getControl<cocos2d::ui::Widget>(slotPath(slot, "ButtonCampaign")))
            button->setEnabled(hasQuestWorld(slot));
        if (hasQuestWorld(slot)) setSlotLabelsVisible(slot, true);
        if (ownNextLevel != nullptr) ownNextLevel->setVisible(false);
    } else {
        // The change to the countdown is made once, on the first pass that finds it hidden; later
        // passes write just the time.
        if (!wasVisible) {
            if (nextLevel != nullptr) nextLevel->setVisible(true);
            clearThumbnailWait(slot);
            setSlotLabelsVisible(slot, false);
            if (ownNextLevel != nullptr) ownNextLevel->setVisible(true);
            if (cocos2d::Node* reroll = getControl(slotPath(slot, "Container/ButtonReroll"))) reroll->setVisible(false);
        }
        // Signed 64-bit arithmetic lets a reset time that has passed come out negative instead of
        // wrapping to a huge wait. The server's time is used, so the device clock does not shift
        // the countdown.
        const int64_t remaining = int64_t(profile->getDailyQuestResetTime(which)) - ProfileHost::get().getServerTime();
        if (remaining > 0) {
            // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as "01:02:05".
            // Two digits are the least width, so 100 hours are written in full.
            const int64_t h = remaining / 3600;
            const int64_t m = (remaining / 60) % 60;
            const int64_t s = remaining % 60;
            char text[32];
            std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld", static_cast<long long>(h),
                          static_cast<long long>(m), static_cast<long long>(s));
            setText(getControl(slotPath(slot, "Container/NextLevel/LabelCountdown")), text);
        } else {
            if (nextLevel != nullptr) nextLevel->setVisible(false);
            requestNewQuest(slot);
        }
    }
}

void DailyQuestsScreen::update(float dt)
{
    BasePopup::update(dt);
    if (!ready) return;
    secondTimer += dt;
    if (secondTimer >= 1.0f) {
        // One second is subtracted instead of setting zero, so the remainder counts for the next
        // tick: 0.99 + 0.03 leaves 0.02. After a long frame the ticks missed are made up one per
        // frame.
        secondTimer -= 1.0f;
        for (int slot = 0; slot < SLOT_COUNT; ++slot) updateSlotTimer(slot);
    }
    runDueRetries(dt);
}

void DailyQuestsScreen::setActive(bool active)
{
    if (!active || !ready) return;
    // Refreshes the slots at once when the screen comes back to the front, without waiting for the
    // next tick.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) updateSlotTimer(slot);
}

// ---- message and requests -----------------------------------------------------------------

void DailyQuestsScreen::showMessage(const std::string& key)
{
    // The first message stays until hideMessage; a second one does not replace its text.
    if (messageShown || !ready) return;
    messageShown = true;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (cocos2d::Node* node = getControl(slotPath(slot))) node->setVisible(false);
    }
    if (!tutorialRunning()) {
        if (cocos2d::Node* empty = getControl("center/MainPanel/Container/Empty")) {
            empty->setVisible(true);
            setText(empty->getChildByName("Label"), Localization::getInstance().get("DailyQuestScreen/" + key));
        }
    } else if (cocos2d::Node* first = getControl(slotPath(0))) {
        // In the tutorial slot 0 stays visible instead of a text, because its world comes with the
        // game and can be played without a connection.
        first->setVisible(true);
    }
}

void DailyQuestsScreen::showNoQuest(int slot)
{
    noQuest.insert(slot);
    clearThumbnailWait(slot);
    setSlotLabelsVisible(slot, false);
    if (auto* button = getControl<cocos2d::ui::Widget>(slotPath(slot, "ButtonCampaign"))) button->setEnabled(false);
    if (cocos2d::Node* title = getControl(slotPath(slot, "LabelTitle"))) {
        setText(title, Localization::getInstance().get("DailyQuestScreen/NoQuestInSlot"));
        title->setVisible(true);
    }
    bool anyQuest = false;
    // A slot counts as having a quest until it is marked, even while it still loads. With slots 0
    // and 2 marked and 1 not, each marked slot shows its own text; the message for the whole
    // screen needs all three.
    for (int other = 0; other < SLOT_COUNT; ++other) anyQuest = anyQuest || noQuest.count(other) == 0;
    if (!anyQuest) showMessage("NoQuest");
}

void DailyQuestsScreen::hideMessage()
{
    if (!messageShown) return;
    messageShown = false;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (cocos2d::Node* node = getControl(slotPath(slot))) node->setVisible(true);
    }
    if (cocos2d::Node* empty = getControl("center/MainPanel/Container/Empty")) empty->setVisible(false);
}

void DailyQuestsScreen::track(const std::shared_ptr<qz::api::Request>& request)
{
    if (request == nullptr) return;
    // The raw pointer is the key, so a completion can remove its entry with the request it is
    // given, and the shared pointer keeps the request alive until then. Whether this map is empty
    // decides if a lost connection is worth a message.
    pendingRequests[request.get()] = request;
    scope().track(request);
}

void DailyQuestsScreen::untrack(const qz::api::Request* request)
{
    pendingRequests.erase(request);
}

void DailyQuestsScreen::cancelRequests()
{
    for (auto& [key, request] : pendingRequests) request->cancel();
    pendingRequests.clear();
}

void DailyQuestsScreen::onClosed()
{
    cancelRequests();
}

void DailyQuestsScreen::onEvent(const std::string& name, const qz::tools::Any& data)
{
    // Payloads are read by type: an event that carries something other than expected gives a null
    // pointer and is ignored.
    if (name == "currency_balance_changed") {
        refreshCurrencyLabels();
    } else if (name == "player_level_changed") {
        writeLevelLabel();
    } else if (name == "network_disabled_event") {
        if (!pendingRequests.empty()) showMessage("LostConnection");
    } else if (name == "network_enabled_event") {
        hideMessage();
    } else if (name == "skip_level_for_slot") {
        if (const auto* slot = data.getIf<Profile::DailyQuestSlot>()) requestNewQuest(static_cast<int>(*slot));
    } else if (name == "load_and_play_world") {
        if (const auto* world = data.getIf<WorldModel>()) loadAndPlay(*world);
    } else if (name == "world_map_downloaded") {
        const auto* world = data.getIf<WorldModel>();
        if (world == nullptr) return;
        // Downloads for this screen are stopped before the game opens. The map's own request has
        // already been untracked by the time it posts this event.
        cancelRequests();
        // The pointer leads into the event's data; the copy belongs to this call and stays valid
        // whatever opening the world does to screens and events.
        const WorldModel quest = *world;
        WorldsGallery::openPlayOnlyWorld(quest, true);
    }
}

// ---- playing ------------------------------------------------------------------------------

void DailyQuestsScreen::openQuestDetails(const WorldModel& world)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    // The quest's detail popup plays it through "load_and_play_world"; until the online screens
    // have one, the slot plays its quest at once.
    if (screens::isRegistered("WorldDetailQuestScreen")) {
        screens::open(*scene, "WorldDetailQuestScreen", qz::tools::Any(world));
    } else {
        // The event comes back to this screen's onEvent, which passes the world to loadAndPlay,
        // the same way as from the detail popup.
        qz::tools::GlobalNotifier::getInstance().postEvent("load_and_play_world", qz::tools::Any(world));
    }
}

void DailyQuestsScreen::loadAndPlay(const WorldModel& world)
{
    // Makes sure the map is in storage and then posts "world_map_downloaded", whose handler opens
    // the world. The waiting popup goes up first, so it covers both the download and the short
    // delay for a map already here.
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (WaitingScreen* waiting = WaitingScreen::create()) {
        waiting->setText(waiting->getControl("center/MainPanel/LabelInfo"),
                         Localization::getInstance().get("WaitingMessages/loadingWorld"));
        scene->getPopupStack().push(waiting);
    }
    const std::string target = world.getMapPath();
    std::string user;
    std::string file;
    // A map entry that names no usable file also skips the download and goes on to the event;
    // openPlayOnlyWorld then refuses a map it cannot read.
    if (!target.empty() && !fs::existsInStorage(target) && splitEntry(world.getMapFile(), user, file)) {
        auto request = qz::api::Api::call<qz::api::requests::files::GetFileFromUser>(
            user, file, target, scope().guard([this, world](const qz::api::RequestPtr& done, const qz::api::Response&) {
                auto* download = dynamic_cast<qz::api::requests::files::GetFileFromUser*>(done.get());
                untrack(done.get());
                if (download != nullptr && download->state == qz::api::ApiRequest::OK) {
                    qz::tools::GlobalNotifier::getInstance().postEvent("world_map_downloaded", qz::tools::Any(world));
                    return;
                }
                BaseScene* current = BaseScene::getCurrent();
                if (current == nullptr) return;
                // Takes down the popup on top, normally the waiting one, before the failure is
                // shown. The comparison keeps this screen from closing itself when nothing lies
                // above it.
                if (BasePopup* top = current->getPopupStack().getTop(); top != nullptr && top != this) top->close();
                if (UploadFailedScreen* failed = UploadFailedScreen::create()) {
                    // Retry starts the whole step anew, with a new waiting popup and a new look
                    // into storage.
                    failed->setOnRetry(scope().guard([this, world] { loadAndPlay(world); }));
                    current->getPopupStack().push(failed);
                }
            }));
        track(request);
        return;
    }
    // The map is here: the quest starts a moment later, from the scheduler, on the main thread.
    scheduleOnce(scope().guard([world](float) {
        qz::tools::GlobalNotifier::getInstance().postEvent("world_map_downloaded", qz::tools::Any(world));
    }),
                 LOCAL_MAP_DELAY, kMapReadyKey);
}

void DailyQuestsScreen::onBack()
{
    // A value other than zero means an ordinary popup, which just closes. With zero the screen is
    // what the scene shows, so the scene is replaced by the main menu.
    if (openedFrom != 0) {
        close();
        return;
    }
    // Set before the scene changes, because onExit reads it to tell leaving for the menu from any
    // other exit.
    leftToMainMenu = true;
    if (cocos2d::Scene* menu = mainmenu::create())
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, menu));
}

void DailyQuestsScreen::onBackKey()
{
    // During the fade the screen is still there; the mark keeps a further press of the Back key
    // from starting a second change of scene.
    if (!leftToMainMenu) onBack();
}

void DailyQuestsScreen::onExit()
{
    BasePopup::onExit();
    // The game mode is torn down here and not in onBack, so it lasts until this scene has left.
    // Clearing the mark first makes the teardown run once per departure.
    if (leftToMainMenu) {
        leftToMainMenu = false;
        if (mainMenuServices().destroyGameMode) mainMenuServices().destroyGameMode();
    }
}

bool DailyQuestsScreen::startTutorialSlot()
{
    if (mainMenuServices().logTutorialStep) mainMenuServices().logTutorialStep("Part 2 - Tap Quest 100 Menu");
    WorldModel world;
    // Returning before anything in slot 0 is touched lets startSlots load an ordinary quest there.
    if (!readTutorialWorld(world)) return false;
    questWorlds[0] = world;
    if (auto* button = getControl<cocos2d::ui::Widget>(slotPath(0, "ButtonCampaign"))) {
        addTouchCallback(
            button, [this] { playTutorialWorld(); }, audio::getButtonSound());
    }
    fillSlot(0, world, true);
    // Must follow fillSlot: without a bundled picture showThumbnail puts up the hourglass, and
    // here nothing would come to end the wait.
    clearThumbnailWait(0);
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (cocos2d::Node* reroll = getControl(slotPath(slot, "Container/ButtonReroll"))) reroll->setVisible(false);
    }
    return true;
}

void DailyQuestsScreen::playTutorialWorld()
{
    auto* button = getControl<cocos2d::ui::Widget>(slotPath(0, "ButtonCampaign"));
    // Blocks a second tap while the world starts. The early returns below switch the button on
    // again, so a failed start can be repeated.
    if (button != nullptr) button->setTouchEnabled(false);
    WorldModel world;
    if (!readTutorialWorld(world)) {
        if (button != nullptr) button->setTouchEnabled(true);
        return;
    }
    if (mainMenuServices().logTutorialStep) mainMenuServices().logTutorialStep("Part 2 - Select Quest");
    WorldsGallery::Services& game = WorldsGallery::services();
    // Checked before the old mode is destroyed, so a game that cannot be replaced is not taken
    // down.
    if (!game.startPlatformerMode || !game.createGameplayScene) {
        qz::tools::log("[DailyQuestsScreen] the game cannot start the tutorial world");
        if (button != nullptr) button->setTouchEnabled(true);
        return;
    }
    if (game.destroyGameMode) game.destroyGameMode();
    // The mode has to be running before the gameplay scene is created. The tutorial world does not
    // pass through openPlayOnlyWorld: it brings its own script and is not marked as a daily quest.
    game.startPlatformerMode(world, TUTORIAL_SCRIPT, false);
    audio::playSong("GameResources/Music/m_play_only.ogg");
    cancelRequests();
    if (cocos2d::Scene* gameplay = game.createGameplayScene())
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, gameplay));
}

void DailyQuestsScreen::onShown()
{
    if (!tutorialRunning()) return;
    // With neither flag stored the defaults are true and false, so the dialog appears. Once the
    // player has continued, the second flag is true and later visits skip it.
    if (!questFlag(kDialogFlag, true) || questFlag(kDialogMenuFlag, false)) return;
    BaseScene* scene = BaseScene::getCurrent();
    DialogScreen* dialog = scene != nullptr ? DialogScreen::create() : nullptr;
    if (dialog == nullptr) return;
    dialog->setDimOpacityTarget(0.8f);
    dialog->setOnContinue([dialog] {
        dialog->end();
        if (std::shared_ptr<Profile> profile = questProfile()) {
            // The flag is set and saved on continue, not on showing, so a dialog that was not
            // continued is shown again on the next visit.
            profile->getFlags().setBool(kDialogMenuFlag, true);
            profile->requestSave();
        }
    });
    dialog->setOnClosed(scope().guard([this] {
        // The arrow is added after the dialog has closed. The container is reached as a sibling of
        // the quest button, under their common parent, and any missing node just means no arrow.
        cocos2d::Node* button = getControl(slotPath(0, "ButtonCampaign"));
        cocos2d::Node* parent = button != nullptr ? button->getParent() : nullptr;
        cocos2d::Node* container = parent != nullptr ? parent->getChildByName("Container") : nullptr;
        if (container != nullptr)
            addTutorialArrow(container, "GameResources/Graphics/Tips/TutorialArrowU.png", 0.0f, -60.0f, 0.0f, 4.0f,
                             1.0f);
    }));
    scene->getPopupStack().push(dialog);
    dialog->say(false, "GaiaExplaining", Localization::getInstance().get("FTUE/Menu_DailyQuest"));
}
