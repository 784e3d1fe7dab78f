#include "foundation/audio/SoundFile.h"

#include <algorithm>
#include <cstring>

#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "platform/os/OsFiles.h"

namespace qz::tools {

std::unique_ptr<SoundFile> SoundFile::createForPath(const std::string& path, int32_t readLimit)
{
    if (path.find(".wav") != std::string::npos) return std::make_unique<WAVSoundFile>(readLimit);
    if (path.find(".ogg") != std::string::npos) return std::make_unique<OGGSoundFile>(readLimit);
    return nullptr;
}

std::string SoundFile::locate(const std::string& path)
{
    if (path.empty()) return {};
    if (fs::isFile(path)) return path.front() == '/' ? path : fs::joinPath(fs::getBundlePath(), path);
    if (fs::existsInStorage(path)) return fs::joinPath(fs::getWritablePath(), path);
    return {};
}

void SoundFile::read(std::vector<uint8_t>& out, bool loop)
{
    out.clear();
    if (!isOpen()) return;
    size_t passStart = 0; // size of `out` when this pass over the file began
    for (;;) {
        size_t room = size_t(readLimit) - std::min(out.size(), size_t(readLimit));
        Decoded step = decodeStep(room);
        if (step.ok) {
            out.insert(out.end(), block, block + step.bytes);
            if (out.size() >= size_t(readLimit)) return;
        }
        if (step.more) continue;
        // The end of the stream, or a decoding error taken as the end.
        if (!loop) return;
        rewind();
        if (readLimit == kNoLimit) return;
        if (out.size() == passStart || !canWrap()) return; // nothing more can come
        passStart = out.size();
    }
}

void SoundFile::readAll(std::vector<uint8_t>& out)
{
    std::vector<uint8_t> savedBlock(block, block + kBlockSize);
    int32_t position = tell();
    rewind();
    out.clear();
    if (isOpen()) {
        for (;;) {
            Decoded step = decodeStep(kBlockSize);
            if (!step.ok) break;
            out.insert(out.end(), block, block + step.bytes);
            if (!step.more) break;
        }
    }
    skip(uint32_t(position), false);
    std::memcpy(block, savedBlock.data(), kBlockSize);
}

FILE* SoundFile::openFile(const std::string& path, const char* operation)
{
    std::string resolved = locate(path);
    if (resolved.empty()) {
        log("%s Error: no such file %s", operation, path.c_str());
        return nullptr;
    }
    // Only a regular file: a FIFO or a device in its place would block or never end.
    FILE* file = platform::os::openRegularFile(resolved);
    if (!file) log("%s Error: cannot open %s", operation, path.c_str());
    return file;
}

} // namespace qz::tools
