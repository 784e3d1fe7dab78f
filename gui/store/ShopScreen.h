#pragma once
// The shop: a banner with the level button, the mana and karma counters and a back button, and
// four tabs (offers, mana, karma, free currency). The offers tab lists the promotional packs on
// sale; the mana and karma tabs sell the store's currency packs for money, through the market; the free tab offers a
// rewarded video and the offer wall through the interstitials manager. The shop closes itself, leaving the "Shop" error
// notice, when the network is unavailable.

#include <array>
#include <string>
#include <vector>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/widgets/LevelButton.h"

class StoreItem;

class ShopScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    enum Tab : int32_t { Promos = 0, Mana = 1, Karma = 2, Free = 3 };

    static ShopScreen* create();
    ~ShopScreen() override;

    // The analytics name of a tab ("promos", "mana", "karma", "free").
    static const char* tabName(const Tab& tab);
    // A tab from an opener's number; a number outside the tabs is the offers tab.
    static Tab tabFromNumber(int32_t number);
    void selectTab(const Tab& tab);
    // A tab button: selects its tab unless it is the current one.
    void onTabPressed(const Tab& tab);
    Tab getCurrentTab() const { return currentTab; }

    const std::string& layoutName() override;
    void setup() override;
    void initScreenName() override { screenName = "Shop"; }
    void onShown() override;
    void setActive(bool active) override;
    void onClosed() override;
    bool pausesRecording() override { return true; }
    bool resumesRecording() override { return true; }
    int32_t enterTransition() override { return 2; }
    int32_t exitTransition() override { return 2; }
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The payloads the shop's purchases carry.
    static constexpr const char* MANA_PACK_PAYLOAD = "mana_pack";
    static constexpr const char* KARMA_PACK_PAYLOAD = "karma_pack";
    // Cards per currency menu, and of the offers tab.
    static constexpr int PACK_CARDS = 3;
    static constexpr int OFFER_CARDS = 6;
    // The promotional packs the offers tab lists: on sale, not hidden, not bought yet.
    static std::vector<std::string> offerIds();
    // Opens an offer's popup: the bundle offer, or the pack's contents with its Buy.
    void openOffer(const std::string& itemId);

private:
    void setupTopBar();
    void onBackPressed();
    void showMenu(const Tab& tab);
    void showPromosMenu();
    void showFreeMenu();
    // The mana or karma packs of the store on the menu's cards.
    void fillPackMenu(const Tab& tab);
    void fillOfferCard(cocos2d::Node* card, const StoreItem& item);
    void buyPack(const std::string& itemId, const char* payload);
    void onFreeVideoPressed();
    void onOfferWallPressed();
    void popLoadingScreen();

    LevelButton levelButton;
    std::array<cocos2d::Node*, 4> markers{};
    Tab currentTab = Promos;
};
