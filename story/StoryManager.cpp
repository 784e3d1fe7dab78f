#include "story/StoryManager.h"

#include <algorithm>
#include <vector>

#include "foundation/GameEvents.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "world/WorldModel.h"

StoryManager& StoryManager::getInstance()
{
    static StoryManager* instance = new StoryManager();
    return *instance;
}

StoryManager::StoryManager()
{
    GameEventOutbox::getInstance().subscribe(this, [this](const StringHash& name) { takeGameEvent(name); });
}

bool StoryManager::startWorldCampaign(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    if (!qz::tools::strings::isSafeResourceName(scriptPath)) {
        qz::tools::log("[StoryManager::startWorldCampaign] refused script path \"%s\"", scriptPath.c_str());
        return false;
    }
    currentCampaign = std::make_unique<StoryCampaign>(dailyQuest ? "DailyQuest" : world.getTitle());
    if (!dailyQuest) currentCampaign->setKind(StoryCampaign::SINGLE_WORLD);
    beginFirstLevel();
    return true;
}

bool StoryManager::startCampaign(const std::string& campaign, int)
{
    if (campaign.empty()) {
        qz::tools::log("[StoryManager::startCampaign] no campaign named");
        return false;
    }
    currentCampaign = std::make_unique<StoryCampaign>(campaign);
    beginFirstLevel();
    return true;
}

void StoryLevel::onLevelEnd(bool)
{
    ended = true;
}

void StoryCampaign::restartLevel(bool)
{
    level = std::make_unique<StoryLevel>();
}

void StoryManager::beginFirstLevel()
{
    // Until levels load their scripts, every start stands for the mode's own restart or jump:
    // the new campaign gets an empty level, and nothing waits on the old one's steps.
    waits.clear();
    currentCampaign->restartLevel(false);
}

void StoryManager::startCreatePlaceholder()
{
    currentCampaign = std::make_unique<StoryCampaign>("CreatePlaceholder");
    beginFirstLevel();
}

void StoryManager::stopCampaign()
{
    currentCampaign.reset();
    waits.clear();
}

void StoryManager::waitFor(const StringHash& name, StoryStep* step)
{
    waits[name].push_back(step);
}

void StoryManager::stopWaiting(StoryStep* step)
{
    for (auto it = waits.begin(); it != waits.end();) {
        std::vector<StoryStep*>& steps = it->second;
        steps.erase(std::remove(steps.begin(), steps.end(), step), steps.end());
        it = steps.empty() ? waits.erase(it) : std::next(it);
    }
}

void StoryManager::postGameEvent(const StringHash& name)
{
    GameEventOutbox::getInstance().post(name);
}

void StoryManager::takeGameEvent(const StringHash& name)
{
    // A receiver may register or leave while it runs: call a snapshot.
    std::vector<std::function<void(const StringHash&)>> receivers;
    receivers.reserve(listeners.size());
    for (const auto& entry : listeners) {
        receivers.push_back(entry.second);
    }
    for (const auto& receiver : receivers) {
        receiver(name);
    }
}

void StoryManager::addGameEventListener(const void* owner, std::function<void(const StringHash&)> receiver)
{
    listeners[owner] = std::move(receiver);
}

void StoryManager::removeGameEventListener(const void* owner)
{
    listeners.erase(owner);
}
