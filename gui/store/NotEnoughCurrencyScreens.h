#pragma once
// The popups that say a mana or karma price cannot be paid and offer a way out: open the shop on
// the karma or the mana tab, or pay a mana amount with karma instead (the caller supplies both
// amounts and the exchange). They show the amounts as given and touch no balance themselves.

#include <functional>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"

class NotEnoughKarmaOpenShopScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static NotEnoughKarmaOpenShopScreen* create(int amount);
    explicit NotEnoughKarmaOpenShopScreen(int amount) : amount(amount) {}

    // Hears whether the player chose to open the shop, once, when the popup leaves.
    std::function<void(bool)> onResult;

    const std::string& layoutName() override;
    void setup() override;
    void initScreenName() override { screenName = "NotEnoughKarmaPopUp"; }
    void onPop() override;
    void onEvent(const std::string&, const qz::tools::Any&) override {}
    void openShop();

private:
    int amount = 0;
    bool shopOpened = false;
    bool reported = false;
};

class NotEnoughManaOpenShopScreen : public BasePopup, public qz::tools::GlobalListener {
public:
    static NotEnoughManaOpenShopScreen* create(int amount);
    explicit NotEnoughManaOpenShopScreen(int amount) : amount(amount) {}

    const std::string& layoutName() override;
    void setup() override;
    void initScreenName() override { screenName = "NotEnoughManaPopUp"; }
    void onEvent(const std::string&, const qz::tools::Any&) override {}
    void openShop();

private:
    int amount = 0;
};

class NotEnoughManaUseKarmaScreen : public BasePopup {
public:
    // The mana to be paid, its price in karma and the exchange, run when the player accepts.
    static NotEnoughManaUseKarmaScreen* create(int manaAmount, int karmaCost, std::function<void()> onUse);
    NotEnoughManaUseKarmaScreen(int manaAmount, int karmaCost, std::function<void()> onUse)
        : karmaCost(karmaCost), manaAmount(manaAmount), onUse(std::move(onUse))
    {
    }

    // The karma that pays a mana amount at the store's rate, rounded up.
    static int karmaFor(int manaAmount);
    // The usual exchange: takes the karma first and, only when that worked, adds the mana and
    // runs then (the purchase that needed the mana). False (nothing changed) without the karma.
    static bool exchange(int manaAmount, int karmaCost, const std::function<void()>& then);

    const std::string& layoutName() override;
    void setup() override;
    void initScreenName() override { screenName = "NotEnoughManaPopUp"; }

private:
    int karmaCost = 0;
    int manaAmount = 0;
    std::function<void()> onUse;
};
