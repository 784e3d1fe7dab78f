#pragma once
// The store's popups for one element: the purchase confirmation (a regular mana or karma unlock,
// a watch-a-video body, or the promotional pack that holds the element) and the level-locked
// popup (unlock now for karma, or buy the direct-buy karma pack first, or go level up through
// the missions). Both answer through a result callback and act only on store completions of
// their own item and payload, so that two purchases in flight never answer each other's popup.

#include <functional>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "store/StoreItem.h"

// The name of a store purchase type: "market", "mana", "karma", "video", "gift", "pack", else
// "invalid".
const char* purchaseTypeName(int32_t type);

namespace store_offer {
// The completion map's "itemId" and "payload" (empty when the data is no completion).
void readCompletion(const qz::tools::Any& data, std::string& itemId, std::string& payload);
// The waiting screen of a market purchase: pushed with the shop's text, and dropped only while
// it is the topmost popup.
void showWaitingScreen();
void dropWaitingScreen();
// The karma price of a locked element: its store price in karma (500 mana without an item,
// 9999 for the prices that karma cannot pay), times the multiplier, rounded up.
int lockedKarmaCost(const std::string& element, float multiplier);
} // namespace store_offer

class ElementPurchaseConfirmation : public BasePopup, public qz::tools::GlobalListener {
public:
    static ElementPurchaseConfirmation* create(const std::string& element, std::function<void(bool)> onResult);
    ElementPurchaseConfirmation(std::string element, std::function<void(bool)> onResult)
        : element(std::move(element)), onResult(std::move(onResult))
    {
    }
    ~ElementPurchaseConfirmation() override;

    // Called when a pack opened from here is bought; set by the creator.
    std::function<void()> onPackPurchased;

    const std::string& layoutName() override;
    void defaultFocus() override { selectFocusButton("ButtonUnlock"); }
    void setup() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void refresh();
    void closeWithResult(bool result);
    void onUnlockPressed();
    void openPack(const std::string& packId);
    const std::string& getElement() const { return element; }

private:
    void purchase(const std::string& itemId);

    std::string element;
    std::function<void(bool)> onResult;
    bool answered = false;
};

class ElementLevelLocked : public BasePopup, public qz::tools::GlobalListener {
public:
    static ElementLevelLocked* create(const std::string& element, std::function<void(bool)> onResult);
    ElementLevelLocked(std::string element, std::function<void(bool)> onResult)
        : element(std::move(element)), onResult(std::move(onResult))
    {
    }
    ~ElementLevelLocked() override;

    const std::string& layoutName() override;
    void setup() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void unlockWithKarma();
    void closeWithResult(bool result);
    void openMissions();
    int getKarmaCost() const { return karmaCost; }

private:
    std::string element;
    int karmaCost = 0;
    std::function<void(bool)> onResult;
    bool answered = false;
};
