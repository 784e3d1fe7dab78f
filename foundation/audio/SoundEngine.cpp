/*
 * Runs playback in passes of about 100 ms on one thread, or by hand when update is called
 * directly. Creations and destructions arrive through queues, and each audible pass sweeps the
 * buffer cache, enters new sounds, deletes condemned ones and then updates the active sounds from
 * a snapshot. Sounds borrow sources from a fixed pool and share decoded files through a
 * reference-counted cache. The sound table, the category volumes, the cache and the two free lists
 * each have their own mutex, so the nesting order matters: sounds before categories, cache before
 * buffer pool.
 */
#include "foundation/audio/SoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "foundation/Log.h"
#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundFile.h"

namespace qz::tools {

SoundEngine& SoundEngine::getInstance()
{
    // Never destroyed: its thread runs until the process ends.
    static SoundEngine* instance = new SoundEngine();
    return *instance;
}

SoundEngine::SoundEngine()
{
    // This category alone starts with a volume; getCategoryVolume enters an unknown one at 0.
    categoryVolumes["sfx"] = 1.0f;
}

SoundEngine::~SoundEngine()
{
    // The thread must end first, or it could still be updating the sounds deleted below.
    shutdown();
    {
        std::lock_guard<std::mutex> lock(soundsMutex);
        enterCreatedSounds();
        // Pending deletions are dropped, not run: their sounds have just been entered in the
        // tables and are freed with the rest.
        Deletion ignored;
        while (deletionQueue.try_dequeue(ignored)) {
        }
        for (auto& [name, sound] : sounds) delete sound;
        sounds.clear();
        for (Sound* sound : replacedSounds) delete sound;
        replacedSounds.clear();
    }
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        for (auto& [path, cached] : bufferCache) releaseBuffer(cached.entry);
        bufferCache.clear();
    }
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source.
    for (PoolEntry& entry : sourcePool) alDeleteSources(1, &entry.name);
    for (PoolEntry& entry : bufferPool) alDeleteBuffers(1, &entry.name);
    if (context) {
        // Only this engine's own context is unset; another engine's may be the current one.
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

// ---- Lifecycle ----

bool SoundEngine::init(const std::string& folder, bool runThreaded)
{
    resourceFolder = folder;
    threaded = runThreaded;
    // Without a thread no device is opened either; the caller opens one and calls update itself.
    if (!threaded) return true;
    // The result is not needed: without a device the thread still runs, so commands and the
    // creation and deletion queues are still served.
    openDevice();
    if (thread.joinable()) return true;
    // Cleared so that an engine stopped by shutdown can be started again.
    stopRequested = false;
    try {
        thread = std::thread(&SoundEngine::updateThread, this);
    } catch (const std::system_error& error) {
        log("[SoundEngine::init] Error: cannot start the audio thread: %s", error.what());
        return false;
    }
    // The audio library tears itself down at exit; our thread must not be inside it then. A
    // program that returns from main (or a test program) never calls shutdown() itself, so the
    // thread is stopped from an exit handler, which runs before the library's own clean-up.
    static const bool stopsAtExit = std::atexit([] { SoundEngine::getInstance().shutdown(); }) == 0;
    // The registration is tried once per process and its result kept, however often init runs.
    if (!stopsAtExit) log("[SoundEngine::init] Warning: cannot register the audio thread's stop at exit");
    return true;
}

bool SoundEngine::openDevice()
{
    if (device) return true;
    alGetError();
    ALCdevice* opened = alcOpenDevice(nullptr);
    if (!opened) {
        log("[SoundEngine::openDevice] No audio device: the game runs without sound");
        return false;
    }
    return setUpContext(opened, nullptr);
}

bool SoundEngine::openLoopbackDevice(int sampleRate)
{
    if (device) return false;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopback) return false;
    ALCdevice* opened = openLoopback(nullptr);
    if (!opened) return false;
    // Key and value pairs closed by a 0. Stereo floats match the two floats per frame that
    // renderLoopback hands out.
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    // Set before the context exists; setUpContext takes it back when it fails.
    loopback = true;
    return setUpContext(opened, attributes);
}

void SoundEngine::renderLoopback(size_t frames, std::vector<float>& out)
{
    // Filled with silence first, so the caller gets the full size even when nothing is rendered:
    // 480 frames give 960 floats.
    out.assign(frames * 2, 0.0f);
    if (!device || !loopback || frames == 0) return;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    if (render) render(device, out.data(), ALCsizei(frames));
}

bool SoundEngine::setUpContext(ALCdevice* opened, const int* attributes)
{
    ALCcontext* created = alcCreateContext(opened, attributes);
    // This method owns the opened device from here on, so a failure has to close it.
    if (!created) {
        log("[SoundEngine::openDevice] Error: cannot create an audio context");
        alcCloseDevice(opened);
        loopback = false;
        return false;
    }
    // The alGen calls below work on the current context, so this comes first.
    alcMakeContextCurrent(created);
    device = opened;
    context = created;
    // Sized before any address is taken: the free lists and the sounds hold pointers into these
    // vectors, which a later growth would leave dangling.
    bufferPool.resize(kBufferCount);
    for (PoolEntry& entry : bufferPool) alGenBuffers(1, &entry.name);
    sourcePool.resize(kSourceCount);
    for (PoolEntry& entry : sourcePool) alGenSources(1, &entry.name);
    {
        std::lock_guard<std::mutex> lock(bufferPoolMutex);
        for (PoolEntry& entry : bufferPool) freeBuffers.push_back(&entry);
    }
    {
        std::lock_guard<std::mutex> lock(sourcePoolMutex);
        for (PoolEntry& entry : sourcePool) freeSources.push_back(&entry);
    }
    return true;
}

void SoundEngine::shutdown()
{
    // Makes a repeated call harmless, such as the one from the exit handler after an explicit
    // shutdown. A completion callback must not call this, as the audio thread cannot join itself.
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        // Changed under wakeMutex, so the thread cannot test the flag, miss the notification and
        // then sleep out its full wait.
        stopRequested = true;
    }
    wake.notify_all();
    thread.join();
}

void SoundEngine::closeDevice()
{
    // Refuses to act until shutdown has joined the thread, which might be inside an OpenAL call.
    if (thread.joinable() || device == nullptr) return;
    for (PoolEntry& entry : sourcePool) alSourceStop(entry.name);
    if (context != nullptr) {
        // A context has to be released before it is destroyed, and destroyed before its device can
        // close.
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    alcCloseDevice(device);
    device = nullptr;
}

void SoundEngine::updateThread()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous = Clock::now();
    for (;;) {
        Clock::time_point now = Clock::now();
        // Cut to whole milliseconds: 100.7 ms becomes 100, a dt of 0.1.
        auto ms = std::chrono::duration_cast<std::chrono::nanoseconds>(now - previous).count() / 1000000;
        update(float(ms) / 1000.0f);
        {
            std::unique_lock<std::mutex> lock(wakeMutex);
            // The deadline counts from the start of the pass, so a pass of 30 ms is followed by a
            // wait of 70, and one longer than 100 by none. The predicate keeps a spurious wake-up
            // from shortening the wait.
            wake.wait_until(lock, now + std::chrono::milliseconds(100), [this] { return stopRequested.load(); });
        }
        if (stopRequested) break;
        previous = now;
    }
}

// ---- The update step ----

void SoundEngine::update(float dt)
{
    if (!audible) return; // muted: commands, fades, creations and deletions wait

    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        // Unused files stay cached for quick reuse until the 31st arrives. Files with holders
        // survive the sweep, so the cache can remain above the threshold.
        if (bufferCache.size() > kCacheSweepThreshold) {
            for (auto it = bufferCache.begin(); it != bufferCache.end();) {
                if (it->second.referenceCount == 0) {
                    releaseBuffer(it->second.entry);
                    it = bufferCache.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    std::vector<Sound*> snapshot;
    {
        std::lock_guard<std::mutex> lock(soundsMutex);
        // Creations first, so that a sound created and destroyed within one pass is
        // found and deleted instead of living on.
        enterCreatedSounds();
        // Deletions come before the snapshot. A sound destroyed by a callback later in this pass
        // is only queued, so its pointer in the snapshot stays valid until the next pass.
        Deletion deletion;
        while (deletionQueue.try_dequeue(deletion)) deleteSound(deletion);
        snapshot.reserve(sounds.size());
        for (auto& [name, sound] : sounds) snapshot.push_back(sound);
    }
    // A sound's completion callback may call back into the engine, so the sounds are
    // updated outside the lock, from the snapshot.
    for (Sound* sound : snapshot) {
        // The second test lets a command reach a sound that is idle.
        if (sound->isPlaying() || sound->hasPendingCommands()) sound->update(dt);
    }
}

void SoundEngine::enterCreatedSounds()
{
    Sound* sound = nullptr;
    while (creationQueue.try_dequeue(sound)) enterSound(sound);
}

void SoundEngine::enterSound(Sound* sound)
{
    auto [it, inserted] = sounds.try_emplace(sound->getName(), sound);
    // try_emplace leaves an existing entry alone, so a taken name is settled here.
    if (!inserted && it->second != sound) {
        // The newer sound takes the name; the older one is kept (its holder may still use
        // it) until it is destroyed by pointer or the engine goes.
        replacedSounds.push_back(it->second);
        it->second = sound;
    }
}

void SoundEngine::deleteSound(const Deletion& deletion)
{
    // Removed before the memory is freed: a later sound may get the same address, and a stale
    // entry would hide it from getSound.
    condemnedSounds.erase(deletion.sound);
    // The first round looks in both tables, the second again after the creation queue has been
    // entered. If neither finds the sound, nothing is deleted.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = sounds.find(deletion.name);
        // The pointer is compared as well as the name, since a newer sound may have taken the
        // name.
        if (it != sounds.end() && it->second == deletion.sound) {
            delete it->second;
            sounds.erase(it);
            return;
        }
        auto replaced = std::find(replacedSounds.begin(), replacedSounds.end(), deletion.sound);
        if (replaced != replacedSounds.end()) {
            delete *replaced;
            replacedSounds.erase(replaced);
            return;
        }
        // Created after this pass entered its creations: enter them and look again.
        enterCreatedSounds();
    }
}

// ---- Sounds ----

Sound* SoundEngine::getSound(const std::string& name)
{
    std::lock_guard<std::mutex> lock(soundsMutex);
    auto it = sounds.find(name);
    if (it == sounds.end() || condemnedSounds.count(it->second) != 0) {
        // A newer sound of this name may still wait in the creation queue.
        enterCreatedSounds();
        it = sounds.find(name);
    }
    // Looked up again because the queue may have held nothing of this name, or only another
    // condemned sound.
    if (it == sounds.end() || condemnedSounds.count(it->second) != 0) return nullptr;
    return it->second;
}

void SoundEngine::destroySound(Sound* sound)
{
    if (!sound) return;
    {
        std::lock_guard<std::mutex> lock(soundsMutex);
        // Condemned before the deletion is queued. In the other order the audio thread could
        // delete the sound first, and the late insert would leave a dead address in the set.
        condemnedSounds.insert(sound);
    }
    // The memory is freed in a later update, so not while the engine is muted.
    deletionQueue.enqueue(Deletion{sound->getName(), sound});
}

// ---- Categories and listener ----

void SoundEngine::setCategoryVolume(const std::string& category, float volume)
{
    if (!(volume >= 0.0f)) volume = 0.0f; // also catches a value that is not a number
    if (volume > 1.0f) volume = 1.0f;
    std::lock_guard<std::mutex> lock(soundsMutex);
    {
        // The inner lock ends before the loop below, where each updateCategoryVolume calls
        // getCategoryVolume and takes this mutex again.
        std::lock_guard<std::mutex> categories(categoryMutex);
        categoryVolumes[category] = volume;
    }
    // Sounds created since the last pass take the new volume too.
    enterCreatedSounds();
    for (auto& [name, sound] : sounds) sound->updateCategoryVolume();
}

float SoundEngine::getCategoryVolume(const std::string& category)
{
    std::lock_guard<std::mutex> lock(categoryMutex);
    // try_emplace returns the stored volume or inserts 0, so sounds of a category that was never
    // set are silent.
    return categoryVolumes.try_emplace(category, 0.0f).first->second;
}

void SoundEngine::mute()
{
    // A second mute would save the gain of 0 and leave unmute nothing to restore.
    if (!audible) return;
    savedListenerGain = listenerGain.load();
    audible = false;
    listenerGain = 0.0f;
    if (context) alListenerf(AL_GAIN, 0.0f);
}

void SoundEngine::unmute()
{
    if (audible) return;
    audible = true;
    listenerGain = std::clamp(savedListenerGain.load(), 0.0f, 1.0f);
    if (context) alListenerf(AL_GAIN, listenerGain);
}

void SoundEngine::setDistanceModel(int model)
{
    if (context) alDistanceModel(ALenum(model));
}

void SoundEngine::setAttenuation(float referenceDistance, float maximumDistance, float rollOff)
{
    for (PoolEntry& entry : sourcePool) {
        alSourcef(entry.name, AL_REFERENCE_DISTANCE, referenceDistance);
        alSourcef(entry.name, AL_MAX_DISTANCE, maximumDistance);
        alSourcef(entry.name, AL_ROLLOFF_FACTOR, rollOff);
    }
}

// ---- Pools and cache ----

SoundEngine::PoolEntry* SoundEngine::acquireSource()
{
    std::lock_guard<std::mutex> lock(sourcePoolMutex);
    // Empty when all sources are lent out, and also when no device was ever opened.
    if (freeSources.empty()) return nullptr;
    PoolEntry* entry = freeSources.front();
    freeSources.pop_front();
    return entry;
}

void SoundEngine::releaseSource(PoolEntry* entry)
{
    if (!entry) return;
    std::lock_guard<std::mutex> lock(sourcePoolMutex);
    // A fresh source, so that no property of the last user survives.
    alDeleteSources(1, &entry->name);
    // The entry keeps its address but may get a new OpenAL name, so users read the name from the
    // entry and do not store it.
    alGenSources(1, &entry->name);
    freeSources.push_back(entry);
}

SoundEngine::PoolEntry* SoundEngine::acquireBuffer()
{
    std::lock_guard<std::mutex> lock(bufferPoolMutex);
    if (freeBuffers.empty()) return nullptr;
    PoolEntry* entry = freeBuffers.front();
    freeBuffers.pop_front();
    return entry;
}

void SoundEngine::releaseBuffer(PoolEntry* entry)
{
    if (!entry) return;
    // The buffer must already be detached from every source, or OpenAL refuses the deletion.
    alDeleteBuffers(1, &entry->name);
    alGenBuffers(1, &entry->name);
    std::lock_guard<std::mutex> lock(bufferPoolMutex);
    freeBuffers.push_back(entry);
}

bool SoundEngine::loadBuffer(const std::string& path)
{
    // Held through the decoding, so two callers cannot load the same file twice; other users of
    // the cache wait meanwhile.
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (bufferCache.count(path)) return true;
    std::unique_ptr<SoundFile> decoder = SoundFile::createForPath(path, -1);
    if (!decoder) return false;
    PoolEntry* entry = acquireBuffer();
    if (!entry) return false;
    SoundFileInfo info;
    if (!decoder->open(path, info)) {
        releaseBuffer(entry);
        return false;
    }
    std::vector<uint8_t> bytes;
    decoder->read(bytes, false);
    // alBufferData takes its size as a 32-bit signed integer, hence the upper limit.
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) {
        if (!bytes.empty()) log("[SoundEngine::loadBuffer] Error: %s is too long", path.c_str());
        releaseBuffer(entry);
        return false;
    }
    // OpenAL copies the data, so bytes may go when the method returns.
    alBufferData(entry->name, info.format, bytes.data(), ALsizei(bytes.size()), info.sampleRate);
    // Starts with no holder. Until retainBuffer counts one, a sweep may drop the file again.
    bufferCache.emplace(path, CachedBuffer{0, entry});
    return true;
}

SoundEngine::PoolEntry* SoundEngine::retainBuffer(const std::string& path)
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = bufferCache.find(path);
    if (it == bufferCache.end()) return nullptr;
    // Each successful call needs one releaseCachedBuffer with the same path, or the sweep can
    // never free the file.
    ++it->second.referenceCount;
    return it->second.entry;
}

void SoundEngine::releaseCachedBuffer(const std::string& path)
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = bufferCache.find(path);
    // Reaching 0 frees nothing here; the buffer stays cached until a sweep in update.
    if (it != bufferCache.end()) --it->second.referenceCount;
}

// ---- Observers ----

size_t SoundEngine::freeSourceCount()
{
    std::lock_guard<std::mutex> lock(sourcePoolMutex);
    return freeSources.size();
}

size_t SoundEngine::freeBufferCount()
{
    std::lock_guard<std::mutex> lock(bufferPoolMutex);
    return freeBuffers.size();
}

size_t SoundEngine::cachedFileCount()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    return bufferCache.size();
}

int32_t SoundEngine::cachedReferenceCount(const std::string& path)
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto it = bufferCache.find(path);
    // 0 means cached without a holder, unlike -1.
    return it == bufferCache.end() ? -1 : it->second.referenceCount;
}

size_t SoundEngine::soundCount()
{
    std::lock_guard<std::mutex> lock(soundsMutex);
    // Leaves out sounds still in the creation queue and those replaced by a newer one of the same
    // name.
    return sounds.size();
}

} // namespace qz::tools
