/*
 * Gives each replaceable configuration document a number, a variable name and a default file, and
 * finds the text to use for a number. registerResource ties a document's variable to
 * onResourceChanged, so a changed path goes through getIndex to reloadResource, which has that
 * document's reader load again. loadResource takes the path from currentPath, checks an absolute
 * one against the hash variable, and otherwise ends at a bundled file. Paths and hashes live in
 * ConfigVariables, so they are looked up afresh on each load.
 */
#include "online/SyncResources.h"

#include <mutex>

#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "online/ConfigVariables.h"
#include "online/OnlineManager.h"
#include "online/tasks/DailyBonus.h"
#include "online/api/Api.h"
#include "online/api/Sha1.h"
#include "store/Store.h"
#include "world/ElementCategoryDepot.h"

namespace {

struct Resource {
    const char* name;
    const char* path;
};

// The position carries the meaning: document n is entry n - 1, so DAILY_QUEST (4) is
// kResources[3]. The order must follow the constants of the class, and a new entry also needs the
// bound 9 raised in find and getIndex.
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
    // Indices start at 1, which leaves 0 free as getIndex's answer for an unknown name; 0 and 10
    // both give null here.
    return index >= 1 && index <= 9 ? &kResources[index - 1] : nullptr;
}

// The value of a variable as text; empty when it is missing or of another type.
std::string textOf(const std::string& name)
{
    const qz::tools::Any value = ConfigVariables::get(name);
    // The pointer leads into the local value, so the text is copied out before that value goes
    // away.
    const std::string* text = value.getIf<std::string>();
    return text != nullptr ? *text : std::string();
}

// The store reads its catalogue when it starts; a store not started yet has nothing to read
// again.
void reloadStoreCatalogue()
{
    Store* store = Store::getInstance();
    if (store->isInitialized()) store->loadAssets();
}

} // namespace

std::string SyncResources::getName(int index)
{
    const Resource* resource = find(index);
    return resource != nullptr ? resource->name : "";
}

int SyncResources::getIndex(const std::string& name)
{
    for (int index = 1; index <= 9; ++index) {
        if (name == kResources[index - 1].name) return index;
    }
    return 0;
}

std::string SyncResources::getDefaultPath(int index)
{
    const Resource* resource = find(index);
    return resource != nullptr ? resource->path : "";
}

std::string SyncResources::getHashName(int index)
{
    const std::string name = getName(index);
    // For "quests.daily_quest" the dot is at 6, so the first 6 characters give "quests.hash".
    // Documents with the same group share one hash variable.
    return name.empty() ? name : name.substr(0, name.find('.')) + ".hash";
}

void SyncResources::registerResource(int index, const std::string& defaultPath)
{
    const std::string name = getName(index);
    if (name.empty()) return;
    ConfigVariables::define(name, qz::tools::Any(defaultPath), &SyncResources::onResourceChanged);
    // The callback does nothing: a new hash alone reloads no document. loadResource looks the hash
    // up when it runs, so the hash has to be in place before a new path sets off a reload.
    ConfigVariables::define(getHashName(index), qz::tools::Any(std::string()),
                            [](const std::string&, const qz::tools::Any&) {});
}

std::string SyncResources::currentPath(int index)
{
    const std::string name = getName(index);
    const qz::tools::Any value = ConfigVariables::get(name);
    if (const std::string* path = value.getIf<std::string>()) return *path;
    // Not defined yet (before the launch defines the documents): the default file, quietly.
    if (!value.empty()) {
        qz::tools::log("[SyncResources::currentPath] %s is not a path: its default file is read", name.c_str());
    }
    return getDefaultPath(index);
}

std::string SyncResources::hash(const std::string& text, const std::string& salt)
{
    qz::api::Sha1 digest;
    digest.input(salt.data(), salt.size());
    digest.input(text.data(), text.size());
    digest.input(salt.data(), salt.size());
    // With salt "ab" and text "x" the digest covers "abxab". Without a result the answer is empty,
    // which loadResource treats as a mismatch.
    const auto words = digest.result();
    return words ? qz::api::Sha1::toHex(*words) : std::string();
}

std::string SyncResources::loadResource(int index, bool& failed)
{
    const Resource* resource = find(index);
    if (resource == nullptr) {
        failed = true;
        return "";
    }
    const std::string path = currentPath(index);
    // The first character decides: only a path starting with '/' is a delivered copy and has its
    // hash checked. "GameResources/Config/rewards.json" goes straight to the bundle, and failed
    // then reports that read.
    if (path.empty() || path[0] != '/') {
        return fs::readFileFromBundle(path, failed);
    }
    // A delivered copy: taken only when it is there, readable and carries the delivered hash.
    bool unreadable = false;
    std::string text = fs::exists(path) ? fs::readFile(path, unreadable) : std::string();
    if (!fs::exists(path) || unreadable) {
        qz::tools::log("[SyncResources::loadResource] the delivered %s cannot be read: its default file is read",
                       resource->name);
    } else {
        const std::string expected = textOf(getHashName(index));
        const std::string actual = hash(text, qz::api::getSyncSalt());
        // Both sides must be non-empty, or a missing hash and a failed digest would compare equal
        // and let the copy through. The comparison is exact, so a delivered hash in upper case
        // does not match.
        if (!expected.empty() && !actual.empty() && actual == expected) {
            failed = false;
            return text;
        }
        qz::tools::log("[SyncResources::loadResource] the delivered %s does not match its hash: its default file is "
                       "read",
                       resource->name);
    }
    // This reads the table's path and leaves the variable alone, so the next load tries the
    // delivered copy again.
    return fs::readFileFromBundle(resource->path, failed);
}

void SyncResources::onResourceChanged(const std::string& name, const qz::tools::Any&)
{
    // A name outside the table gives 0, which no case of reloadResource handles, so nothing is
    // reloaded.
    reloadResource(getIndex(name));
}

void SyncResources::reloadResource(int index)
{
    switch (index) {
    case STORE_ASSETS:
    case STORE_ASSETS_PC:
    case CAMPAIGN_PRICES:
        reloadStoreCatalogue();
        break;
    case DAILY_QUEST:
        OnlineManager::getInstance()->loadDailyQuestSettings();
        break;
    case REWARDS:
        OnlineManager::getInstance()->loadRewardsSettings();
        break;
    case FTUE:
        OnlineManager::getInstance()->loadFtueRewards();
        break;
    case DAILY_BONUS:
        // With no bonus object there is nothing to refresh, and none is made for the purpose.
        if (DailyBonus* bonus = DailyBonus::existing()) bonus->reload();
        break;
    case ELEMENTS: {
        bool failed = false;
        // The file is read before the lock is taken, so the depot's mutex is not held during file
        // access.
        const std::string text = loadResource(ELEMENTS, failed);
        ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
        std::lock_guard<std::mutex> lock(depot.mutex);
        // The order matters: after a failed read the depot is not handed the empty text.
        if (failed || !depot.loadFromText(text)) {
            qz::tools::log("[SyncResources::reloadResource] elements.elements could not be read again");
        }
        break;
    }
    default:
        // The credits screen reads its own each time it opens.
        break;
    }
}

SyncResources::Delegate::Delegate()
{
    qz::tools::GlobalNotifier& events = notifier();
    events.addListener(this, "finished_sync_event");
    events.addListener(this, "sync_read_phone_status_event");
    events.addListener(this, "online_asset_ready");
}

SyncResources::Delegate::~Delegate() = default;

void SyncResources::Delegate::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == "finished_sync_event") {
        notifier().postEvent("resources_synced");
    } else if (name == "online_asset_ready") {
        // Data that is not a string gives null and is ignored, as is any asset name other than
        // "campaign".
        const std::string* asset = data.getIf<std::string>();
        if (asset != nullptr && *asset == "campaign") reloadStoreCatalogue();
    }
}

SyncResources::Delegate& SyncResources::startDelegate()
{
    // Made with new and not deleted, so the listener is not destroyed by static cleanup when the
    // program exits.
    static Delegate* delegate = new Delegate();
    return *delegate;
}
