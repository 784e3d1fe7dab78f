/*
 * Translates the profile's purchase and progress reports into analytics calls, picking the events
 * by the report's kind. Nothing is stored between reports. Unsigned counts pass through
 * reportedCount() where an event takes a signed number, and whole prices go through the same cap.
 */
#include "app/ProfileAnalytics.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/Analytics.h"
#include "world/NumberConversion.h"

namespace {

// A count reported as a signed number, held at its largest value.
int32_t reportedCount(uint32_t count)
{
    // Casting a larger count directly would make it negative: 3000000000 is reported as
    // 2147483647.
    return static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX));
}

// A price reported as a whole number.
int32_t wholePrice(float price)
{
    return reportedCount(truncToUnsigned(static_cast<double>(price)));
}

} // namespace

void ProfileAnalytics::report(const ProfileHost::PurchaseReport& purchase)
{
    using Kind = ProfileHost::PurchaseReport::Kind;
    // Worked out ahead of the switch because several kinds share them: the hours label goes into
    // currency and promo packs, the day count into first purchases and elements.
    const std::string hoursPlayed = Analytics::hoursPlayedLabel(purchase.secondsPlayed);
    const int32_t days = reportedCount(purchase.daysLoggedIn);
    // There is no default case, so a kind added to the enum sends nothing until it gets a case
    // here.
    switch (purchase.kind) {
    case Kind::FirstPurchase:
        // The price goes out as it is here, while the currency pack and element events take it as
        // a whole number.
        Analytics::logPurchaseIap(purchase.currency, purchase.price, purchase.itemId, days, "", "",
                                  purchase.playerLevel);
        break;
    // One purchase sends two events: the pack event that ItemPack also sends, and a currency
    // purchase with the details.
    case Kind::CurrencyPack:
        Analytics::logIapPack(purchase.itemId, purchase.currency);
        Analytics::logPurchaseCurrency(purchase.itemId, "", hoursPlayed, purchase.currency, wholePrice(purchase.price),
                                       "", purchase.playerLevel, "");
        break;
    case Kind::Element:
        Analytics::logPurchaseElement(purchase.itemId, "", 0, purchase.currency, wholePrice(purchase.price),
                                      reportedCount(purchase.mana), reportedCount(purchase.karma), days, false, 0);
        break;
    case Kind::PromoPack:
        Analytics::logPurchasePack(purchase.itemId, "", 0, purchase.currency, "", purchase.playerLevel, hoursPlayed);
        break;
    case Kind::Campaign:
        Analytics::logPurchaseCampaign(purchase.itemId, purchase.itemId, 0, purchase.currency, purchase.playerLevel);
        break;
    case Kind::ItemPack:
        Analytics::logIapPack(purchase.itemId, purchase.currency);
        break;
    }
}

void ProfileAnalytics::report(const ProfileHost::ProgressReport& report)
{
    using Kind = ProfileHost::ProgressReport::Kind;
    switch (report.kind) {
    case Kind::MissionStarted:
        Analytics::logMission(report.type, report.description);
        break;
    case Kind::GameUpdated:
        Analytics::logGameUpdated(report.installVersion, report.fromVersion, report.toVersion, report.mana,
                                  report.karma, report.playerLevel);
        break;
    default:
        break;
    }
}
