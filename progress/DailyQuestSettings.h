#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qz::tools {
class JSONNode;
}

// The settings of the daily quests, read from the synced resource "quests.daily_quest". The
// online manager owns the only instance. Of these only the renew time is used by the game.
class DailyQuestSettings {
public:
    DailyQuestSettings() = default;
    virtual ~DailyQuestSettings() = default;

    // New settings with the defaults and then every key of the object that has the expected
    // type; none when the node is not an object.
    static std::unique_ptr<DailyQuestSettings> fromJSON(const qz::tools::JSONNode* node);

    // Seconds until a finished daily quest's slot is offered again: the configuration variable
    // "DAILYQUEST_RENEW_TIME" (7200 unless the synced configuration changes it).
    int32_t getRenewTime() const;

    int32_t getDailyQuestLimit() const { return dailyQuestLimit; }
    const std::map<std::string, int32_t>& getRewards() const { return rewards; }
    const std::map<std::string, int32_t>& getScoreBonus() const { return scoreBonus; }
    // (weight, difficulty name), in ascending order of weight.
    const std::vector<std::pair<float, std::string>>& getDifficultyWeights() const { return difficultyWeights; }
    const std::string& getDefaultDifficulty() const { return defaultDifficulty; }

    static constexpr int32_t DEFAULT_RENEW_TIME = 7200;

private:
    int32_t dailyQuestLimit = 3;
    std::map<std::string, int32_t> rewards;
    std::map<std::string, int32_t> scoreBonus;
    std::vector<std::pair<float, std::string>> difficultyWeights;
    std::string defaultDifficulty;
};
