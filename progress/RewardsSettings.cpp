/*
 * Turns the reward configuration into lookup tables and answers questions about them. Parsing runs
 * once and yields a complete object or null; a malformed optional part is mostly skipped with its
 * default kept, while the required parts make the whole parse fail. The lookups by mode and
 * difficulty go through one search, with a fallback value for pairs that are not configured. The
 * random draw depends on the total weight summed up during parsing.
 */
#include "progress/RewardsSettings.h"

#include <algorithm>
#include <type_traits>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "progress/ProfileHost.h"

using qz::tools::JSONNode;

namespace {

// Sets out from the member key of object when it is a number.
template <typename T>
void readNumber(const JSONNode* object, const char* key, T& out)
{
    // Out is written only on success, so a missing or mistyped key leaves the default that the
    // caller's struct already holds.
    const JSONNode* value = object->get(key);
    if (value == nullptr) {
        return;
    }
    if (!value->isNumber()) {
        qz::tools::log("[RewardsSettings::fromJSON] \"%s\" is not a number; skipped", key);
        return;
    }
    // The branch is chosen at compile time from the field's type, so a float field keeps its
    // fraction: 1.5 stays 1.5.
    if constexpr (std::is_same_v<T, float>) {
        out = value->as_float();
    } else {
        out = value->as_int();
    }
}

DifficultyRewards readDifficulty(const JSONNode* node)
{
    DifficultyRewards rewards;
    readNumber(node, "mana_steam", rewards.mana);
    readNumber(node, "karma", rewards.karma);
    readNumber(node, "score_bonus", rewards.scoreBonus);
    readNumber(node, "shoes", rewards.shoes);
    readNumber(node, "cups", rewards.cups);
    readNumber(node, "collect_tier1", rewards.collectTier1);
    readNumber(node, "collect_tier2", rewards.collectTier2);
    // The position in this array is the tier number that getCollectTierReward later uses as its
    // index.
    const JSONNode* tiers = node->get("collect_tiers");
    if (tiers != nullptr && tiers->isArray()) {
        for (const JSONNode* tier : tiers->as_array()) {
            rewards.collectRewards.push_back(tier->as_int());
        }
    }
    return rewards;
}

// True when the node is an array whose first count elements are numbers.
bool isNumberArray(const JSONNode* node, std::size_t first, std::size_t count)
{
    // The size is tested before the loop indexes the array. A longer array passes too: with first
    // 0 and count 2, only elements 0 and 1 have to be numbers.
    if (node == nullptr || !node->isArray() || node->as_array().size() < first + count) {
        return false;
    }
    for (std::size_t i = first; i < first + count; ++i) {
        if (!node->as_array()[i]->isNumber()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Returns null when the node is no object or either score cap is missing; the other sections are
// optional. The result holds copies of the numbers and does not point into the JSON tree.
std::unique_ptr<RewardsSettings> RewardsSettings::fromJSON(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return nullptr;
    }
    // The modes may sit under "gameModes" or directly in the node. The other sections are read
    // from the node itself in both cases.
    const JSONNode* gameModes = node->contains_node_at_key("gameModes") ? node->get("gameModes") : node;
    const JSONNode* capDefault = gameModes->isObject() ? gameModes->get("score_cap_default") : nullptr;
    const JSONNode* capNotRated = gameModes->isObject() ? gameModes->get("score_cap_notRated") : nullptr;
    if (capDefault == nullptr || !capDefault->isNumber() || capNotRated == nullptr || !capNotRated->isNumber()) {
        qz::tools::log("[RewardsSettings::fromJSON] the game modes lack \"score_cap_default\" or "
                       "\"score_cap_notRated\"; the rewards are not taken");
        return nullptr;
    }
    auto settings = std::make_unique<RewardsSettings>();
    settings->scoreCapDefault = capDefault->as_int();
    settings->scoreCapNotRated = capNotRated->as_int();

    for (const auto& [modeName, mode] : qz::tools::json::sortedMembers(gameModes)) {
        // The two score caps are plain numbers among the modes, and this test passes over them.
        if (!mode->isObject()) {
            continue;
        }
        // Creates the mode even if no difficulty follows; a lookup in it then finds the mode but
        // no entry and gives the fallback value.
        std::map<std::string, DifficultyRewards>& difficulties = settings->modes[modeName];
        for (const auto& [name, value] : qz::tools::json::sortedMembers(mode)) {
            // The base score belongs to the whole mode, so it is kept in a map of its own rather
            // than among the difficulties.
            if (name == "base_score") {
                if (value->isNumber()) {
                    settings->baseScores[modeName] = value->as_int();
                }
            } else if (value->isObject()) {
                difficulties[name] = readDifficulty(value);
            }
        }
    }

    const JSONNode* tiers = node->get("collectable_tiers");
    if (tiers != nullptr && tiers->isArray()) {
        for (const JSONNode* tier : tiers->as_array()) {
            if (!isNumberArray(tier, 0, 2)) {
                qz::tools::log("[RewardsSettings::fromJSON] a collectable tier is not two numbers; skipped");
                continue;
            }
            // The index in this list is the tier number that getCollectableTier returns. A skipped
            // entry takes up no index, so the tiers after it move up by one.
            settings->collectableTiers.emplace_back(tier->getAt(0)->as_int(), tier->getAt(1)->as_int());
        }
    }

    const JSONNode* gatcha = node->get("gatcha");
    if (gatcha != nullptr && gatcha->isArray()) {
        for (const JSONNode* entry : gatcha->as_array()) {
            if (!entry->isArray() || entry->as_array().size() < 3) {
                qz::tools::log("[RewardsSettings::fromJSON] a gatcha entry is not [type, amount, weight]; skipped");
                continue;
            }
            const float weight = static_cast<float>(entry->getAt(2)->as_double());
            settings->gatcha.emplace_back(
                Reward(entry->getAt(0)->as_string(), static_cast<float>(entry->getAt(1)->as_double())), weight);
            // Must grow with each entry added, because drawGatchaReward scales its random number
            // by this total.
            settings->gatchaTotalWeight += weight;
        }
        // Rising weights, with equal weights left in configuration order. The draw walks the list
        // in this order.
        std::stable_sort(settings->gatcha.begin(), settings->gatcha.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    }

    const JSONNode* newAccount = node->get("new_account");
    if (newAccount != nullptr && newAccount->isObject()) {
        readNumber(newAccount, "mana", settings->newAccountMana);
        readNumber(newAccount, "karma", settings->newAccountKarma);
    }
    return settings;
}

// Uses find and not the index operator, so a question about an unknown mode adds nothing to the
// maps. The pointer refers into the settings and must not outlive them.
const DifficultyRewards* RewardsSettings::find(const std::string& mode, const std::string& difficulty) const
{
    auto foundMode = modes.find(mode);
    if (foundMode == modes.end()) {
        return nullptr;
    }
    auto found = foundMode->second.find(difficulty);
    return found != foundMode->second.end() ? &found->second : nullptr;
}

// The member pointer selects the field to read. T is deduced from both the field and the fallback,
// so their types must match exactly: a float field needs 1.0f, not 1.
template <typename T>
T RewardsSettings::valueOr(const std::string& mode, const std::string& difficulty, T DifficultyRewards::*field,
                           T absent) const
{
    const DifficultyRewards* entry = find(mode, difficulty);
    return entry != nullptr ? entry->*field : absent;
}

int32_t RewardsSettings::getMana(const std::string& mode, const std::string& difficulty) const
{
    return valueOr(mode, difficulty, &DifficultyRewards::mana, 0);
}

int32_t RewardsSettings::getKarma(const std::string& mode, const std::string& difficulty) const
{
    return valueOr(mode, difficulty, &DifficultyRewards::karma, 0);
}

float RewardsSettings::getChance(const std::string& mode, const std::string& difficulty) const
{
    return valueOr(mode, difficulty, &DifficultyRewards::chance, 1.0f);
}

// The 1 stands only for a pair that is not configured. A configured pair without "score_bonus"
// answers with the default of DifficultyRewards.
float RewardsSettings::getScoreBonus(const std::string& mode, const std::string& difficulty) const
{
    return valueOr(mode, difficulty, &DifficultyRewards::scoreBonus, 1.0f);
}

int32_t RewardsSettings::getShoes(const std::string& mode, const std::string& difficulty) const
{
    return valueOr(mode, difficulty, &DifficultyRewards::shoes, 0);
}

int32_t RewardsSettings::getCups(const std::string& mode, const std::string& difficulty) const
{
    return valueOr(mode, difficulty, &DifficultyRewards::cups, 0);
}

int32_t RewardsSettings::getBaseScore(const std::string& mode) const
{
    auto found = baseScores.find(mode);
    return found != baseScores.end() ? found->second : DEFAULT_BASE_SCORE;
}

int32_t RewardsSettings::getCollectableTier(float share) const
{
    for (std::size_t i = 0; i < collectableTiers.size(); ++i) {
        // The lower bound is excluded and the upper one included, so touching tiers do not
        // overlap. With tiers (0, 50) and (50, 100), a share of 50 gives 0, 51 gives 1, and 0
        // gives -1. Where tiers do overlap, the first one wins.
        if (static_cast<float>(collectableTiers[i].first) < share &&
            share <= static_cast<float>(collectableTiers[i].second)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t RewardsSettings::getCollectTierReward(const std::string& mode, const std::string& difficulty,
                                              int32_t tier) const
{
    const DifficultyRewards* entry = find(mode, difficulty);
    // The negative test has to come before the cast to an unsigned type. It also means the -1 of
    // getCollectableTier can be passed in and gives 0.
    if (tier < 0 || entry == nullptr || static_cast<std::size_t>(tier) >= entry->collectRewards.size()) {
        return 0;
    }
    return entry->collectRewards[static_cast<std::size_t>(tier)];
}

Reward RewardsSettings::drawGatchaReward() const
{
    // The number is scaled to the total, so the weights need not add up to 1. With weights 1 and 3
    // the range is 0 to 4: r = 0.5 gives the first reward, r = 2.5 the second.
    const float r =
        static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE) * gatchaTotalWeight;
    float sum = 0.0f;
    for (const auto& [reward, weight] : gatcha) {
        sum += weight;
        if (r <= sum) {
            return reward;
        }
    }
    // Reached with an empty list; the caller can tell by isEmpty().
    return Reward();
}

int32_t RewardsSettings::getNewAccountRewardInMana() const
{
    // A negative karma count becomes 0 here, since casting -1 to unsigned would give 4294967295.
    // If one karma converts to 500 mana, 2 karma and 100 mana make 1100.
    const uint32_t karma = newAccountKarma > 0 ? static_cast<uint32_t>(newAccountKarma) : 0;
    return static_cast<int32_t>(ProfileHost::get().convertKarmaToMana(karma) + static_cast<uint32_t>(newAccountMana));
}

std::unique_ptr<TutorialRewards> TutorialRewards::fromJSON(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) {
        return nullptr;
    }
    const JSONNode* rewards = node->get("rewards");
    if (rewards == nullptr || !rewards->isObject()) {
        qz::tools::log("[TutorialRewards::fromJSON] no object \"rewards\"; the tutorial rewards are not taken");
        return nullptr;
    }
    auto table = std::make_unique<TutorialRewards>();
    for (const auto& [name, stage] : qz::tools::json::sortedMembers(rewards)) {
        if (!stage->isObject()) {
            continue;
        }
        const JSONNode* score = stage->get("score");
        const JSONNode* mana = stage->get("mana");
        const JSONNode* karma = stage->get("karma");
        // A stage is taken whole or not at all, unlike a difficulty, where each missing number
        // just keeps its default.
        if (score == nullptr || !score->isNumber() || mana == nullptr || !mana->isNumber() || karma == nullptr ||
            !karma->isNumber()) {
            qz::tools::log("[TutorialRewards::fromJSON] stage \"%s\" lacks a number \"score\", \"mana\" or \"karma\"; "
                           "skipped",
                           name.c_str());
            continue;
        }
        // The values are matched by position, so their order has to follow that of the members in
        // Stage.
        table->stages[name] = Stage{score->as_int(), mana->as_int(), karma->as_int()};
    }
    return table;
}

TutorialRewards::Stage TutorialRewards::get(const std::string& stage)
{
    // The index operator inserts a default entry for an unknown name, so this lookup can change
    // the table and cannot be const.
    return stages[stage];
}
