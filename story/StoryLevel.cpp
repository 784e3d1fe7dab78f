/*
 * Loads a script's blocks and runs them frame by frame until the level is won or lost. Requests to
 * start or finish a block only put it on a list; update() then moves it from pending to running to
 * done, after it has decided on victory and defeat. The lists hold raw pointers into blocks, which
 * owns the objects. A win or defeat goes out through StoryHost and the current campaign, which may
 * replace this level while its own methods are still on the stack; retire() and the shared alive
 * flag cover that case.
 */
#include "story/StoryLevel.h"

#include <algorithm>

#include "2d/Node.h"
#include "foundation/FileIO.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "modes/GameMode.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryHost.h"
#include "story/StoryManager.h"
#include "story/StoryReader.h"
#include "story/StoryStep.h"

namespace {

// Campaign types that change what follows a defeat.
constexpr int32_t kCampaignPacman = 8;
constexpr int32_t kCampaignRunner = 9;
constexpr int32_t kCampaignJobs = 14;

constexpr const char* kPlayDoneFlag = "FTUE_MAIN_MENU_PLAY_DONE";

void eraseAll(std::vector<StoryBlock*>& list, const StoryBlock* block)
{
    list.erase(std::remove(list.begin(), list.end(), block), list.end());
}

bool hasMustFinish(const std::vector<StoryBlock*>& list)
{
    return std::any_of(list.begin(), list.end(), [](const StoryBlock* block) { return block->mustFinish; });
}

} // namespace

StoryLevel::StoryLevel() = default;

// For a path a/b this takes a/b_PC.script when storage has it, else a/b.script, which load() then
// looks for in storage and in the bundle.
StoryLevel::StoryLevel(int32_t index, const std::string& levelPath) : index(index), path(levelPath)
{
    const std::string pcPath = levelPath + "_PC.script";
    scriptPath = FileIO::existsInStorage(pcPath) ? pcPath : levelPath + ".script";
    load();
}

StoryLevel::StoryLevel(const std::string& worldFolder, const std::string& worldName, const std::string& scriptPath)
    : path(worldFolder + "/" + worldName), scriptPath(scriptPath)
{
    load();
}

StoryLevel::StoryLevel(const std::string& scriptPath) : scriptPath(scriptPath)
{
    load();
}

// Closes the ways back into a dying level: the flag turns away a pending loading screen callback,
// and the manager is told to stop waiting. Then the references taken by addTip() are given back.
StoryLevel::~StoryLevel()
{
    *alive = false;
    StoryManager::getInstance().stopWaitingForLevel(this);
    for (cocos2d::Node* tip : tips) {
        tip->removeFromParentAndCleanup(true);
        tip->release();
    }
}

// A failure is only logged and leaves the level without blocks. A copy in storage wins over one in
// the bundle.
void StoryLevel::load()
{
    // Script paths come from campaign descriptions and world files too: one that could leave
    // the resource tree is treated as missing.
    if (!qz::tools::strings::isSafeResourceName(scriptPath)) {
        qz::tools::log("[StoryLevel] refused script path \"%s\"", scriptPath.c_str());
        return;
    }
    std::unique_ptr<FileIO> file;
    if (FileIO::existsInStorage(scriptPath)) {
        file = FileIO::createFromStorage(scriptPath);
    } else if (FileIO::existsInBundle(scriptPath)) {
        file = FileIO::createFromBundle(scriptPath);
    } else {
        qz::tools::log("[StoryLevel] File not found at %s", scriptPath.c_str());
        return;
    }
    if (file) {
        loadFrom(*file, scriptPath);
    }
}

// A refusal for size comes before loadFrom(), so the level keeps the blocks it has; a refusal
// inside loadFrom() leaves it with none.
bool StoryLevel::loadFromData(std::string bytes, const std::string& source)
{
    std::unique_ptr<FileIO> file = FileIO::createFromData(std::move(bytes));
    if (!file) {
        qz::tools::log("[StoryLevel] %s refused: the file is too large", source.c_str());
        return false;
    }
    return loadFrom(*file, source);
}

bool StoryLevel::loadFrom(FileIO& file, const std::string& source)
{
    // Waits and lists go first because they can point at the blocks destroyed just after. The new
    // blocks gather in a local list, so a refused script leaves no half-loaded level.
    StoryManager::getInstance().stopWaitingForLevel(this);
    clearLists();
    blocks.clear();

    StoryReader reader(file);
    std::vector<std::unique_ptr<StoryBlock>> loaded;
    const int32_t count = reader.readCount(StoryReader::BLOCK_MIN_BYTES, "blocks");
    loaded.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && !reader.isRefused(); ++i) {
        std::unique_ptr<StoryBlock> block = StoryBlock::load(this, reader);
        if (block) {
            loaded.push_back(std::move(block));
        }
    }
    if (reader.isRefused()) {
        qz::tools::log("[StoryLevel] %s refused: %s at byte %d", source.c_str(), reader.getReason().c_str(),
                       static_cast<int>(reader.getRefusedAt()));
        return false;
    }
    blocks = std::move(loaded);
    // Only queues the block, which starts in a later update(). run() searches blocks, so this has
    // to follow the move. A script without a setup block still loads, with a log line.
    run("setup");
    elapsed = 0.0f;
    defeatOfferPending = false;
    return true;
}

// ---- blocks ----------------------------------------------------------------------------------

StoryBlock* StoryLevel::findBlock(const std::string& id) const
{
    for (const std::unique_ptr<StoryBlock>& block : blocks) {
        if (block->getId() == id) {
            return block.get();
        }
    }
    qz::tools::log("Block \"%s\" not found!", id.c_str());
    return nullptr;
}

bool StoryLevel::hasBlock(const std::string& id) const
{
    return std::any_of(blocks.begin(), blocks.end(),
                       [&id](const std::unique_ptr<StoryBlock>& block) { return block->getId() == id; });
}

// The first block with the id wins if several share it. It is queued here; update() calls its
// start().
StoryBlock* StoryLevel::run(const std::string& id)
{
    for (const std::unique_ptr<StoryBlock>& block : blocks) {
        if (block->getId() == id) {
            pendingStarts.push_back(block.get());
            return block.get();
        }
    }
    qz::tools::log("[StoryLevel::run] No block with id %s!", id.c_str());
    return nullptr;
}

StoryBlock* StoryLevel::runVictoryBlock(const std::string& id)
{
    StoryBlock* block = run(id);
    if (block != nullptr) {
        // canEnd() looks for this mark on the pending, running and finished lists, so the level
        // waits for the block from now on. With two victory blocks it ends after both are done.
        block->mustFinish = true;
        endPending = true;
    }
    return block;
}

StoryBlock* StoryLevel::runDefeatBlock(const std::string& id)
{
    StoryBlock* block = run(id);
    if (block != nullptr) {
        block->defeatOnFinish = true;
    }
    return block;
}

void StoryLevel::completeBlock(const std::string& id)
{
    if (StoryBlock* block = findBlock(id)) {
        finishBlock(block);
    }
}

void StoryLevel::stopBlock(const std::string& id)
{
    if (StoryBlock* block = findBlock(id)) {
        finishBlock(block);
        block->reset();
    }
}

// The running list is left alone because update() may be walking it; update() removes the block
// when it next takes the finished list.
void StoryLevel::finishBlock(StoryBlock* block)
{
    block->running = false;
    finishedBlocks.push_back(block);
}

void StoryLevel::queueStart(StoryBlock* block)
{
    pendingStarts.push_back(block);
}

StoryBlock* StoryLevel::setAsHint(const std::string& id)
{
    for (const std::unique_ptr<StoryBlock>& block : blocks) {
        if (block->getId() == id) {
            block->hint = true;
            hints.push_back(block.get());
            return block.get();
        }
    }
    qz::tools::log("[StoryLevel::setAsHint] No block with id %s!", id.c_str());
    return nullptr;
}

// ---- tips ------------------------------------------------------------------------------------

void StoryLevel::addTip(cocos2d::Node* tip)
{
    if (tip == nullptr) {
        return;
    }
    // A tip inside a registered tip goes with it.
    if (std::find(tips.begin(), tips.end(), tip->getParent()) != tips.end()) {
        return;
    }
    qz::tools::log("[+TIP] %s", tip->getName().c_str());
    tip->retain();
    tips.push_back(tip);
}

// Gives back the reference addTip() took, and only for a registered tip, so one that addTip()
// passed over is not released.
void StoryLevel::removeTip(cocos2d::Node* tip)
{
    if (tip == nullptr) {
        return;
    }
    qz::tools::log("[-TIP] %s", tip->getName().c_str());
    const auto kept = std::remove(tips.begin(), tips.end(), tip);
    if (kept == tips.end()) {
        return;
    }
    tips.erase(kept, tips.end());
    // The caller takes it off its control.
    tip->release();
}

void StoryLevel::removeTips()
{
    qz::tools::log("[--TIP]");
    std::vector<cocos2d::Node*> removed;
    // The list is emptied first, so a cleanup that calls removeTip() finds nothing there and no
    // reference is given back twice.
    removed.swap(tips);
    for (cocos2d::Node* tip : removed) {
        qz::tools::log("[-TIP] %s", tip->getName().c_str());
        tip->removeFromParentAndCleanup(true);
        tip->release();
    }
}

// ---- life ------------------------------------------------------------------------------------

bool StoryLevel::canEnd() const
{
    return endPending && !hasMustFinish(runningBlocks) && !hasMustFinish(pendingStarts) &&
           !hasMustFinish(finishedBlocks);
}

bool StoryLevel::isDefeated() const
{
    return std::any_of(finishedBlocks.begin(), finishedBlocks.end(),
                       [](const StoryBlock* block) { return block->defeatOnFinish; });
}

std::vector<StoryLevel::ParkedStart> StoryLevel::takeParkedStarts()
{
    std::vector<ParkedStart> taken;
    taken.swap(parkedStarts);
    return taken;
}

// Can be reached from inside update(), so blocks and tips stay in place; the flag makes the loops
// there stop and keeps later updates from starting or ticking blocks.
void StoryLevel::retire()
{
    retired = true;
    *alive = false;
    parkedStarts.clear();
    StoryManager::getInstance().stopWaitingForLevel(this);
}

void StoryLevel::update(float dt)
{
    StoryBlock::resetStartBudget();
    elapsed += dt;
    if (defeatOfferPending || retired) {
        return;
    }
    if (!ended && canEnd()) {
        onLevelEnd(false);
    }
    if (!retired && isDefeated()) {
        handleDefeat();
    }
    // Ending or losing the level can make the campaign replace it. The object must still exist
    // here, since the flag is a member.
    if (retired) {
        return;
    }

    StoryHost& host = StoryHost::get();
    // Taken out whole, so a block finished during this pass waits for the next update().
    // isDefeated() reads the same list, so emptying it also keeps one defeat from being handled
    // twice.
    std::vector<StoryBlock*> finished;
    finished.swap(finishedBlocks);
    for (StoryBlock* block : finished) {
        block->running = false;
        eraseAll(runningBlocks, block);
        eraseAll(pendingStarts, block);
        doneBlocks.push_back(block);
        // The last must-finish block gets no banner. Of two victory blocks A and B, A finishing
        // leaves B running, so canEnd() is false and A's banner shows in story mode; when B
        // finishes, canEnd() is true and the level ends at the next update().
        if (!canEnd() && block->mustFinish && host.getModeId() == GameMode::STORY) {
            host.showBanner(Localization::getInstance().get(block->objectiveText));
        }
    }

    StoryBlock::resumeParkedStarts(this);

    std::vector<StoryBlock*> starting;
    // A start asked for by one of these blocks goes on the emptied queue and waits for the next
    // update().
    starting.swap(pendingStarts);
    for (StoryBlock* block : starting) {
        if (retired) {
            return;
        }
        block->running = true;
        block->start();
        // A block finished inside its own start() has running false and is already on the finished
        // list, so it is not ticked.
        if (block->running) {
            runningBlocks.push_back(block);
        }
    }

    // Blocks started above get their first tick in this same update(). The size is checked again
    // at each turn because a tick can empty the list, for instance through reset().
    const size_t count = runningBlocks.size();
    for (size_t i = 0; i < count && i < runningBlocks.size() && !retired; ++i) {
        runningBlocks[i]->tick(dt);
    }
}

// Campaign type 9 in create mode counts a runner defeat and then offers a restart; in story mode,
// outside a play-only world, it gets the defeat screen and no count.
void StoryLevel::handleDefeat()
{
    StoryHost& host = StoryHost::get();
    host.stopRecording();
    const int32_t mode = host.getModeId();
    if (mode == GameMode::CREATE || mode == GameMode::PLATFORMER || host.isPlayOnlyWorld()) {
        const int32_t type = host.getCampaignType();
        if (type == kCampaignRunner || type == kCampaignJobs) {
            host.countRunnerDefeat();
        }
        offerRestart();
    } else {
        showDefeat();
    }
}

void StoryLevel::offerRestart()
{
    StoryHost& host = StoryHost::get();
    if (host.isScreenOnTop(StoryScreen::Loading)) {
        return;
    }
    removeTips();
    StoryLoadingRequest request;
    request.text = Localization::getInstance().get("Generic/Loading...");
    request.characterType = host.getControlledCharacterType();
    // A destroyed level gives an empty lock and a retired one reads false; both turn the callback
    // away before it touches this.
    std::weak_ptr<const bool> token = alive;
    request.onAfterPush = [this, token] {
        const std::shared_ptr<const bool> living = token.lock();
        if (!living || !*living) {
            return;
        }
        // A restart from this screen grants no extra time: continueAfterDefeat() then adds 0
        // seconds.
        if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) {
            campaign->setExtraCountdownSeconds(0);
        }
        continueAfterDefeat(false);
    };
    request.onClosed = [] { StoryHost::get().unlock("Draw_Input"); };
    host.fadeOutMusic(0.5f);
    host.stopCameraMotion();
    // Set before the screen is shown, so that a screen that calls back at once finds it set.
    defeatOfferPending = true;
    host.showLoadingScreen(request);
}

void StoryLevel::showDefeat()
{
    showEndScreen(static_cast<int>(StoryScreen::Defeat));
}

void StoryLevel::showEndScreen(int screenValue)
{
    const auto screen = static_cast<StoryScreen>(screenValue);
    StoryHost& host = StoryHost::get();
    if (host.isScreenOnTop(screen)) {
        return;
    }
    removeTips();
    StoryManager::getInstance().clearWaitingSteps();
    host.showScreen(screen);
}

void StoryLevel::continueAfterDefeat(bool /*extended*/)
{
    // Lets update() run blocks again. It comes first because restartLevel() below may replace this
    // level; from there on only locals are used.
    defeatOfferPending = false;
    StoryHost& host = StoryHost::get();
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    const bool create = host.getModeId() == GameMode::CREATE;
    // Clearing the amount after use grants it once: 30 stored seconds add 30 to the countdown and
    // leave 0.
    const auto addExtraSeconds = [&host](StoryCampaign* owner) {
        host.addCountdownSeconds(static_cast<float>(owner->getExtraCountdownSeconds()));
        owner->setExtraCountdownSeconds(0);
    };
    // Outside create mode, type 8 asks for a full restart and leaves the backup alone; the other
    // types restore the backup and then restart softly.
    if (host.getCampaignType() == kCampaignPacman) {
        if (create) {
            host.restoreWorldBackup();
            host.resetCameraToLevelStart();
            host.unlockAll();
        } else if (campaign != nullptr) {
            campaign->restartLevel(false);
            addExtraSeconds(campaign);
        }
    } else {
        host.restoreWorldBackup();
        host.resetCameraToLevelStart();
        if (create) {
            host.unlockAll();
        } else if (campaign != nullptr) {
            campaign->restartLevel(true);
            addExtraSeconds(campaign);
        }
    }
    host.restartMusic();
    host.closeAllPopups();
    host.restartRecording();
}

void StoryLevel::onLevelEnd(bool withOutro)
{
    if (withOutro && hasBlock("outro")) {
        // reset() clears endPending and the lists, so the outro is queued and marked after it.
        // ended stays false, and update() later ends the level with withOutro false, so the outro
        // is not queued again.
        reset(false);
        if (StoryBlock* outro = run("outro")) {
            outro->mustFinish = true;
        }
        endPending = true;
        return;
    }
    ended = true;
    StoryHost& host = StoryHost::get();
    host.stopCountdown();

    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    const int32_t kind = campaign != nullptr ? campaign->getType() : -1;
    const int32_t mode = host.getModeId();
    if (mode == GameMode::STORY || !host.getProfileFlag(kPlayDoneFlag, true)) {
        showEndScreen(static_cast<int>(StoryScreen::NewVictory));
    } else {
        const bool owned = host.isWorldOwnedByCurrentUser();
        // In platformer mode the user's own world gives Victory and another user's gives
        // NewVictory. A daily quest gives NewVictory even when owned, except in create mode.
        const bool victory = mode == GameMode::CREATE || (kind != StoryCampaign::DAILY_QUEST && owned);
        showEndScreen(static_cast<int>(victory ? StoryScreen::Victory : StoryScreen::NewVictory));
        sendWonEvents();
    }
    // The event carries index + 1, so index 0 is sent as 1. Without a campaign the name is empty.
    host.tellMissionTracker(
        StringHash(qz::tools::strings::Formatter("level_won (#1) (#2)")
                       .format(campaign != nullptr ? campaign->getName() : std::string(), index + 1)));
}

void StoryLevel::sendWonEvents()
{
    StoryHost& host = StoryHost::get();
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    const int32_t kind = campaign != nullptr ? campaign->getType() : -1;
    // Two events go out, one plain and one with the difficulty: "default" gives won_dq and
    // won_dq_default.
    if (kind == StoryCampaign::DAILY_QUEST) {
        host.tellMissionTracker(StringHash("won_dq"));
        host.tellMissionTracker(StringHash("won_dq_" + host.getWorldDifficulty()));
    } else if ((kind == StoryCampaign::SINGLE_WORLD && !host.isWorldOwnedByCurrentUser()) ||
               !host.getProfileFlag(kPlayDoneFlag, true)) {
        host.tellMissionTracker(StringHash("won_playOnly"));
        host.tellMissionTracker(StringHash("won_playOnly_" + host.getWorldDifficulty()));
    }
}

// Drops only the level's pointers and parked starts; the blocks themselves and the waits held by
// the manager are not touched.
void StoryLevel::clearLists()
{
    pendingStarts.clear();
    finishedBlocks.clear();
    runningBlocks.clear();
    doneBlocks.clear();
    hints.clear();
    parkedStarts.clear();
}

void StoryLevel::reset(bool runSetup)
{
    ended = false;
    endPending = false;
    flags.clear();
    for (const std::unique_ptr<StoryBlock>& block : blocks) {
        block->reset();
    }
    clearLists();
    removeTips();
    // Queued after clearLists(), which would otherwise drop it.
    if (runSetup) {
        run("setup");
    }
    elapsed = 0.0f;
}

// Tests a script by loading it into a temporary level. Its setup block is queued, but without an
// update() no block is started.
bool checkScriptData(const uint8_t* data, size_t size)
{
    StoryLevel level;
    return level.loadFromData(std::string(reinterpret_cast<const char*>(data), size), "script data");
}
