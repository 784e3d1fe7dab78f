#pragma once
// The currency amounts the interface shows while a change is being animated, the counter
// animation that brings a top bar's labels to the profile's balance, and the effects of a gain:
// a particle trail flying to a counter and bursting there, and the collect sprite of a picked-up
// item. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

namespace cocos2d {
class Action;
class ParticleSystemQuad;
class Sprite;
struct Vec2;
} // namespace cocos2d

class CurrencyEffects {
public:
    static int64_t getDisplayedMana() { return displayedMana; }
    static int64_t getDisplayedKarma() { return displayedKarma; }
    static void setDisplayed(int64_t mana, int64_t karma)
    {
        displayedMana = mana;
        displayedKarma = karma;
    }

    // Whether a top bar's refresh lets its counters count to the balance. A screen that grants
    // currency switches it off until its travel effect arrives (or is removed).
    static bool isCounterAnimationEnabled() { return counterAnimation; }
    static void setCounterAnimationEnabled(bool enabled) { counterAnimation = enabled; }
    // The switch and a maker that replaces the counter action (tests count the refreshes);
    // a null maker puts the game's own counter action back.
    static void setCounterAnimation(bool enabled, std::function<cocos2d::Action*(bool karma)> factory)
    {
        counterAnimation = enabled;
        counterFactory = std::move(factory);
    }

    // A new action for a counter label (a ui::Text) that counts from the displayed amount to
    // the current profile's balance of karma (true) or mana in at most ten steps of 0.1 s with
    // a tick each, then shows the balance and makes it the displayed amount. The caller stops
    // the label's actions and runs it.
    static cocos2d::Action* createCounterAction(bool karma);

    // A trail that is already flying from `from` to `to` (coordinates of the node the caller
    // adds it to at once) over `duration` seconds; on arrival it calls `arrival` and bursts.
    // Removed before it arrives, it calls nothing, but switches the counter animation on again
    // and posts "currency_balance_changed", so the counters never stay frozen.
    static cocos2d::ParticleSystemQuad* createManaTravelEffect(const cocos2d::Vec2& from, const cocos2d::Vec2& to,
                                                               float duration, std::function<void()> arrival);
    static cocos2d::ParticleSystemQuad* createKarmaTravelEffect(const cocos2d::Vec2& from, const cocos2d::Vec2& to,
                                                                float duration, std::function<void()> arrival);
    // A sprite of "GameResources/CollectEffects/<image>" shrinking and fading on its way from
    // `from` to `to`; calls `arrival` and removes itself when it gets there. Null when the
    // picture does not load.
    static cocos2d::Sprite* createCollectSprite(const std::string& image, const cocos2d::Vec2& from,
                                                const cocos2d::Vec2& to, float duration, std::function<void()> arrival);
    // Loads the earn, number-up and number-down sounds once.
    static void preloadSounds();

    static constexpr const char* PARTICLE_FOLDER = "GameResources/ParticleEffects/";
    static constexpr const char* COLLECT_FOLDER = "GameResources/CollectEffects/";
    static constexpr float STEP_SECONDS = 0.1f;
    static constexpr int MAX_STEPS = 10;

private:
    static void setDisplayedOf(bool karma, int64_t amount) { (karma ? displayedKarma : displayedMana) = amount; }
    static cocos2d::ParticleSystemQuad* createTravelEffect(bool karma, const cocos2d::Vec2& from,
                                                           const cocos2d::Vec2& to, float duration,
                                                           std::function<void()> arrival);

    static inline int64_t displayedMana = 0;
    static inline int64_t displayedKarma = 0;
    static inline bool counterAnimation = true;
    static inline std::function<cocos2d::Action*(bool)> counterFactory;
};
