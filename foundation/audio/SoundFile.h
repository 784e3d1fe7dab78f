#pragma once

// Sound file decoders: turn a WAV or Ogg Vorbis file into raw PCM for OpenAL, either
// whole (the engine's buffer cache) or one chunk at a time (streamed sounds).
// Every decoder call runs on the audio thread.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct OggVorbis_File;

namespace qz::tools {

// What `open` learns about a file. `open` clears it before filling it.
struct SoundFileInfo {
    int32_t sampleRate = 0; // samples per second per channel
    int32_t channels = 0;
    int32_t format = 0; // OpenAL buffer format for alBufferData
    int32_t bitsPerSample = 0;
    int32_t bitrateUpper = 0; // Ogg: the Vorbis stream's bit rates; WAV: its byte rate in all four
    int32_t bitrateNominal = 0;
    int32_t bitrateLower = 0;
    int32_t bitrateWindow = 0;
    bool seekable = false;
};

class SoundFile {
public:
    // Size of the scratch block each decoding step writes into.
    static constexpr size_t kBlockSize = 2048;
    // A read limit of -1 becomes this: `read` then decodes to the end in one call.
    static constexpr int32_t kNoLimit = 2147483647;
    // Highest sample rate a file may declare; more is a damaged header, not a sound.
    static constexpr uint32_t kMaxSampleRate = 384000;

    explicit SoundFile(int32_t readLimit) : readLimit(normaliseLimit(readLimit)) {}
    virtual ~SoundFile() = default;

    virtual bool openMemory(const void* data, size_t size, SoundFileInfo& info) = 0;
    virtual bool open(const std::string& path, SoundFileInfo& info) = 0;
    // Replaces `out` with the next decoded chunk (up to the read limit, or the rest of the
    // file without a limit). With `loop`, decoding wraps around to the start of the file.
    void read(std::vector<uint8_t>& out, bool loop);
    // Decodes the whole file from its start and returns to the previous read position.
    virtual void readAll(std::vector<uint8_t>& out);
    virtual void rewind() = 0;
    virtual void skip(uint32_t bytes, bool relative) = 0;
    virtual void seekTime(float seconds) = 0;
    virtual int32_t tell() = 0;
    virtual float tellTime() = 0;
    virtual float getDuration() = 0;
    virtual std::string getFileName() const = 0;

    // The decoder a path asks for: ".wav" anywhere in it first, then ".ogg"; null for
    // neither. `readLimit` -1 means no limit.
    static std::unique_ptr<SoundFile> createForPath(const std::string& path, int32_t readLimit);

    // The file `open` reads for a path: the path itself when it names a file relative to
    // the working folder (or an absolute one), else the copy in the writable storage
    // folder; empty when there is neither.
    static std::string locate(const std::string& path);

protected:
    // Opens the located file for reading raw bytes; null (with a log line starting with
    // `operation`) when it is missing or cannot be opened.
    static FILE* openFile(const std::string& path, const char* operation);
    static int32_t normaliseLimit(int32_t readLimit) { return readLimit == -1 ? kNoLimit : readLimit; }

    // What one decoding step left in `block`.
    struct Decoded {
        size_t bytes = 0;
        bool ok = true;    // false: a decoding error, taken as the end (nothing was decoded)
        bool more = false; // the stream goes on after these bytes
    };
    virtual bool isOpen() const = 0;
    // Decodes the next bytes into `block`: at most `room` of them, or at most a whole block
    // for decoders that cannot stop in the middle of one.
    virtual Decoded decodeStep(size_t room) = 0;
    // Whether a looping read may start over at the end of the stream.
    virtual bool canWrap() const { return true; }

    uint8_t block[kBlockSize];
    int32_t readLimit;
};

// RIFF WAVE files with 8- or 16-bit PCM samples, mono or stereo: a 12-byte RIFF header, a
// 24-byte "fmt " chunk, then chunks of which the "data" ones hold the samples.
class WAVSoundFile : public SoundFile {
public:
    explicit WAVSoundFile(int32_t readLimit = -1);
    ~WAVSoundFile() override;

    bool openMemory(const void* data, size_t size, SoundFileInfo& info) override;
    bool open(const std::string& path, SoundFileInfo& info) override;
    void rewind() override;
    void skip(uint32_t bytes, bool relative) override;
    void seekTime(float seconds) override;
    int32_t tell() override;
    float tellTime() override;
    float getDuration() override;
    std::string getFileName() const override { return fileName; }
    void readAll(std::vector<uint8_t>& out) override;

private:
    struct Chunk {
        char id[4] = {0, 0, 0, 0};
        uint32_t left = 0; // bytes left in the chunk's body
    };

    bool openSource(const std::string& name, SoundFileInfo& info);
    void close();
    size_t rawRead(void* dst, size_t count);
    bool rawSeek(int64_t position);
    int64_t rawTell() const;
    uint32_t bytesPerSecond() const;
    size_t fillBlock(size_t wanted);
    bool isOpen() const override { return file != nullptr || memStart != nullptr; }
    Decoded decodeStep(size_t room) override;

    FILE* file = nullptr;
    const uint8_t* memCurrent = nullptr;
    const uint8_t* memStart = nullptr;
    int64_t size = 0;     // file size (or the memory block's byte count)
    int64_t consumed = 0; // bytes read or skipped so far
    uint8_t riffHeader[12] = {};
    // The format chunk as read.
    uint16_t audioFormat = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    Chunk current;
    // Where the first "data" chunk's body starts and how long it is (0/0 without one).
    int64_t dataOffset = 0;
    uint32_t dataSize = 0;
    std::string fileName;
};

// Ogg Vorbis files, decoded with libvorbisfile into signed 16-bit little-endian samples.
class OGGSoundFile : public SoundFile {
public:
    explicit OGGSoundFile(int32_t readLimit = -1);
    ~OGGSoundFile() override;

    bool openMemory(const void* data, size_t size, SoundFileInfo& info) override;
    bool open(const std::string& path, SoundFileInfo& info) override;
    void rewind() override;
    void skip(uint32_t bytes, bool relative) override;
    void seekTime(float seconds) override;
    int32_t tell() override;
    float tellTime() override;
    float getDuration() override;
    std::string getFileName() const override { return fileName; }

    // Read position of a memory source (used by the decoder's memory callbacks).
    struct MemorySource {
        const uint8_t* start = nullptr;
        size_t size = 0;
        size_t position = 0;
    };

private:
    bool finishOpen(SoundFileInfo& info, const std::string& name);
    void close();
    bool isOpen() const override { return vorbis != nullptr; }
    Decoded decodeStep(size_t room) override;
    bool canWrap() const override { return seekable; }

    OggVorbis_File* vorbis = nullptr;
    FILE* file = nullptr;
    MemorySource memory;
    bool seekable = false;
    std::string fileName;
};

} // namespace qz::tools
