/*
 * Turns calls from the game into parameter lists and hands them to the analytics sink. Functions
 * with an event name of their own use the two-argument report; the others pass a bare list, which
 * reaches the sink with a null event name. Times become whole seconds and free-currency kinds
 * become fixed names on the way, while range labels are offered for callers to put into their
 * texts. Nothing is queued or remembered between reports. Two functions do more than log: one also
 * reports revenue, and one first tells the mission tracker.
 */
#include "app/Analytics.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/Game.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "platform/sdk/AnalyticsSink.h"
#include "store/SkinDepot.h"

using qz::sdk::AnalyticsParameters;

namespace {

// Named events and bare parameter lists both pass through here, so a change to how events are sent
// belongs in this function. eventName can be null, which the sink has to accept.
void report(const char* eventName, const AnalyticsParameters& parameters)
{
    qz::sdk::analyticsSink().logEvent(eventName, parameters);
}

// Only parameters: the caller reports the event itself, or nothing does.
void report(const AnalyticsParameters& parameters)
{
    // Two arguments select the overload above, so this does not call itself.
    report(nullptr, parameters);
}

// Level times are reported in whole seconds. Negative or broken times count as 0 and longer
// ones than the counter holds as its largest value.
uint32_t wholeSeconds(float seconds)
{
    // The negated test also catches NaN, since every comparison with NaN is false. Written as
    // seconds <= 0, it would let NaN through to the cast at the end.
    if (!(seconds > 0.0f)) {
        return 0;
    }
    // 4294967295 has no exact float and is rounded to 4294967296 here. The test is >= so that a
    // time of exactly that size stops at this line; converting it to uint32_t would be undefined.
    if (seconds >= static_cast<float>(std::numeric_limits<uint32_t>::max())) {
        return std::numeric_limits<uint32_t>::max();
    }
    // The cast cuts the fraction off and does not round: 59.9 becomes 59, and 0.5 becomes 0.
    return static_cast<uint32_t>(seconds);
}

// The position in this table is the source kind, so the order must stay as it is. A name inserted
// in the middle would shift every later kind to a wrong name; append new ones at the end, where
// the bounds check picks them up from the array size.
const char* const kFreeCurrencySources[] = {
    "Game Over",      "Replay Quest",   "Victory Gatcha", "Mana Shop",   "Facebook Like",
    "Facebook Share", "Twitter Follow", "Twitter Share",  "Main Menu",   "VideoAd",
    "FriendsInvite",  "Others",         "SkipDQLevel",    "SkipDQTimer",
};
// Index of "Others" in the table above, counted from 0. It has to follow that entry if the table
// is ever rearranged.
constexpr int32_t kOtherSources = 11;

} // namespace

namespace Analytics {

// The tests go from small to large and the first match wins, so a bucket includes its lower end
// and excludes its upper one: 2 fails n < 2 and gets "2-4", 14 gets "10-15" and 15 gets "15-20".
// Moving a wider test up would swallow the narrower buckets after it.
std::string rangeLabel(int32_t n)
{
    if (n < 0) return "INVALID RANGE";
    if (n == 0) return "<0";
    if (n < 2) return "1-2";
    if (n < 4) return "2-4";
    if (n < 6) return "4-6";
    if (n < 8) return "6-8";
    if (n < 10) return "8-10";
    if (n < 15) return "10-15";
    if (n < 20) return "15-20";
    if (n < 30) return "20-30";
    if (n < 50) return "30-50";
    if (n < 100) return "50-100";
    // 100 itself ends up here, because n < 100 is false for it. hoursPlayedLabel counts on this
    // when it caps its hours at 100.
    return ">100";
}

// Rounds down to full hours before choosing the bucket: 5400 seconds are 1.5 hours, floored to 1,
// which gives "1-2"; 3599 seconds give 0 hours and "<0"; 36000 seconds give 10 and "10-15".
std::string hoursPlayedLabel(double secondsPlayed)
{
    const double hours = std::floor(secondsPlayed / 3600.0);
    // True for negative times and for NaN. Even -1 second counts as negative, since floor takes it
    // to -1 hour. Passing -1 on keeps the text for invalid input in rangeLabel alone.
    if (!(hours >= 0.0)) {
        return rangeLabel(-1);
    }
    // The cap comes before the cast because a double beyond the int32_t range must not be
    // converted. It loses nothing: 100 hours and 5000 hours share the last bucket.
    return rangeLabel(hours >= 100.0 ? 100 : static_cast<int32_t>(hours));
}

// Does not fail on an unknown kind: 3 gives "Mana Shop", while -1 and 14 both fall outside the
// table and give the entry at kOtherSources.
std::string freeCurrencySourceName(int32_t sourceKind)
{
    constexpr int32_t count = static_cast<int32_t>(std::size(kFreeCurrencySources));
    return kFreeCurrencySources[sourceKind >= 0 && sourceKind < count ? sourceKind : kOtherSources];
}

// The empty braces are an empty parameter list; the event name alone carries the report.
void logAppClosed()
{
    report("_appClosed", {});
}

void logOpenFrom(const std::string& openFrom)
{
    report({{"openFrom", openFrom}});
}

void logCampaignId(const std::string& campaignId)
{
    report({{"campaignId", campaignId}});
}

// Sends the same single parameter as logCampaignId, so nothing in the report itself tells the two
// calls apart.
void logVictoryCampaign(const std::string& campaignId)
{
    report({{"campaignId", campaignId}});
}

// The other campaign functions pass an empty id on as it is; use this one where having no campaign
// is a normal case.
void logCampaignIdIfSet(const std::string& campaignId)
{
    if (!campaignId.empty()) {
        report({{"campaignId", campaignId}});
    }
}

void logBackground(const std::string& backgroundId)
{
    report({{"backgroundID", backgroundId}});
}

void logDailyQuestStarted(const std::string& levelId, const std::string& levelName, const std::string& difficulty,
                          int32_t manaGiven, int32_t playerLevel, bool usedExtraLife)
{
    report("dailyQuestStarted", {{"levelId", levelId},
                                 {"levelName", levelName},
                                 {"difficulty", difficulty},
                                 {"manaGiven", manaGiven},
                                 {"playerLevel", playerLevel},
                                 {"usedExtraLife", usedExtraLife}});
}

// The argument order differs from logDailyQuestStarted: manaGiven and the time come before
// difficulty here. The time goes through wholeSeconds, so 90.7 is reported as 90 and a negative
// time as 0.
void logDailyQuestCompleted(const std::string& levelId, const std::string& levelName, int32_t manaGiven,
                            float timeSpentInLevel, const std::string& difficulty, int32_t playerLevel,
                            bool usedExtraLife)
{
    report("_dailyQuestCompleted", {{"levelId", levelId},
                                    {"levelName", levelName},
                                    {"manaGiven", manaGiven},
                                    {"timeSpentInLevel", wholeSeconds(timeSpentInLevel)},
                                    {"difficulty", difficulty},
                                    {"playerLevel", playerLevel},
                                    {"usedExtraLife", usedExtraLife}});
}

void logLevel(const std::string& levelId)
{
    report({{"levelId", levelId}});
}

void logWorldSource(const std::string& worldId, const std::string& source)
{
    report({{"source", source}, {"worldID", worldId}});
}

void logShowQuestInfos(const std::string& levelId, const std::string& levelTitle, const std::string& previousLocation)
{
    report("showQuestinfos",
           {{"levelId", levelId}, {"levelTitle", levelTitle}, {"previousLocation", previousLocation}});
}

// The key is spelled "campaignID" here and "campaignId" in logCampaignId. Keys are plain strings
// that go out as written, so changing the case of one changes the reported name.
void logShowCampaignInfos(const std::string& previousLocation, const std::string& boughtStatus,
                          const std::string& campaignId)
{
    report("showCampaignInfos",
           {{"previousLocation", previousLocation}, {"boughtStatus", boughtStatus}, {"campaignID", campaignId}});
}

void logMission(const std::string& missionType, const std::string& missionName)
{
    report({{"missionType", missionType}, {"missionName", missionName}});
}

void logGameUpdated(const std::string& originalVersion, const std::string& updateFromVersion,
                    const std::string& updateToVersion, int32_t manaAmount, int32_t karmaAmount, int32_t playerLevel)
{
    report("_gameUpdated", {{"originalVersion", originalVersion},
                            {"updateFromVersion", updateFromVersion},
                            {"updateToVersion", updateToVersion},
                            {"manaAmount", manaAmount},
                            {"karmaAmount", karmaAmount},
                            {"playerLevel", playerLevel}});
}

void logIapPack(const std::string& iapPackId, const std::string& currencyType)
{
    report({{"iapPackId", iapPackId}, {"currencyType", currencyType}});
}

void logPlayerIapPack(const std::string& playerId, const std::string& iapPackId)
{
    report({{"playerID", playerId}, {"iapPackId", iapPackId}});
}

// The currency comes first, the reverse of logIapPack. Both arguments are strings, so the compiler
// accepts them swapped and the values would land under each other's key.
void logCampaignCurrency(const std::string& currencyType, const std::string& campaignId)
{
    report({{"currencyType", currencyType}, {"campaignId", campaignId}});
}

void logPurchaseCampaign(const std::string& campaignId, const std::string& campaignName, int32_t amount,
                         const std::string& currencyType, int32_t playerLevel)
{
    report("purchaseCampaignIAP", {{"campaignId", campaignId},
                                   {"campaignName", campaignName},
                                   {"amount", amount},
                                   {"currencyType", currencyType},
                                   {"playerLevel", playerLevel}});
}

// totalTimePlayed is a finished text made by the caller, with hoursPlayedLabel for instance; it is
// not converted here.
void logPurchaseCurrency(const std::string& iapPackId, const std::string& iapPackName,
                         const std::string& totalTimePlayed, const std::string& currencyType, int32_t amount,
                         const std::string& playerId, int32_t playerLevel, const std::string& previousScreenId)
{
    report("purchaseCurrencyIAP", {{"iapPackId", iapPackId},
                                   {"iapPackName", iapPackName},
                                   {"totalTimePlayed", totalTimePlayed},
                                   {"currencyType", currencyType},
                                   {"amount", amount},
                                   {"playerId", playerId},
                                   {"playerLevel", playerLevel},
                                   {"previousScreenID", previousScreenId}});
}

void logPurchasePack(const std::string& iapPackId, const std::string& iapPackName, int32_t amount,
                     const std::string& currencyType, const std::string& playerId, int32_t playerLevel,
                     const std::string& totalTimePlayed)
{
    report("purchasePackIAP", {{"iapPackId", iapPackId},
                               {"iapPackName", iapPackName},
                               {"amount", amount},
                               {"currencyType", currencyType},
                               {"playerId", playerId},
                               {"playerLevel", playerLevel},
                               {"totalTimePlayed", totalTimePlayed}});
}

// Makes two separate calls to the sink, first the event with its parameters and then the revenue.
// Calling it twice for one purchase would therefore count the revenue twice.
void logPurchaseIap(const std::string& currencyType, float amount, const std::string& iapPackId, int32_t daysLoggedIn,
                    const std::string& previousScreenId, const std::string& playerId, int32_t playerLevel)
{
    report("purchaseIAP", {{"currencyType", currencyType},
                           {"amount", amount},
                           {"iapPackId", iapPackId},
                           {"daysLoggedIn", daysLoggedIn},
                           {"previousScreenID", previousScreenId},
                           {"playerId", playerId},
                           {"playerLevel", playerLevel}});
    // The amount is the same unrounded float as in the event, so both reports agree.
    qz::sdk::analyticsSink().logRevenue(currencyType, amount);
}

// The skin depot decides the event name from the hash of elementId; the parameters are the same
// for both names. A new parameter added to the list below therefore appears for skins and elements
// alike.
void logPurchaseElement(const std::string& elementId, const std::string& elementCategory, int32_t purchaseSource,
                        const std::string& currencyType, int32_t price, int32_t manaBalance, int32_t karmaBalance,
                        int32_t daysLoggedIn, bool inDiscount, int32_t discountPercent)
{
    const char* event =
        SkinDepot::getInstance().isAlternative(StringHash(elementId)) ? "purchaseSkin" : "purchaseElement";
    report(event, {{"elementId", elementId},
                   {"elementCategory", elementCategory},
                   {"purchaseSource", purchaseSource},
                   {"currencyType", currencyType},
                   {"price", price},
                   {"manaBalance", manaBalance},
                   {"karmaBalance", karmaBalance},
                   {"daysLoggedIn", daysLoggedIn},
                   {"inDiscount", inDiscount},
                   {"%Discount", discountPercent}});
}

void logElementOffer(const std::string& elementId, const std::string& currencyType)
{
    report({{"elementId", elementId}, {"currencyType", currencyType}});
}

// Sends just the element id, like logElement; neither the mana nor the karma amount is part of the
// report.
void logManaBoughtWithKarma(const std::string& elementId)
{
    report({{"elementId", elementId}});
}

void logElement(const std::string& elementId)
{
    report({{"elementId", elementId}});
}

// The kind is turned into its name first, so an unknown kind still produces a report, with
// "Others" as its source.
void logFreeCurrency(int32_t sourceKind, const std::string& currencyType)
{
    report({{"sourceFree", freeCurrencySourceName(sourceKind)}, {"currencyType", currencyType}});
}

void logShopTab(const std::string& shopTabName, const std::string& previousLocation)
{
    report({{"shopTabName", shopTabName}, {"previousLocation", previousLocation}});
}

// The location goes in first and the id is appended after it. For "all_elements_pack" the list
// keeps one entry; for another id, even an empty one, it has two.
void logScreenFrom(const std::string& id, const std::string& previousLocation)
{
    AnalyticsParameters parameters{{"previousLocation", previousLocation}};
    if (id != "all_elements_pack" && id != "all_campaigns_pack") {
        parameters.push_back({"id", id});
    }
    report(parameters);
}

void logPreviousLocation(const std::string& previousLocation)
{
    report({{"previousLocation", previousLocation}});
}

void logFilterFrom(const std::string& previousLocation, const std::string& filterName)
{
    report({{"previousLocation", previousLocation}, {"filterName", filterName}});
}

// Same two keys as logFilterFrom but with the arguments the other way round, so a call cannot be
// moved from one to the other without swapping them.
void logListFilter(const std::string& filterName, const std::string& previousLocation)
{
    report({{"filterName", filterName}, {"previousLocation", previousLocation}});
}

void logFilter(const std::string& filterName)
{
    report({{"filterName", filterName}});
}

void logSearch(const std::string& keyword)
{
    report({{"keyword", keyword}});
}

void logSocialFrom(const std::string& socialSource, const std::string& previousLocation)
{
    report({{"socialSource", socialSource}, {"previousLocation", previousLocation}});
}

void logPlayer(const std::string& playerId, const std::string& playerName)
{
    report({{"playerID", playerId}, {"playerName", playerName}});
}

void logPlayerName(const std::string& playerName)
{
    report({{"playerName", playerName}});
}

void logShowPlayerProfile(const std::string& playerName, const std::string& playerId, bool loggedStatus,
                          const std::string& previousLocation)
{
    report("showPlayerProfile", {{"playerName", playerName},
                                 {"playerID", playerId},
                                 {"loggedStatus", loggedStatus},
                                 {"previousLocation", previousLocation}});
}

// The mission event goes out whatever the two texts hold, so call this once per real registration
// and not for a repeated login, which has logLogin.
void logPlayerRegistration(const std::string& totalTimePlayed, const std::string& socialSource)
{
    // Static, so the name is hashed on the first call and the result reused afterwards.
    static const StringHash registration("player_registration");
    Game::getInstance()->getMissionTracking().onGameEvent(registration);
    report({{"totalTimePlayed", totalTimePlayed}, {"socialSource", socialSource}});
}

void logLogin(const std::string& totalTimePlayed, const std::string& socialSource)
{
    report({{"totalTimePlayed", totalTimePlayed}, {"socialSource", socialSource}});
}

void logShare(const std::string& totalTimePlayed, const std::string& network)
{
    report({{"network", network}, {"totalTimePlayed", totalTimePlayed}});
}

void logTutorialStep(const std::string& tutorialStepId)
{
    report({{"tutorialStepID", tutorialStepId}});
}

void logTutorialCompleted()
{
    report("tutorialCompleted", {});
}

// Width and height are joined into one text: 200 and 100 are reported as "200 x 100".
void logWorldCreated(const std::string& templateChosen, int32_t width, int32_t height)
{
    report(
        {{"templateChosen", templateChosen}, {"size", qz::tools::strings::Formatter("#1 x #2").format(width, height)}});
}

void logWorld(const std::string& worldName, const std::string& worldId)
{
    report({{"worldName", worldName}, {"worldId", worldId}});
}

void logWorldTitle(const std::string& worldTitle, const std::string& worldId)
{
    report({{"worldTitle", worldTitle}, {"worldId", worldId}});
}

// The world id goes out under "worldID", while logWorld and logWorldTitle use "worldId". The time
// is cut to whole seconds as in logDailyQuestCompleted.
void logWorldShared(const std::string& worldId, const std::string& worldName, const std::string& templateChosen,
                    float timeSpentInLevel, int32_t playerLevel)
{
    report("_worldShared", {{"worldID", worldId},
                            {"worldName", worldName},
                            {"templateChosen", templateChosen},
                            {"timeSpentInLevel", wholeSeconds(timeSpentInLevel)},
                            {"playerLevel", playerLevel}});
}

} // namespace Analytics
