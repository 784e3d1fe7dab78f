#pragma once
// The game's front to the sound engine: one piece of background music at a time through music
// play modes (one song looped, or a shuffled list played in turn) with cross-fades between
// them, jingles over a faded-out music, and one-shot sound effects. Main thread only; the
// sound engine carries the commands out on its own thread.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace qz::tools {
class Sound;
class SimpleSound;
class SoundEngine;
class StreamedSound;
} // namespace qz::tools

namespace audio {

// Inline, so that they are ready before any global of a file that includes this header.
inline const std::string MUSIC_FOLDER = "GameResources/Music/";
inline const std::string GUI_SFX_FOLDER = "GameResources/SFX/GUI/";
inline const std::string GAME_GUI_SFX_FOLDER = GUI_SFX_FOLDER + "Game/";
inline const std::string GAMEPLAY_SFX_FOLDER = "GameResources/SFX/Gameplay/";
// Base name of the sound instances that carry music and jingles, and their category.
inline const std::string MUSIC_SOUND_NAME = "gameplay_bgm";
inline const std::string MUSIC_CATEGORY = "music";
// The category of sound effects (the sound volume of the settings).
inline const std::string SFX_CATEGORY = "sfx";
// The create-mode sequence's tracks, in this order before shuffling.
inline const std::vector<std::string> CREATE_MODE_TRACKS = {"m_create_mode1.ogg", "m_create_mode2.ogg",
                                                            "m_create_mode3.ogg"};

// A music play mode: what plays on the music sound it is started on.
class ReproductionMode {
public:
    virtual ~ReproductionMode() = default;
    // Detaches the mode from its sound.
    virtual void stop() {}
    // Takes a free music instance and starts playing on it.
    virtual void start() = 0;
    virtual std::string getCurrentTrack() const = 0;
    virtual int getKind() const = 0;

    qz::tools::StreamedSound* getSound() const { return sound; }
    // Same kind and same current track.
    bool operator==(const ReproductionMode& other) const;

protected:
    qz::tools::StreamedSound* sound = nullptr;
};

// One song looped until another mode replaces it.
class SingleSongLoop : public ReproductionMode {
public:
    static constexpr int KIND = 1;
    void start() override;
    std::string getCurrentTrack() const override { return track; }
    int getKind() const override { return KIND; }
    void setTrack(const std::string& path) { track = path; }

private:
    std::string track;
};

// A list of tracks, shuffled once when built, played one after another forever.
class SongSequenceLoop : public ReproductionMode {
public:
    static constexpr int KIND = 2;
    // Shuffles the names with the simulation random numbers (seeded per run).
    explicit SongSequenceLoop(std::vector<std::string> trackNames);
    void stop() override;
    void start() override;
    std::string getCurrentTrack() const override;
    int getKind() const override { return KIND; }

    const std::vector<std::string>& getTracks() const { return tracks; }
    unsigned getIndex() const { return index.load(); }
    // Plays the current track (skipping missing files) on the mode's sound.
    void playCurrent();
    // The completion callback of the mode's sound (audio thread): the next track.
    void onTrackEnded();

private:
    std::vector<std::string> tracks;
    std::atomic<unsigned> index{0};
};

// Sound instances: the first "<base>_<n>" that exists and is not playing, or a new one.
qz::tools::SimpleSound* getFreeSimpleSound(const std::string& base);
qz::tools::StreamedSound* getFreeStreamedSound(const std::string& base);
qz::tools::SimpleSound* getOrCreateSimpleSound(const std::string& name);

// Music.
void playMusic(ReproductionMode* mode);
void playSong(const std::string& trackPath);
void playCreateModeMusic();
void playPreviousMusic();
void playLevelSoundtrack(const std::string& trackPath);
void playControlledEntityMusic();
void playCampaignMusic(const int& campaignType);
std::string getCurrentTrack();
const std::string& getRandomCreateModeTrack();
void fadeOutMusic(float seconds);
void restartMusic();
void stopMusic();

// Jingles and effects.
void playJingle(const std::string& fileName);
// Fades out, over 2 seconds, the instance the last playJingle took.
void stopJingle();
qz::tools::StreamedSound* createJingle(const std::string& base);
void playSoundEffect(const std::string& path);
void playSharedSound(const std::string& path);

// Shared handles to sounds (std::shared_ptr<SimpleSound>(sound, SoundDeleter())) give the
// sound back to the engine when the last handle goes.
struct SoundDeleter {
    void operator()(qz::tools::SimpleSound* sound) const;
};

// ---- state, for the scenes that read it and for tests ----
ReproductionMode* getCurrentMode();
ReproductionMode* getPreviousMode();
SongSequenceLoop& getCreateModeSequence();
qz::tools::StreamedSound* getLastJingle();

// The engine the module talks to: the game's unless a test puts its own in place (null goes
// back to the game's).
qz::tools::SoundEngine& engine();
void setEngine(qz::tools::SoundEngine* engine);
// Forgets the play modes and the last jingle and builds the create-mode sequence again with
// the current random numbers (tests seed them first).
void resetForTests();

// Whether an override music (a world's own music component) is playing; while it is, the
// level and entity music leave the music alone. The component installs the query.
void setOverrideMusicQuery(std::function<bool()> query);
// The "music" sound of the entity the player controls in the current game mode ("" for none);
// the composition root installs it.
void setControlledEntityMusicQuery(std::function<std::string()> query);

} // namespace audio
