#pragma once
// The daily login bonus: once a profile is loaded it asks the service for its time and lets the
// profile count the login day; a new day that is not the player's first makes the bonus
// available and sends "daily_bonus_available" at once. The bonus tables come from the synced
// resource "daily_bonus.config" and are read again whenever that resource is.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/GlobalNotifier.h"

namespace qz::tools {
class JSONNode;
}
class Profile;

class DailyBonus : public qz::tools::GlobalListener {
public:
    static constexpr const char* AVAILABLE_EVENT = "daily_bonus_available";

    static DailyBonus& getInstance();
    // The bonus when the game has made it, else null (the resource layer reloads it only then).
    static DailyBonus* existing();
    ~DailyBonus() override;

    // Drops the tables and reads the document again (under the mutex).
    void reload();
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The server's time (whole seconds) reached the profile: counts the login day and makes
    // the bonus available when a new day that is not the first began.
    void onServerTime(int64_t serverTime, Profile& profile);

    bool isAvailable() const { return available; }
    int32_t getMaxKarmaPerDay() const { return maxKarmaPerDay; }
    int32_t getMaxManaPerDay() const { return maxManaPerDay; }
    // The tables of the document (null when absent or unread).
    const qz::tools::JSONNode* getSmallMilestones() const { return smallMilestones; }
    const qz::tools::JSONNode* getBigMilestones() const { return bigMilestones; }
    const qz::tools::JSONNode* getNormalRewards() const { return normalRewards; }
    const qz::tools::JSONNode* getDefaultReward() const { return defaultReward; }
    const qz::tools::JSONNode* getSpecialReward() const { return specialReward; }

    // What the bonus of a login day is: "special_reward" on a big milestone, the normal reward
    // of a small milestone's place (in turn), else "default_reward"; each amount at most the
    // day's limit.
    struct Bonus {
        int32_t mana = 0;
        int32_t karma = 0;
    };
    Bonus bonusForDay(uint32_t day) const;
    // The bonus of the profile's current login day when it is due and not yet collected that
    // day (the profile keeps the day it was collected), marked as collected; zero otherwise.
    // The caller hands it to the player.
    Bonus collect(Profile& profile);
    static constexpr const char* COLLECTED_DAY_FLAG = "DAILY_BONUS_COLLECTED_DAY";

    // A document given directly (tests): parsed like the resource's; false when unusable.
    bool loadFromText(const std::string& text);

private:
    DailyBonus();
    bool load();
    void makeAvailable();

    int32_t maxKarmaPerDay = 5;
    int32_t maxManaPerDay = 500;
    bool available = false;
    std::unique_ptr<qz::tools::JSONNode> config;
    const qz::tools::JSONNode* smallMilestones = nullptr;
    const qz::tools::JSONNode* bigMilestones = nullptr;
    const qz::tools::JSONNode* normalRewards = nullptr;
    const qz::tools::JSONNode* defaultReward = nullptr;
    const qz::tools::JSONNode* specialReward = nullptr;
    std::mutex mutex;
};
