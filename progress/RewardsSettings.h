#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "progress/Reward.h"

namespace qz::tools {
class JSONNode;
}

// What one difficulty of one game mode gives at the end of a level.
struct DifficultyRewards {
    int32_t mana = 0;                    // "mana_steam"
    int32_t karma = 0;                   // "karma"
    float scoreBonus = 1.0f;             // "score_bonus"
    float chance = 0.0f;                 // no key sets it
    int32_t shoes = 0;                   // "shoes"
    int32_t cups = 0;                    // "cups"
    int32_t collectTier1 = 0;            // "collect_tier1"
    int32_t collectTier2 = 0;            // "collect_tier2"
    std::vector<int32_t> collectRewards; // "collect_tiers"
};

// The end-of-level reward tables by game mode ("campaign", "daily_quest", "play_only") and
// difficulty, the score caps, the base scores, the new-account reward and the gatcha list,
// read from the synced resource "rewards.rewards". The online manager owns one instance; an
// empty one answers every query with its "absent" value.
class RewardsSettings {
public:
    RewardsSettings() = default;
    virtual ~RewardsSettings() = default;

    // None when the node is not an object, or when the game modes lack either score cap.
    static std::unique_ptr<RewardsSettings> fromJSON(const qz::tools::JSONNode* node);

    // 0 when the mode or the difficulty is absent.
    int32_t getMana(const std::string& mode, const std::string& difficulty) const;
    int32_t getKarma(const std::string& mode, const std::string& difficulty) const;
    // 1.0 when absent; the stored chance (0.0) when present.
    float getChance(const std::string& mode, const std::string& difficulty) const;
    // 1.0 when absent.
    float getScoreBonus(const std::string& mode, const std::string& difficulty) const;
    int32_t getShoes(const std::string& mode, const std::string& difficulty) const;
    int32_t getCups(const std::string& mode, const std::string& difficulty) const;
    // 20 when the mode has no "base_score".
    int32_t getBaseScore(const std::string& mode) const;
    int32_t getScoreCapDefault() const { return scoreCapDefault; }
    int32_t getScoreCapNotRated() const { return scoreCapNotRated; }
    // The index of the first collectable tier with low < share <= high; -1 when none.
    int32_t getCollectableTier(float share) const;
    // The collect reward of that tier; 0 for tier -1, an absent entry or a tier past the list.
    int32_t getCollectTierReward(const std::string& mode, const std::string& difficulty, int32_t tier) const;
    // One gatcha reward drawn by weight with the simulation's random numbers; an empty reward
    // when the list is empty.
    Reward drawGatchaReward() const;
    // floor(mana per karma x new-account karma) + new-account mana.
    int32_t getNewAccountRewardInMana() const;

    // The entry of a mode and difficulty; null when absent.
    const DifficultyRewards* find(const std::string& mode, const std::string& difficulty) const;
    // (reward, weight), in ascending order of weight.
    const std::vector<std::pair<Reward, float>>& getGatcha() const { return gatcha; }
    const std::vector<std::pair<int32_t, int32_t>>& getCollectableTiers() const { return collectableTiers; }
    int32_t getNewAccountKarma() const { return newAccountKarma; }
    int32_t getNewAccountMana() const { return newAccountMana; }

    static constexpr int32_t DEFAULT_BASE_SCORE = 20;

private:
    // The field of the entry of a mode and difficulty; absent when there is none.
    template <typename T>
    T valueOr(const std::string& mode, const std::string& difficulty, T DifficultyRewards::*field, T absent) const;

    int32_t scoreCapDefault = 0;
    int32_t scoreCapNotRated = 0;
    std::map<std::string, std::map<std::string, DifficultyRewards>> modes;
    std::vector<std::pair<Reward, float>> gatcha;
    float gatchaTotalWeight = 0.0f;
    std::map<std::string, int32_t> baseScores;
    std::vector<std::pair<int32_t, int32_t>> collectableTiers;
    int32_t newAccountKarma = 2;
    int32_t newAccountMana = 500;
};

// Score, mana and karma given for each stage of the first-run tutorial ("stage 1", ...), read
// from the synced resource "ftue.config".
class TutorialRewards {
public:
    struct Stage {
        int32_t score = 0;
        int32_t mana = 0;
        int32_t karma = 0;
    };

    TutorialRewards() = default;
    virtual ~TutorialRewards() = default;

    // None when the node is not an object or has no object "rewards".
    static std::unique_ptr<TutorialRewards> fromJSON(const qz::tools::JSONNode* node);

    // The stage's rewards; an unknown stage is added with zeros.
    Stage get(const std::string& stage);

    const std::map<std::string, Stage>& getStages() const { return stages; }

private:
    std::map<std::string, Stage> stages;
};
