/*
 * Reads a campaign's JSON description, turns level indexes into paths, difficulties, rewards and
 * soundtracks, and moves the game from one level to another. A change of level runs from jumpTo
 * through setLevel to replaceLevel: the new script object takes over first, then the world is read
 * and handed to the game mode, and only then are the camera, locks, countdown, checkpoint and
 * music set up. Levels that were replaced wait in a list that update empties before it runs the
 * current one. Index lookups go through levelEntry, which logs and returns null when there is no
 * description or no such level.
 */
#include "story/StoryCampaign.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "render/KRVCamera.h"
#include "story/StoryHost.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

constexpr const char* kMusicFolder = "GameResources/Music/";

GameBoard* currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

// Text of a member of an object node; empty when missing or not a text.
std::string textMember(const JSONNode* node, const char* key)
{
    // A null node is accepted, so getLevelDefaultSoundtrack can pass on the result of levelEntry
    // without a test of its own.
    const JSONNode* member = node != nullptr ? node->get(key) : nullptr;
    return member != nullptr && member->isString() ? member->as_string() : std::string();
}

} // namespace

StoryCampaign::StoryCampaign(std::string campaignName) : name(std::move(campaignName)) {}

// Defined here because the header only forward-declares StoryLevel and JSONNode, and unique_ptr
// needs the complete types to delete them.
StoryCampaign::~StoryCampaign() = default;

int32_t StoryCampaign::getType() const
{
    // The answer follows the current level, so it can change when a level is entered; before the
    // first one it is STORY.
    if (level && level->hasFlag(PLAY_ONLY_FLAG)) {
        return STORY_PLAY_ONLY;
    }
    return STORY;
}

// ---------------------------------------------------------------- description

bool StoryCampaign::loadCampaign(const std::string& campaignName)
{
    name = campaignName;
    // Cleared before anything can fail, so a failed load leaves no description and no levels of
    // the former campaign. The new name stays set even then.
    meta.reset();
    levelCount = 0;
    const std::string folder = "Story/" + name + "/";
    // The folder name comes from the caller (a gallery entry, a saved choice): one that could
    // leave the storage folder is a campaign that cannot be read.
    bool failed = !qz::tools::strings::isSafeResourceName(folder);
    const std::string text = failed ? std::string() : fs::readFileFromStorage(folder + "campaign.meta", failed);
    if (failed) {
        qz::tools::log("[StoryCampaign] Error while reading campaign json file for %s!", name.c_str());
        return false;
    }
    bool error = false;
    std::unique_ptr<JSONNode> parsed(JSONNode::parse(text, &error));
    if (error || parsed == nullptr || !parsed->isObject()) {
        qz::tools::log("[StoryCampaign::loadCampaign] Error while loading campaign json string for %s!", name.c_str());
        qz::tools::log("JSONString follows...\n%s", text.c_str());
        return false;
    }
    // Stored only once it is known to be an object, so a non-null meta can be searched without
    // another check.
    meta = std::move(parsed);
    Localization::getInstance().addStringsFromStorage(folder + "campaign.str");
    const JSONNode* campaign = meta->get("campaign");
    const JSONNode* levels = campaign != nullptr ? campaign->get("levels") : nullptr;
    // A description without a "levels" array still counts as loaded; it has 0 levels, and every
    // index is then out of bounds.
    levelCount = levels != nullptr && levels->isArray() ? static_cast<int32_t>(levels->as_array().size()) : 0;
    return true;
}

const JSONNode* StoryCampaign::levelEntry(int32_t index, const char* operation, const char* noJson) const
{
    if (!meta) {
        qz::tools::log("[StoryCampaign::%s] %s", operation, noJson);
        return nullptr;
    }
    // Passing this test also proves that "campaign" and its "levels" array exist, because
    // loadCampaign found both before it set a count above 0. The chained lookups below rely on
    // that. Campaign kinds that set levelCount themselves have no description and have already
    // returned above.
    if (index < 0 || index >= levelCount) {
        qz::tools::log("[StoryCampaign::%s] Level %d/%d is out of bounds!", operation, index, levelCount);
        return nullptr;
    }
    const JSONNode* entry = meta->get("campaign")->get("levels")->getAt(static_cast<unsigned>(index));
    return entry != nullptr && entry->isObject() ? entry : nullptr;
}

std::string StoryCampaign::getLevelPath(int32_t index) const
{
    const JSONNode* entry = levelEntry(index, "getLevelPath", "No JSON loaded!");
    if (entry == nullptr) {
        return std::string();
    }
    // For the campaign "A" and the filename "one" this gives "Story/A/one"; setLevel appends
    // ".meta" to read the world from "Story/A/one.meta".
    return "Story/" + name + "/" + textMember(entry, "filename");
}

std::string StoryCampaign::getLevelDifficulty(int32_t index) const
{
    const JSONNode* entry = levelEntry(index, "getLevelDifficulty", "NO JSON loaded!");
    if (entry == nullptr) {
        return std::string();
    }
    const std::string difficulty = textMember(entry, "difficulty");
    // An existing level never yields an empty text, so empty tells the caller that the level was
    // not found.
    return difficulty.empty() ? "default" : difficulty;
}

std::unique_ptr<JSONNode> StoryCampaign::getLevelReward(int32_t index) const
{
    if (!meta) {
        qz::tools::log("[StoryCampaign::getLevelReward] NO JSON loaded!");
        return nullptr;
    }
    const std::string difficulty = getLevelDifficulty(index);
    // Empty only for an index outside the level list; a level that names no difficulty arrives
    // here as "default" and gets the reward of that name.
    if (difficulty.empty()) {
        return nullptr;
    }
    std::unique_ptr<JSONNode> reward(JSONNode::newObject());
    reward->addNodeToObject("type", JSONNode::newString("mana"));
    reward->addNodeToObject("amount", JSONNode::newNumber(static_cast<double>(
                                          OnlineManager::getInstance()->getCampaignRewardInMana(difficulty))));
    return reward;
}

std::string StoryCampaign::getLevelDefaultSoundtrack() const
{
    // Without a level the index is -1, which levelEntry refuses, so the result is the empty text.
    const int32_t index = level ? level->getIndex() : -1;
    const JSONNode* entry = levelEntry(index, "getLevelDefaultSoundtrack", "No JSON loaded!");
    const std::string track = textMember(entry, "default-soundtrack");
    if (track.empty()) {
        return std::string();
    }
    // The track name comes from the campaign description: one that could leave the music
    // folder is no soundtrack.
    if (!qz::tools::strings::isSafeResourceName(track)) {
        qz::tools::log("[StoryCampaign::getLevelDefaultSoundtrack] refused soundtrack \"%s\"", track.c_str());
        return std::string();
    }
    return kMusicFolder + track;
}

// ---------------------------------------------------------------- levels

void StoryCampaign::replaceLevel(std::unique_ptr<StoryLevel> next)
{
    // The new level has only queued its "setup": nothing of it waits yet.
    StoryManager::getInstance().clearWaitingSteps();
    if (level) {
        // Has to come before the move, which leaves the pointer null.
        level->retire();
        replacedLevels.push_back(std::move(level));
    }
    level = std::move(next);
}

void StoryCampaign::jumpTo(int32_t index)
{
    if (!meta) {
        qz::tools::log("[StoryCampaign::jumpTo] No JSON loaded!");
        return;
    }
    // With 3 retries on level 2, jumpTo(2) keeps the 3 and jumpTo(3) starts again at 0. The test
    // must run before setLevel, which makes the new index the current one.
    if (!level || level->getIndex() != index) {
        retries = 0;
    }
    setLevel(index);
}

void StoryCampaign::setLevel(int32_t index)
{
    StoryHost& host = StoryHost::get();
    host.restartFocusInputDelay();
    const std::string levelPath = getLevelPath(index);
    // The level is replaced before the world is tried, so the new index is current even if the
    // steps below fail.
    replaceLevel(std::make_unique<StoryLevel>(index, levelPath));

    GameMode* mode = GameMode::getCurrent();
    const std::string metaPath = levelPath + ".meta";
    // The empty path of an unknown level is tested separately, since metaPath would still read
    // ".meta". From here each stage runs only while failed is false, and all failures end in the
    // one log line below.
    bool failed = levelPath.empty() || !qz::tools::strings::isSafeResourceName(metaPath);
    const std::string text = failed ? std::string() : fs::readFileFromStorage(metaPath, failed);
    std::unique_ptr<JSONNode> document;
    if (!failed) {
        bool error = false;
        document.reset(JSONNode::parse(text, &error));
        failed = error || document == nullptr || !document->isObject();
    }
    if (!failed) {
        // Starting from a fresh model keeps fields of the previous level's world from surviving
        // where the new document does not set them. The folder is set after reading, so the
        // campaign's own folder is the one that stands.
        world = WorldModel();
        world.deserialize(document.get());
        world.setFolder("Story/" + name + "/");
        // A missing game mode counts as a failure, which is why mode is used without a check
        // further down.
        failed = mode == nullptr || !mode->load(world);
    }
    if (failed) {
        // The level's script runs against whatever world the game mode holds.
        qz::tools::log("[StoryCampaign::setLevel] Failed to load world named \"%s\"", metaPath.c_str());
        return;
    }

    mode->setCampaignType(world.getCampaignType());
    aimCameraAtControlledEntity(true);
    host.reportCampaignLevel(name, index);
    // replaceLevel has already cleared the list once; this drops whatever began to wait while the
    // world was loading.
    StoryManager::getInstance().clearWaitingSteps();
    mode->resume();
    mode->lockAll();
    if (GameBoard* board = mode->getBoard()) {
        board->startCountdownTimer();
    }
    // Comes after the camera was aimed, because the view stored here is the one the level returns
    // to.
    saveStateAndHomeView();
    host.playLevelSoundtrack(getLevelDefaultSoundtrack());
}

// Returns false and leaves the camera alone if the game mode, board, entity manager, controlled
// entity or camera is missing. Several callers save a checkpoint only on true.
bool StoryCampaign::aimCameraAtControlledEntity(bool stopMotion)
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = currentBoard();
    KRVCamera* camera = mode != nullptr ? mode->getCamera() : nullptr;
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    const Entity* controlled = entities != nullptr ? entities->getControlledEntity() : nullptr;
    if (controlled == nullptr || camera == nullptr) {
        return false;
    }
    if (stopMotion) {
        camera->stopMotion();
    }
    camera->setPosition(camera->worldToCamera(cocos2d::Vec2(controlled->getCenterX(), controlled->getCenterY())));
    // Must follow setPosition, since the visible cells depend on where the camera is.
    camera->updateVisibleCells();
    return true;
}

void StoryCampaign::saveStateAndHomeView()
{
    GameMode* mode = GameMode::getCurrent();
    if (mode == nullptr) {
        return;
    }
    mode->makeBackup(GameMode::GAME_STATE_SAVED_EVENT, qz::tools::Any());
    if (KRVCamera* camera = mode->getCamera()) {
        camera->storedView = KRVCamera::StoredView{camera->getPosition().x, camera->getPosition().y, camera->getZoom()};
    }
}

void StoryCampaign::restartLevel(bool soft)
{
    if (!level) {
        qz::tools::log("[StoryCampaign::nextLevel] No level loaded!");
        return;
    }
    level->removeTips();
    // Soft and hard restarts both count. The hard one goes on to jumpTo with the current index,
    // which leaves the count as it is.
    ++retries;
    if (soft) {
        StoryManager::getInstance().clearWaitingSteps();
        level->reset(true);
        return;
    }
    jumpTo(level->getIndex());
    // A successful setLevel has already aimed and saved; this aims again without stopping a camera
    // motion, and saves again if there was an entity to aim at.
    if (aimCameraAtControlledEntity(false)) {
        saveStateAndHomeView();
    }
}

// Puts back the values the members are declared with. nextLevel calls it but restartLevel does
// not, so these settings survive a retry.
void StoryCampaign::clearPerLevelState()
{
    defenceFlag = false;
    defenceValue = 1;
    extraCountdownSeconds = 0;
}

void StoryCampaign::nextLevel()
{
    if (!level) {
        qz::tools::log("[StoryCampaign::nextLevel] No level loaded!");
        return;
    }
    const int32_t next = level->getIndex() + 1;
    // With 3 levels, finishing index 2 gives next = 3 and leaves the game; finishing index 1 goes
    // on to 2.
    if (next >= levelCount) {
        leaveToMainMenu();
        return;
    }
    clearPerLevelState();
    // Tips belong to the old level, so they go while it is still the current one.
    level->removeTips();
    jumpTo(next);
}

void StoryCampaign::leaveToMainMenu()
{
    StoryHost::get().leaveToMainMenu();
}

void StoryCampaign::update(float dt)
{
    // Emptied before the current level runs: a script that changes level during its own update
    // moves its StoryLevel into this list, and it has to live until that call has returned.
    replacedLevels.clear();
    if (level) {
        level->update(dt);
    }
}

void StoryCampaign::retire()
{
    // The campaign leaves the game mode fully unlocked. This happens when it is replaced, not
    // when it is deleted at the next update: by then the next campaign has set its own locks.
    // Without a game mode there is nothing to unlock.
    if (GameMode* mode = GameMode::getCurrent()) {
        mode->unlockAll();
    }
    if (level) {
        level->retire();
    }
}

// Does nothing without a current profile. The world comes from the virtual getWorldModel, so a
// campaign kind that overrides it decides what is recorded.
void StoryCampaign::markLevelFinished()
{
    if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->setLevelFinished(getWorldModel());
    }
}

void StoryCampaign::markUserLevelFinished()
{
    if (std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->setUserLevelFinished(getWorldModel());
    }
}
