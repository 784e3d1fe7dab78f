/*
 * Turns calls made on a sound into commands that the audio thread runs later. The public
 * operations post a lambda to a queue and set atomics such as playing at once, so a caller sees
 * the new status before the command has run. What differs by kind of sound sits in virtual bodies,
 * and the helpers at the end are the parts of a subclass's update. Plain fields such as looping
 * and fadeFrom are written by commands and helpers, hence without a lock.
 */
#include "foundation/audio/Sound.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace qz::tools {

namespace {

// One counter for the whole process, so anonymous names do not repeat between engines. fetch_add
// returns the old value, which makes the first number 0.
std::atomic<uint32_t> anonymousCounter{0};

std::string soundName(const std::string& name)
{
    if (!name.empty()) return name;
    return "Anonymous #" + std::to_string(anonymousCounter.fetch_add(1));
}

} // namespace

Sound::Sound(const std::string& soundName_, SoundEngine* owner)
    : engine(owner ? owner : &SoundEngine::getInstance()), name(soundName(soundName_))
{
    updateCategoryVolume();
}

Sound::~Sound() = default;

void Sound::setCategory(const std::string& newCategory)
{
    {
        // The lock ends before updateCategoryVolume, whose getCategory takes the same
        // non-recursive mutex and would deadlock.
        std::lock_guard<std::mutex> lock(categoryMutex);
        category = newCategory;
    }
    updateCategoryVolume();
}

std::string Sound::getCategory() const
{
    std::lock_guard<std::mutex> lock(categoryMutex);
    return category;
}

void Sound::updateCategoryVolume()
{
    volume = engine->getCategoryVolume(getCategory());
}

void Sound::post(std::function<void()> command)
{
    commands.enqueue(std::move(command));
    // Raised after the enqueue, while drainCommands lowers it before dequeuing. A command that
    // arrives during a drain may cause one empty extra drain, but is not left in the queue with
    // the flag down.
    pendingCommands = true;
}

void Sound::drainCommands()
{
    pendingCommands = false;
    std::function<void()> command;
    while (commands.try_dequeue(command)) command();
}

// ---- Operations of the slot table shared by every sound ----

void Sound::setLooping(bool value)
{
    post([this, value] { looping = value; });
}

float Sound::getElapsedTime()
{
    return float(elapsedMs.load()) / 1000.0f;
}

float Sound::getDuration()
{
    return duration.load();
}

bool Sound::isPlaying()
{
    return playing.load();
}

void Sound::stopAndUnload()
{
    post([this] { stopAndUnloadBody(); });
}

bool Sound::hasPendingCommands()
{
    return pendingCommands.load();
}

void Sound::load(std::string path)
{
    // Set at the call, so isLoaded can be true while loadBody still waits in the queue.
    loaded = true;
    {
        std::lock_guard<std::mutex> lock(fileMutex);
        file = path;
    }
    post([this, path] { loadBody(path); });
}

std::string Sound::getFile()
{
    std::lock_guard<std::mutex> lock(fileMutex);
    return file;
}

bool Sound::isLoaded()
{
    return loaded.load();
}

void Sound::unload()
{
    loaded = false;
    {
        std::lock_guard<std::mutex> lock(fileMutex);
        file.clear();
    }
    post([this] { unloadBody(); });
}

void Sound::playNow()
{
    playing = true;
    post([this] { startBody(); });
}

void Sound::play()
{
    playing = true;
    post([this] {
        if (state == Playing) return;
        // The target is the category volume, not the current one, which an interrupted fade may
        // have left low.
        fadeFrom = engine->getCategoryVolume(getCategory());
        volume = 0.0f;
        startBody();
        if (state == Playing) {
            // prepareStart clears both fade flags, so the fade-in is armed only after startBody.
            fadingIn = true;
            fadeElapsed = 0.0f;
        } else {
            // Nothing started: keep the level for the next start instead of silence.
            volume = fadeFrom;
        }
    });
}

void Sound::stop()
{
    post([this] {
        if (state == Stopped) return;
        fadeFrom = volume;
        fadingIn = false;
        fadingOut = true;
        fadeElapsed = 0.0f;
        pauseAfterFade = false;
    });
}

void Sound::pause()
{
    post([this] {
        if (state != Playing) return;
        fadeFrom = volume;
        fadingIn = false;
        fadingOut = true;
        fadeElapsed = 0.0f;
        pauseAfterFade = true;
    });
}

void Sound::setPlayRange(float start, float end)
{
    post([this, start, end] { playRangeBody(start, end); });
}

void Sound::clearPlayRange()
{
    post([this] {
        startOffset = 0.0f;
        endTime = -1.0f;
    });
}

void Sound::pauseNow()
{
    playing = false;
    post([this] { pauseNowBody(); });
}

void Sound::stopNow()
{
    playing = false;
    post([this] { stopNowBody(); });
}

void Sound::rewind()
{
    post([this] { rewindBody(); });
}

void Sound::playRangeBody(float start, float end)
{
    startOffset = start;
    endTime = end;
}

// ---- Helpers of the update ----

void Sound::addElapsed(float dt)
{
    // Negative or non-finite steps add nothing (the conversion to unsigned would be undefined).
    float ms = std::isfinite(dt) ? std::max(0.0f, dt * 1000.0f) : 0.0f;
    // 4.0e9 lies below 2^32, so the conversion stays in range even when dt * 1000 overflows to
    // infinity.
    elapsedMs.fetch_add(uint32_t(std::min(ms, 4.0e9f)));
}

bool Sound::advanceFades(float dt)
{
    if (fadingIn) {
        fadeElapsed += dt;
        float length = fadeInDuration;
        // With fadeFrom 0.8 and a length of 2 s, 0.5 s gives 0.8 * 0.5 / 2 = 0.2; the fade-out
        // below gives (1 - 0.25) * 0.8 = 0.6.
        float level = length > 0.0f ? fadeFrom * fadeElapsed / length : fadeFrom;
        if (length <= 0.0f || level >= fadeFrom) {
            level = fadeFrom;
            fadingIn = false;
        }
        volume = level;
    } else if (fadingOut) {
        fadeElapsed += dt;
        float length = fadeOutDuration;
        float level = length > 0.0f ? (1.0f - fadeElapsed / length) * fadeFrom : 0.0f;
        if (length <= 0.0f || level <= 0.0f) {
            fadingOut = false;
            volume = fadeFrom; // the next start is at full level
            if (pauseAfterFade) {
                pauseNowBody();
                return true;
            }
            stopNowBody();
            complete();
            return true;
        }
        volume = level;
    }
    return false;
}

bool Sound::reachedEndTime()
{
    // An endTime of zero or less means no end, which is why clearPlayRange stores -1.
    if (endTime > 0.0f && getElapsedTime() >= endTime) {
        stopNowBody();
        complete();
        return true;
    }
    return false;
}

void Sound::settleFade()
{
    if (fadingIn || fadingOut) {
        // Without this the next start could begin at a half-faded volume.
        volume = fadeFrom;
        fadingIn = fadingOut = false;
    }
}

void Sound::applySourceParams()
{
    if (!source) return;
    ALuint id = source->name;
    // The comparison also turns a NaN into 0; OpenAL rejects a negative pitch or gain.
    alSourcef(id, AL_PITCH, pitch > 0.0f ? pitch : 0.0f);
    float gain = gainFactor.load() * volume.load();
    alSourcef(id, AL_GAIN, gain > 0.0f ? gain : 0.0f);
    alSourcefv(id, AL_POSITION, position);
    alSourcefv(id, AL_VELOCITY, velocity);
}

bool Sound::prepareStart(bool hasSomethingToPlay)
{
    playing = true;
    fadingIn = fadingOut = false;
    // A start that cannot happen leaves the sound not playing, so that the engine stops
    // updating it and callers looking for an idle sound can take it.
    if (!hasSomethingToPlay) {
        playing = false;
        return false;
    }
    // A source still held is reused, so a restart does not take a second one from the pool.
    if (!source) source = engine->acquireSource();
    if (!source) {
        playing = false;
        return false;
    }
    return true;
}

void Sound::complete()
{
    onComplete(this);
}

} // namespace qz::tools
