#pragma once
// The promotional bundles' popups: the bundle offer (price, countdown or end date, buy with the
// not-enough branches and the karma exchange, the waiting screen of a market purchase), its
// thank-you popup, and the pack popup that shows what a pack holds and what each part is worth.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"

namespace cocos2d::ui {
class Text;
}
class StoreItem;
struct PromoValueEntry;

namespace store_offer {
// Buys a promotional pack: an affordable price goes to purchase (which buys the item), a mana
// or karma price the player cannot pay opens the not-enough popups (with the karma exchange).
void buyPromoPack(const std::string& itemId, const std::function<void(const std::string&)>& purchase);
} // namespace store_offer

class BuyPromoScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static BuyPromoScreen* create(const StoreItem& item);
    static BuyPromoScreen* createWithItemId(const std::string& itemId);
    static bool isBundlePack(const std::string& itemId);
    explicit BuyPromoScreen(std::string itemId) : itemId(std::move(itemId)) {}
    ~BuyPromoScreen() override;

    // The server time in seconds the countdown runs on (the online layer's by default).
    static std::function<int64_t()>& clock();

    std::function<void()> onPurchased;
    std::function<void()> onClosed;
    bool showConfirmation = true;

    const std::string& layoutName() override;
    void initScreenName() override { screenName = "All Elements Pack PopUp"; }
    void setup() override;
    void onShown() override;
    void update(float dt) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void buy();
    const std::string& getItemId() const { return itemId; }

private:
    void purchaseAction(const std::string& id);
    void hideCountdown(bool buyButtonToo, bool countdownBox);

    std::string itemId;
    int32_t promotionEnd = -1;
    cocos2d::ui::Text* countdownLabel = nullptr;
};

class BuyPromoConfirmation : public BasePopup {
public:
    static BuyPromoConfirmation* create();
    void setItem(const StoreItem& item);

    const std::string& layoutName() override;
    void setup() override { dimOpacity = 0.75f; }
    void onShown() override;

private:
    std::string itemName;
    std::string itemId;
};

class PromoPackScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static PromoPackScreen* create(const StoreItem& item);
    static PromoPackScreen* createWithItemId(const std::string& itemId);
    explicit PromoPackScreen(std::string itemId) : itemId(std::move(itemId)) {}
    ~PromoPackScreen() override;

    // Called when the pack shown is bought here.
    std::function<void()> onPurchased;
    std::function<void()> onClosed;

    const std::string& layoutName() override;
    void setup() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The Buy button: the pack is bought as the bundle offer buys it.
    void buy();

    // The amounts display of one value entry in a "ContainerValue" node.
    static void showValue(cocos2d::Node* container, const PromoValueEntry& entry);
    // How many cards the pack shows (0: an empty pack, without a purchase button).
    int getCardCount() const { return cardCount; }

private:
    void fillContents();

    std::string itemId;
    int cardCount = 0;
};
