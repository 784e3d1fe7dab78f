#pragma once
// A story campaign before the player owns it: its name, description, number of levels, the mana
// its levels still give, its cover, the bonus reward that comes with buying it, and one buy
// button priced in mana, karma or money (or free). A completed purchase hands out the bonus
// reward, unlocks the campaign and opens its map. Mana short but karma enough: the price can be
// paid with karma (the karma is taken first; without it nothing changes).

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/widgets/LevelButton.h"

// The pay-with-karma offer as it is handed to the not-enough-mana popup: the karma to spend,
// the mana it buys and the purchase to run afterwards.
struct ManaConversionOffer {
    ManaConversionOffer(uint32_t karma, uint32_t mana, std::string itemId, std::function<void(const std::string&)> buy)
        : karma(karma), mana(mana), itemId(std::move(itemId)), buy(std::move(buy))
    {
    }
    // Takes the karma, and only when that worked adds the mana and buys; false (nothing
    // changed) otherwise.
    bool run() const;

    uint32_t karma = 0;
    uint32_t mana = 0;
    std::string itemId;
    std::function<void(const std::string&)> buy;
};

class CampaignDetail : public BasePopup, public qz::tools::GlobalListener {
public:
    static CampaignDetail* create();
    ~CampaignDetail() override;

    // Fills the popup with the campaign of that folder name (also its store item id).
    void setCampaign(const std::string& name);
    // The buy button's action.
    void onBuy();
    // The campaign is the player's: its bonus reward first (the map opens once it is
    // collected), else the map at once.
    void claimCampaign();

    const std::string& layoutName() override;
    void initScreenName() override { screenName = "Campaign"; }
    void setup() override;
    void defaultFocus() override { selectFocusButton("ButtonBuyMarket"); }
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    const std::string& getCampaignName() const { return campaignName; }
    const std::string& getDisplayName() const { return displayName; }
    // The mana the levels not yet won still give (0 when all are won).
    int64_t getManaToEarn() const { return manaToEarn; }

private:
    void openMap();
    void popLoadingScreen();
    void showPurchaseError(const qz::tools::Any& data);

    std::string campaignName;
    std::string displayName;
    LevelButton levelButton;
    int64_t manaToEarn = 0;
    bool claimed = false;
};
