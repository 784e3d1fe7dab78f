/*
 * Decides when a promotional pack is on sale, what it grants and how its worth is broken down.
 * isActive drives the sale: it evaluates the activation condition, which records the pack's start
 * time in the profile flags, then applies the duration and the fixed expiry date. These const
 * methods update cached state and the profile, so asking whether a pack is active has side
 * effects. A purchase pays out currencies, then grants the contents and records the pack as
 * bought, which hides it from then on. Times are in seconds, and -1 stands for no time.
 */
#include "store/StoreItemPromoPack.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "foundation/JSONNode.h"
#include "foundation/StringHash.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"

namespace {

Profile* promoPackProfile()
{
    return ProfileManager::currentProfile().get();
}

// The sale clock is the server time supplied by the profile host, not the device's clock.
int64_t promoPackNow()
{
    return ProfileHost::get().getServerTime();
}

// The sum of what the items of a set of ids are worth; ids that name no item add nothing.
PromoValueEntry promoPackSum(const std::vector<std::string>& ids, std::string* lastMarketPriceText)
{
    PromoValueEntry entry;
    const Store& store = *Store::getInstance();
    for (const std::string& id : ids) {
        const StoreItem* item = store.getItem(id);
        if (item == nullptr) continue;
        switch (item->getPriceCurrency()) {
        case PurchaseType::Mana:
            // The running total is cut to a whole number after each item, so two items priced 10.5
            // add up to 20: 10 after the first, then 20.5 cut to 20.
            entry.mana = static_cast<int32_t>(static_cast<float>(entry.mana) + item->getPrice());
            break;
        case PurchaseType::Karma:
            entry.karma = static_cast<int32_t>(static_cast<float>(entry.karma) + item->getPrice());
            break;
        case PurchaseType::Video:
            entry.video = true;
            break;
        case PurchaseType::Market:
            entry.money += item->getPrice();
            // Each market item overwrites the text, so the last one in the list supplies it, while
            // the money sums them all.
            if (lastMarketPriceText != nullptr) *lastMarketPriceText = item->getPriceText();
            break;
        default:
            break;
        }
    }
    return entry;
}

} // namespace

// Reads "year-month-day hour:minute" in the device's time zone and returns seconds since the
// epoch. Empty and unreadable texts both give -1, so a caller that must tell them apart tests for
// empty first, as fromJSON does.
int64_t StoreItemPromoPack::parseLocalTime(const std::string& text)
{
    if (text.empty()) return -1;
    std::tm parts{};
    std::istringstream in(text);
    // The classic locale keeps the user's regional settings from affecting how the date is read.
    in.imbue(std::locale::classic());
    in >> std::get_time(&parts, "%Y-%m-%d %H:%M");
    if (in.fail()) return -1;
    // A negative value lets mktime work out whether daylight saving time applies on that day.
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    return seconds == static_cast<std::time_t>(-1) ? -1 : static_cast<int64_t>(seconds);
}

bool StoreItemPromoPack::fromJSON(const qz::tools::JSONNode& object, std::string& why)
{
    // The breakdown is cached by getValueEntries and would otherwise describe the contents loaded
    // before.
    valueEntries.clear();
    if (!StoreItem::fromJSON(object, why)) return false;
    const std::string& expiry = textOf("expiry_date");
    // An unreadable expiry has to be refused here, because later its -1 would mean that the pack
    // never expires.
    if (!expiry.empty() && parseLocalTime(expiry) == -1) {
        why = "\"expiry_date\" does not read as a date";
        return false;
    }
    const ActivationKind kind = getActivationKind();
    if (kind == ActivationKind::Date) {
        const std::string* date = activationValue.getIf<std::string>();
        // An empty date is accepted: it evaluates to -1, which any current time has passed, so the
        // pack starts at once.
        if (date == nullptr || (!date->empty() && parseLocalTime(*date) == -1)) {
            why = "the \"date\" activation is not a date";
            return false;
        }
    } else if (kind == ActivationKind::PlayTime && activationValue.getIf<float>() == nullptr) {
        why = "the \"play_time\" activation is not a number of hours";
        return false;
    }
    hidden = numberOf("hidden", 0.0f) > 0.0f;
    premium = numberOf("premium", 0.0f) > 0.0f;
    return true;
}

StoreItemPromoPack::ActivationKind StoreItemPromoPack::getActivationKind() const
{
    if (activationType == "date") return ActivationKind::Date;
    if (activationType == "play_time") return ActivationKind::PlayTime;
    if (activationType == "campaigns_finished") return ActivationKind::CampaignsFinished;
    if (activationType == "tutorial_finished") return ActivationKind::TutorialFinished;
    // An unknown or empty type means no condition, so such a pack is on sale straight away.
    return ActivationKind::None;
}

bool StoreItemPromoPack::isActive() const
{
    if (hidden) {
        active = false;
        return false;
    }
    // Must run before the checks below, since it can set any of hidden, active and expired.
    evaluateActivation();
    if (!active) return false;
    if (expired) {
        active = false;
        return false;
    }
    const int64_t expiry = getExpiryTime();
    // The expiry second itself is already off sale.
    if (expiry != -1 && expiry <= promoPackNow()) {
        active = false;
        return false;
    }
    return true;
}

// The first call stores the current time, and later calls reuse it, so the duration runs on across
// sessions. With a start of 1000 and a duration of 3600, the pack expires once the time reaches
// 4600.
void StoreItemPromoPack::recordStart(int64_t now, int64_t duration) const
{
    Profile* profile = promoPackProfile();
    if (profile == nullptr) return;
    ProfileFlags& flags = profile->getFlags();
    const std::string flag = startTimeFlag();
    const int64_t start = flags.has(flag) ? flags.getInteger(flag, 0) : now;
    flags.setInteger(flag, static_cast<int32_t>(start));
    if (duration != -1 && now >= start + duration) expired = true;
}

void StoreItemPromoPack::evaluateActivation() const
{
    const Profile* profile = promoPackProfile();
    // A bought pack is hidden even if its activation condition still holds.
    if (profile != nullptr && profile->hasBoughtPack(getId())) hidden = true;
    if (hidden) {
        active = false;
        return;
    }
    // A pack is evaluated only for a player: without a profile it stays off sale.
    if (profile == nullptr) return;
    const float durationValue = numberOf("duration", -1.0f);
    // Casting NaN or infinity to an integer is undefined, so both become -1, the same as no
    // duration.
    const int64_t duration = std::isfinite(durationValue) ? static_cast<int64_t>(durationValue) : -1;
    const int64_t now = promoPackNow();
    switch (getActivationKind()) {
    case ActivationKind::None:
        active = true;
        recordStart(now, duration);
        break;
    case ActivationKind::Date: {
        const std::string* date = activationValue.getIf<std::string>();
        const int64_t from = date != nullptr ? parseLocalTime(*date) : -1;
        if (now >= from) {
            active = true;
            recordStart(now, duration);
        }
        break;
    }
    case ActivationKind::PlayTime: {
        const float* hours = activationValue.getIf<float>();
        const float played = static_cast<float>(profile->getFlags().getInteger("USER_PLAYING_TIME", 0));
        // The condition is in hours and the flag in seconds: a value of 2 needs 7200 seconds
        // played.
        if (hours != nullptr && played >= *hours * 60.0f * 60.0f) {
            active = true;
            recordStart(now, duration);
        }
        break;
    }
    case ActivationKind::CampaignsFinished:
        break;
    case ActivationKind::TutorialFinished:
        active = profile->getFlags().getBool("FLAG_FTUE_FINISHED", false);
        recordStart(now, duration);
        break;
    }
}

int64_t StoreItemPromoPack::getExpiryTime() const
{
    return parseLocalTime(textOf("expiry_date"));
}

// Adds the given number of seconds to the pack's recorded start, so a start of 1000000 and a
// member of 3600 give 1003600. Before a start is recorded it counts from now, and the result moves
// forward with each call.
int32_t StoreItemPromoPack::endOf(const char* member) const
{
    const float seconds = numberOf(member, -1.0f);
    // Written as a negation so that NaN is caught along with absent and negative values.
    if (!(seconds >= 0.0f)) return -1;
    const Profile* profile = promoPackProfile();
    const std::string flag = startTimeFlag();
    const int64_t start =
        profile != nullptr && profile->getFlags().has(flag) ? profile->getFlags().getInteger(flag, 0) : promoPackNow();
    // Whole seconds added as integers: in single precision a time of today would be off by up to
    // a minute.
    const int64_t end = start + static_cast<int64_t>(seconds);
    // An end that does not fit the 32-bit result is reported as no end rather than wrapping.
    return end <= INT32_MAX ? static_cast<int32_t>(end) : -1;
}

int32_t StoreItemPromoPack::getEndTime() const
{
    return endOf("duration");
}

// Shares its start with getEndTime, but this timer does not end the sale: isActive looks only at
// the duration and the expiry date.
int32_t StoreItemPromoPack::getPromotionTimerEnd() const
{
    return endOf("promotion_timer");
}

// Call this before getValueEntries is first used, because that method caches what the lists hold
// at the time.
void StoreItemPromoPack::onCatalogLoaded(const Store& store)
{
    content.expand(store);
}

void StoreItemPromoPack::onPurchased()
{
    Profile* profile = promoPackProfile();
    if (profile == nullptr) return;
    // The test for a positive amount matters because a negative one would become a huge number
    // when cast to unsigned.
    if (content.mana > 0) profile->addMana(static_cast<uint32_t>(content.mana));
    if (content.karma > 0) profile->addKarma(static_cast<uint32_t>(content.karma));
    const Store& store = *Store::getInstance();
    for (const std::string& id : content.campaigns) {
        const auto* campaign = dynamic_cast<const StoreItemCampaign*>(store.getItem(id));
        if (campaign == nullptr) continue;
        const Reward& reward = campaign->getBonusReward();
        // Currency bonuses are paid here and element bonuses in grantContent, so calling
        // grantContent alone hands out goods without paying currency.
        if (!reward.isEmpty() && reward.getType() != "element") reward.grant();
    }
    grantContent();
}

void StoreItemPromoPack::grantContent()
{
    Profile* profile = promoPackProfile();
    if (profile == nullptr) return;
    const Store& store = *Store::getInstance();
    for (const std::string& id : content.campaigns) {
        const StoreItem* item = store.getItem(id);
        if (item == nullptr) continue;
        if (const auto* campaign = dynamic_cast<const StoreItemCampaign*>(item)) {
            const Reward& reward = campaign->getBonusReward();
            if (!reward.isEmpty() && reward.getType() == "element") reward.grant();
        }
        // An id that names a store item of another kind is still unlocked as a campaign; only the
        // bonus needs the campaign type.
        profile->unlockCampaign(id, false);
    }
    for (const std::vector<std::string>* list :
         {&content.groupedElements, &content.uniqueElements, &content.elements}) {
        for (const std::string& id : *list) {
            // Ids that the catalogue does not know are skipped, so a stale entry does not stop the
            // rest of the pack.
            if (store.getItem(id) != nullptr) profile->unlockElement(StringHash(id), false);
        }
    }
    // Comes last, once all the goods are unlocked. The unlocks above pass false, leaving out the
    // save request that single items make, while this call passes true.
    profile->addBoughtPack(getId(), true);
}

// Built on first use and kept until the next fromJSON. Positions are fixed: 0 is blank, 1 the
// grouped elements, 2 the campaigns, 3 the mana, 4 the karma, and from 5 on one entry for each
// plain element, so three elements give eight entries.
const std::vector<PromoValueEntry>& StoreItemPromoPack::getValueEntries() const
{
    if (!valueEntries.empty()) return valueEntries;
    valueEntries.emplace_back();
    valueEntries.push_back(promoPackSum(content.groupedElements, nullptr));
    PromoValueEntry campaigns;
    std::string priceText;
    campaigns = promoPackSum(content.campaigns, &priceText);
    campaigns.priceText = priceText;
    valueEntries.push_back(campaigns);
    PromoValueEntry mana;
    mana.mana = content.mana;
    valueEntries.push_back(mana);
    PromoValueEntry karma;
    karma.karma = content.karma;
    valueEntries.push_back(karma);
    for (const std::string& element : content.elements) valueEntries.push_back(promoPackSum({element}, nullptr));
    return valueEntries;
}
