/*
 * Runs campaigns that have no description file: one given world, a daily quest, a bare script and
 * the editor's placeholder. They have no description for jumpTo to work with, so their levels
 * start through restartLevel, which each kind overrides without counting retries. The two world
 * kinds build their level from the stored world and script path and load that world on a hard
 * restart; the script kind and the placeholder only swap the level and resume the game mode.
 */
#include "story/StoryCampaignKinds.h"

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "story/StoryHost.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

constexpr const char* kUndoRedoEvent = "undo_redo_world";
constexpr const char* kWorldLoadedEvent = "world_loaded";

// Without a current profile the world counts as not finished, so a daily quest still offers its
// reward.
bool profileFinished(const WorldModel& world)
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return profile != nullptr && profile->isUserLevelFinished(world);
}

} // namespace

// ---------------------------------------------------------------- single world

StoryCampaignSingle::StoryCampaignSingle(const WorldModel& world, std::string scriptPath)
    : StoryCampaignSingle("Single", world, std::move(scriptPath))
{
}

// The kind name becomes the campaign's name, which lets the daily quest reuse this constructor.
// The world is copied into the member, and restarts load that copy.
StoryCampaignSingle::StoryCampaignSingle(std::string kindName, const WorldModel& world, std::string scriptPath)
    : StoryCampaign(std::move(kindName)), scriptPath(std::move(scriptPath))
{
    this->world = world;
    levelCount = 1;
}

std::unique_ptr<StoryLevel> StoryCampaignSingle::newWorldLevel() const
{
    // A map file such as "maps/cave.map" gives the world name "cave".
    const std::string worldName =
        qz::tools::strings::removeExtension(qz::tools::strings::lastPathComponent(world.getMapFile()));
    return std::make_unique<StoryLevel>(world.getFolder(), worldName, scriptPath);
}

// The level is replaced in every case, even when false is returned. A soft entry returns true
// without looking at the game mode, so the caller has to check for null itself.
bool StoryCampaignSingle::enterLevel(bool soft, const char* logName)
{
    replaceLevel(newWorldLevel());
    if (soft) {
        return true;
    }
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr || !mode->load(world)) {
        qz::tools::log("[%s::setLevel] Failed to load world named \"%s\"", logName, world.getTitle().c_str());
        return false;
    }
    return true;
}

void StoryCampaignSingle::restartLevel(bool soft)
{
    if (!enterLevel(soft, "StoryCampaignSingle")) {
        return;
    }
    StoryManager::getInstance().clearWaitingSteps();
    GameMode* mode = GameMode::getCurrent();
    // Only a soft restart can get here without a game mode; a hard one has failed in enterLevel by
    // then.
    if (mode == nullptr) {
        return;
    }
    mode->setCampaignType(world.getCampaignType());
    StoryHost& host = StoryHost::get();
    // A puzzle is not locked and its camera is not aimed; its checkpoint is saved in any case and
    // its countdown starts. The other modes save only if there was an entity to aim at, and start
    // no countdown here.
    if (mode->getModeId() == GameMode::PUZZLE) {
        mode->resume();
        host.playCampaignMusic(mode->getCampaignType());
        saveStateAndHomeView();
        if (GameBoard* board = mode->getBoard()) {
            board->startCountdownTimer();
        }
        return;
    }
    // The checkpoint is taken before lockAll, unlike in StoryCampaign::setLevel, where the locks
    // are already set.
    if (aimCameraAtControlledEntity(false)) {
        saveStateAndHomeView();
    }
    mode->resume();
    mode->lockAll();
    host.playCampaignMusic(mode->getCampaignType());
}

void StoryCampaignSingle::nextLevel()
{
    leaveToMainMenu();
}

// Keeps the track that is current; there is no description here to name another one.
std::string StoryCampaignSingle::getLevelDefaultSoundtrack() const
{
    return StoryHost::get().getCurrentTrack();
}

// ---------------------------------------------------------------- daily quest

StoryCampaignDailyQuest::StoryCampaignDailyQuest(const WorldModel& world, std::string scriptPath)
    : StoryCampaignSingle("DailyQuest", world, std::move(scriptPath))
{
    // The amount is fixed when the campaign is made: 0 if the profile has already finished this
    // world, otherwise the reward for its difficulty.
    const uint32_t amount =
        profileFinished(world) ? 0 : OnlineManager::getInstance()->getDailyQuestRewardInMana(world.getDifficulty());
    reward.reset(JSONNode::newObject());
    reward->addNodeToObject("type", JSONNode::newString("mana"));
    reward->addNodeToObject("amount", JSONNode::newNumber(static_cast<double>(amount)));
}

StoryCampaignDailyQuest::~StoryCampaignDailyQuest() = default;

std::unique_ptr<JSONNode> StoryCampaignDailyQuest::getLevelReward(int32_t /*index*/) const
{
    // Asked anew on each call, because the profile may come to list the world as finished after
    // the campaign was made; from then on there is no reward.
    if (!reward || profileFinished(world)) {
        return nullptr;
    }
    // The caller owns the copy, so the stored reward can be handed out again and is still there
    // for restartLevel to read.
    return std::unique_ptr<JSONNode>(reward->deepCopy());
}

void StoryCampaignDailyQuest::restartLevel(bool soft)
{
    replaceLevel(newWorldLevel());
    const JSONNode* amount = reward ? reward->get("amount") : nullptr;
    StoryHost& host = StoryHost::get();
    // Reported before the world is loaded, so soft restarts and failed loads are reported too.
    host.reportDailyQuestStarted(world, amount != nullptr ? amount->as_int() : 0);
    GameMode* mode = GameMode::getCurrent();
    // A soft restart skips the load and may carry on with a null mode, hence the second test
    // below.
    if (!soft && (mode == nullptr || !mode->load(world))) {
        qz::tools::log("[StoryCampaignSingle::setLevel] Failed to load world named \"%s\"", world.getTitle().c_str());
        return;
    }
    StoryManager::getInstance().clearWaitingSteps();
    if (mode == nullptr) {
        return;
    }
    // Unlike the single world, a puzzle saves no checkpoint and starts no countdown here.
    if (mode->getModeId() == GameMode::PUZZLE) {
        mode->resume();
        host.playCreateModeMusic();
        return;
    }
    if (aimCameraAtControlledEntity(true)) {
        saveStateAndHomeView();
    }
    mode->resume();
    mode->lockAll();
    host.playCampaignMusic(mode->getCampaignType());
}

// ---------------------------------------------------------------- script

StoryCampaignScript::StoryCampaignScript(std::string scriptPath, bool lockAfterLoad)
    : StoryCampaign("Script"), scriptPath(std::move(scriptPath)), lockAfterLoad(lockAfterLoad)
{
    levelCount = 1;
}

void StoryCampaignScript::restartLevel(bool /*soft*/)
{
    // The event is posted from the second start on, and before the old level is replaced. No world
    // is loaded, so soft and hard restarts are the same.
    if (level) {
        qz::tools::GlobalNotifier::getInstance().postEvent(kUndoRedoEvent);
    }
    replaceLevel(std::make_unique<StoryLevel>(scriptPath));
    if (GameMode* mode = GameMode::getCurrent()) {
        mode->resume();
        if (lockAfterLoad) {
            mode->lockAll();
        }
    }
}

// Looks at the board's world, since this kind never fills in its own; without a board the answer
// is false.
bool StoryCampaignScript::isPlayerWorld() const
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    return board != nullptr && board->getWorldModel().isOwnedByCurrentUser();
}

// ---------------------------------------------------------------- the editor's placeholder

CreateCampaignPlaceholder::CreateCampaignPlaceholder() : StoryCampaign("CreatePlaceholder")
{
    levelCount = 1;
    // Listening starts before there is a level, so onEvent has to cope with a null one.
    notifier().addListener(this, kUndoRedoEvent);
    notifier().addListener(this, kWorldLoadedEvent);
}

CreateCampaignPlaceholder::~CreateCampaignPlaceholder()
{
    // Ends both registrations, so that the notifier is not left with a pointer to a deleted
    // object.
    notifier().removeListenerFromAllEvents(this);
}

void CreateCampaignPlaceholder::restartLevel(bool /*soft*/)
{
    if (level) {
        qz::tools::GlobalNotifier::getInstance().postEvent(kUndoRedoEvent);
    }
    replaceLevel(std::make_unique<StoryLevel>());
    if (GameMode* mode = GameMode::getCurrent()) {
        mode->resume();
    }
}

// Both events are handled alike, so the name is ignored: the current level's ended state is
// cleared and the level itself stays.
void CreateCampaignPlaceholder::onEvent(const std::string& /*name*/, const qz::tools::Any& /*data*/)
{
    if (level) {
        level->clearEnded();
    }
}
