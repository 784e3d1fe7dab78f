#include "story/StoryCampaign.h"

#include "story/StoryLevel.h"
#include "story/StoryManager.h"

StoryCampaign::StoryCampaign(std::string campaignName, int32_t kind, std::string scriptPath)
    : name(std::move(campaignName)), kind(kind), scriptPath(std::move(scriptPath))
{
}

StoryCampaign::~StoryCampaign() = default;

std::unique_ptr<StoryLevel> StoryCampaign::makeLevel() const
{
    if (scriptPath.empty()) {
        return std::make_unique<StoryLevel>();
    }
    return std::make_unique<StoryLevel>(scriptPath);
}

void StoryCampaign::replaceLevel(std::unique_ptr<StoryLevel> next)
{
    StoryManager::getInstance().clearWaitingSteps();
    if (level) {
        level->retire();
        replacedLevels.push_back(std::move(level));
    }
    level = std::move(next);
}

void StoryCampaign::restartLevel(bool soft)
{
    if (soft && level) {
        StoryManager::getInstance().clearWaitingSteps();
        level->reset(true);
        return;
    }
    replaceLevel(makeLevel());
}

void StoryCampaign::jumpTo(int32_t /*levelIndex*/)
{
    replaceLevel(makeLevel());
}

void StoryCampaign::update(float dt)
{
    replacedLevels.clear();
    if (level) {
        level->update(dt);
    }
}

void StoryCampaign::retire()
{
    if (level) {
        level->retire();
    }
}
