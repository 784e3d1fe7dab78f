#pragma once

// The process-wide audio engine over OpenAL: device and context, a fixed pool of 16
// sources and 512 buffers, a cache of whole decoded files, the table of live sounds, the
// category volumes and the thread that advances every sound ten times a second.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <AL/alc.h>
#include <concurrentqueue/concurrentqueue.h>

namespace qz::tools {

class Sound;
class SimpleSound;

class SoundEngine {
public:
    static constexpr size_t kSourceCount = 16;
    static constexpr size_t kBufferCount = 512;
    // The cache is swept once it holds more than this many files.
    static constexpr size_t kCacheSweepThreshold = 30;

    struct PoolEntry {
        uint32_t name = 0; // the OpenAL source or buffer name
    };
    struct CachedBuffer {
        int32_t referenceCount = 0;
        PoolEntry* entry = nullptr;
    };

    // The single engine of the game, created on first use and never destroyed.
    static SoundEngine& getInstance();

    // Tests and tools may run engines of their own; the destructor stops the thread and
    // deletes every sound and OpenAL object.
    SoundEngine();
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    bool init(const std::string& resourceFolder, bool threaded);
    // Opens the default device. Without one the engine runs silently: no pool, no sound.
    bool openDevice();
    // Opens an OpenAL loopback device instead of the default one: nothing is played, the
    // mix is produced only when `renderLoopback` asks for it, so tests can advance the
    // mixer by hand together with `update`.
    bool openLoopbackDevice(int sampleRate);
    // Mixes `frames` stereo float frames on a loopback device (interleaved into `out`,
    // which is resized); does nothing on another device.
    void renderLoopback(size_t frames, std::vector<float>& out);
    bool isDeviceOpen() const { return device != nullptr; }
    // Ends the update thread (nothing in the game needs it; a clean shutdown may).
    void shutdown();
    // At the program's end, after shutdown(): every voice stopped, the context and the device
    // closed (the audio system gets its device back). Nothing plays afterwards.
    void closeDevice();

    // One update step; the thread calls it every 100 ms. Tests call it by hand on an
    // engine that was not started threaded.
    void update(float dt);

    // Sounds.
    template <class T>
    T* createSound(const std::string& name)
    {
        T* sound = new T(name, this);
        creationQueue.enqueue(sound);
        return sound;
    }
    Sound* getSound(const std::string& name);
    void destroySound(Sound* sound);

    // Categories and listener.
    void setCategoryVolume(const std::string& category, float volume);
    float getCategoryVolume(const std::string& category);
    void mute();
    void unmute();
    bool isAudible() const { return audible.load(); }
    float getListenerGain() const { return listenerGain.load(); }
    void setDistanceModel(int model);
    void setAttenuation(float referenceDistance, float maximumDistance, float rollOff);

    // Pools and cache, called by sounds on the audio thread.
    PoolEntry* acquireSource();
    void releaseSource(PoolEntry* entry);
    PoolEntry* acquireBuffer();
    void releaseBuffer(PoolEntry* entry);
    bool loadBuffer(const std::string& path);
    PoolEntry* retainBuffer(const std::string& path);
    void releaseCachedBuffer(const std::string& path);

    // Observers for tests and diagnostics.
    size_t freeSourceCount();
    size_t freeBufferCount();
    size_t cachedFileCount();
    // -1 when the path is not cached.
    int32_t cachedReferenceCount(const std::string& path);
    size_t soundCount();

private:
    struct Deletion {
        std::string name;
        Sound* sound = nullptr;
    };

    bool setUpContext(ALCdevice* opened, const int* attributes);
    void updateThread();
    void enterCreatedSounds();                  // soundsMutex held
    void enterSound(Sound* sound);              // soundsMutex held
    void deleteSound(const Deletion& deletion); // soundsMutex held

    std::string resourceFolder;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool threaded = false;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> audible{true};
    std::atomic<float> savedListenerGain{1.0f};
    std::atomic<float> listenerGain{1.0f};

    std::unordered_map<std::string, float> categoryVolumes;
    std::unordered_map<std::string, Sound*> sounds;
    // Sounds that a later sound of the same name pushed out of `sounds`: no longer found
    // or updated, but still owned here, so that destroying them frees the right object.
    std::vector<Sound*> replacedSounds;
    // Sounds handed to destroySound and not deleted yet: getSound no longer finds them, so a
    // new sound of the same name is made instead of reusing one about to go (soundsMutex).
    std::unordered_set<Sound*> condemnedSounds;
    moodycamel::ConcurrentQueue<Sound*> creationQueue;
    moodycamel::ConcurrentQueue<Deletion> deletionQueue;
    std::unordered_map<std::string, CachedBuffer> bufferCache;
    std::vector<PoolEntry> sourcePool;
    std::vector<PoolEntry> bufferPool;
    std::list<PoolEntry*> freeSources;
    std::list<PoolEntry*> freeBuffers;
    std::thread thread;

    std::mutex soundsMutex;
    std::mutex bufferPoolMutex;
    std::mutex sourcePoolMutex;
    std::mutex cacheMutex;
    // Guards `categoryVolumes`, which both threads read and may insert into. Taken only
    // briefly and never while another of the engine's mutexes is requested.
    std::mutex categoryMutex;
    std::mutex wakeMutex;
    std::condition_variable wake;
};

} // namespace qz::tools
