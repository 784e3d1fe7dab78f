/*
 * Decodes Ogg Vorbis audio to 16-bit PCM through libvorbisfile, from a file on disk or from a
 * block of memory. Both open paths give the library a set of four callbacks and then meet in
 * finishOpen, which checks the stream and fills in the caller's info. From then on a non-null
 * vorbis marks an open stream: the seeking and telling methods do nothing or return 0 without it,
 * while decodeStep needs a successful open first. close undoes either kind of open and runs before
 * each new one.
 */
#include "foundation/audio/SoundFile.h"

#include <AL/al.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "foundation/Log.h"

namespace qz::tools {

namespace {

// Plain C stdio callbacks for a file source.
size_t fileRead(void* ptr, size_t size, size_t count, void* source)
{
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}
int fileSeek(void* source, ogg_int64_t offset, int whence)
{
    // A failed seek makes libvorbisfile treat the source as one that can't be seeked.
    if (!source) return -1;
    return fseeko(static_cast<FILE*>(source), off_t(offset), whence);
}
int fileClose(void* source)
{
    return std::fclose(static_cast<FILE*>(source));
}
long fileTell(void* source)
{
    return long(ftello(static_cast<FILE*>(source)));
}

// Callbacks over a memory block.
size_t memoryRead(void* ptr, size_t size, size_t count, void* source)
{
    auto* m = static_cast<OGGSoundFile::MemorySource*>(source);
    if (size == 0) return 0;
    size_t available = m->size - m->position;
    // Only whole items are handed out: with 10 bytes left and a size of 4, two items are copied
    // and the position moves by 8.
    size_t items = std::min(count, available / size);
    std::memcpy(ptr, m->start + m->position, items * size);
    m->position += items * size;
    return items;
}
int memorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<OGGSoundFile::MemorySource*>(source);
    int64_t base = whence == SEEK_CUR ? int64_t(m->position) : whence == SEEK_END ? int64_t(m->size) : 0;
    int64_t target = base + offset;
    // The end itself is a valid target, from which the next read gives 0 items. In a block of 1000
    // bytes at position 900, SEEK_CUR with 200 gives 1100, so the call fails and the position
    // stays at 900.
    if (target < 0 || target > int64_t(m->size)) return -1;
    m->position = size_t(target);
    return 0;
}
int memoryClose(void*)
{
    // The block belongs to the caller, so there is nothing to release.
    return 0;
}
long memoryTell(void* source)
{
    return long(static_cast<OGGSoundFile::MemorySource*>(source)->position);
}

} // namespace

OGGSoundFile::OGGSoundFile(int32_t limit) : SoundFile(limit) {}

OGGSoundFile::~OGGSoundFile()
{
    close();
}

void OGGSoundFile::close()
{
    if (vorbis) {
        ov_clear(vorbis); // closes the file through the close callback
        delete vorbis;
        vorbis = nullptr;
        // The close callback has already closed this handle; clearing it keeps the branch below
        // from closing it twice. That branch serves an open that failed before the decoder took
        // the file over.
        file = nullptr;
    }
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    memory = MemorySource{};
}

bool OGGSoundFile::open(const std::string& path, SoundFileInfo& info)
{
    info = SoundFileInfo{};
    close();
    file = openFile(path, "[OGGSoundFile::open]");
    if (!file) return false;
    vorbis = new OggVorbis_File();
    std::memset(vorbis, 0, sizeof(OggVorbis_File));
    ov_callbacks callbacks{fileRead, fileSeek, fileClose, fileTell};
    if (ov_open_callbacks(file, vorbis, nullptr, 0, callbacks) != 0) {
        log("[OGGSoundFile::open] Error: %s is not an Ogg Vorbis file", path.c_str());
        delete vorbis; // on failure libvorbisfile leaves the file to the caller
        vorbis = nullptr;
        close();
        return false;
    }
    return finishOpen(info, path);
}

bool OGGSoundFile::openMemory(const void* data, size_t bytes, SoundFileInfo& info)
{
    info = SoundFileInfo{};
    close();
    if (!data) return false;
    // The bytes are not copied: the caller must keep them alive until close. The decoder holds the
    // address of this member, so the object must not move meanwhile.
    memory = MemorySource{static_cast<const uint8_t*>(data), bytes, 0};
    vorbis = new OggVorbis_File();
    std::memset(vorbis, 0, sizeof(OggVorbis_File));
    ov_callbacks callbacks{memoryRead, memorySeek, memoryClose, memoryTell};
    if (ov_open_callbacks(&memory, vorbis, nullptr, 0, callbacks) != 0) {
        log("[OGGSoundFile::openMemory] Error: not an Ogg Vorbis stream");
        delete vorbis;
        vorbis = nullptr;
        close();
        return false;
    }
    return finishOpen(info, "memory");
}

bool OGGSoundFile::finishOpen(SoundFileInfo& info, const std::string& name)
{
    vorbis_info* vi = ov_info(vorbis, -1);
    // Mono and stereo only (the buffer formats the engine has), at a sample rate a real
    // sound can have.
    if (!vi || vi->channels <= 0 || vi->channels > 2 || vi->rate <= 0 || vi->rate > long(kMaxSampleRate)) {
        log("[OGGSoundFile::open] Error: %s has no usable stream", name.c_str());
        // The decoder is fully open here, so close releases it through ov_clear, unlike the
        // failure paths of the two open methods.
        close();
        return false;
    }
    info.sampleRate = int32_t(vi->rate);
    info.channels = vi->channels;
    info.bitrateUpper = int32_t(vi->bitrate_upper);
    info.bitrateNominal = int32_t(vi->bitrate_nominal);
    info.bitrateLower = int32_t(vi->bitrate_lower);
    info.bitrateWindow = int32_t(vi->bitrate_window);
    info.bitsPerSample = 16;
    info.format = vi->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    seekable = ov_seekable(vorbis) != 0;
    info.seekable = seekable;
    fileName = name;
    return true;
}

// The decoder gives up to a whole block at a time, whatever the room.
SoundFile::Decoded OGGSoundFile::decodeStep(size_t)
{
    int bitstream = 0;
    // Asks for little-endian, 2-byte, signed samples, matching the 16 bits reported in info. A
    // result of 0 is the end of the stream (ok, no more); a negative one is an error (not ok, no
    // bytes, no more).
    long n = ov_read(vorbis, reinterpret_cast<char*>(block), int(kBlockSize), 0, 2, 1, &bitstream);
    Decoded step;
    step.ok = n >= 0;
    step.bytes = n > 0 ? size_t(n) : 0;
    step.more = n > 0;
    return step;
}

void OGGSoundFile::rewind()
{
    // Raw seeks count bytes of the compressed stream, not decoded samples.
    if (vorbis && seekable) ov_raw_seek(vorbis, 0);
}

void OGGSoundFile::skip(uint32_t bytes, bool relative)
{
    if (!vorbis || !seekable) return;
    if (!relative) rewind();
    ov_raw_seek(vorbis, ogg_int64_t(bytes));
}

void OGGSoundFile::seekTime(float seconds)
{
    if (vorbis && seekable) ov_time_seek(vorbis, double(std::max(0.0f, seconds)));
}

int32_t OGGSoundFile::tell()
{
    // An offset in compressed bytes, so it can't be compared with the byte counts decodeStep
    // returns.
    return vorbis ? int32_t(ov_raw_tell(vorbis)) : 0;
}

float OGGSoundFile::tellTime()
{
    return vorbis ? float(ov_time_tell(vorbis)) : 0.0f;
}

float OGGSoundFile::getDuration()
{
    if (!vorbis) return 0.0f;
    double total = ov_time_total(vorbis, -1);
    // The library returns a negative code when the length can't be known, as for an unseekable
    // stream; callers see 0.
    return total < 0 ? 0.0f : float(total);
}

} // namespace qz::tools
