#pragma once
// What the player does, reported to the analytics sink (platform/sdk/AnalyticsSink.h) under
// fixed event names and parameter keys. The sink of this platform discards everything; only
// logPlayerRegistration has an effect of its own (the mission event "player_registration").
// Main thread only. Arguments are given in the order of the parameters they fill unless a
// function says otherwise.

#include <cstdint>
#include <string>

namespace Analytics {

// ---- value rules ----

// Bucket label of a count: "<0" (for 0), "1-2", "2-4", "4-6", "6-8", "8-10", "10-15", "15-20",
// "20-30", "30-50", "50-100", ">100"; "INVALID RANGE" for negative counts.
std::string rangeLabel(int32_t n);
// The "totalTimePlayed" text: the range label of the whole hours in secondsPlayed.
std::string hoursPlayedLabel(double secondsPlayed);
// Name of a free-currency source kind (0 "Game Over" ... 13 "SkipDQTimer"); any other kind is
// reported as "Others".
std::string freeCurrencySourceName(int32_t sourceKind);

// ---- application ----

void logAppClosed();
void logOpenFrom(const std::string& openFrom);

// ---- campaigns, levels and daily quests ----

void logCampaignId(const std::string& campaignId);
void logVictoryCampaign(const std::string& campaignId);
// Reports nothing at all for an empty id.
void logCampaignIdIfSet(const std::string& campaignId);
void logBackground(const std::string& backgroundId);
void logDailyQuestStarted(const std::string& levelId, const std::string& levelName, const std::string& difficulty,
                          int32_t manaGiven, int32_t playerLevel, bool usedExtraLife);
// timeSpentInLevel: seconds, reported as whole seconds.
void logDailyQuestCompleted(const std::string& levelId, const std::string& levelName, int32_t manaGiven,
                            float timeSpentInLevel, const std::string& difficulty, int32_t playerLevel,
                            bool usedExtraLife);
void logLevel(const std::string& levelId);
// Arguments: the world's id, then the source.
void logWorldSource(const std::string& worldId, const std::string& source);
void logShowQuestInfos(const std::string& levelId, const std::string& levelTitle, const std::string& previousLocation);
void logShowCampaignInfos(const std::string& previousLocation, const std::string& boughtStatus,
                          const std::string& campaignId);
void logMission(const std::string& missionType, const std::string& missionName);
void logGameUpdated(const std::string& originalVersion, const std::string& updateFromVersion,
                    const std::string& updateToVersion, int32_t manaAmount, int32_t karmaAmount, int32_t playerLevel);

// ---- store and purchases ----

void logIapPack(const std::string& iapPackId, const std::string& currencyType);
void logPlayerIapPack(const std::string& playerId, const std::string& iapPackId);
void logCampaignCurrency(const std::string& currencyType, const std::string& campaignId);
void logPurchaseCampaign(const std::string& campaignId, const std::string& campaignName, int32_t amount,
                         const std::string& currencyType, int32_t playerLevel);
void logPurchaseCurrency(const std::string& iapPackId, const std::string& iapPackName,
                         const std::string& totalTimePlayed, const std::string& currencyType, int32_t amount,
                         const std::string& playerId, int32_t playerLevel, const std::string& previousScreenId);
void logPurchasePack(const std::string& iapPackId, const std::string& iapPackName, int32_t amount,
                     const std::string& currencyType, const std::string& playerId, int32_t playerLevel,
                     const std::string& totalTimePlayed);
// Also hands the currency and the amount to the sink's revenue report.
void logPurchaseIap(const std::string& currencyType, float amount, const std::string& iapPackId, int32_t daysLoggedIn,
                    const std::string& previousScreenId, const std::string& playerId, int32_t playerLevel);
// "purchaseSkin" when the id names a skin of the skin depot, else "purchaseElement".
void logPurchaseElement(const std::string& elementId, const std::string& elementCategory, int32_t purchaseSource,
                        const std::string& currencyType, int32_t price, int32_t manaBalance, int32_t karmaBalance,
                        int32_t daysLoggedIn, bool inDiscount, int32_t discountPercent);
void logElementOffer(const std::string& elementId, const std::string& currencyType);
// Mana bought with karma to pay for an element (or a set of them).
void logManaBoughtWithKarma(const std::string& elementId);
void logElement(const std::string& elementId);
void logFreeCurrency(int32_t sourceKind, const std::string& currencyType);
void logShopTab(const std::string& shopTabName, const std::string& previousLocation);
// Arguments: the item id, then the previous location. The two whole-catalogue packs
// ("all_elements_pack", "all_campaigns_pack") report the location only.
void logScreenFrom(const std::string& id, const std::string& previousLocation);
void logPreviousLocation(const std::string& previousLocation);

// ---- galleries and social ----

void logFilterFrom(const std::string& previousLocation, const std::string& filterName);
void logListFilter(const std::string& filterName, const std::string& previousLocation);
void logFilter(const std::string& filterName);
void logSearch(const std::string& keyword);
void logSocialFrom(const std::string& socialSource, const std::string& previousLocation);
void logPlayer(const std::string& playerId, const std::string& playerName);
void logPlayerName(const std::string& playerName);
void logShowPlayerProfile(const std::string& playerName, const std::string& playerId, bool loggedStatus,
                          const std::string& previousLocation);
// Passes "player_registration" to the game's mission tracker before reporting.
void logPlayerRegistration(const std::string& totalTimePlayed, const std::string& socialSource);
void logLogin(const std::string& totalTimePlayed, const std::string& socialSource);
// Arguments: the "totalTimePlayed" text, then the network.
void logShare(const std::string& totalTimePlayed, const std::string& network);

// ---- tutorial and worlds ----

void logTutorialStep(const std::string& tutorialStepId);
void logTutorialCompleted();
// "size" is reported as "<width> x <height>".
void logWorldCreated(const std::string& templateChosen, int32_t width, int32_t height);
void logWorld(const std::string& worldName, const std::string& worldId);
void logWorldTitle(const std::string& worldTitle, const std::string& worldId);
// timeSpentInLevel: seconds, reported as whole seconds.
void logWorldShared(const std::string& worldId, const std::string& worldName, const std::string& templateChosen,
                    float timeSpentInLevel, int32_t playerLevel);

} // namespace Analytics
