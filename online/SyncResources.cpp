#include "online/SyncResources.h"

#include "foundation/FileSystem.h"

namespace {

struct Resource {
    const char* name;
    const char* path;
};

const Resource kResources[] = {
    {"store.store_assets", "GameResources/Config/store_assets.json"},
    {"store.store_assets_pc", "GameResources/Config/store_assets_pc.json"},
    {"campaigns.campaigns_prices", "GameResources/Config/campaigns.json"},
    {"quests.daily_quest", "GameResources/Config/daily_quest.json"},
    {"rewards.rewards", "GameResources/Config/rewards.json"},
    {"ftue.config", "GameResources/Config/ftue_config.json"},
    {"credits.config", "GameResources/Config/credits.json"},
    {"daily_bonus.config", "GameResources/Config/daily_bonus_pc.json"},
    {"elements.elements", "GameResources/Config/elements.json"},
};

const Resource* find(int index)
{
    return index >= 1 && index <= 9 ? &kResources[index - 1] : nullptr;
}

} // namespace

std::string SyncResources::getName(int index)
{
    const Resource* resource = find(index);
    return resource != nullptr ? resource->name : "";
}

std::string SyncResources::getDefaultPath(int index)
{
    const Resource* resource = find(index);
    return resource != nullptr ? resource->path : "";
}

std::string SyncResources::loadResource(int index, bool& failed)
{
    const Resource* resource = find(index);
    if (resource == nullptr) {
        failed = true;
        return "";
    }
    return fs::readFileFromBundle(resource->path, failed);
}
