/*
 * Keeps a long sound playing from a few pool buffers. Loading opens a decoder, takes the buffers
 * and fills them; starting queues them on a source; each update then takes the played ones off,
 * refills them from the decoder and queues them again. Empty slots in streamBuffers are skipped,
 * and the sound completes once queuedCount, the number of buffers on the source, falls to zero.
 * Stopping rewinds and refills at once, so that the next start finds its audio ready.
 */
#include "foundation/audio/StreamedSound.h"

#include <AL/al.h>

namespace qz::tools {

StreamedSound::StreamedSound(const std::string& name, SoundEngine* engine) : Sound(name, engine) {}

StreamedSound::~StreamedSound()
{
    stopAndUnloadBody();
}

size_t StreamedSound::heldBufferCount() const
{
    size_t count = 0;
    for (auto* entry : streamBuffers) count += entry ? 1 : 0;
    return count;
}

void StreamedSound::update(float dt)
{
    drainCommands();
    addElapsed(dt);
    if (state != Playing) return;
    if (advanceFades(dt)) return;
    if (reachedEndTime()) return;
    if (!source) return;

    ALuint id = source->name;
    ALint processed = 0;
    alGetSourcei(id, AL_BUFFERS_PROCESSED, &processed);
    // Processed buffers come off oldest first, so refilling and requeuing them one by one keeps
    // the audio in order.
    for (ALint i = 0; i < processed; ++i) {
        ALuint bufferName = 0;
        alSourceUnqueueBuffers(id, 1, &bufferName);
        if (fillBuffer(bufferName))
            alSourceQueueBuffers(id, 1, &bufferName);
        else
            --queuedCount; // the end of a file that does not loop: this buffer stays out
    }
    if (processed > 0) {
        ALint sourceState = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &sourceState);
        // Refills that came too late (while muted, for instance) let the source run dry.
        if (queuedCount > 0 && sourceState != AL_PLAYING) alSourcePlay(id);
    }
    if (queuedCount <= 0) {
        stopNowBody();
        complete();
        return;
    }
    applySourceParams();
}

// Uploads the next chunk; false means there was nothing left to decode. alBufferData copies the
// bytes, so `chunk` can be reused at once.
bool StreamedSound::fillBuffer(uint32_t bufferName)
{
    if (!decoder) return false;
    decoder->read(chunk, looping);
    if (chunk.empty()) return false;
    alBufferData(bufferName, info.format, chunk.data(), ALsizei(chunk.size()), info.sampleRate);
    return true;
}

// Without looping, 100000 decoded bytes fill one buffer with 65536 and the next with 34464; the
// third read comes back empty, so that buffer returns to the pool and the result is false.
bool StreamedSound::fillAll()
{
    bool filled = true;
    for (auto& entry : streamBuffers) {
        if (!entry) continue;
        if (filled && fillBuffer(entry->name)) continue;
        // From the first failure on, the buffers go back: a short file needs fewer.
        filled = false;
        engine->releaseBuffer(entry);
        entry = nullptr;
    }
    return filled;
}

void StreamedSound::releaseStreamBuffers()
{
    for (auto& entry : streamBuffers) {
        if (!entry) continue;
        engine->releaseBuffer(entry);
        entry = nullptr;
    }
}

void StreamedSound::acquireStreamBuffers()
{
    bool all = true;
    for (auto& entry : streamBuffers) {
        if (!entry) entry = engine->acquireBuffer();
        all = all && entry;
    }
    if (!all) loaded = false;
}

void StreamedSound::startBody()
{
    if (state == Playing) return;
    if (!prepareStart(decoder != nullptr)) return;
    applySourceParams();
    ALuint id = source->name;
    if (state == Paused) { // continue where it paused
        state = Playing;
        alSourcePlay(id);
        return;
    }
    // Counted afresh, because fillAll may have given some buffers back.
    queuedCount = 0;
    for (auto* entry : streamBuffers) {
        if (!entry) continue;
        ALuint bufferName = entry->name;
        alSourceQueueBuffers(id, 1, &bufferName);
        ++queuedCount;
    }
    alSourcePlay(id);
    state = Playing;
}

void StreamedSound::pauseNowBody()
{
    if (state != Playing) return;
    playing = false;
    if (source) {
        state = Paused;
        alSourcePause(source->name);
    }
}

void StreamedSound::stopNowBody()
{
    if (state == Stopped) return;
    playing = false;
    state = Stopped;
    if (source) {
        ALuint id = source->name;
        // The order matters: OpenAL refuses to detach buffers from a playing source, and the
        // buffers must be off it before they return to the pool.
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0); // detaches every queued buffer
        engine->releaseSource(source);
        source = nullptr;
        // Ready to start again from the beginning, with fresh buffers.
        if (decoder) decoder->rewind();
        releaseStreamBuffers();
        for (auto& entry : streamBuffers) entry = engine->acquireBuffer();
        fillAll();
    }
    queuedCount = 0;
    updateCategoryVolume();
    elapsedMs = 0;
}

void StreamedSound::loadBody(const std::string& path)
{
    loaded = true;
    // A paused stream is stopped too: its source must not keep the old buffers queued.
    if (state != Stopped) stopNowBody();
    if (decoder && decoder->getFileName() == path) return; // the same file stays loaded
    if (decoder) {
        unloadBody();
        loaded = true;
    }
    // The chunk size is the decoder's read limit, so one read never yields much more than one
    // buffer's worth.
    decoder = SoundFile::createForPath(path, chunkSize);
    if (!decoder) {
        loaded = false;
        return;
    }
    if (!decoder->open(path, info)) {
        decoder.reset();
        loaded = false;
        return;
    }
    acquireStreamBuffers();
    fillAll();
    const int64_t bytesPerSecond = int64_t(info.sampleRate) * info.channels * info.bitsPerSample / 8;
    // Play time of the three full buffers, not of the file: 44100 Hz 16-bit stereo is 176400 bytes
    // per second, so 196608 bytes give about 1.11 seconds.
    duration = bytesPerSecond > 0 ? float(kStreamBufferCount) * float(chunkSize) / float(bytesPerSecond) : 0.0f;
}

void StreamedSound::unloadBody()
{
    loaded = false;
    if (state == Playing) return;
    // A paused source still has the buffers queued: stop it before they go back.
    if (state == Paused) stopNowBody();
    releaseStreamBuffers();
    decoder.reset();
    duration = 0.0f;
}

void StreamedSound::stopAndUnloadBody()
{
    if (state != Stopped) stopNowBody();
    decoder.reset();
    releaseStreamBuffers();
}

void StreamedSound::rewindBody()
{
    // Does nothing if the sound is already stopped, hence the rewind and refill below: after a
    // seek the buffers may hold audio from the middle of the file.
    stopNowBody();
    if (decoder) {
        decoder->rewind();
        fillAll();
        startBody();
    }
    pendingCommands = true;
}

void StreamedSound::playRangeBody(float start, float end)
{
    Sound::playRangeBody(start, end);
    if (loaded && decoder) {
        // The buffers were filled from the decoder's earlier position, so they are filled again
        // after the seek.
        decoder->seekTime(startOffset);
        fillAll();
    }
}

} // namespace qz::tools
