#include "foundation/audio/SimpleSound.h"

#include <AL/al.h>

namespace qz::tools {

SimpleSound::SimpleSound(const std::string& name, SoundEngine* engine) : Sound(name, engine) {}

SimpleSound::~SimpleSound()
{
    // Commands still queued are dropped with the queue; no completion callback.
    if (state != Stopped) stopNowBody();
    unloadBody();
}

void SimpleSound::update(float dt)
{
    drainCommands();
    if (state != Playing) return;
    addElapsed(dt);
    if (advanceFades(dt)) return;
    if (reachedEndTime()) return;
    applySourceParams();
    if (source) {
        ALint processed = 0;
        alGetSourcei(source->name, AL_BUFFERS_PROCESSED, &processed);
        if (processed > 0) { // the file has played to its end (a looping source never gets here)
            stopNowBody();
            complete();
        }
    }
}

void SimpleSound::startBody()
{
    if (state == Playing) return;
    if (!prepareStart(buffer != nullptr)) return;
    state = Playing;
    applySourceParams();
    ALuint id = source->name;
    // A paused source still holds the buffer: queue it only once.
    ALint queued = 0;
    alGetSourcei(id, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        ALuint bufferName = buffer->name;
        alSourceQueueBuffers(id, 1, &bufferName);
    }
    alSourcei(id, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    alSourcef(id, AL_SEC_OFFSET, startOffset);
    alSourcePlay(id);
}

void SimpleSound::pauseNowBody()
{
    if (state != Playing) return;
    playing = false;
    state = Paused;
    if (source) alSourcePause(source->name);
}

void SimpleSound::stopNowBody()
{
    if (state == Stopped) return;
    playing = false;
    state = Stopped;
    settleFade();
    if (source) {
        ALuint id = source->name;
        alSourceStop(id);
        ALuint unqueued = 0;
        alSourceUnqueueBuffers(id, 1, &unqueued);
        alSourcei(id, AL_BUFFER, 0);
        engine->releaseSource(source);
        source = nullptr;
    }
    updateCategoryVolume();
    elapsedMs = 0;
}

void SimpleSound::loadBody(const std::string& path)
{
    // A paused sound is stopped too: its source must not keep the old buffer queued.
    if (state != Stopped) stopNowBody();
    if (buffer) unloadBody();
    loaded = true;
    buffer = engine->retainBuffer(path);
    if (!buffer) {
        engine->loadBuffer(path);
        buffer = engine->retainBuffer(path);
    }
    if (!buffer) {
        loaded = false;
        return;
    }
    loadedFile = path;
    computeDuration();
}

void SimpleSound::unloadBody()
{
    if (state == Playing) { // refused: the sound keeps its buffer and plays on
        loaded = true;
        return;
    }
    // A paused source still has the buffer queued: stop it before the buffer goes back.
    if (state == Paused) stopNowBody();
    if (!loadedFile.empty()) engine->releaseCachedBuffer(loadedFile);
    loadedFile.clear();
    buffer = nullptr;
    loaded = false;
    duration = 0.0f;
}

void SimpleSound::stopAndUnloadBody()
{
    if (state != Stopped) stopNowBody();
    unloadBody();
}

void SimpleSound::rewindBody()
{
    if (source) alSourceRewind(source->name);
}

void SimpleSound::computeDuration()
{
    if (!buffer) {
        duration = 0.0f;
        return;
    }
    ALint size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer->name, AL_SIZE, &size);
    alGetBufferi(buffer->name, AL_BITS, &bits);
    alGetBufferi(buffer->name, AL_CHANNELS, &channels);
    alGetBufferi(buffer->name, AL_FREQUENCY, &frequency);
    if (size <= 0 || bits <= 0 || channels <= 0 || frequency <= 0) {
        duration = 0.0f;
        return;
    }
    int64_t frames = int64_t(size) * 8 / (int64_t(channels) * bits);
    duration = float(frames) / float(frequency);
}

} // namespace qz::tools
