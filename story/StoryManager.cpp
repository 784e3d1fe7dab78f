#include "story/StoryManager.h"

#include <vector>

#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "modes/WorldModel.h"

StoryManager& StoryManager::getInstance()
{
    static StoryManager* instance = new StoryManager();
    return *instance;
}

bool StoryManager::startWorldCampaign(const WorldModel& world, const std::string& scriptPath, bool dailyQuest)
{
    if (!qz::tools::strings::isSafeResourceName(scriptPath)) {
        qz::tools::log("[StoryManager::startWorldCampaign] refused script path \"%s\"", scriptPath.c_str());
        return false;
    }
    currentCampaign = std::make_unique<StoryCampaign>(dailyQuest ? "DailyQuest" : world.getTitle());
    return true;
}

bool StoryManager::startCampaign(const std::string& campaign, int)
{
    if (campaign.empty()) {
        qz::tools::log("[StoryManager::startCampaign] no campaign named");
        return false;
    }
    currentCampaign = std::make_unique<StoryCampaign>(campaign);
    return true;
}

void StoryManager::postGameEvent(const StringHash& name)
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
