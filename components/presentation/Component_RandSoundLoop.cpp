/*
 * Alternates a timed silence with one randomly picked sound, using the component's enabled flag as
 * the switch: update counts the silence while enabled, and playRandom disables the component until
 * the end of the sound is announced. That announcement travels as a global event carrying the
 * serial of the loop, because the completion callback runs on the audio thread. BoardReady makes
 * the sounds from the entity's template and starts the first silence.
 */
#include "components/presentation/Component_RandSoundLoop.h"

#include <atomic>

#include "entities/Entity.h"
#include "entities/EntityNodeDepot.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundEngine.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {

const StringHash LOOP_COMPONENT("RandSoundLoop");
constexpr const char* kLoopPaused = "Paused";
constexpr const char* kLoopPopPaused = "PopPaused";

// Numbers start at 1 and are not handed out again, unlike an address, so a late event from a
// destroyed loop cannot match a newer one.
uint64_t nextLoopSerial()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

} // namespace

Component_RandSoundLoop::Component_RandSoundLoop() : serial(nextLoopSerial()) {}

// Covers a loop deleted without a detach; after onDetach the list is already empty and nothing
// happens here.
Component_RandSoundLoop::~Component_RandSoundLoop()
{
    destroySounds();
}

Component_RandSoundLoop* Component_RandSoundLoop::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_RandSoundLoop*>(entity->getComponent(LOOP_COMPONENT)) : nullptr;
}

const FieldTable* Component_RandSoundLoop::fieldTable() const
{
    using C = Component_RandSoundLoop;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("minMaxDelay", &C::minMaxDelay, cocos2d::Vec2(1.0f, 5.0f)));
    return &table;
}

void Component_RandSoundLoop::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) {
        for (const StringHash& name :
             {entity_events::BoardReady, entity_events::BeginDie, entity_events::Removed, entity_events::SwapedOut})
            owner->addListener(this, name);
    }
    qz::tools::GlobalNotifier& events = notifier();
    events.addListener(this, kLoopPaused);
    events.addListener(this, kLoopPopPaused);
    events.addListener(this, SOUND_ENDED_EVENT);
}

void Component_RandSoundLoop::onDetach()
{
    destroySounds();
    notifier().removeListenerFromAllEvents(this);
    Component::onDetach();
}

void Component_RandSoundLoop::createSounds(GameBoard* board)
{
    if (soundsMade || board == nullptr || owner == nullptr) return;
    // Set before the list is looked up, so a second BoardReady neither adds the sounds twice nor
    // searches a template without the list again.
    soundsMade = true;
    const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(owner->getType());
    const qz::tools::JSONNode* sfx = root != nullptr ? root->get("sfx") : nullptr;
    const qz::tools::JSONNode* list = sfx != nullptr && sfx->isObject() ? sfx->get("rand_loop") : nullptr;
    if (list == nullptr || !list->isArray()) return;
    for (const qz::tools::JSONNode* entry : list->as_array()) {
        qz::tools::Sound* sound = board->getHost().createSound();
        if (sound == nullptr) return; // the board plays no sound
        sound->load(qz::tools::json::getStringOrDefault(entry, ""));
        sounds.push_back(sound);
    }
}

void Component_RandSoundLoop::destroySounds()
{
    for (qz::tools::Sound* sound : sounds) {
        // The callback goes before the engine takes the sound back, so destroying it cannot post
        // an end event through it.
        sound->onComplete = nullptr;
        sound->getEngine()->destroySound(sound);
    }
    sounds.clear();
}

void Component_RandSoundLoop::update(float dt)
{
    timer += dt;
    if (timer > delay) playRandom();
}

void Component_RandSoundLoop::restartWhenDone(qz::tools::Sound* sound)
{
    // Called on the audio thread: only the serial travels, and the loop (if it still exists)
    // hears it on the main thread.
    const uint64_t mine = serial;
    qz::tools::GlobalNotifier* events = &notifier();
    sound->onComplete = [mine, events](qz::tools::Sound*) {
        events->postEventFromAnyThread(SOUND_ENDED_EVENT, qz::tools::Any(mine));
    };
}

void Component_RandSoundLoop::playRandom()
{
    // A loop without sounds has nothing to pick.
    if (sounds.empty()) return;
    qz::tools::Sound* sound = sounds[static_cast<size_t>(qz::tools::rand()) % sounds.size()];
    // The callback is in place before play, so even a very short sound reports its end.
    restartWhenDone(sound);
    sound->play();
    // Stops update from counting, so no second sound starts over this one; restartDelay enables
    // the component again.
    setEnabled(false);
}

void Component_RandSoundLoop::stopPlaying()
{
    for (qz::tools::Sound* sound : sounds) {
        if (!sound->isPlaying()) continue;
        // Cleared before stop, so a stop asked for here is not posted as an end and starts no new
        // silence.
        sound->onComplete = nullptr;
        sound->setFadeOutDuration(1.0f);
        sound->stop();
        return;
    }
}

void Component_RandSoundLoop::restartDelay()
{
    timer = 0.0f;
    // A rand() of 16384 makes u about 0.5, so with limits 1 and 5 the silence lasts about 3
    // seconds.
    const float u = static_cast<float>(qz::tools::rand()) / 32767.0f;
    delay = minMaxDelay.x + u * (minMaxDelay.y - minMaxDelay.x);
    setEnabled(true);
}

void Component_RandSoundLoop::stopAndDisable()
{
    stopPlaying();
    setEnabled(false);
}

// A sound still playing gets its callback back, since stopPlaying may have cleared it, and the
// loop stays disabled until that sound ends. With nothing playing, a new silence starts at once.
void Component_RandSoundLoop::resume()
{
    for (qz::tools::Sound* sound : sounds) {
        if (!sound->isPlaying()) continue;
        restartWhenDone(sound);
        setEnabled(false);
        return;
    }
    restartDelay();
}

void Component_RandSoundLoop::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BeginDie) || event.is(entity_events::SwapedOut)) {
        stopPlaying();
    } else if (event.is(entity_events::Removed)) {
        // The event's name tells its type, which is what allows the static cast. Removals with a
        // cause other than died do not stop the sound here.
        if (static_cast<const EventRemoved&>(event).cause == removal_causes::died) stopPlaying();
    } else if (event.is(entity_events::BoardReady)) {
        createSounds(static_cast<const EventBoardReady&>(event).board);
        // A loop that is disabled at this moment gets its sounds but no first silence.
        if (enabled) restartDelay();
    }
}

void Component_RandSoundLoop::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name == SOUND_ENDED_EVENT) {
        const uint64_t* which = data.getIf<uint64_t>();
        // The event is global and reaches every listening loop, so the serial decides whose sound
        // ended: with loops 4 and 7 alive, a payload of 4 restarts only loop 4.
        if (which != nullptr && *which == serial) restartDelay();
        return;
    }
    const bool* paused = data.getIf<bool>();
    if (paused == nullptr) return;
    if (*paused) {
        stopPlaying();
    } else if (enabled) {
        restartDelay();
    }
}
