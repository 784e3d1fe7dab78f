#pragma once

// A sound that streams a long file (music, jingles) through three OpenAL buffers of the
// engine's pool, refilling each with the next 64 KB of decoded audio once it has played.
// Looping is done by the decoder, which wraps around to the start while filling.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundFile.h"

namespace qz::tools {

class StreamedSound : public Sound {
public:
    static constexpr size_t kStreamBufferCount = 3;

    explicit StreamedSound(const std::string& name = "", SoundEngine* engine = nullptr);
    ~StreamedSound() override;

    void update(float dt) override;

    // Observers for tests and diagnostics (audio thread, or while the engine is idle).
    int32_t getQueuedCount() const { return queuedCount; }
    size_t heldBufferCount() const;

protected:
    void startBody() override;
    void pauseNowBody() override;
    void stopNowBody() override;
    void loadBody(const std::string& path) override;
    void unloadBody() override;
    void stopAndUnloadBody() override;
    void rewindBody() override;
    void playRangeBody(float start, float end) override;

private:
    bool fillBuffer(uint32_t bufferName);
    bool fillAll();
    void releaseStreamBuffers();
    void acquireStreamBuffers();

    std::array<SoundEngine::PoolEntry*, kStreamBufferCount> streamBuffers{};
    SoundFileInfo info;
    int32_t chunkSize = 65536;
    std::unique_ptr<SoundFile> decoder;
    int32_t queuedCount = 0;
    std::vector<uint8_t> chunk; // reused by every fill
};

} // namespace qz::tools
