/*
 * Animates changes of mana and karma on three levels: counter labels that tick toward a balance,
 * particle trails that fly to a counter and burst, and a shrinking sprite for a collected item.
 * The counter works between the displayed amount, kept in static members, and the balance of the
 * current profile, and makes them equal when it ends. The trail and the sprite carry an arrival
 * callback that also runs at once when their file does not load, so whatever waits for the gain
 * goes on. A trail removed early switches the counter animation back on by itself.
 */
#include "store/CurrencyEffects.h"

#include <cstdlib>
#include <memory>

#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "renderer/Texture2D.h"
#include "store/Store.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

struct CurrencyEffectSounds {
    qz::tools::SimpleSound* earn = nullptr;
    qz::tools::SimpleSound* numberUp = nullptr;
    qz::tools::SimpleSound* numberDown = nullptr;
};

// Made on first use and kept for the life of the program.
CurrencyEffectSounds& currencySounds()
{
    static CurrencyEffectSounds* sounds = [] {
        auto* made = new CurrencyEffectSounds();
        auto load = [](const char* file) {
            auto* sound = qz::tools::SoundEngine::getInstance().createSound<qz::tools::SimpleSound>("");
            sound->load(std::string("GameResources/SFX/GUI/") + file);
            return sound;
        };
        made->earn = load("s_gui_currency_earn.ogg");
        made->numberUp = load("s_gui_number_up.ogg");
        made->numberDown = load("s_gui_number_down.ogg");
        return made;
    }();
    return *sounds;
}

// Starts the sound from its beginning even when the previous tick is still playing. A sound
// without a file is passed over, so missing audio does not disturb the animation.
void restart(qz::tools::Sound* sound)
{
    if (sound == nullptr || sound->getFile().empty()) return;
    if (sound->isPlaying()) sound->stop();
    sound->play();
}

int64_t balanceOf(bool karma)
{
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // Without a profile the displayed amount stands in for the balance, so the counter finds no
    // difference and does not move.
    if (!profile) return karma ? CurrencyEffects::getDisplayedKarma() : CurrencyEffects::getDisplayedMana();
    return karma ? profile->getKarma() : profile->getMana();
}

void setLabel(Node* node, int64_t value)
{
    // Other kinds of node, and null, are ignored.
    if (auto* text = dynamic_cast<ui::Text*>(node)) text->setString(std::to_string(value));
}

// A trail toward a counter. It knows whether it arrived, so that a trail removed on its way
// (its screen closed, a scene change) still gives the counters back their animation.
class CurrencyTravel : public ParticleSystemQuad {
public:
    static CurrencyTravel* create(const std::string& file)
    {
        auto* travel = new CurrencyTravel();
        if (!travel->initWithFile(file)) {
            delete travel;
            return nullptr;
        }
        travel->autorelease();
        return travel;
    }

    // Runs on each way off the stage, including the trail's own removal at the end. After an
    // arrival it does nothing more; otherwise "released" limits the recovery to one time, even if
    // the trail enters and leaves again.
    void onExit() override
    {
        ParticleSystemQuad::onExit();
        if (arrived || released) return;
        released = true;
        // Switched on before the event is posted, so that a refresh caused by the event already
        // finds the animation enabled.
        CurrencyEffects::setCounterAnimationEnabled(true);
        qz::tools::GlobalNotifier::getInstance().postEvent(store_events::CURRENCY_BALANCE_CHANGED);
    }

    bool arrived = false;
    bool released = false;
};

} // namespace

Action* CurrencyEffects::createCounterAction(bool karma)
{
    // A replacement maker takes over completely; the displayed amount is then not updated here.
    if (counterFactory) return counterFactory(karma);
    // The start, target and step size are fixed when the action is made, not when it runs.
    const int64_t shown = karma ? displayedKarma : displayedMana;
    const int64_t target = balanceOf(karma);
    const int64_t difference = target - shown;
    const int64_t steps = std::min<int64_t>(std::llabs(difference), MAX_STEPS);
    // Division drops the remainder, which the last callback makes up. From 100 to 137 there are 10
    // steps of 3, reaching 130, and then the label is set to 137. A fall of 25 takes 10 steps of
    // -2 and a final jump of -5. With no difference there are no steps, and the divisor 1 avoids a
    // division by zero.
    const int64_t step = difference / (steps <= 1 ? 1 : steps);

    std::vector<FiniteTimeAction*> actions;
    actions.push_back(CallFuncN::create([karma](Node* label) {
        setLabel(label, karma ? CurrencyEffects::getDisplayedKarma() : CurrencyEffects::getDisplayedMana());
    }));
    for (int64_t i = 0; i < steps; ++i) {
        actions.push_back(CallFuncN::create([step](Node* label) {
            auto* text = dynamic_cast<ui::Text*>(label);
            if (text == nullptr) return;
            // A label without a number counts from 0 (strtoll reads nothing then).
            const int64_t now = std::strtoll(text->getString().c_str(), nullptr, 10);
            text->setString(std::to_string(now + step));
            CurrencyEffectSounds& sounds = currencySounds();
            restart(step > 0 ? sounds.numberUp : sounds.numberDown);
        }));
        actions.push_back(DelayTime::create(STEP_SECONDS));
    }
    // The displayed amount changes only here. An action stopped halfway leaves the old amount, and
    // the next one counts from there again.
    actions.push_back(CallFuncN::create([karma, target](Node* label) {
        setDisplayedOf(karma, target);
        setLabel(label, target);
    }));
    return Sequence::create(actions);
}

ParticleSystemQuad* CurrencyEffects::createManaTravelEffect(const Vec2& from, const Vec2& to, float duration,
                                                            std::function<void()> arrival)
{
    return createTravelEffect(false, from, to, duration, std::move(arrival));
}

ParticleSystemQuad* CurrencyEffects::createKarmaTravelEffect(const Vec2& from, const Vec2& to, float duration,
                                                             std::function<void()> arrival)
{
    return createTravelEffect(true, from, to, duration, std::move(arrival));
}

// Shared by both currencies, whose particle files differ only in the name's prefix. On a null
// result the arrival has already run, before this function returned.
ParticleSystemQuad* CurrencyEffects::createTravelEffect(bool karma, const Vec2& from, const Vec2& to, float duration,
                                                        std::function<void()> arrival)
{
    restart(currencySounds().earn);
    const std::string kind = karma ? "karma" : "mana";
    CurrencyTravel* travel = CurrencyTravel::create(PARTICLE_FOLDER + kind + "_travel.plist");
    if (travel == nullptr) {
        // Without its picture the gain still arrives: the counters must not stay frozen.
        qz::tools::log("[CurrencyEffects] no %s trail; the gain arrives at once", kind.c_str());
        if (arrival) arrival();
        return nullptr;
    }
    travel->setPosition(from);
    // The longest time a particle can live, so the trail stays in place that long after it stops
    // emitting and its last particles can fade out.
    const float life = travel->getLife() + travel->getLifeVar();
    auto* move = EaseInOut::create(MoveTo::create(duration, to), 0.9f);
    auto* land = CallFunc::create([travel, arrival = std::move(arrival), to, kind] {
        travel->stopSystem();
        // Set before the callback, so that if the callback removes the trail, onExit does not
        // treat it as lost on the way.
        travel->arrived = true;
        if (arrival) arrival();
        // Looked up after the callback, which may have taken the trail off its parent; there is
        // then nowhere to show a burst.
        Node* parent = travel->getParent();
        if (parent == nullptr) return;
        ParticleSystemQuad* burst = ParticleSystemQuad::create(PARTICLE_FOLDER + kind + "_explosion.plist");
        if (burst == nullptr) return;
        burst->setPosition(to);
        // An endless emitter has the duration -1, which counts as 0 here. With a life of 1 and a
        // variation of 0.5 such a burst is removed after 1.5 seconds.
        const float lasts = std::max(0.0f, burst->getDuration()) + burst->getLife() + burst->getLifeVar();
        burst->runAction(Sequence::create(DelayTime::create(lasts), RemoveSelf::create(), nullptr));
        // Added to the trail's parent, not to the trail, so it does not vanish when the trail
        // removes itself.
        parent->addChild(burst, travel->getLocalZOrder());
    });
    travel->runAction(Sequence::create(move, land, DelayTime::create(life), RemoveSelf::create(), nullptr));
    return travel;
}

Sprite* CurrencyEffects::createCollectSprite(const std::string& image, const Vec2& from, const Vec2& to, float duration,
                                             std::function<void()> arrival)
{
    Sprite* sprite = Sprite::create(COLLECT_FOLDER + image);
    if (sprite == nullptr) {
        qz::tools::log("[CurrencyEffects] no collect picture '%s'", image.c_str());
        if (arrival) arrival();
        return nullptr;
    }
    sprite->setPosition(from);
    sprite->setScale(4.0f);
    // Nearest-pixel filtering keeps the enlarged picture's edges sharp. The setting belongs to the
    // texture, so other sprites sharing it are drawn the same way.
    if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
    // The three actions last equally long, so the sprite reaches the target just as it becomes
    // invisible. The easing keeps it large and opaque for most of the way.
    auto* together =
        Spawn::create(MoveTo::create(duration, to), EaseExponentialIn::create(ScaleTo::create(duration, 0.0f)),
                      EaseExponentialIn::create(FadeOut::create(duration)), nullptr);
    // Arrival is called only at the end of this sequence. A sprite removed earlier calls nothing
    // and, unlike a trail, does not switch the counter animation back on.
    sprite->runAction(Sequence::create(together, CallFunc::create([arrival = std::move(arrival)] {
                                           if (arrival) arrival();
                                       }),
                                       RemoveSelf::create(), nullptr));
    return sprite;
}

void CurrencyEffects::preloadSounds()
{
    // Called only for its side effect: the first call loads the files, which would otherwise
    // happen during the first tick or trail.
    currencySounds();
}
