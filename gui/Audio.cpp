/*
 * Decides which background music plays and hands out named sound instances from the engine for
 * music, jingles and effects. A request picks or fills a play mode, and playMusic() then detaches
 * and fades out the current one before the new mode takes an instance and starts. The current and
 * previous modes, the two song slots, the shuffled sequence and the last jingle sit in one shared
 * state. Music and jingles draw from the same pool of instances, so an instance remembered from
 * earlier may have changed its use since.
 */
#include "gui/Audio.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/Random.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"

namespace audio {

namespace {

// Fade lengths in seconds. A switch fades the old music out over 1 second while the new one comes
// in over 2, so the two overlap.
constexpr float kSwitchFadeOut = 1.0f;
constexpr float kMusicFadeIn = 2.0f;
constexpr float kJingleFadeIn = 1.0f;
constexpr float kJingleFadeOut = 2.0f;

struct State {
    qz::tools::SoundEngine* engine = nullptr;
    // current and previous are plain pointers that own nothing. They point at a song slot, at
    // createMode or at a mode passed to playMusic(), which has to outlive its time here.
    ReproductionMode* current = nullptr;
    ReproductionMode* previous = nullptr;
    // Two slots, so that the next song can be written into one while the other still describes the
    // song that is playing.
    SingleSongLoop songSlots[2];
    std::unique_ptr<SongSequenceLoop> createMode;
    qz::tools::StreamedSound* lastJingle = nullptr;
    std::function<bool()> overrideMusicPlaying;
    std::function<std::string()> controlledEntityMusic;
};

// Never destroyed: the interface sounds give their sounds back through engine() at exit.
State& state()
{
    static State* s = new State();
    return *s;
}

bool trackExists(const std::string& path)
{
    return fs::existsInStorage(path) || fs::isFile(path);
}

template <class T>
T* getFree(const std::string& base)
{
    // Tries base_0, base_1 and so on until a name is idle or unused. With "sfx_0" playing and
    // "sfx_1" idle it returns "sfx_1"; with both playing and no third it creates "sfx_2". Nothing
    // is reserved: an instance counts as taken only while it plays, so a caller that has not
    // started it can see it handed out again. A reused instance also keeps its earlier settings,
    // which is why callers set looping and fades each time.
    qz::tools::SoundEngine& sounds = engine();
    for (unsigned n = 0;; ++n) {
        const std::string name = base + "_" + std::to_string(n);
        qz::tools::Sound* existing = sounds.getSound(name);
        if (existing == nullptr) return sounds.createSound<T>(name);
        // A sound of another kind under this name counts as taken.
        if (T* typed = dynamic_cast<T*>(existing); typed != nullptr && !typed->isPlaying()) return typed;
    }
}

bool overrideMusicPlaying()
{
    const auto& query = state().overrideMusicPlaying;
    // Without an installed query the answer is false, so entity and campaign music play as usual.
    return query && query();
}

// The "music" sound of the entity the player controls, or "" when there is none.
std::string controlledEntityMusic()
{
    const auto& query = state().controlledEntityMusic;
    return query ? query() : std::string();
}

} // namespace

// ---- play modes -------------------------------------------------------------------------

bool ReproductionMode::operator==(const ReproductionMode& other) const
{
    return getKind() == other.getKind() && getCurrentTrack() == other.getCurrentTrack();
}

void SingleSongLoop::start()
{
    // Asks for a free instance on each start instead of keeping the old one, so a song still
    // playing there can fade out under the new one.
    sound = getFreeStreamedSound(MUSIC_SOUND_NAME);
    sound->setCategory(MUSIC_CATEGORY);
    sound->load(track);
    sound->setLooping(true);
    sound->setFadeInDuration(kMusicFadeIn);
    sound->play();
}

SongSequenceLoop::SongSequenceLoop(std::vector<std::string> trackNames) : tracks(std::move(trackNames))
{
    // Fisher-Yates from the last position down.
    for (size_t i = tracks.size(); i > 1; --i) {
        // j runs from 0 to i - 1, so a name may also stay where it is. Three tracks take two
        // draws, % 3 and then % 2; a list of none or one takes no draw.
        size_t j = size_t(qz::tools::rand()) % i;
        std::swap(tracks[i - 1], tracks[j]);
    }
}

std::string SongSequenceLoop::getCurrentTrack() const
{
    // An empty list gives the bare folder, which also keeps the modulo below from dividing by
    // zero.
    if (tracks.empty()) return MUSIC_FOLDER;
    return MUSIC_FOLDER + tracks[index.load() % tracks.size()];
}

void SongSequenceLoop::stop()
{
    // The fade-out that follows a switch must not advance the sequence.
    if (sound != nullptr) sound->onComplete = nullptr;
}

void SongSequenceLoop::start()
{
    sound = getFreeStreamedSound(MUSIC_SOUND_NAME);
    sound->setCategory(MUSIC_CATEGORY);
    // The callback holds a plain pointer to this mode, so the mode must live as long as the
    // callback is set; stop() takes it off again. It is set before playCurrent() so that the end
    // of the first track is already covered.
    sound->onComplete = [this](qz::tools::Sound*) { onTrackEnded(); };
    playCurrent();
}

void SongSequenceLoop::playCurrent()
{
    if (tracks.empty() || sound == nullptr) return;
    unsigned at = index.load();
    // Steps over files that do not exist: at index 1 of three, with that track missing and the
    // next one present, index 2 is chosen.
    while (!trackExists(MUSIC_FOLDER + tracks[at % tracks.size()])) {
        ++at;
        if (at >= tracks.size()) {
            at = 0; // every track is missing: track 0 is handed over as it is
            break;
        }
    }
    // Stored before load(), because getCurrentTrack() builds the path from index.
    index.store(at);
    sound->load(getCurrentTrack());
    // A looping sound would not come to its end, and onTrackEnded() would then not move the
    // sequence on. The instance may have looped a song before.
    sound->setLooping(false);
    sound->setFadeInDuration(kMusicFadeIn);
    sound->play();
}

void SongSequenceLoop::onTrackEnded()
{
    if (tracks.empty()) return;
    // Wraps at the end of the list: with three tracks, index 2 is followed by 0. The order stays
    // the one shuffled at construction.
    index.store(unsigned((index.load() + 1) % tracks.size()));
    playCurrent();
}

// ---- instances --------------------------------------------------------------------------

qz::tools::SimpleSound* getFreeSimpleSound(const std::string& base)
{
    return getFree<qz::tools::SimpleSound>(base);
}

qz::tools::StreamedSound* getFreeStreamedSound(const std::string& base)
{
    return getFree<qz::tools::StreamedSound>(base);
}

qz::tools::SimpleSound* getOrCreateSimpleSound(const std::string& name)
{
    if (auto* existing = dynamic_cast<qz::tools::SimpleSound*>(engine().getSound(name))) return existing;
    return engine().createSound<qz::tools::SimpleSound>(name);
}

// ---- music ------------------------------------------------------------------------------

void playMusic(ReproductionMode* mode)
{
    if (mode == nullptr) return;
    State& s = state();
    if (s.current != nullptr) {
        // Asking again for the same kind and track leaves the music running without a restart. If
        // its sound has ended or was stopped, the request goes on and starts it again.
        if (*s.current == *mode && s.current->getSound() != nullptr && s.current->getSound()->isPlaying()) return;
        s.previous = s.current;
        // The mode is detached before its sound is stopped; the other way round, a sequence could
        // take the end of the fade for the end of a track and start the next one.
        s.current->stop();
        if (qz::tools::StreamedSound* old = s.current->getSound()) {
            old->setFadeOutDuration(kSwitchFadeOut);
            old->stop();
        }
    }
    s.current = mode;
    mode->start();
}

void playSong(const std::string& trackPath)
{
    State& s = state();
    // Writes into the slot that is not current. Overwriting the current one would make the
    // comparison in playMusic() see the new track on both sides and keep the old song playing.
    SingleSongLoop& slot = s.current == &s.songSlots[0] ? s.songSlots[1] : s.songSlots[0];
    slot.setTrack(trackPath);
    playMusic(&slot);
}

void playCreateModeMusic()
{
    playMusic(&getCreateModeSequence());
}

void playPreviousMusic()
{
    // playMusic() records the mode it leaves as the new previous one, so two calls in a row go
    // there and back.
    if (state().previous != nullptr) playMusic(state().previous);
}

void playLevelSoundtrack(const std::string& trackPath)
{
    if (!trackPath.empty() && trackExists(trackPath))
        playSong(trackPath);
    else
        playCreateModeMusic();
}

void playControlledEntityMusic()
{
    if (overrideMusicPlaying()) return;
    const std::string music = controlledEntityMusic();
    // With no entity music the current music is left as it is, rather than being stopped.
    if (!music.empty()) playSong(MUSIC_FOLDER + music);
}

void playCampaignMusic(const int& campaignType)
{
    if (overrideMusicPlaying()) return;
    // The controlled entity's own music wins over the campaign type; the switch is reached only
    // when there is none. Type 7 then gives "m_campaign_laser.ogg", and a type not listed gives
    // "m_play_only.ogg".
    std::string name = controlledEntityMusic();
    if (name.empty()) {
        switch (campaignType) {
        case 2: // free
        case 4: // music
            // Returns at once, since the create-mode sequence is a play mode of its own and not a
            // single file for playSong().
            playCreateModeMusic();
            return;
        case 7:
            name = "m_campaign_laser.ogg";
            break;
        case 14:
            name = "m_campaign_clones.ogg";
            break;
        default:
            name = "m_play_only.ogg";
            break;
        }
    }
    playSong(MUSIC_FOLDER + name);
}

std::string getCurrentTrack()
{
    return state().current ? state().current->getCurrentTrack() : std::string();
}

const std::string& getRandomCreateModeTrack()
{
    return CREATE_MODE_TRACKS[size_t(qz::tools::rand()) % CREATE_MODE_TRACKS.size()];
}

void fadeOutMusic(float seconds)
{
    ReproductionMode* mode = state().current;
    if (mode == nullptr) return;
    // Detached first, so the end of the fade does not start the next track. The mode stays
    // current: getCurrentTrack() still names it and restartMusic() can start it again.
    mode->stop();
    if (qz::tools::StreamedSound* sound = mode->getSound()) {
        sound->setFadeOutDuration(seconds);
        sound->stop();
    }
}

void restartMusic()
{
    ReproductionMode* mode = state().current;
    if (mode == nullptr) return;
    if (qz::tools::StreamedSound* sound = mode->getSound(); sound != nullptr && sound->isPlaying()) sound->stopNow();
    // Starts the mode directly, because playMusic() would fade and record a previous mode. A
    // sequence goes on at its current index, not at its first track.
    mode->start();
}

void stopMusic()
{
    ReproductionMode* mode = state().current;
    if (mode == nullptr) return;
    mode->stop();
    if (qz::tools::StreamedSound* sound = mode->getSound()) sound->stopNow();
}

// ---- jingles and effects ----------------------------------------------------------------

void playJingle(const std::string& fileName)
{
    qz::tools::StreamedSound* sound = getFreeStreamedSound(MUSIC_SOUND_NAME);
    sound->setCategory(MUSIC_CATEGORY);
    sound->load(MUSIC_FOLDER + fileName);
    sound->setLooping(false);
    // The instance comes from the music pool and may still carry a play range or looping from its
    // last use.
    sound->clearPlayRange();
    sound->setFadeInDuration(kJingleFadeIn);
    sound->play();
    state().lastJingle = sound;
}

void stopJingle()
{
    qz::tools::StreamedSound* sound = state().lastJingle;
    if (sound == nullptr) return;
    // Forgotten before the checks below, so a second call does nothing whichever way this one
    // ends.
    state().lastJingle = nullptr;
    // The instance may carry music again by now: only a jingle still playing is faded.
    ReproductionMode* mode = state().current;
    if (mode != nullptr && mode->getSound() == sound) return;
    if (!sound->isPlaying()) return;
    sound->setFadeOutDuration(kJingleFadeOut);
    sound->stop();
}

qz::tools::StreamedSound* createJingle(const std::string& base)
{
    // Only prepared: loading and playing are left to the caller. It is not recorded as the last
    // jingle, so stopJingle() does not affect it.
    qz::tools::StreamedSound* sound = getFreeStreamedSound(base);
    sound->setCategory(MUSIC_CATEGORY);
    return sound;
}

void playSoundEffect(const std::string& path)
{
    if (path.empty()) return;
    // Each effect takes an idle instance, so several can sound at once.
    qz::tools::SimpleSound* sound = getFreeSimpleSound("sfx");
    sound->load(path);
    sound->playNow();
}

void playSharedSound(const std::string& path)
{
    if (path.empty()) return;
    qz::tools::SimpleSound* sound = getOrCreateSimpleSound("soundPath");
    // All callers share this one instance, so a request made while it is playing is dropped, even
    // for another path.
    if (sound->isPlaying()) return;
    sound->load(path);
    sound->playNow();
}

void SoundDeleter::operator()(qz::tools::SimpleSound* sound) const
{
    if (sound != nullptr) engine().destroySound(sound);
}

// ---- state ------------------------------------------------------------------------------

ReproductionMode* getCurrentMode()
{
    return state().current;
}
ReproductionMode* getPreviousMode()
{
    return state().previous;
}
qz::tools::StreamedSound* getLastJingle()
{
    return state().lastJingle;
}

SongSequenceLoop& getCreateModeSequence()
{
    // Built on first use, after the program seeded its random numbers, so that the order
    // differs between runs.
    State& s = state();
    if (!s.createMode) s.createMode = std::make_unique<SongSequenceLoop>(CREATE_MODE_TRACKS);
    return *s.createMode;
}

qz::tools::SoundEngine& engine()
{
    return state().engine != nullptr ? *state().engine : qz::tools::SoundEngine::getInstance();
}

void setEngine(qz::tools::SoundEngine* soundEngine)
{
    state().engine = soundEngine;
}

void resetForTests()
{
    State& s = state();
    // The pointers go first, as they may refer to createMode, which is destroyed below. The engine
    // and both installed queries stay in place.
    s.current = nullptr;
    s.previous = nullptr;
    s.lastJingle = nullptr;
    s.songSlots[0] = SingleSongLoop();
    s.songSlots[1] = SingleSongLoop();
    s.createMode.reset();
}

void setOverrideMusicQuery(std::function<bool()> query)
{
    state().overrideMusicPlaying = std::move(query);
}

void setControlledEntityMusicQuery(std::function<std::string()> query)
{
    state().controlledEntityMusic = std::move(query);
}

} // namespace audio
