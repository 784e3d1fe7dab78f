#pragma once

// The sound the game holds and commands: a named, categorised voice with a volume envelope
// (fade-in and fade-out), looping, a play range and a completion callback. Operations run
// on the caller's thread only as far as posting a command; the engine's audio thread runs
// the commands, every OpenAL call and the completion callback.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <concurrentqueue/concurrentqueue.h>

#include "foundation/audio/SoundEngine.h"

namespace qz::tools {

class Sound;

// The completion callback. Assigned on the game's thread, called on the audio thread: a
// lock keeps the two apart, so an assignment waits for a running call to end (and a call
// may itself assign a new callback).
class CompletionCallback {
public:
    using Function = std::function<void(Sound*)>;

    CompletionCallback() = default;
    CompletionCallback(const CompletionCallback&) = delete;
    CompletionCallback& operator=(const CompletionCallback&) = delete;

    template <class F>
    CompletionCallback& operator=(F&& function)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        callback = Function(std::forward<F>(function));
        return *this;
    }
    explicit operator bool() const
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return bool(callback);
    }
    void operator()(Sound* sound)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        Function running = callback; // survives an assignment made by the callback itself
        if (running) running(sound);
    }

private:
    mutable std::recursive_mutex mutex;
    Function callback;
};

class Sound {
public:
    enum State : int32_t { Playing = 1, Paused = 2, Stopped = 3 };

    // Called on the audio thread when playback ends by itself, reaches the end of its play
    // range or a fading stop completes; never for an immediate stop or pause.
    CompletionCallback onComplete;

    // An empty name gives the next anonymous name ("Anonymous #0", "Anonymous #1", ...).
    // A null engine means the game's engine.
    explicit Sound(const std::string& name = "", SoundEngine* engine = nullptr);
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    virtual void setLooping(bool value);
    virtual float getElapsedTime();
    virtual float getDuration();
    virtual bool isPlaying();
    virtual void stopAndUnload();
    virtual bool hasPendingCommands();
    virtual void load(std::string path);
    virtual std::string getFile();
    virtual bool isLoaded();
    virtual void unload();
    virtual void playNow();
    virtual void play();
    virtual void stop();
    virtual void pause();
    virtual void setPlayRange(float start, float end);
    virtual void clearPlayRange();
    virtual void pauseNow();
    virtual void stopNow();
    virtual void rewind();
    // Audio thread only: runs the posted commands and advances playback.
    virtual void update(float dt) = 0;

    void setGainFactor(float factor) { gainFactor = factor; }
    void setFadeInDuration(float seconds) { fadeInDuration = seconds; }
    void setFadeOutDuration(float seconds) { fadeOutDuration = seconds; }
    const std::string& getName() const { return name; }
    // The engine that made the sound and takes it back.
    SoundEngine* getEngine() const { return engine; }
    void setCategory(const std::string& newCategory);
    std::string getCategory() const;
    void updateCategoryVolume();

    // Observers (any thread).
    float getVolume() const { return volume.load(); }
    float getGainFactor() const { return gainFactor.load(); }
    State getState() const { return State(state.load()); }

protected:
    // The command bodies, run on the audio thread.
    virtual void startBody() = 0;
    virtual void pauseNowBody() = 0;
    virtual void stopNowBody() = 0;
    virtual void loadBody(const std::string& path) = 0;
    virtual void unloadBody() = 0;
    virtual void stopAndUnloadBody() = 0;
    virtual void rewindBody() = 0;
    virtual void playRangeBody(float start, float end);

    void post(std::function<void()> command);
    void drainCommands();
    void addElapsed(float dt);
    // Advances a running fade; true when the fade ended in a pause or a stop and the
    // update must end here.
    bool advanceFades(float dt);
    // Stops the sound (with its completion callback) once its play range has run out;
    // true when it did.
    bool reachedEndTime();
    void applySourceParams();
    // The common beginning of a start: marks the sound playing and takes a source. False
    // (and not playing) when there is nothing to play or no free source.
    bool prepareStart(bool hasSomethingToPlay);
    void complete();
    // Ends a running fade at its level (used by immediate stops).
    void settleFade();

    SoundEngine* engine;
    std::atomic<int32_t> state{Stopped};
    std::string name;
    mutable std::mutex categoryMutex;
    std::string category = "sfx";
    float pitch = 1.0f;
    std::atomic<float> volume{0.0f};
    std::atomic<float> gainFactor{1.0f};
    bool looping = false;
    std::atomic<float> fadeInDuration{0.0f};
    std::atomic<float> fadeOutDuration{0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};

    // Playback state shared by both kinds of sound.
    std::atomic<uint32_t> elapsedMs{0};
    std::atomic<bool> pendingCommands{false};
    std::atomic<float> duration{0.0f};
    std::atomic<bool> loaded{false};
    mutable std::mutex fileMutex;
    std::string file;
    std::atomic<bool> playing{false};
    bool pauseAfterFade = false;
    SoundEngine::PoolEntry* source = nullptr;
    float startOffset = 0.0f;
    float endTime = -1.0f;
    float fadeFrom = 0.0f;
    bool fadingIn = false;
    bool fadingOut = false;
    float fadeElapsed = 0.0f;
    moodycamel::ConcurrentQueue<std::function<void()>> commands;
};

} // namespace qz::tools
