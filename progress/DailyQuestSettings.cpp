/*
 * Turns a parsed JSON object into a settings object and answers the renew time from the host's
 * configuration. Parsing starts from the header's defaults and overwrites a value only where a
 * member has the expected type, so one bad entry costs that entry and not the whole object. The
 * renew time takes no part in the parsing.
 */
#include "progress/DailyQuestSettings.h"

#include <algorithm>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "progress/ProfileHost.h"

using qz::tools::JSONNode;

namespace {

// Every number member of an object as name -> int; other members are skipped with a line.
void readNumbers(const JSONNode* object, const char* key, std::map<std::string, int32_t>& out)
{
    for (const auto& [name, value] : qz::tools::json::sortedMembers(object)) {
        if (!value->isNumber()) {
            qz::tools::log("[DailyQuestSettings::fromJSON] \"%s/%s\" is not a number; skipped", key, name.c_str());
            continue;
        }
        out[name] = value->as_int();
    }
}

} // namespace

std::unique_ptr<DailyQuestSettings> DailyQuestSettings::fromJSON(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return nullptr;
    }
    // Keys that are absent or of another type leave these defaults, such as the limit of 3.
    auto settings = std::make_unique<DailyQuestSettings>();
    const JSONNode* limit = node->get("daily_quest_limit");
    if (limit != nullptr && limit->isNumber()) {
        settings->dailyQuestLimit = limit->as_int();
    }
    const JSONNode* difficulty = node->get("default_difficulty");
    if (difficulty != nullptr && difficulty->isString()) {
        settings->defaultDifficulty = difficulty->as_string();
    }
    readNumbers(node->get("rewards"), "rewards", settings->rewards);
    readNumbers(node->get("score_bonus"), "score_bonus", settings->scoreBonus);
    for (const auto& [name, value] : qz::tools::json::sortedMembers(node->get("difficulty"))) {
        if (!value->isNumber()) {
            qz::tools::log("[DailyQuestSettings::fromJSON] \"difficulty/%s\" is not a number; skipped", name.c_str());
            continue;
        }
        settings->difficultyWeights.emplace_back(value->as_float(), name);
        // Sorted after each insertion to keep the weights ascending; stable, so equal weights stay
        // in the order they were added. Adding 2 "easy" and then 1 "hard" gives hard, easy.
        std::stable_sort(settings->difficultyWeights.begin(), settings->difficultyWeights.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return settings;
}

int32_t DailyQuestSettings::getRenewTime() const
{
    // Looked up on each call and not kept in the settings object.
    return ProfileHost::get().getConfigInteger("DAILYQUEST_RENEW_TIME", DEFAULT_RENEW_TIME);
}
