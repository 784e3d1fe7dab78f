/*
 * Drives script playback: holds at most one current campaign, queues posted game events and wakes
 * the script steps that wait for them. A name from the outbox lands in posted; update later has
 * releaseWaitingSteps look it up in waits and advance the block of each step found. The maps waits
 * and waitIdsOfStep are two views of the same registrations and must change together. Each change
 * of campaign goes through replaceCampaign, which empties both maps but keeps the old object's
 * memory until the next update. The runner at the end forwards the game modes' calls to the
 * singleton.
 */
#include "story/StoryManager.h"

#include <algorithm>

#include "elements/SparkBehaviours.h"
#include "foundation/GameEvents.h"
#include "foundation/Log.h"
#include "modes/StoryRunner.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaignKinds.h"
#include "story/StoryHost.h"
#include "story/StoryLevel.h"
#include "story/StoryStep.h"
#include "world/WorldModel.h"

StoryManager& StoryManager::getInstance()
{
    // Allocated with new and left undeleted, so the outbox callback, which captures this, still
    // points at a live object while statics are destroyed at exit.
    static StoryManager* instance = new StoryManager();
    return *instance;
}

StoryManager::StoryManager()
{
    GameEventOutbox::getInstance().subscribe(this, [this](const StringHash& name) { takeGameEvent(name); });
}

void StoryManager::replaceCampaign(std::unique_ptr<StoryCampaign> next)
{
    if (campaign) {
        campaign->retire();
        retiredCampaigns.push_back(std::move(campaign));
    }
    campaign = std::move(next);
    // The maps hold raw pointers to steps of the campaign just replaced, so they are emptied with
    // it. A caller that restarts a level must do so after this call, since waits registered
    // earlier are dropped here.
    clearWaitingSteps();
}

void StoryManager::setCurrentCampaign(std::unique_ptr<StoryCampaign> next)
{
    replaceCampaign(std::move(next));
}

void StoryManager::startCampaign(const std::string& name)
{
    auto next = std::make_unique<StoryCampaign>(name);
    // Loading comes before the swap, so the previous campaign is still the current one while this
    // runs.
    next->loadCampaign(name);
    replaceCampaign(std::move(next));
}

void StoryManager::startSingle(const WorldModel& world, const std::string& scriptPath)
{
    replaceCampaign(std::make_unique<StoryCampaignSingle>(world, scriptPath));
}

void StoryManager::startDailyQuest(const WorldModel& world, const std::string& scriptPath)
{
    replaceCampaign(std::make_unique<StoryCampaignDailyQuest>(world, scriptPath));
}

void StoryManager::startCreatePlaceholder()
{
    replaceCampaign(std::make_unique<CreateCampaignPlaceholder>());
    campaign->restartLevel(false);
}

void StoryManager::startScript(const std::string& scriptPath, bool lockAfterLoad)
{
    replaceCampaign(std::make_unique<StoryCampaignScript>(scriptPath, lockAfterLoad));
    campaign->restartLevel(true);
}

void StoryManager::stopCampaign()
{
    replaceCampaign(nullptr);
    posted.clear();
}

void StoryManager::winLevel(const StringHash& victoryEvent)
{
    if (!campaign) {
        startCreatePlaceholder();
    }
    StoryLevel* level = campaign->getCurrentLevel();
    if (level == nullptr || level->isEnded()) {
        return;
    }
    if (isWaitingFor(victoryEvent)) {
        postGameEvent(victoryEvent);
    } else {
        level->onLevelEnd(false);
    }
}

void StoryManager::postGameEvent(const StringHash& name)
{
    GameEventOutbox::getInstance().post(name);
}

void StoryManager::takeGameEvent(const StringHash& name)
{
    posted.push_back(name);
}

void StoryManager::waitFor(const StringHash& name, StoryStep* step)
{
    // Both maps gain one entry per call, so a step that asks twice for the same name appears twice
    // in each.
    waits[name].push_back(step);
    waitIdsOfStep.emplace(step, name);
}

bool StoryManager::removeWaitingStep(StoryStep* step)
{
    const auto registrations = waitIdsOfStep.equal_range(step);
    if (registrations.first == registrations.second) {
        return false;
    }
    // Say a step, alone in its lists, waits twice on A and once on B: the range has three entries.
    // The first A removes both copies and the emptied list, the second A finds no list and is
    // skipped, and B is removed as usual.
    for (auto it = registrations.first; it != registrations.second; ++it) {
        auto list = waits.find(it->second);
        if (list == waits.end()) {
            continue;
        }
        std::vector<StoryStep*>& steps = list->second;
        steps.erase(std::remove(steps.begin(), steps.end(), step), steps.end());
        // No empty list may stay behind: isWaitingFor looks only for the key, and winLevel would
        // then post an event that no step takes instead of ending the level.
        if (steps.empty()) {
            waits.erase(list);
        }
    }
    // Erased after the loop, because the loop still walks these entries.
    waitIdsOfStep.erase(registrations.first, registrations.second);
    return true;
}

void StoryManager::stopWaiting(StoryStep* step)
{
    removeWaitingStep(step);
}

void StoryManager::stopWaitingForLevel(const StoryLevel* level)
{
    // Collected first, since removeWaitingStep erases from the map being walked. A step registered
    // twice is collected twice; its second removal finds nothing and returns false.
    std::vector<StoryStep*> leaving;
    for (const auto& entry : waitIdsOfStep) {
        const StoryStep* step = entry.first;
        if (step->block != nullptr && step->block->getLevel() == level) {
            leaving.push_back(entry.first);
        }
    }
    for (StoryStep* step : leaving) {
        removeWaitingStep(step);
    }
}

void StoryManager::clearWaitingSteps()
{
    waits.clear();
    waitIdsOfStep.clear();
}

size_t StoryManager::getWaitingStepCount() const
{
    // Counts registrations, not distinct steps: one step waiting on two names counts as 2.
    return waitIdsOfStep.size();
}

void StoryManager::update(float dt)
{
    // Nothing of a replaced campaign is on the stack at the start of an update.
    retiredCampaigns.clear();
    StoryBlock::resetStartBudget();
    releaseWaitingSteps();
    // Tested after the release, because a released step may have stopped or replaced the campaign.
    if (campaign) {
        campaign->update(dt);
    }
}

void StoryManager::releaseWaitingSteps()
{
    // Released steps may post again (opening a popup, for instance): those ids join the queue
    // and are handled in this pass after the ones before them, up to a limit, so that a step
    // that posts its own id again cannot hold the game in this loop.
    size_t handled = 0;
    while (handled < posted.size()) {
        if (handled == MAX_RELEASED_IDS_PER_UPDATE) {
            if (!releaseLimitLogged) {
                releaseLimitLogged = true;
                qz::tools::log("[StoryManager::releaseWaitingSteps] More than %d game events in one update; the rest "
                               "wait for the next one",
                               static_cast<int>(MAX_RELEASED_IDS_PER_UPDATE));
            }
            break;
        }
        // Copied, not referenced: a released step may post, and the push_back can move the
        // vector's storage.
        const StringHash id = posted[handled];
        ++handled;
        auto found = waits.find(id);
        if (found == waits.end()) {
            // An id that nobody waits for is used up here; a step that starts waiting for it later
            // needs a new post.
            continue;
        }
        // A copy, because removeWaitingStep shrinks the original list and may erase it from the
        // map. If a step replaces the campaign, the maps are emptied, so the remaining pointers of
        // this copy fail the removal test and are not dereferenced.
        const std::vector<StoryStep*> released = found->second;
        for (StoryStep* step : released) {
            // A step registered twice, or stopped by a step released before it, is no longer
            // waiting: it is released at most once.
            if (!removeWaitingStep(step)) {
                continue;
            }
            if (step->block != nullptr) {
                step->block->advance();
            }
        }
    }
    posted.erase(posted.begin(), posted.begin() + static_cast<std::ptrdiff_t>(handled));
    if (posted.empty()) {
        // The warning appears once per backlog. With 1500 ids posted, 1000 are handled and the
        // line is logged; if nothing new arrives, the next update handles the other 500, empties
        // the queue and allows the warning again.
        releaseLimitLogged = false;
    }
}

namespace {

// The story manager as the game modes see it.
class ManagerRunner : public StoryRunner {
public:
    void update(float dt) override { StoryManager::getInstance().update(dt); }
    std::string getCampaignName() const override
    {
        const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
        return campaign != nullptr ? campaign->getName() : std::string();
    }
    float getExtraCountdownSeconds() const override
    {
        const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
        return campaign != nullptr ? static_cast<float>(campaign->getExtraCountdownSeconds()) : 0.0f;
    }
    void winLevel() override { StoryManager::getInstance().winLevel(StringHash(EVictoryBehaviour::VICTORY_EVENT)); }
    void startCampaign(const std::string& name) override { StoryManager::getInstance().startCampaign(name); }
    void jumpToLevel(int32_t level) override
    {
        // Without a campaign the request is dropped.
        if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) campaign->jumpTo(level);
    }
    void stopCampaign() override { StoryManager::getInstance().stopCampaign(); }
    void startScript(const std::string& path) override { StoryManager::getInstance().startScript(path); }
    void startWorldCampaign(const WorldModel& world, const std::string& scriptPath, bool dailyQuest) override
    {
        StoryManager& story = StoryManager::getInstance();
        if (dailyQuest) {
            story.startDailyQuest(world, scriptPath);
        } else {
            story.startSingle(world, scriptPath);
        }
        // Neither start function restarts the level itself, so it happens here, once the new
        // campaign is current and its predecessor's waits are gone.
        story.getCurrentCampaign()->restartLevel(false);
    }
};

} // namespace

void installStoryRunner()
{
    // Static, because install receives its address and the object must outlive this call.
    static ManagerRunner runner;
    StoryRunner::install(&runner);
}
