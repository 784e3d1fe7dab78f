#include "online/ConfigVariables.h"

#include "foundation/Log.h"
#include "online/SyncResources.h"

std::map<std::string, ConfigVariables::Variable>& ConfigVariables::table()
{
    static std::map<std::string, Variable> values;
    return values;
}

qz::tools::Any ConfigVariables::get(const std::string& name)
{
    auto found = table().find(name);
    return found == table().end() ? qz::tools::Any() : found->second.value;
}

void ConfigVariables::set(const std::string& name, qz::tools::Any value)
{
    Variable& variable = table()[name];
    variable.value = std::move(value);
    // A copy: the callback may define or set other variables.
    const ChangeCallback callback = variable.callback;
    if (callback) callback(name, get(name));
}

void ConfigVariables::define(const std::string& name, qz::tools::Any value, ChangeCallback callback)
{
    table().emplace(name, Variable{std::move(value), std::move(callback)});
}

void ConfigVariables::defineDefaults()
{
    using Any = qz::tools::Any;
    // The documents, the store's first.
    for (int index : {SyncResources::STORE_ASSETS_PC, SyncResources::STORE_ASSETS, SyncResources::DAILY_QUEST,
                      SyncResources::CAMPAIGN_PRICES, SyncResources::REWARDS, SyncResources::FTUE,
                      SyncResources::CREDITS, SyncResources::DAILY_BONUS, SyncResources::ELEMENTS}) {
        SyncResources::registerResource(index, SyncResources::getDefaultPath(index));
    }
    const auto text = [](const char* value) { return Any(std::string(value)); };
    const auto integer = [](int32_t value) { return Any(value); };
    define("gameBlock", text(""));
    // This game ships its first-run tutorial: a new profile meets it. "None" (a delivered value)
    // skips it and grants the starting currencies instead.
    define("FTUEVersion", text("1"));
    define("SP_FREQUENCY", integer(0));
    define("SP_MAX_SHOW_TIMES", integer(0));
    define("EXTRA_LIFE_RETRIES", integer(0));
    define("EXTRA_LIFE_KARMA_COST", integer(1));
    define("EXTRA_LIFE_TIMEOUT", integer(10));
    define("EXTRA_TIME_RETRIES", integer(2));
    define("EXTRA_TIME_KARMA_COST", integer(1));
    define("EXTRA_TIME_TIMEOUT", integer(10));
    define("EXTRA_TIME_PERCENT", integer(20));
    define("FRIENDS_INVITE_REWARD_AMOUNT", integer(100));
    define("FRIENDS_INVITE_REWARD_CURRENCY", text("mana"));
    define("FRIENDS_INVITE_MAX_TIMES", integer(5));
    define("TIME_KARMA_FX_RATE", integer(7200));
    define("DAILYQUEST_RENEW_TIME", integer(7200));
    define("GAMEOVER_RUNNER_DEATHS_MIN", integer(2));
    define("GAMEOVER_RUNNER_DEATHS", integer(2));
    define("MIN_VERSION", text("0.0.0"));
    // The store page and the video channel are addresses of a deployment; this one has none.
    define("KRV2_URL_DOWNLOAD", text(""));
    define("KRV2_URL_YOUTUBE", text(""));
    define("dailyQuests.skipLevel.mana.easy", integer(125));
    define("dailyQuests.skipLevel.mana.medium", integer(250));
    define("dailyQuests.skipLevel.mana.hard", integer(500));
    define("dailyQuests.skipLevel.karma.easy", integer(2));
    define("dailyQuests.skipLevel.karma.medium", integer(3));
    define("dailyQuests.skipLevel.karma.hard", integer(4));
    define("promoCorner.actions", text(R"([{"action":"open_menu", "value":"quests", "chance":1.0}])"));
    define("LOCKED_MULTIPLIER", Any(1.5f));
    define("SOCIAL_FREQUENCY", integer(3));
    define("SOCIAL_MAX_SHOW_TIMES", integer(2));
}

void ConfigVariables::clear()
{
    table().clear();
}

namespace {

// The value of name as a T; the fallback, with a log line naming the reader and the kind,
// when it is missing or of another type.
template <typename T>
T read(const char* reader, const char* kind, const std::string& name, const T& fallback)
{
    qz::tools::Any value = ConfigVariables::get(name);
    if (value.empty()) {
        qz::tools::log("[ConfigVariables::%s] %s is not set", reader, name.c_str());
        return fallback;
    }
    try {
        return value.get<T>();
    } catch (const qz::tools::BadAnyCast&) {
        qz::tools::log("[ConfigVariables::%s] %s is not %s", reader, name.c_str(), kind);
        return fallback;
    }
}

} // namespace

std::string ConfigVariables::getText(const std::string& name, const std::string& fallback)
{
    return read<std::string>("getText", "a text", name, fallback);
}

int32_t ConfigVariables::getInteger(const std::string& name, int32_t fallback)
{
    return read<int32_t>("getInteger", "an integer", name, fallback);
}
