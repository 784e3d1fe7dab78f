#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/StoreItem.h"

// What a part of a pack is worth: the mana and karma prices of its items added up, the money
// of its market-priced ones, and whether one of them is priced with a video.
struct PromoValueEntry {
    uint8_t flag = 0;
    int32_t mana = 0;
    int32_t karma = 0;
    float money = 0.0f;
    bool video = false;
    std::string priceText;
};

// A bundle sold for a while: on sale once its condition holds ("activation": a "date", hours
// of "play_time", "tutorial_finished"; none: at once), for "duration" seconds from the moment
// it first went on sale, which the profile keeps in the flag "<id>_start_time" so that it
// survives restarts; never after "expiry_date", while "hidden", or once the player owns it.
class StoreItemPromoPack : public StoreItem {
public:
    enum class ActivationKind : int32_t {
        None = 0,
        Date = 1,
        PlayTime = 2,
        CampaignsFinished = 3,
        TutorialFinished = 4
    };

    using StoreItem::StoreItem;

    // Evaluates the condition and the dates: whether the pack is on sale now.
    bool isActive() const override;
    // Also "hidden" and "premium"; a "date" activation or "expiry_date" that does not read as
    // "%Y-%m-%d %H:%M", or a "play_time" that is no number, makes the pack unusable.
    bool fromJSON(const qz::tools::JSONNode& object, std::string& why) override;
    void onCatalogLoaded(const Store& store) override;
    // The content's currencies and the mana and karma rewards of its campaigns, then
    // grantContent.
    void onPurchased() override;
    // The campaigns (with their element rewards) and the elements, then the pack is recorded as
    // bought.
    void grantContent() override;
    size_t getContentCount() const override { return content.count(); }

    // The activation step of isActive: condition, start time, duration.
    void evaluateActivation() const;
    ActivationKind getActivationKind() const;
    // Seconds of "expiry_date" (local time), or -1.
    int64_t getExpiryTime() const;
    // When the duration or the promotion's countdown ends (server seconds), or -1.
    int32_t getEndTime() const;
    int32_t getPromotionTimerEnd() const;
    const std::vector<PromoValueEntry>& getValueEntries() const;
    bool isPremium() const { return premium; }
    bool isHidden() const { return hidden; }
    bool isExpired() const { return expired; }
    // The profile flag of the pack's start time.
    std::string startTimeFlag() const { return getId() + "_start_time"; }

    // Seconds since 1970 of a local "%Y-%m-%d %H:%M"; -1 for an empty text or one that does not
    // read so.
    static int64_t parseLocalTime(const std::string& text);

private:
    void recordStart(int64_t now, int64_t duration) const;
    int32_t endOf(const char* member) const;

    mutable bool expired = false;
    mutable bool active = false;
    bool premium = false;
    mutable bool hidden = false;
    mutable std::vector<PromoValueEntry> valueEntries;
};
