/*
 * Arbitrates one shared override sound between the components that want to replace the level
 * music. Enabling a component or a ready board leads to start, disabling or removal leads to stop,
 * and both use findActive to compare priorities on the component's own board. The sound and the
 * count of attached components live in one static state across all boards, so a change here
 * affects every instance.
 */
#include "components/presentation/Component_MusicOverride.h"

#include "components/presentation/PresentationHost.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundEngine.h"

namespace {

const StringHash OVERRIDE_COMPONENT("MusicOverride");

// The class-wide state: the override sound and the number of attached overrides.
struct OverrideState {
    qz::tools::Sound* sound = nullptr;
    int32_t attached = 0;
};

OverrideState& overrideState()
{
    static OverrideState state;
    return state;
}

} // namespace

Component_MusicOverride::~Component_MusicOverride()
{
    // Covers an override destroyed while still attached; onDetach clears counted, so the count is
    // never given back twice.
    if (counted) --overrideState().attached;
}

const FieldTable* Component_MusicOverride::fieldTable() const
{
    using C = Component_MusicOverride;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("musicFile", &C::musicFile), field::saved("priority", &C::priority, 0));
    return &table;
}

bool Component_MusicOverride::isPlaying()
{
    return overrideState().sound != nullptr;
}

qz::tools::Sound* Component_MusicOverride::getOverrideSound()
{
    return overrideState().sound;
}

int32_t Component_MusicOverride::getAttachedCount()
{
    return overrideState().attached;
}

std::string Component_MusicOverride::trackPath() const
{
    // A track named by the world file is refused like a missing one.
    if (!qz::tools::strings::isSafeResourceName(musicFile)) return std::string();
    return MUSIC_FOLDER + musicFile;
}

bool Component_MusicOverride::onPlayingBoard() const
{
    const EntityManager* manager = getManager();
    return manager != nullptr && manager->isPlayingBoard();
}

void Component_MusicOverride::onAttach()
{
    Component::onAttach();
    // The counted flag makes a repeated attach add only one to the shared count.
    if (!counted) {
        counted = true;
        ++overrideState().attached;
    }
    if (owner != nullptr) {
        owner->addListener(this, entity_events::BoardReady);
        owner->addListener(this, entity_events::Removed);
        owner->addListener(this, entity_events::SwapedOut);
    }
}

void Component_MusicOverride::onDetach()
{
    if (counted) {
        counted = false;
        // The count covers every attached override, whatever its board, so the sound survives as
        // long as one of them is left.
        if (--overrideState().attached == 0 && overrideState().sound != nullptr) destroyOverrideSound();
    }
    Component::onDetach();
}

void Component_MusicOverride::onEnabledChanged()
{
    // Loading and copying set the flag too: only the board being played changes the music.
    if (!onPlayingBoard()) return;
    if (enabled) {
        start();
    } else {
        stop();
    }
}

void Component_MusicOverride::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        if (enabled) start();
    } else if (event.is(entity_events::Removed)) {
        stop();
    } else if (event.is(entity_events::SwapedOut)) {
        // The board leaves play: whatever override it played goes with it.
        if (overrideState().sound != nullptr) destroyOverrideSound();
    }
}

Component_MusicOverride* Component_MusicOverride::findActive(const Component_MusicOverride* exclude) const
{
    EntityManager* manager = getManager();
    if (manager == nullptr) return nullptr;
    Component_MusicOverride* best = nullptr;
    for (Entity* entity : manager->getEntitiesWithComponent(OVERRIDE_COMPONENT)) {
        auto* candidate = dynamic_cast<Component_MusicOverride*>(entity->getComponent(OVERRIDE_COMPONENT));
        if (candidate == nullptr || candidate == exclude) continue;
        // The strict comparison keeps the first of equals: priorities 2, 5, 5 give the first 5.
        if (best == nullptr || candidate->priority > best->priority) best = candidate;
    }
    return best;
}

void Component_MusicOverride::playTrack(const std::string& path)
{
    // The shared sound must exist before this is called, since it is used without a null check.
    qz::tools::Sound* sound = overrideState().sound;
    if (sound->isPlaying()) sound->stopNow();
    // An empty path, from a refused name, leaves the sound stopped but existing, so isPlaying
    // still reports true.
    if (!path.empty()) sound->load(path);
    sound->setFadeInDuration(1.0f);
    sound->setLooping(true);
    if (!path.empty()) sound->play();
}

void Component_MusicOverride::start()
{
    OverrideState& state = overrideState();
    const std::string path = trackPath();
    if (path.empty()) qz::tools::log("[Component_MusicOverride] refused music file \"%s\"", musicFile.c_str());
    if (state.sound == nullptr) {
        PresentationHost& host = PresentationHost::get();
        // The level music fades out over the same second in which playTrack fades the new track
        // in.
        host.fadeOutMusic(1.0f);
        state.sound = host.createMusicSound("MusicOverride");
        if (state.sound == nullptr) return;
        playTrack(path);
        return;
    }
    // A track already loaded is not restarted. If priority 5 is playing and priority 1 starts,
    // findActive returns the 5 and nothing changes; in the reverse order the 5 takes over.
    if (state.sound->getFile() != path && findActive(nullptr) == this) playTrack(path);
}

void Component_MusicOverride::stop()
{
    OverrideState& state = overrideState();
    // An override whose track is not the one loaded was not being heard, so its going away changes
    // nothing.
    if (state.sound == nullptr || state.sound->getFile() != trackPath()) return;
    Component_MusicOverride* best = findActive(this);
    if (best == nullptr) {
        // The sound must be gone before the level music restarts, because that music holds back
        // while an override sound exists.
        destroyOverrideSound();
        PresentationHost::get().restartMusic();
        return;
    }
    // When the successor names the same file, the track plays on without a break.
    if (best->musicFile != musicFile) playTrack(best->trackPath());
}

void Component_MusicOverride::destroyOverrideSound()
{
    OverrideState& state = overrideState();
    qz::tools::Sound* sound = state.sound;
    // The shared pointer is cleared before the sound is destroyed, so getOverrideSound cannot hand
    // out a dying object.
    state.sound = nullptr;
    if (sound == nullptr) return;
    sound->stopNow();
    sound->getEngine()->destroySound(sound);
}
