#pragma once
// The currency amounts the interface shows while a change is being animated, and the counter
// animation that brings a top bar's labels to the profile's balance. The store owns the values;
// screens only read them.

#include <cstdint>
#include <functional>

namespace cocos2d {
class Action;
}

class CurrencyEffects {
public:
    static int64_t getDisplayedMana() { return displayedMana; }
    static int64_t getDisplayedKarma() { return displayedKarma; }
    static void setDisplayed(int64_t mana, int64_t karma)
    {
        displayedMana = mana;
        displayedKarma = karma;
    }

    static bool isCounterAnimationEnabled() { return counterAnimation && bool(counterFactory); }
    static void setCounterAnimation(bool enabled, std::function<cocos2d::Action*(bool karma)> factory)
    {
        counterAnimation = enabled;
        counterFactory = std::move(factory);
    }
    // A new action that counts a label to the balance (karma or mana); null without a factory.
    static cocos2d::Action* createCounterAction(bool karma) { return counterFactory ? counterFactory(karma) : nullptr; }

private:
    static inline int64_t displayedMana = 0;
    static inline int64_t displayedKarma = 0;
    static inline bool counterAnimation = false;
    static inline std::function<cocos2d::Action*(bool)> counterFactory;
};
