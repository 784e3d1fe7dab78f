#include "foundation/audio/SoundFile.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Log.h"

namespace qz::tools {

namespace {

constexpr int64_t kHeaderBytes = 36; // RIFF header (12) + format chunk (24)

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

WAVSoundFile::WAVSoundFile(int32_t limit) : SoundFile(limit) {}

WAVSoundFile::~WAVSoundFile()
{
    close();
}

void WAVSoundFile::close()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    memCurrent = memStart = nullptr;
    size = 0;
}

size_t WAVSoundFile::rawRead(void* dst, size_t count)
{
    if (file) return std::fread(dst, 1, count, file);
    if (!memStart) return 0;
    int64_t position = memCurrent - memStart;
    size_t available = position >= size ? 0 : size_t(size - position);
    size_t n = std::min(count, available);
    std::memcpy(dst, memCurrent, n);
    memCurrent += n;
    return n;
}

bool WAVSoundFile::rawSeek(int64_t position)
{
    if (file) return fseeko(file, off_t(position), SEEK_SET) == 0;
    if (!memStart) return false;
    // A memory source cannot point past its block: a seek beyond it lands on its end.
    memCurrent = memStart + std::clamp<int64_t>(position, 0, size);
    return true;
}

int64_t WAVSoundFile::rawTell() const
{
    if (file) return int64_t(ftello(file));
    if (memStart) return memCurrent - memStart;
    return 0;
}

bool WAVSoundFile::open(const std::string& path, SoundFileInfo& info)
{
    info = SoundFileInfo{};
    close();
    file = openFile(path, "[WAVSoundFile::open]");
    if (!file) return false;
    if (fseeko(file, 0, SEEK_END) != 0) {
        close();
        return false;
    }
    size = int64_t(ftello(file));
    fseeko(file, 0, SEEK_SET);
    return openSource(path, info);
}

bool WAVSoundFile::openMemory(const void* data, size_t bytes, SoundFileInfo& info)
{
    info = SoundFileInfo{};
    close();
    if (!data) return false;
    memStart = memCurrent = static_cast<const uint8_t*>(data);
    size = int64_t(bytes);
    return openSource("memory", info);
}

// Reads and checks the header and the format chunk and walks the chunk list once, so that
// a file the decoder cannot read safely is refused here rather than half-read later.
bool WAVSoundFile::openSource(const std::string& name, SoundFileInfo& info)
{
    const char* shownName = name.c_str();
    auto refuse = [&](const char* why) {
        log("[WAVSoundFile::open] Error: %s is not a usable WAV file (%s)", shownName, why);
        close();
        return false;
    };
    consumed = 0;
    uint8_t format[24];
    if (size < kHeaderBytes || rawRead(riffHeader, 12) != 12 || rawRead(format, 24) != 24)
        return refuse("truncated header");
    consumed = kHeaderBytes;
    if (std::memcmp(riffHeader, "RIFF", 4) != 0 || std::memcmp(riffHeader + 8, "WAVE", 4) != 0)
        return refuse("no RIFF/WAVE marker");
    if (std::memcmp(format, "fmt ", 4) != 0) return refuse("the format chunk does not follow the header");
    if (le32(format + 4) != 16) return refuse("the format chunk is not 16 bytes long");
    audioFormat = le16(format + 8);
    channels = le16(format + 10);
    sampleRate = le32(format + 12);
    byteRate = le32(format + 16);
    blockAlign = le16(format + 20);
    bitsPerSample = le16(format + 22);
    if (audioFormat != 1) return refuse("samples are not PCM");
    if (channels != 1 && channels != 2) return refuse("only mono and stereo are supported");
    if (bitsPerSample != 8 && bitsPerSample != 16) return refuse("only 8- and 16-bit samples are supported");
    if (sampleRate == 0) return refuse("zero sample rate");
    if (sampleRate > kMaxSampleRate) return refuse("sample rate out of range");

    // Walk the chunks: every body must lie inside the file. A few trailing bytes too
    // short for a chunk header (padding) are tolerated.
    dataOffset = 0;
    dataSize = 0;
    int64_t position = kHeaderBytes;
    while (size - position >= 8) {
        uint8_t header[8];
        if (!rawSeek(position) || rawRead(header, 8) != 8) return refuse("unreadable chunk header");
        uint32_t length = le32(header + 4);
        int64_t body = position + 8;
        if (body + int64_t(length) > size) return refuse("truncated chunk");
        if (std::memcmp(header, "data", 4) == 0 && dataOffset == 0) {
            if (length % (uint32_t(channels) * (bitsPerSample / 8)) != 0)
                return refuse("the data chunk ends inside a sample frame");
            dataOffset = body;
            dataSize = length;
        }
        // RIFF pads odd-sized chunks to an even length.
        position = body + int64_t(length) + (length & 1);
    }

    info.sampleRate = int32_t(sampleRate);
    info.channels = channels;
    info.bitsPerSample = bitsPerSample;
    info.bitrateUpper = info.bitrateNominal = info.bitrateLower = info.bitrateWindow = int32_t(byteRate);
    info.seekable = true;
    if (channels == 2)
        info.format = bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    else
        info.format = bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    fileName = name;
    rewind();
    return true;
}

uint32_t WAVSoundFile::bytesPerSecond() const
{
    return uint32_t(channels) * bitsPerSample * sampleRate / 8;
}

void WAVSoundFile::rewind()
{
    rawSeek(kHeaderBytes);
    consumed = kHeaderBytes;
    current = Chunk{};
}

void WAVSoundFile::skip(uint32_t bytes, bool relative)
{
    if (!relative) rewind();
    rawSeek(rawTell() + bytes);
    consumed += bytes;
}

// Lands inside the "data" chunk at the sample frame of that time and keeps the chunk open,
// so that the next read continues with samples rather than taking them for a chunk header.
void WAVSoundFile::seekTime(float seconds)
{
    rewind();
    if (dataOffset == 0) return;
    double wanted = std::isfinite(seconds) && seconds > 0 ? double(bytesPerSecond()) * seconds : 0.0;
    uint32_t frame = uint32_t(channels) * (bitsPerSample / 8);
    uint64_t offset = uint64_t(std::min(wanted, double(dataSize)));
    offset -= offset % frame;
    rawSeek(dataOffset + int64_t(offset));
    consumed = dataOffset + int64_t(offset);
    std::memcpy(current.id, "data", 4);
    current.left = dataSize - uint32_t(offset);
}

int32_t WAVSoundFile::tell()
{
    return int32_t(std::max<int64_t>(0, rawTell() - kHeaderBytes));
}

float WAVSoundFile::tellTime()
{
    uint32_t rate = bytesPerSecond();
    return rate == 0 ? 0.0f : float(tell() / rate);
}

float WAVSoundFile::getDuration()
{
    uint32_t rate = bytesPerSecond();
    if (rate == 0 || size < 44) return 0.0f;
    return float((size - 44) / rate);
}

// Fills the scratch block with up to `wanted` sample bytes, walking the chunks. Returns
// how many it got; fewer than asked means the end of the file was reached.
size_t WAVSoundFile::fillBlock(size_t wanted)
{
    size_t filled = 0;
    while (filled < wanted && consumed < size) {
        if (current.left == 0) {
            uint8_t header[8];
            if (rawRead(header, 8) != 8) {
                consumed = size; // fewer bytes than a chunk header: the end
                break;
            }
            consumed += 8;
            std::memcpy(current.id, header, 4);
            current.left = le32(header + 4);
        }
        if (std::memcmp(current.id, "data", 4) == 0) {
            size_t n = std::min<size_t>(wanted - filled, current.left);
            size_t got = rawRead(block + filled, n);
            filled += got;
            consumed += int64_t(got);
            current.left -= uint32_t(got);
            if (got < n) {
                consumed = size; // the file ended early
                break;
            }
        } else {
            uint32_t skipped = current.left + (current.left & 1);
            rawSeek(rawTell() + skipped);
            consumed += skipped;
            current = Chunk{};
        }
    }
    return filled;
}

SoundFile::Decoded WAVSoundFile::decodeStep(size_t room)
{
    Decoded step;
    step.bytes = fillBlock(std::min(kBlockSize, room));
    step.more = consumed < size;
    return step;
}

// Reading the whole file walks the chunks again: the open chunk is put back afterwards.
void WAVSoundFile::readAll(std::vector<uint8_t>& out)
{
    Chunk savedChunk = current;
    SoundFile::readAll(out);
    current = savedChunk;
}

} // namespace qz::tools
