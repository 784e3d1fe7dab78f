/*
 * Decides when the player may collect a daily bonus and how large it is. After a profile loads,
 * the service is asked for its time, and a newly counted login day makes the bonus available; the
 * "new_login_day" event does so directly. collect() then grants it once per day number, with
 * amounts from bonusForDay(), which reads the reward tables of the parsed configuration. The table
 * pointers point into that document and must be replaced together with it.
 */
#include "online/tasks/DailyBonus.h"

#include <algorithm>
#include <cmath>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "online/SyncResources.h"
#include "online/api/AnswerFields.h"
#include "online/api/Api.h"
#include "online/api/ApiRequest.h"
#include "progress/Profile.h"
#include "progress/ProfileFlags.h"
#include "progress/ProfileManager.h"

using qz::tools::JSONNode;

namespace {
DailyBonus* dailyBonus = nullptr;
}

DailyBonus& DailyBonus::getInstance()
{
    // Lives as long as the program.
    if (dailyBonus == nullptr) dailyBonus = new DailyBonus();
    return *dailyBonus;
}

// Returns null when getInstance() has not run yet, and creates nothing.
DailyBonus* DailyBonus::existing()
{
    return dailyBonus;
}

DailyBonus::DailyBonus()
{
    qz::tools::GlobalNotifier& events = qz::tools::GlobalNotifier::getInstance();
    events.addListener(this, "profile_loaded");
    events.addListener(this, "new_login_day");
    reload();
}

DailyBonus::~DailyBonus()
{
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
}

void DailyBonus::reload()
{
    std::lock_guard<std::mutex> lock(mutex);
    config.reset();
    // These point into the tree just released. If loading fails they stay null, and bonusForDay()
    // then yields zero amounts.
    smallMilestones = bigMilestones = normalRewards = defaultReward = specialReward = nullptr;
    load();
}

bool DailyBonus::load()
{
    bool failed = false;
    const std::string text = SyncResources::loadResource(SyncResources::DAILY_BONUS, failed);
    if (failed) {
        qz::tools::log("[DailyBonus] %s could not be read", SyncResources::getName(SyncResources::DAILY_BONUS).c_str());
        return false;
    }
    return loadFromText(text);
}

bool DailyBonus::loadFromText(const std::string& text)
{
    bool error = false;
    std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
    if (error || root == nullptr || !root->isObject()) {
        qz::tools::log("[DailyBonus] the daily bonus document is not a JSON object");
        return false;
    }
    config = std::move(root);
    auto table = [this](const char* key) { return config->contains_node_at_key(key) ? config->get(key) : nullptr; };
    smallMilestones = table("small_milestones");
    bigMilestones = table("big_milestones");
    normalRewards = table("normal_rewards");
    defaultReward = table("default_reward");
    specialReward = table("special_reward");
    // Limits of another kind keep their values.
    for (auto [key, field] :
         {std::pair{"maxKarmaPerDay", &maxKarmaPerDay}, std::pair{"maxManaPerDay", &maxManaPerDay}}) {
        const JSONNode* value = table(key);
        // The bound keeps the cast within int32_t, and the finite check rejects NaN and infinity.
        if (value != nullptr && value->isNumber() && std::isfinite(value->as_double()) &&
            std::fabs(value->as_double()) < 2e9) {
            *field = static_cast<int32_t>(value->as_double());
        } else if (value != nullptr) {
            qz::tools::log("[DailyBonus] \"%s\" is no number: kept", key);
        }
    }
    return true;
}

void DailyBonus::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name == "new_login_day") {
        makeAvailable();
    } else if (name == "profile_loaded") {
        // The answer may come later, so the current profile is looked up when it arrives.
        // Capturing this relies on the instance living as long as the program.
        qz::api::Api::call("/servertime", "", [this](const qz::api::RequestPtr& request, const qz::api::Response&) {
            auto* answer = dynamic_cast<qz::api::ApiRequest*>(request.get());
            if (answer == nullptr || answer->state != qz::api::ApiRequest::OK || answer->response == nullptr) return;
            // A time the service cannot mean counts no login day.
            int64_t time = 0;
            if (!qz::api::answer::serviceTime(answer->response.get(), "time", time, "DailyBonus")) return;
            if (const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
                onServerTime(time, *profile);
            }
        });
    }
}

void DailyBonus::onServerTime(int64_t serverTime, Profile& profile)
{
    // A time that counts no new login day changes nothing, so loading a profile again does not by
    // itself offer a bonus.
    if (profile.countLoginDay(serverTime)) makeAvailable();
}

namespace {

// The mana and karma of a reward object ({"mana": n, "karma": n}); absent or odd members are 0.
DailyBonus::Bonus dailyBonusOf(const JSONNode* reward)
{
    DailyBonus::Bonus bonus;
    if (reward == nullptr || !reward->isObject()) return bonus;
    for (auto [key, field] : {std::pair{"mana", &bonus.mana}, std::pair{"karma", &bonus.karma}}) {
        const JSONNode* value = reward->contains_node_at_key(key) ? reward->get(key) : nullptr;
        // Fractions are cut off, so 12.9 becomes 12; negative, NaN or oversized values leave the
        // member at 0.
        if (value != nullptr && value->isNumber() && value->as_double() >= 0 && value->as_double() < 2e9)
            *field = static_cast<int32_t>(value->as_double());
    }
    return bonus;
}

// The place of the day in a list of day numbers, or -1.
int32_t dailyBonusPlace(const JSONNode* days, uint32_t day)
{
    if (days == nullptr || !days->isArray()) return -1;
    int32_t place = 0;
    for (const JSONNode* entry : days->as_array()) {
        if (entry != nullptr && entry->isNumber() && entry->as_double() == double(day)) return place;
        ++place;
    }
    return -1;
}

} // namespace

// A big milestone wins over a small one on the same day, and a day in neither list gets the
// default reward.
DailyBonus::Bonus DailyBonus::bonusForDay(uint32_t day) const
{
    Bonus bonus = dailyBonusOf(defaultReward);
    const int32_t small = dailyBonusPlace(smallMilestones, day);
    if (dailyBonusPlace(bigMilestones, day) >= 0) {
        bonus = dailyBonusOf(specialReward);
    } else if (small >= 0 && normalRewards != nullptr && normalRewards->isArray() &&
               !normalRewards->as_array().empty()) {
        const auto& rewards = normalRewards->as_array();
        // The place in the milestone list picks the reward, wrapping round when there are fewer
        // rewards: with 3 rewards, the milestone at place 4 takes reward 1, counting from 0.
        bonus = dailyBonusOf(rewards[size_t(small) % rewards.size()]);
    }
    // A negative limit is raised to 0 first, because std::clamp requires its lower bound not to
    // exceed the upper one.
    bonus.mana = std::clamp(bonus.mana, 0, std::max(maxManaPerDay, 0));
    bonus.karma = std::clamp(bonus.karma, 0, std::max(maxKarmaPerDay, 0));
    return bonus;
}

// Returns the amounts without adding them to the profile; that is left to the caller.
DailyBonus::Bonus DailyBonus::collect(Profile& profile)
{
    const uint32_t day = profile.getDaysLoggedIn();
    ProfileFlags& flags = profile.getFlags();
    // The first day earns nothing. The flag holds the last day collected, so a bonus offered again
    // on day 5 after being taken on day 5 is turned down.
    if (!available || day < 2 || flags.getInteger(COLLECTED_DAY_FLAG, 0) == int32_t(day)) {
        available = false;
        return Bonus();
    }
    available = false;
    // Stored in the profile, unlike available, so the day stays marked as collected beyond this
    // object's lifetime once the profile is saved.
    flags.setInteger(COLLECTED_DAY_FLAG, int32_t(day));
    profile.markDirty();
    const Bonus bonus = bonusForDay(day);
    qz::tools::log("[DailyBonus] day %u: %d mana, %d karma", day, bonus.mana, bonus.karma);
    return bonus;
}

void DailyBonus::makeAvailable()
{
    // Set before the event goes out, so a listener that calls collect() at once finds the bonus
    // ready.
    available = true;
    qz::tools::GlobalNotifier::getInstance().sendEvent(AVAILABLE_EVENT);
}
